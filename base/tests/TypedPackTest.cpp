/*
 * Checks the sorted packs of numbers, pointers, raw records, model points and GUIDs. The cases
 * concentrate on what can break a sorted search: NaN, the limits of the integer types, signed
 * against unsigned bytes, and a tolerant equality that is not transitive. Values go in out of
 * order and are then read back by iteration, index or node, so a broken order shows either as a
 * wrong sequence or as a stored value that can't be found.
 */
#include "base/packs/GuidPack.h"
#include "base/packs/ModelPointPack.h"
#include "base/packs/NumberPacks.h"
#include "base/packs/RecordPack.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ovl::test {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(DoublePack, NearestTiesGoToTheNeighbour)
{
    TDoublePack Pack(false, false);
    for (double V : {1.0, 2.0, 3.0})
        Pack.Add(V, false);
    // 2.5 is equally far from 2 and 3, and the lower one is expected. Values beyond either end
    // give the first or last entry, as -7 gives 1 and 9 gives 3.
    const std::pair<double, double> Cases[] = {{2.4, 2}, {2.5, 2}, {2.6, 3}, {-7, 1}, {9, 3}};
    for (auto [Value, Expected] : Cases) {
        SCOPED_TRACE(Value);
        EXPECT_EQ(Pack.NodeValue(Pack.FindNode(Value, true)), Expected) << Value;
    }
}

TEST(DoublePack, NaNKeysKeepTheOrder)
{
    TDoublePack Pack(false, false);
    // NaN sorts after all numbers, so the order is minus infinity, 1, 2, 3, NaN, NaN. A plain
    // less-than is false for NaN on either side and would leave the numbers around it out of
    // order.
    for (double V : {3.0, NaN, 1.0, NaN, -HUGE_VAL, 2.0})
        Pack.Add(V, true);
    std::vector<double> Values(Pack.begin(), Pack.end());
    ASSERT_EQ(Values.size(), 6u);
    EXPECT_EQ(Values[0], -HUGE_VAL);
    EXPECT_EQ(Values[3], 3.0);
    EXPECT_TRUE(std::isnan(Values[4]) && std::isnan(Values[5]));
    // Finding every number again proves that the NaN entries do not send the search down the wrong
    // side.
    for (double V : {1.0, 2.0, 3.0, -HUGE_VAL}) {
        SCOPED_TRACE(V);
        EXPECT_TRUE(Pack.Exists(V)) << V;
    }
    // With repeats the index is that of the first equal entry.
    EXPECT_EQ(Pack.IndexOf(NaN), 4);
    // NaN counts as equal to NaN here, so without repeats allowed a further one is refused.
    EXPECT_EQ(Pack.Add(NaN, false), nullptr);
    // NaN is never "near" a number.
    EXPECT_EQ(Pack.NodeValue(Pack.FindNode(3.5, true)), 3.0);
    EXPECT_TRUE(Pack.Remove(NaN, true));
    EXPECT_EQ(Pack.Count(), 4);
    EXPECT_EQ(Pack.MaxValue(), 3.0);
}

TEST(NumberPacks, EmptyAndBoundaryValues)
{
    TIntegerPack Ints(false, false);
    TInt64Pack Longs(false, false);
    TDoublePack Doubles(false, false);
    TPointerPack Pointers(false, false);
    // An empty pack answers zero or null and does not throw, so a stored 0 can't be told from no
    // value by this call.
    EXPECT_EQ(Ints.MinValue(), 0);
    EXPECT_EQ(Longs.MaxValue(), 0);
    EXPECT_EQ(Doubles.MinValue(), 0.0);
    EXPECT_EQ(Pointers.FirstValue(), nullptr);

    for (std::int64_t V : {INT64_MIN, std::int64_t{0}, INT64_MAX})
        Longs.Add(V, false);
    EXPECT_EQ(Longs.MinValue(), INT64_MIN);
    EXPECT_EQ(Longs.MaxValue(), INT64_MAX);
    // The sought value is 1 away from INT64_MAX and 2^63 - 2 away from 0, close to the largest
    // distance a signed 64-bit number can hold.
    EXPECT_EQ(Longs.NodeValue(Longs.FindNode(INT64_MAX - 1, true)), INT64_MAX);

    // INT32_MAX - INT32_MIN does not fit an int, so an order based on subtraction would fail on
    // these values.
    for (int V : {INT32_MAX, INT32_MIN, 0})
        Ints.Add(V, false);
    // The 42 must disappear: the target list is replaced, not extended.
    std::vector<std::intptr_t> List{42};
    Ints.ValuesToList(List);
    EXPECT_EQ(List, (std::vector<std::intptr_t>{INT32_MIN, 0, INT32_MAX}));
    EXPECT_EQ(Ints.ValueByIndex(2), INT32_MAX);
}

TEST(PointerPack, OrderAndLists)
{
    // Elements of one array have rising addresses, which makes the expected order of the pointers
    // certain.
    int Cells[3];
    TPointerPack Pack(false, false);
    Pack.AddFromList({&Cells[2], &Cells[0], &Cells[2], &Cells[1]}, false);
    EXPECT_EQ(Pack.Count(), 3);
    std::vector<void*> Values;
    Pack.ValuesToList(Values);
    EXPECT_EQ(Values, (std::vector<void*>{&Cells[0], &Cells[1], &Cells[2]}));
    EXPECT_EQ(Pack.FirstValue(), &Cells[0]);
    EXPECT_EQ(Pack.LastValue(), &Cells[2]);
}

TEST(ValuePacks, AddFromAndEquals)
{
    TObject A;
    TObject B;
    TIntegerPack Source(false, false);
    // Added as 2, 1 but kept as 1, 2, so the objects are listed below as B, A.
    Source.AddObject(2, &A, false);
    Source.AddObject(1, &B, false);
    TIntegerPack Copy(false, false);
    Copy.AddFrom(Source, false);
    EXPECT_TRUE(Copy.Equals(&Source));
    EXPECT_EQ(Copy.ObjectOf(2), &A);
    Copy.ReplaceNodeObject(Copy.FindNode(2), &B);
    EXPECT_FALSE(Copy.Equals(&Source)); // objects must be identical
    EXPECT_FALSE(Copy.Equals(nullptr));

    // The source grows while it is being read, so the copying must stop at the two entries that
    // were there at the start.
    Copy.AddFrom(Copy, true); // from itself: every entry once more
    EXPECT_EQ(Copy.Count(), 4);

    std::vector<TObject*> Objects{&A};
    Source.ObjectsToList(&Objects);
    EXPECT_EQ(Objects, (std::vector<TObject*>{&B, &A}));
    // This search goes by object and not by key, and gives the same node as a lookup of the key 2.
    // A null object gives no node.
    EXPECT_EQ(Source.FindObject(&A), Source.FindNode(2));
    EXPECT_EQ(Source.FindObject(nullptr), nullptr);
}

struct TRecord {
    std::int32_t Key;
    // Takes no part in the comparison, so it shows which of two records with equal keys was kept.
    std::int32_t Payload;
};

TEST(RecordPack, BytesOrCompareEvent)
{
    try {
        // A record size of zero is refused in the constructor, before any entry can exist.
        TRecordPack Bad(0, nullptr);
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), SRecordPackSizeError);
    }

    const unsigned char Low[2] = {0x01, 0xFF};
    // As a signed char 0x80 would be -128 and sort before 0x01.
    const unsigned char High[2] = {0x80, 0x00};
    TRecordPack Bytes(2, nullptr);
    Bytes.Add(High, false);
    Bytes.Add(Low, false);
    unsigned char First[2] = {};
    Bytes.ValueByIndex(0, First);
    EXPECT_EQ(std::memcmp(First, Low, 2), 0); // bytes compare unsigned

    const auto CompareKeys = [](const void* A, const void* B) {
        const auto* RA = static_cast<const TRecord*>(A);
        const auto* RB = static_cast<const TRecord*>(B);
        // Two comparisons give -1, 0 or 1 without the overflow that subtracting distant keys could
        // cause.
        return (RA->Key > RB->Key) - (RA->Key < RB->Key);
    };
    TRecordPack ByKey(sizeof(TRecord), CompareKeys);
    const TRecord R1{5, 100};
    const TRecord R2{5, 200};
    const TRecord R0{-1, 0};
    ByKey.Add(&R1, false);
    EXPECT_EQ(ByKey.Add(&R2, false), nullptr); // same key
    ByKey.Add(&R0, false);
    TRecord Out{7, 7};
    ByKey.NodeValue(nullptr, &Out);
    EXPECT_EQ(Out.Key, 7); // nothing written for nil
    // R2 was never stored, but its key 5 matches R1, so the payload read back is 100 and not 200.
    ByKey.NodeValue(ByKey.FindNode(&R2), &Out);
    EXPECT_EQ(Out.Payload, 100);

    TRecordPack Copy(sizeof(TRecord), CompareKeys);
    Copy.AddFrom(ByKey, false);
    EXPECT_EQ(Copy.Count(), 2);
    // The record sizes differ, 2 bytes against 8. Copying across sizes throws, while the
    // comparison just answers false.
    EXPECT_THROW(Bytes.AddFrom(ByKey, false), Exception);
    EXPECT_FALSE(Bytes.Equals(&ByKey));
    TObject Tag;
    Copy.SetObjectByIndex(0, &Tag);
    EXPECT_TRUE(Copy.Equals(&ByKey)); // objects are ignored
}

TEST(ModelPointPack, StrongAndTolerantEquality)
{
    TModelPointPack Tolerant(false, false, false);
    TModelPointPack Strong(true, false, false);
    for (TModelPointPack* Pack : {&Tolerant, &Strong}) {
        Pack->Add({1, 2}, false);
        // 1e-13 is within the tolerance, so the tolerant pack refuses this point as a repeat and
        // the strong one keeps both.
        Pack->Add({1 + 1e-13, 2}, false);
    }
    EXPECT_EQ(Tolerant.Count(), 1);
    EXPECT_EQ(Strong.Count(), 2);
    EXPECT_TRUE(Tolerant.Exists({1, 2 - 1e-13}));
    EXPECT_FALSE(Tolerant.Exists({1, 2 + 1e-11}));
    EXPECT_EQ(Tolerant.IndexOf({1 - 1e-13, 2 + 1e-13}), 0);
    EXPECT_TRUE(Tolerant.Remove({1 + 5e-13, 2}, false));
    EXPECT_TRUE(Tolerant.IsEmpty());

    TModelPointPack Other(false, false, false);
    Other.Add({1, 2}, false);
    Tolerant.Add({1 + 1e-13, 2}, false);
    EXPECT_TRUE(Tolerant.Equals(&Other));
    TModelPointPack OtherStrong(true, false, false);
    OtherStrong.Add({1, 2}, false);
    // A strong removal takes the exact point alone and leaves {1, 2}.
    Strong.Remove({1 + 1e-13, 2}, false);
    EXPECT_TRUE(Strong.Equals(&OtherStrong));
    Strong.Clear();
    Strong.Add({1 + 1e-13, 2}, false);
    EXPECT_FALSE(Strong.Equals(&OtherStrong));
}

// Chains of points each within tolerance of the next: the tolerant equality
// is not transitive, yet every stored point must stay findable.
TEST(ModelPointPack, ToleranceChainsDoNotHidePoints)
{
    TModelPointPack Pack(false, false, false);
    // The X values 0, 0.9e-12 and 1.8e-12 are neighbours within tolerance, but the two ends are
    // not equal to each other. The Y values run against them, so X order and Y order disagree
    // along the chain.
    const TModelPoint Points[] = {{0, 5}, {0.9e-12, 1}, {1.8e-12, 0}, {1.8e-12, 3}, {0, 1e-11}};
    for (const TModelPoint& P : Points)
        Pack.Add(P, true);
    for (const TModelPoint& P : Points) {
        TPackNode Node = Pack.FindNode(P);
        ASSERT_NE(Node, nullptr) << P.X << ", " << P.Y;
        const TModelPoint Found = Pack.NodeValue(Node);
        // Compared with tolerance and not bit for bit, because a lookup may rightly return a
        // near-equal point.
        EXPECT_TRUE(SameDouble(Found.X, P.X) && SameDouble(Found.Y, P.Y));
    }
    // Many points on one vertical line.
    TModelPointPack Line(false, false, false);
    for (int I = 0; I < 1000; ++I)
        Line.Add({7, double(I)}, true);
    // The tolerance grows with the size of the number: 1e-10 is accepted next to 500, while 1e-11
    // next to 2 is refused in the test of tolerant equality above.
    EXPECT_EQ(Line.IndexOf({7 + 1e-12, 500 + 1e-10}), 500);
    EXPECT_FALSE(Line.Exists({7, 500.5}));
}

// Near zero the window of the search is rounded, the comparison too: points at
// the edge of the tolerance on either side, in X and in Y.
TEST(ModelPointPack, TolerantLookupFindsWhatSameDoubleAccepts)
{
    // The numbers of a pair lie about 1e-12 apart, so rounding in a single step can decide whether
    // they match.
    const struct {
        double Stored, Sought;
    } Pairs[] = {
        {3.292401940446956e-13, 1.3292401940446956e-12},
        {-9.044216366342187e-14, 9.095578363365781e-13},
        {2.872254261292746e-13, -7.127745738707254e-13},
        {-2.613103124570865e-13, -1.2613103124570866e-12},
    };
    for (const auto& Pair : Pairs) {
        SCOPED_TRACE(testing::Message() << Pair.Stored << " " << Pair.Sought);
        // Confirms the premise of the row; if the comparison itself refused the pair, the lookups
        // below would prove nothing.
        ASSERT_TRUE(SameDouble(Pair.Stored, Pair.Sought));
        TModelPointPack Pack(false, false, false);
        Pack.Add({Pair.Stored, 4}, false);
        // The same pair is tried as the second coordinate, since X and Y may be searched in
        // different ways.
        Pack.Add({4, Pair.Stored}, false);
        EXPECT_TRUE(Pack.Exists({Pair.Sought, 4})) << Pair.Sought;
        EXPECT_TRUE(Pack.Exists({4, Pair.Sought})) << Pair.Sought;
    }
}

TEST(ModelPointPack, NearestIsEuclidean)
{
    TModelPointPack Pack(true, false, false);
    Pack.Add({0, 0}, false);
    Pack.Add({10, 0}, false);
    // The squared distance from {6, 1} to {10, 0} is 16 + 1 = 17, and to {0, 0} it is 36 + 1 = 37.
    // Without the flag for the nearest point the same search finds nothing.
    const TModelPoint Found = Pack.NodeValue(Pack.FindNode({6, 1}, true));
    EXPECT_EQ(Found.X, 10);
    EXPECT_EQ(Pack.FindNode({6, 1}), nullptr);
}

// The generic pack orders GUIDs by their stored bytes as unsigned numbers;
// TGuidPack by two signed 64-bit halves, so a high first byte of the top
// half sorts first there.
TEST(GuidPacks, ByteOrderAndSignedHalves)
{
    const TGUID Small = StringToGUID("{00000001-0000-0000-0000-000000000000}");
    const TGUID Negative = StringToGUID("{00000000-0000-8000-0000-000000000000}");
    const TGUID SecondHalf = StringToGUID("{00000000-0000-0000-0000-000000000001}");
    TPack<TGUID> Bytes(false, false);
    TGuidPack Halves(false, false);
    for (const TGUID& G : {Small, Negative, SecondHalf}) {
        Bytes.Add(G, false);
        Halves.Add(G, false);
    }
    // Stored bytes: Small 01 00.., Negative 00 .. 00 80 (byte 7), SecondHalf
    // 00 .. 00 01 (byte 15).
    EXPECT_EQ(std::vector<TGUID>(Bytes.begin(), Bytes.end()),
              (std::vector<TGUID>{SecondHalf, Negative, Small}));
    // Byte 7 is the top byte of the first half on a little-endian machine, so the first half of
    // Negative is the lowest 64-bit number. For SecondHalf it is 0 and for Small it is 1, which
    // gives this order.
    EXPECT_EQ(std::vector<TGUID>(Halves.begin(), Halves.end()),
              (std::vector<TGUID>{Negative, SecondHalf, Small}));
    EXPECT_TRUE(Halves.Exists(SecondHalf));
    EXPECT_EQ(Halves.IndexOf(Small), 2);
    // A null node gives the all-zero GUID, which is also a value that a pack could hold.
    EXPECT_EQ(Halves.NodeValue(nullptr), TGUID{});

    TGuidPack Copy(false, false);
    Copy.AddFrom(Halves, false);
    EXPECT_TRUE(Copy.Equals(&Halves));
}

} // namespace
} // namespace ovl::test
