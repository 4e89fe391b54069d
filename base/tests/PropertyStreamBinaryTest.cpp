/*
 * Checks the binary property stream both as an exact byte layout and as an interface for nested,
 * typed, named values. Most tests write through one stream, take the finished bytes and open them
 * with a second stream, which starts in reading mode because it finds data. Others compare the
 * bytes with hand-built tables or feed in tables no writer here would produce. A directory's table
 * is written when the directory is closed, so bytes are complete only after CloseAll, OpenRoot or
 * the stream's destruction. The last part cuts and flips bytes to show that damage ends in the
 * library's own exceptions or in default values.
 */
#include "base/streams/PropertyStreamBinary.h"

#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamTable.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Guid.h"
#include "records/RectRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using TBytes = std::vector<std::uint8_t>;

// The length is fixed at 16 bytes, so a terminating zero is not part of the signature.
TBytes Signature()
{
    const char* S = PropertyStreamBinarySignature;
    return TBytes(S, S + 16);
}

// A is taken by value and extended, so chains of + build an expected layout piece by piece without
// touching the operands.
TBytes operator+(TBytes A, const TBytes& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

// Stops at the first zero byte, so it suits names and plain text but not binary values.
TBytes Text(const char* S)
{
    return TBytes(S, S + std::strlen(S));
}

/// Writes through a new binary stream over a byte vector and returns the
/// finished bytes.
TBytes Written(const std::function<void(TPropertyStreamBinary&)>& Fill)
{
    TBytesStream Bytes;
    {
        // The inner scope matters: the destructor writes the root table and sets the pointer to
        // it, so the bytes may be taken only after the stream is gone. Borrowing keeps Bytes alive
        // beyond it.
        TPropertyStreamBinary S(BorrowStream(Bytes), "");
        Fill(S);
    }
    return Bytes.Bytes();
}

std::unique_ptr<TPropertyStreamBinary> Reader(const TBytes& Data)
{
    // The returned stream owns its own copy of the bytes, so Data may be a temporary.
    return std::make_unique<TPropertyStreamBinary>(std::make_unique<TBytesStream>(Data), "");
}

// ---- golden bytes ----

TEST(PropertyStreamBinary, EmptyStreamIs27Bytes)
{
    // 16 bytes of signature, a reserved number, a 4-byte pointer of 0 and a 6-byte table: no
    // names, a 2-byte text of two quotes, offset width 1 and an empty value block. 16 + 1 + 4 + 6
    // = 27.
    const TBytes Expected =
        Signature() + TBytes{0x00, 0, 0, 0, 0} + TBytes{0x00, 0x02, '"', '"', 0x01, 0x00};
    EXPECT_EQ(Written([](TPropertyStreamBinary&) {}), Expected);
    EXPECT_EQ(Expected.size(), 27u);
}

TEST(PropertyStreamBinary, OneIntegerInTheRoot)
{
    // After the pointer come one name, its text length 1, 'A', offset width 1, offset 0 and a
    // value block of 5 bytes: type 5 and the little-endian integer 5. Numbers are stored in the
    // table itself, so the data area stays empty.
    const TBytes Expected = Signature() + TBytes{0x00, 0, 0, 0, 0} +
                            TBytes{0x01, 0x01, 'A', 0x01, 0x00, 0x05, 0x05, 0x05, 0, 0, 0};
    EXPECT_EQ(Written([](TPropertyStreamBinary& S) { S.WriteInteger("A", 5, 0); }), Expected);
}

/// Root: integer A, directory D (string s, block b), double x.
TBytes SmallTree()
{
    // The nesting puts D's data and table between the root's pointer and the root's table, while
    // "x" is written after D is closed and still belongs to the root.
    return Written([](TPropertyStreamBinary& S) {
        S.WriteInteger("A", 5, 0);
        S.CreateDir("D");
        S.WriteString("s", "hi", "");
        const std::uint8_t Block[3] = {1, 2, 3};
        S.WriteBinaryDirect("b", Block, 3);
        S.Close();
        S.WriteDouble("x", 1.5, 0);
    });
}

TEST(PropertyStreamBinary, SmallTreeLayout)
{
    // A directory starts with a pointer counted from its own end: D's 3 skips the block, and the
    // root's 0x1D = 29 skips all of D. Entries use stream positions instead: D begins at 16 + 1 +
    // 4 = 21 = 0x15, and its block at 25 = 0x19. Names are sorted but values keep the order
    // written, so b has offset 4 and s offset 0.
    const TBytes DirD = TBytes{3, 0, 0, 0} + TBytes{1, 2, 3} + // pointer, data area
                        TBytes{0x02, 0x03} + Text("b,s") + TBytes{0x01, 0x04, 0x00, 0x0D} +
                        TBytes{0x07, 0x02, 'h', 'i'} + TBytes{0x04, 0x19, 0, 0, 0, 0x03, 0, 0, 0};
    const TBytes RootTable = TBytes{0x03, 0x05} + Text("A,D,x") +
                             TBytes{0x01, 0x00, 0x05, 0x0A, 0x13} + TBytes{0x05, 5, 0, 0, 0} +
                             TBytes{0x03, 0x15, 0, 0, 0} +
                             TBytes{0x06, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    const TBytes Expected = Signature() + TBytes{0x00} + TBytes{0x1D, 0, 0, 0} + DirD + RootTable;
    EXPECT_EQ(SmallTree(), Expected);

    auto S = Reader(Expected);
    EXPECT_EQ(S->Count(), 3);
    EXPECT_EQ(S->ReadInteger("A", 0), 5);
    EXPECT_EQ(S->ReadDouble("x", 0), 1.5);
    EXPECT_EQ(S->GetItemSizeDirect("D"), 2); // items, not bytes
    ASSERT_TRUE(S->OpenDir("D"));
    EXPECT_EQ(S->ReadString("s", ""), "hi");
    std::uint8_t Block[3] = {};
    EXPECT_TRUE(S->ReadBinaryDirect("b", Block, 3));
    EXPECT_EQ(Block[2], 3);
    EXPECT_TRUE(S->Close());
    EXPECT_EQ(S->ReadInteger("A", 0), 5);
    // Closing the root returns false and leaves no current directory, hence the count of 0.
    EXPECT_FALSE(S->Close());
    EXPECT_EQ(S->Count(), 0);
}

TEST(PropertyStreamBinary, PackedNumberLimits)
{
    // Seven bits per byte, highest group first, with the top bit set on each byte but the last:
    // 200 = 1 * 128 + 72 gives 0x81 0x48. The cases sit on both sides of each change in length.
    const std::vector<std::pair<std::uint32_t, TBytes>> Cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {200, {0x81, 0x48}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x81, 0x80, 0x80, 0x00}},
        {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [Value, Packed] : Cases) {
        SCOPED_TRACE(Value);
        TBytes Out;
        AppendPackedNumber(Out, Value);
        EXPECT_EQ(Out, Packed) << Value;
        const std::uint8_t* P = Packed.data();
        std::uint32_t Back = 0;
        ASSERT_TRUE(DecodePackedNumber(P, Packed.data() + Packed.size(), Back));
        EXPECT_EQ(Back, Value);
    }
    TBytes Out;
    try {
        // One above the largest number that four groups of seven bits can hold, 268435455. The
        // derived exception has to be caught first, or the handler for the base class would hide
        // it.
        AppendPackedNumber(Out, 268435456);
        ADD_FAILURE();
    } catch (const EPropertyStreamError&) {
        ADD_FAILURE() << "the plain Exception class is expected";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Слишком большое число для упаковки");
    }
    EXPECT_TRUE(Out.empty());

    // Four bytes in a row with the top bit set announce a fifth, which the decoder refuses.
    const TBytes TooLong = {0x81, 0x81, 0x81, 0x81, 0x01};
    const std::uint8_t* P = TooLong.data();
    std::uint32_t V = 0;
    EXPECT_FALSE(DecodePackedNumber(P, TooLong.data() + TooLong.size(), V));
}

// Names with a blank, a comma or a quote are put in quotes, and an inner quote is doubled. Sorting
// compares UTF-16 values, while the stored text is in the one-byte code page.
TEST(PropertyStreamBinary, NamesAreQuotedCommaTextInUtf16Order)
{
    const TBytes Data = Written([](TPropertyStreamBinary& S) {
        for (const char* Name : {"b c", "a,b", "q\"x", "Я", "€", "Z"})
            S.WriteBoolean(Name, true, false);
    });
    // U+20AC (0x88 in the code page) sorts after U+042F (0xDF).
    const std::string Names = "Z,\"a,b\",\"b c\",\"q\"\"x\",\xDF,\x88";
    const std::string Stored(Data.begin(), Data.end());
    EXPECT_NE(Stored.find(Names), std::string::npos);

    auto S = Reader(Data);
    std::vector<std::string> Seen;
    // A finished directory lists its items in name order, not in the order written.
    auto Items = S->GetEnumerator();
    while (Items->MoveNext()) {
        Seen.push_back(Items->Current());
        EXPECT_EQ(Items->CurrentType(), pitBoolean);
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"Z", "a,b", "b c", "q\"x", "Я", "€"}));
    for (const std::string& Name : Seen)
        EXPECT_TRUE(S->ReadBoolean(Name, false)) << Name;
}

TEST(PropertyStreamBinary, LargeDirectoriesKeepTheStableNameOrder)
{
    // Small and large directories, with and without a prefix shared by all
    // names; names that are prefixes of others, that differ only far along,
    // outside ASCII, and written twice (the first entry an integer).
    struct TCase {
        const char* Prefix;
        int Count;
    };
    for (const TCase& Case : {TCase{"Item_", 100}, TCase{"Item_", 3000}, TCase{"", 3000},
                              TCase{"Item_", 70000}, TCase{"Items_of_the_layer_", 3000},
                              TCase{"Items_of_the_layer_", 70000}, TCase{"I", 70000}}) {
        SCOPED_TRACE(testing::Message() << Case.Prefix << " " << Case.Count);
        std::vector<std::string> Names;
        // A fixed seed gives the same names on each run, so a failure can be repeated.
        unsigned Seed = 12345;
        for (int I = 0; I < Case.Count; ++I) {
            Seed = Seed * 1103515245u + 12345u;
            // Uses the higher bits, since the low bits of such a generator repeat after a few
            // numbers.
            const unsigned R = (Seed >> 8) % 1000;
            std::string Name = Case.Prefix;
            // Long numbers, 50 shared tails, non-ASCII starts, single digits and seven short
            // endings. The single digits are prefixes of the long numbers, as "4" is of "42", and
            // the small ranges produce many repeated names.
            switch (I % 5) {
            case 0:
                Name += std::to_string(R);
                break;
            case 1:
                Name += "LongSharedTail" + std::to_string(R % 50);
                break;
            case 2:
                Name += (R % 2 ? "Я" : "€") + std::to_string(R % 30);
                break;
            case 3:
                Name += std::to_string(R / 100);
                break;
            default:
                Name += "ё" + std::to_string(R % 7);
                break;
            }
            Names.push_back(Name);
        }
        std::vector<std::pair<std::string, TPropertyItemType>> Expected;
        const TBytes Data = Written([&](TPropertyStreamBinary& S) {
            for (const std::string& Name : Names) {
                // Asked before writing, so only the first entry of a name is an integer. The types
                // then show whether that entry still comes first after sorting.
                const bool Again = S.ItemExistsDirect(Name);
                if (Again)
                    S.WriteBoolean(Name, true, false);
                else
                    S.WriteInteger(Name, 1, 0);
                Expected.emplace_back(Name, Again ? pitBoolean : pitInteger);
            }
        });
        // Each name converted once, not once per comparison.
        std::vector<std::pair<std::u16string, std::size_t>> Keys;
        for (std::size_t I = 0; I < Expected.size(); ++I)
            Keys.emplace_back(Utf8ToUtf16(Expected[I].first), I);
        // The comparison ignores the index, so only the stability of the sort keeps equal names in
        // the order written.
        std::stable_sort(Keys.begin(), Keys.end(),
                         [](const auto& A, const auto& B) { return A.first < B.first; });
        std::vector<std::pair<std::string, TPropertyItemType>> Sorted;
        for (const auto& Key : Keys)
            Sorted.push_back(Expected[Key.second]);
        Expected.swap(Sorted);
        auto S = Reader(Data);
        std::vector<std::pair<std::string, TPropertyItemType>> Seen;
        auto Items = S->GetEnumerator();
        while (Items->MoveNext())
            Seen.emplace_back(Items->Current(), Items->CurrentType());
        EXPECT_EQ(Seen, Expected) << Case.Prefix << Case.Count;
    }
}

TEST(PropertyStreamBinary, NamesLongerThanTheWriteBufferRoundTrip)
{
    // The second name needs quoting, and its own quote lies 70001 characters in, so the doubling
    // happens deep inside a long text. The short names "a" and "z" sort before and after the long
    // ones and show that their neighbours stay intact.
    const std::string Long(100000, 'n');
    const std::string Quoted = std::string(70000, 'q') + " \"" + std::string(70000, 'q');
    const TBytes Data = Written([&](TPropertyStreamBinary& S) {
        S.WriteInteger("a", 1, 0);
        S.WriteInteger(Long, 2, 0);
        S.WriteInteger(Quoted, 3, 0);
        S.WriteInteger("z", 4, 0);
    });
    auto S = Reader(Data);
    EXPECT_EQ(S->ReadInteger("a", 0), 1);
    EXPECT_EQ(S->ReadInteger(Long, 0), 2);
    EXPECT_EQ(S->ReadInteger(Quoted, 0), 3);
    EXPECT_EQ(S->ReadInteger("z", 0), 4);
    EXPECT_EQ(S->GetCount(), 4);
}

// ---- values ----

TEST(PropertyStreamBinary, EveryItemTypeRoundTrips)
{
    // GUIDs, points and images are written without a default value; the scalar values differ from
    // their defaults, since equal ones would be left out.
    const TGUID G = StringToGUID("{600F0003-170B-11D7-A13A-0050BF5A903A}");
    TPictureBytes Picture("TPngImage", 4, 3);
    Picture.SetBytes({9, 8, 7});
    const TBytes Data = Written([&](TPropertyStreamBinary& S) {
        S.WriteInteger("int", -7, 0);
        S.WriteInt64("i64", 1ll << 40, 0);
        S.WriteBoolean("bool", true, false);
        S.WriteString("str", "Привет", "");
        S.WriteDouble("dbl", -2.5, 0);
        S.WriteDate("date", 45000.5, 0);
        S.WriteGUID("guid", G);
        S.WriteXY("xy", 1, 2);
        S.WriteXYZ("xyz", 1, 2, 3);
        S.WriteXYZM("xyzm", 1, 2, 3, 4);
        S.WriteIdXY("ixy", 9, 1, 2);
        S.WriteIdXYZ("ixyz", 9, 1, 2, 3);
        S.WriteIdXYZM("ixyzm", 9, 1, 2, 3, 4);
        S.WriteXYint("xyint", -1, 1);
        const std::uint8_t Block[5] = {1, 2, 3, 4, 5};
        S.WriteBinaryDirect("bin", Block, 5);
        S.WriteImage("pic", &Picture);
        S.CreateDir("dir");
        S.Close();
    });
    auto S = Reader(Data);
    // The directory counts as one item beside the 16 values, even though it is empty.
    EXPECT_EQ(S->Count(), 17);
    EXPECT_EQ(S->ReadInteger("int", 0), -7);
    EXPECT_EQ(S->ReadInt64("i64", 0), 1ll << 40);
    EXPECT_TRUE(S->ReadBoolean("bool", false));
    EXPECT_EQ(S->ReadString("str", ""), "Привет");
    EXPECT_EQ(S->ReadDouble("dbl", 0), -2.5);
    EXPECT_EQ(S->ReadDate("date", 0), 45000.5);
    TGUID Back;
    EXPECT_TRUE(S->ReadGUID("guid", Back));
    EXPECT_EQ(Back, G);
    double X = 0, Y = 0, Z = 0, M = 0;
    std::int32_t ID = 0;
    EXPECT_TRUE(S->ReadXY("xy", X, Y));
    EXPECT_EQ(Y, 2);
    EXPECT_TRUE(S->ReadXYZ("xyz", X, Y, Z));
    EXPECT_EQ(Z, 3);
    EXPECT_TRUE(S->ReadXYZM("xyzm", X, Y, Z, M));
    EXPECT_EQ(M, 4);
    EXPECT_TRUE(S->ReadIdXY("ixy", ID, X, Y));
    EXPECT_EQ(ID, 9);
    // Cleared so that the 9 must come from the next read and not from the one before.
    ID = 0;
    EXPECT_TRUE(S->ReadIdXYZ("ixyz", ID, X, Y, Z));
    EXPECT_EQ(ID, 9);
    M = 0;
    EXPECT_TRUE(S->ReadIdXYZM("ixyzm", ID, X, Y, Z, M));
    EXPECT_EQ(M, 4);
    std::int32_t IX = 0, IY = 0;
    EXPECT_TRUE(S->ReadXYint("xyint", IX, IY));
    EXPECT_EQ(IX, -1);
    std::uint8_t Block[5] = {};
    EXPECT_TRUE(S->ReadBinaryDirect("bin", Block, 5));
    EXPECT_EQ(Block[4], 5);
    TPictureBytes PictureBack;
    EXPECT_TRUE(S->ReadImage("pic", &PictureBack));
    EXPECT_EQ(PictureBack.Bytes(), Picture.Bytes());
    EXPECT_EQ(PictureBack.Width(), 4);
    EXPECT_EQ(S->GetItemSizeDirect("pic"), 3);
    EXPECT_EQ(S->GetItemSizeDirect("bin"), 5);
    EXPECT_EQ(S->GetItemSizeDirect("str"), 6); // Windows-1251 bytes
    // A fixed-size value's size is its bytes in the data area, the 64-bit
    // integer and the integer point among them.
    const struct {
        const char* Name;
        int Size;
    } Fixed[] = {{"int", 4},   {"i64", 8},    {"bool", 1}, {"dbl", 8},   {"date", 8},
                 {"guid", 16}, {"xy", 16},    {"xyz", 24}, {"xyzm", 32}, {"ixy", 20},
                 {"ixyz", 28}, {"ixyzm", 36}, {"xyint", 8}};
    // Coordinates take 8 bytes each and an id 4, so "ixyzm" has 4 + 4 * 8 = 36; the integer point
    // has two 4-byte numbers.
    for (const auto& F : Fixed)
        EXPECT_EQ(S->GetItemSizeDirect(F.Name), F.Size) << F.Name;
    EXPECT_TRUE(S->OpenDir("dir"));
}

TEST(PropertyStreamBinary, DefaultsAreNotWritten)
{
    // Two NaNs count as equal, and so do two infinities, although NaN differs from itself and the
    // difference of two infinities is NaN. A null GUID, an empty block and a missing picture have
    // no default argument and are left out as well.
    const std::vector<std::function<void(TPropertyStream&)>> Writes = {
        [](TPropertyStream& S) { S.WriteInteger("v", 3, 3); },
        [](TPropertyStream& S) { S.WriteInt64("v", -1, -1); },
        [](TPropertyStream& S) { S.WriteBoolean("v", true, true); },
        [](TPropertyStream& S) { S.WriteString("v", "a", "a"); },
        [](TPropertyStream& S) { S.WriteDouble("v", 1.0 + 1e-13, 1.0); },
        [](TPropertyStream& S) { S.WriteDouble("v", NAN, NAN); },
        [](TPropertyStream& S) { S.WriteDouble("v", INFINITY, INFINITY); },
        [](TPropertyStream& S) { S.WriteDate("v", 100.0, 100.0 + 1e-11); },
        [](TPropertyStream& S) { S.WriteGUID("v", GUID_NULL); },
        [](TPropertyStream& S) { S.WriteBinaryDirect("v", "x", 0); },
        [](TPropertyStream& S) { S.WriteImage("v", nullptr); },
    };
    for (std::size_t I = 0; I < Writes.size(); ++I) {
        SCOPED_TRACE(I);
        // A fresh stream for each write, so a count of 0 speaks for that write alone.
        TPropertyStreamBinary S("");
        Writes[I](S);
        EXPECT_EQ(S.Count(), 0) << I;
    }
    // Values that differ only just beyond the tolerance, or in NaN-ness, are written.
    TPropertyStreamBinary S("");
    // 1e-11 is kept here while 1e-13 was dropped above, so the tolerance for numbers near 1 lies
    // between them. For the date near 100 a difference of 1e-11 was still dropped.
    S.WriteDouble("a", 1.0 + 1e-11, 1.0);
    S.WriteDouble("b", NAN, 0);
    S.WriteDouble("c", 0, NAN);
    // An empty text is stored when the default is not empty; otherwise the reader would get "x"
    // back.
    S.WriteString("d", "", "x");
    EXPECT_EQ(S.Count(), 4);
    // Finishes the root and switches the same stream to reading.
    S.OpenRoot();
    EXPECT_TRUE(std::isnan(S.ReadDouble("b", 0)));
    EXPECT_EQ(S.ReadString("d", "x"), "");
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A number too
// large for 32 bits keeps its low half, so 4294967301 = 2^32 + 5 reads as 5. Only what does not
// fit into 64 bits either, such as 1e30, falls back to the default.
TEST(PropertyStreamBinary, ReadsOfAnotherTypeConvert)
{
    const TBytes Data = Written([](TPropertyStreamBinary& S) {
        S.WriteInteger("int", -1, 0);
        S.WriteInt64("big", (1ll << 32) + 7, 0);
        S.WriteDouble("half", 2.5, 0);
        S.WriteDouble("odd", 3.5, 0);
        S.WriteDouble("neg", -2.5, 0);
        S.WriteDouble("wrap", 4294967301.0, 0);
        S.WriteDouble("nan", NAN, 0);
        S.WriteDouble("huge", 1e30, 0);
        S.WriteString("str", "42", "");
        S.WriteDate("date", 3.0, 0);
        S.WriteBoolean("bool", true, false);
        S.WriteXY("xy", 1, 2);
    });
    auto S = Reader(Data);
    struct TCase {
        const char* Name;
        std::int32_t Integer;
        std::int64_t Int64;
        double Double;
    };
    // Defaults: 111, 222, 333.
    const std::vector<TCase> Cases = {
        {"int", -1, -1, -1.0},    {"big", 7, (1ll << 32) + 7, 4294967303.0},
        {"half", 2, 2, 2.5},      {"odd", 4, 4, 3.5},
        {"neg", -2, -2, -2.5},    {"wrap", 5, 4294967301ll, 4294967301.0},
        {"huge", 111, 222, 1e30}, {"str", 42, 42, 42}, // texts copied from XML keep reading
        {"date", 111, 222, 333},  {"bool", 111, 222, 333},
        {"xy", 111, 222, 333},    {"absent", 111, 222, 333},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(S->ReadInteger(C.Name, 111), C.Integer) << C.Name;
        EXPECT_EQ(S->ReadInt64(C.Name, 222), C.Int64) << C.Name;
        EXPECT_EQ(S->ReadDouble(C.Name, 333), C.Double) << C.Name;
    }
    // Kept out of the table because its third column compares with ==, which a NaN never passes.
    EXPECT_EQ(S->ReadInteger("nan", 111), 111);
    EXPECT_EQ(S->ReadInt64("nan", 222), 222);
    // Dates, booleans, strings, GUIDs and points read only their own type
    // or a text.
    EXPECT_EQ(S->ReadDate("half", 9), 9);
    EXPECT_EQ(S->ReadDate("date", 9), 3.0);
    EXPECT_EQ(S->ReadDate("str", 9), 42.0);
    EXPECT_FALSE(S->ReadBoolean("int", false));
    EXPECT_TRUE(S->ReadBoolean("str", false));
    EXPECT_EQ(S->ReadString("int", "def"), "def");
    TGUID G;
    EXPECT_FALSE(S->ReadGUID("str", G));
    EXPECT_EQ(G, GUID_NULL);
    double X = 7, Y = 7, Z = 7;
    // A point is not widened: the two stored coordinates do not serve a read of three.
    EXPECT_FALSE(S->ReadXYZ("xy", X, Y, Z));
    EXPECT_EQ(X, 7); // outputs untouched
}

TEST(PropertyStreamBinary, WideStringsAreRead)
{
    // A root table with one type-22 entry "w" holding "Жa".
    const TBytes Data = Signature() + TBytes{0x00, 0, 0, 0, 0} +
                        TBytes{0x01, 0x01, 'w', 0x01, 0x00, 0x06} +
                        TBytes{0x16, 0x02, 0x16, 0x04, 'a', 0x00};
    // The value block holds the type 0x16, a length of 2 characters and two little-endian UTF-16
    // units, 0x0416 and 0x0061. The length counts units, not bytes.
    auto S = Reader(Data);
    EXPECT_EQ(S->ReadString("w", ""), "Жa");
    EXPECT_EQ(S->GetItemSizeDirect("w"), 0);
    TPropertyItemType Type = pitUnknown;
    std::string Name;
    EXPECT_TRUE(S->GetItem(0, Type, Name));
    EXPECT_EQ(Type, pitWideString);
}

// Writing a name again adds an entry instead of replacing the first. Lookups return the first
// entry both while writing and after the root has been sorted and read back.
TEST(PropertyStreamBinary, DuplicateNamesKeepBothEntries)
{
    TPropertyStreamBinary S("");
    S.WriteInteger("n", 1, 0);
    S.WriteInteger("n", 2, 0);
    EXPECT_EQ(S.Count(), 2);
    EXPECT_EQ(S.ReadInteger("n", 0), 1); // the first written
    S.OpenRoot();
    EXPECT_EQ(S.Count(), 2);
    EXPECT_EQ(S.ReadInteger("n", 0), 1);
    EXPECT_EQ(S.ReadInteger("n", 0), 1); // not the entry that follows
}

/// A root table made by hand: the comma text, one offset byte per name
/// and integer entries 1, 2, 3, ... one after the other.
TBytes HandMadeRoot(const std::string& Names, const TBytes& Offsets)
{
    // Three values are laid down whatever the number of names. Each takes 5 bytes, so the offsets
    // 0, 5 and 10 select 1, 2 and 3.
    TBytes Values;
    for (std::uint8_t I = 1; I <= 3; ++I)
        Values = Values + TBytes{pitInteger, I, 0, 0, 0};
    // The counts and lengths are single bytes, which is a valid packed number only below 128.
    return Signature() +
           TBytes{0x00,
                  0,
                  0,
                  0,
                  0,
                  static_cast<std::uint8_t>(Offsets.size()),
                  static_cast<std::uint8_t>(Names.size())} +
           TBytes(Names.begin(), Names.end()) + TBytes{0x01} + Offsets +
           TBytes{static_cast<std::uint8_t>(Values.size())} + Values;
}

TEST(PropertyStreamBinary, TablesOfOtherWritersReadByTheirFirstEntries)
{
    // Reads follow the order written (that of the values); a name written
    // twice reads as its first entry, however the names were stored.
    const struct {
        const char* What;
        std::string Names;
        // The offset at an index belongs to the name at that index. In "a,b,b" with 5, 10, 0 the
        // second b points at value 1 and the first at value 3; b reads as 1 because the lower
        // offset was written first.
        TBytes Offsets;
        std::vector<std::pair<const char*, int>> Reads;
    } Cases[] = {
        {"in order", "a,b,c", {5, 0, 10}, {{"b", 1}, {"a", 2}, {"c", 3}}},
        {"twice, in order", "a,b,b", {5, 10, 0}, {{"b", 1}, {"a", 2}, {"b", 1}}},
        {"twice, out of order", "b,a,b", {10, 5, 0}, {{"b", 1}, {"a", 2}, {"b", 1}}},
        {"blanks and quotes",
         " \"a\" ,\"b\"\"\" , c",
         {0, 5, 10},
         {{"a", 1}, {"b\"", 2}, {"c", 3}}},
        {"one offset shared", "a,b", {0, 0}, {{"a", 1}, {"b", 1}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        auto S = Reader(HandMadeRoot(Case.Names, Case.Offsets));
        // Some lists read b, then a, then b again, so the answer must not depend on where the
        // previous lookup ended.
        for (const auto& [Name, Value] : Case.Reads)
            EXPECT_EQ(S->ReadInteger(Name, 0), Value) << Case.What << ": " << Name;
        EXPECT_EQ(S->Count(), static_cast<int>(Case.Offsets.size())) << Case.What;
    }
}

// A block is read only with its exact size. Out has room for 8 bytes, so the refusal of 5 comes
// from the mismatch, and a refused read leaves the buffer as it was.
TEST(PropertyStreamBinary, BinaryBlockSizeMustMatch)
{
    TPropertyStreamBinary S("");
    const std::uint8_t Block[4] = {1, 2, 3, 4};
    S.WriteBinaryDirect("b", Block, 4);
    S.OpenRoot();
    std::uint8_t Out[8] = {};
    for (int Size : {3, 5, 0, -1}) {
        SCOPED_TRACE(Size);
        EXPECT_FALSE(S.ReadBinaryDirect("b", Out, Size)) << Size;
    }
    EXPECT_EQ(Out[0], 0);
    EXPECT_TRUE(S.ReadBinaryDirect("b", Out, 4));
}

TEST(PropertyStreamBinary, OffsetWidthGrowsWithTheValueBlock)
{
    // Each double takes 9 bytes, the type and the value. Two make 18, which one-byte offsets
    // reach; 60 make 540, past 255; 8000 make 72000, past 65535.
    for (auto [Count, Width] : {std::pair{2, 1}, std::pair{60, 2}, std::pair{8000, 4}}) {
        SCOPED_TRACE(Count);
        // The explicit copy is needed because a structured binding cannot be captured by its plain
        // name before C++20.
        const TBytes Data = Written([Count = Count](TPropertyStreamBinary& S) {
            for (int I = 0; I < Count; ++I)
                S.WriteDouble("v" + std::to_string(I), I, -1);
        });
        auto S = Reader(Data);
        EXPECT_EQ(S->Count(), Count);
        EXPECT_EQ(S->ReadDouble("v" + std::to_string(Count - 1), -1), Count - 1);
        // The width byte follows the names text.
        const std::string Stored(Data.begin(), Data.end());
        const std::size_t Names = Stored.find("v0,v1");
        ASSERT_NE(Names, std::string::npos);
        // The names consist only of v, digits and commas, so the first other byte ends the text.
        // The widths 1, 2 and 4 are control codes and cannot be taken for name characters.
        const std::size_t End = Stored.find_first_not_of("v0123456789,", Names);
        EXPECT_EQ(Data[End], Width) << Count;
    }
}

// ---- modes ----

TEST(PropertyStreamBinary, WritesWhileReadingRaise)
{
    auto S = Reader(SmallTree());
    // One write per kind of storage: a number, a text, a point, a block in the data area and a new
    // directory.
    const std::vector<std::function<void()>> Writes = {
        [&] { S->WriteInteger("n", 1, 0); }, [&] { S->WriteString("n", "x", ""); },
        [&] { S->WriteXY("n", 1, 2); },      [&] { S->WriteBinaryDirect("n", "abc", 3); },
        [&] { S->CreateDir("n"); },
    };
    for (int caseIndex = 0; const auto& Write : Writes) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            Write();
            ADD_FAILURE();
        } catch (const EPropertyStreamError& E) {
            EXPECT_EQ(E.Message(), "Недопустимый режим работы с PropertyStream");
        }
    }
    EXPECT_FALSE(S->ItemExistsDirect("n"));
    S->CloseAll();
    // Closing everything does not turn a reading stream into a writing one.
    EXPECT_THROW(S->WriteInteger("n", 1, 0), EPropertyStreamError);
}

// The name is checked before anything is stored. After the three refusals the bytes equal those of
// a stream that only ever received A.
TEST(PropertyStreamBinary, EmptyNamesAreRefused)
{
    TPropertyStreamBinary S("");
    EXPECT_THROW(S.WriteInteger("", 1, 0), EPropertyStreamError);
    EXPECT_THROW(S.CreateDir(""), EPropertyStreamError);
    EXPECT_THROW(S.WriteBinaryDirect("", "abc", 3), EPropertyStreamError);
    EXPECT_EQ(S.Count(), 0);
    // The refused block left nothing in the data area.
    S.WriteInteger("A", 5, 0);
    // Completes the table while the stream still exists, so its memory can be inspected below.
    S.CloseAll();
    const TBytes Expected = Signature() + TBytes{0x00, 0, 0, 0, 0} +
                            TBytes{0x01, 0x01, 'A', 0x01, 0x00, 0x05, 0x05, 0x05, 0, 0, 0};
    auto& Memory = dynamic_cast<TMemoryStream&>(S.BaseStream());
    EXPECT_EQ(TBytes(Memory.Memory(), Memory.Memory() + Memory.Size()), Expected);
}

TEST(PropertyStreamBinary, ReadsWhileWritingSeeWhatWasWritten)
{
    TBytesStream Bytes;
    {
        TPropertyStreamBinary S(BorrowStream(Bytes), "");
        S.CreateDir("sub");
        const std::uint8_t Block[3] = {7, 8, 9};
        S.WriteBinaryDirect("b", Block, 3);
        S.Close();
        S.WriteInteger("before", 1, 0);
        // A finished subdirectory can be opened for reading while the root is still being written.
        // Until it is closed the stream refuses writes.
        ASSERT_TRUE(S.OpenDir("sub"));
        EXPECT_EQ(S.GetItemSizeDirect("b"), 3);
        std::uint8_t Out[3] = {};
        EXPECT_TRUE(S.ReadBinaryDirect("b", Out, 3));
        EXPECT_EQ(Out[0], 7);
        EXPECT_THROW(S.WriteInteger("x", 1, 0), EPropertyStreamError);
        EXPECT_TRUE(S.Close());
        // Once the root is current again, the closed directory reports its number of items.
        EXPECT_EQ(S.GetItemSizeDirect("sub"), 1);
        // Writing goes on at the right place.
        S.WriteBinaryDirect("after", Block, 3);
        S.WriteInteger("n", 2, 0);
    }
    auto S = Reader(Bytes.Bytes());
    EXPECT_EQ(S->ReadInteger("n", 0), 2);
    std::uint8_t Out[3] = {};
    EXPECT_TRUE(S->ReadBinaryDirect("after", Out, 3));
    EXPECT_EQ(Out[2], 9);
    ASSERT_TRUE(S->OpenDir("sub"));
    EXPECT_TRUE(S->ReadBinaryDirect("b", Out, 3));
}

// After the root is finished the stream only reads; Clear discards the content and returns it to
// writing. The final 27 bytes are those of an empty stream, so nothing of the longer earlier
// content remains.
TEST(PropertyStreamBinary, ClearAndOpenRoot)
{
    TBytesStream Bytes;
    TPropertyStreamBinary S(BorrowStream(Bytes), "");
    S.WriteInteger("a", 1, 0);
    S.OpenRoot(); // finishes the root and reads it
    EXPECT_FALSE(S.Writing());
    EXPECT_EQ(S.ReadInteger("a", 0), 1);
    S.Clear();
    EXPECT_TRUE(S.Writing());
    EXPECT_EQ(S.Count(), 0);
    S.CloseAll();
    EXPECT_EQ(Bytes.Size(), 27);
}

TEST(PropertyStreamBinary, StartsAtTheStreamPosition)
{
    // Nothing follows position 3, so the stream starts a new root there instead of trying to read
    // one, and the bytes in front stay untouched.
    TBytesStream Bytes(TBytes{0xEE, 0xEE, 0xEE});
    Bytes.SetPosition(3);
    {
        TPropertyStreamBinary S(BorrowStream(Bytes), "");
        S.WriteInteger("A", 5, 0);
    }
    EXPECT_EQ(Bytes.Bytes()[0], 0xEE);
    // Writing has moved the position, and the reader looks for the signature where the stream
    // stands.
    Bytes.SetPosition(3);
    TPropertyStreamBinary S(BorrowStream(Bytes), "");
    EXPECT_EQ(S.ReadInteger("A", 0), 5);
}

TEST(PropertyStreamBinary, ForeignDataAreNotOverwritten)
{
    // At 21 bytes the text is longer than a signature, so it is refused for its content and not
    // for its length. A constructor that took it for an empty stream would write over it.
    const TBytes Foreign = Text("not a property stream");
    TBytesStream Bytes(Foreign);
    try {
        TPropertyStreamBinary S(BorrowStream(Bytes), "");
        ADD_FAILURE();
    } catch (const EPropertyStreamError& E) {
        EXPECT_EQ(E.Message(), "Неизвестный формат данных в потоке");
    }
    EXPECT_EQ(Bytes.Bytes(), Foreign);
    EXPECT_THROW(TPropertyStreamBinary(nullptr, ""), EPropertyStreamError);
}

// A stream may report failure by a smaller count or by an exception. Both reach the caller as the
// same error, already from the constructor, because the signature is written there.
TEST(PropertyStreamBinary, ShortSignatureWriteIsReported)
{
    struct TShortWrites : TMemoryStream {
        std::int64_t Write(const void*, std::int64_t Count) override { return Count / 2; }
    };
    struct TFailingWrites : TMemoryStream {
        std::int64_t Write(const void*, std::int64_t) override { throw EWriteError(); }
    };
    const std::vector<std::function<std::unique_ptr<TStream>()>> Streams = {
        [] { return std::make_unique<TShortWrites>(); },
        [] { return std::make_unique<TFailingWrites>(); },
    };
    for (int caseIndex = 0; const auto& Make : Streams) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            TPropertyStreamBinary S(Make(), "");
            ADD_FAILURE();
        } catch (const EPropertyStreamError& E) {
            EXPECT_EQ(E.Message(), "Ошибка записи в поток");
        }
    }
}

/// A stream whose bytes start at a large offset; everything before reads as
/// zeros and cannot be written. Lets a test stand near 4 GiB cheaply.
class TFarStream : public TStream {
public:
    // The position starts at the base, where no data exist yet, so a property stream opened here
    // begins to write.
    explicit TFarStream(std::int64_t ABase) : FBase(ABase), FPosition(ABase) {}
    std::int64_t Read(void* Buffer, std::int64_t Count) override
    {
        std::int64_t Done = 0;
        auto* Out = static_cast<std::uint8_t*>(Buffer);
        while (Done < Count && FPosition < Size()) {
            // Positions below the base have no storage behind them and read as zero; only the
            // difference to the base indexes FData.
            Out[Done++] = FPosition < FBase ? 0 : FData[FPosition - FBase];
            ++FPosition;
        }
        return Done;
    }
    std::int64_t Write(const void* Buffer, std::int64_t Count) override
    {
        if (FPosition < FBase)
            throw EWriteError();
        const std::size_t At = static_cast<std::size_t>(FPosition - FBase);
        // Writing in the middle overwrites, and only the part beyond the end enlarges the data, as
        // when a directory's pointer is filled in later.
        if (FData.size() < At + Count)
            FData.resize(At + Count);
        std::memcpy(FData.data() + At, Buffer, Count);
        FPosition += Count;
        return Count;
    }
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override
    {
        const std::int64_t From = Origin == soBeginning ? 0
                                  : Origin == soCurrent ? FPosition
                                                        : Size();
        FPosition = From + Offset;
        return FPosition;
    }
    std::int64_t Size() override { return FBase + static_cast<std::int64_t>(FData.size()); }
    void SetSize(std::int64_t NewSize) override
    {
        // A size below the base empties the data, so Size() never falls under FBase.
        FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(NewSize - FBase, 0)));
    }

private:
    std::int64_t FBase;
    std::int64_t FPosition;
    TBytes FData;
};

TEST(PropertyStreamBinary, DataBeyond4GiBAreRefused)
{
    // The signature, the reserved number and the root's pointer take 21 bytes, so the data area
    // begins 20 bytes before 4 GiB.
    const std::int64_t Start = 0xFFFFFFFFll - 40;
    auto Far = std::make_unique<TFarStream>(Start);
    TPropertyStreamBinary S(std::move(Far), "");
    S.WriteInteger("small", 1, 0); // table values need no position
    S.CreateDir("near");           // at 4 GiB - 20: still storable
    std::vector<std::uint8_t> Block(64, 1);
    try {
        // The pointer of "near" has moved the data to 4 GiB - 16, so 64 bytes would cross the
        // limit. The refused block must leave neither an entry nor used space behind.
        S.WriteBinaryDirect("far", Block.data(), 64);
        ADD_FAILURE();
    } catch (const EPropertyStreamError& E) {
        EXPECT_NE(E.Message().find("4 ГБ"), std::string::npos);
    }
    EXPECT_FALSE(S.ItemExistsDirect("far"));
    S.WriteBinaryDirect("fits", Block.data(), 8);
    // The two blocks of 8 bytes use up the remaining 16. The next data would start at 4 GiB, a
    // position that 32 bits cannot hold, so even a single byte is refused.
    S.WriteBinaryDirect("ends at 4 GiB", Block.data(), 8);
    EXPECT_THROW(S.CreateDir("beyond"), EPropertyStreamError);
    EXPECT_THROW(S.WriteBinaryDirect("beyond", Block.data(), 1), EPropertyStreamError);
    // Closing still works, although the tables now lie past the limit: each is found by its
    // distance from its directory's pointer, not by its position.
    S.CloseAll();
}

// ---- damaged input ----

/// Reads everything a stream holds, as a careful caller would.
void Walk(TPropertyStream& S, int Depth)
{
    // Ends the recursion if damaged data lead from directory to directory without end. ASSERT
    // returns only from this call, so the outer calls go on with their items.
    ASSERT_LT(Depth, 64);
    auto Items = S.GetEnumerator();
    while (Items->MoveNext()) {
        const std::string Name = Items->Current();
        // Each item is read as several types whatever its own type. The results do not matter;
        // only an unexpected exception or a crash would be a finding.
        S.GetItemSizeDirect(Name);
        S.ReadInteger(Name, 0);
        S.ReadInt64(Name, 0);
        S.ReadDouble(Name, 0);
        S.ReadString(Name, "");
        double X, Y, Z, M;
        std::int32_t ID;
        S.ReadIdXYZM(Name, ID, X, Y, Z, M);
        TGUID G;
        S.ReadGUID(Name, G);
        TPictureBytes P;
        S.ReadImage(Name, &P);
        // The buffer takes its size from the stream itself, so a damaged size shows up here as a
        // failed allocation or conversion.
        std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(S.GetItemSize(Name)));
        S.ReadBinary(Name, Buffer.data(), static_cast<int>(Buffer.size()));
        if (S.OpenDir(Name)) {
            Walk(S, Depth + 1);
            S.Close();
        }
    }
}

TBytes FuzzFixture()
{
    // Mixes table values, a text, blocks in the data area and two levels of directories, so that
    // damage at different positions hits different parts of the format.
    return Written([](TPropertyStreamBinary& S) {
        S.WriteInteger("A", 5, 0);
        S.WriteString("name", "Дом", "");
        S.CreateDir("D");
        S.WriteXYZ("p", 1, 2, 3);
        std::vector<std::uint8_t> Big(300);
        for (std::size_t I = 0; I < Big.size(); ++I)
            Big[I] = static_cast<std::uint8_t>(I * 7);
        S.WriteBinary("big", Big.data(), 300);
        S.CreateDir("E");
        S.WriteBoolean("t", true, false);
        S.Close();
        S.Close();
        S.WriteDouble("x", 1.5, 0);
    });
}

void ExpectCleanFailureOrSuccess(const TBytes& Data, const std::string& What)
{
    try {
        auto S = Reader(Data);
        Walk(*S, 0);
        TPropertyStreamBinary Copy("");
        // Walk may have stopped at some place inside the tree; the copy has to start from the
        // root.
        S->OpenRoot();
        S->CopyTo(&Copy, true);
    } catch (const Exception&) {
        // Swallowed: a clear error of our own: fine
    } catch (const std::exception& E) {
        // Exceptions of the standard library, such as a failed allocation for an absurd size,
        // count as failures even though they are caught.
        ADD_FAILURE() << What << ": " << E.what();
    }
}

TEST(PropertyStreamBinary, TruncatedAndCorruptedInputFailsCleanly)
{
    const TBytes Golden = FuzzFixture();
    {
        // Without this check, a fixture that cannot be read at all would let the loops below pass.
        auto S = Reader(Golden);
        Walk(*S, 0); // the intact fixture reads through
    }
    // Length 0 is not damage: an empty stream opens for writing and simply has no items.
    for (std::size_t Length = 0; Length < Golden.size(); ++Length)
        ExpectCleanFailureOrSuccess(TBytes(Golden.begin(), Golden.begin() + Length),
                                    "cut at " + std::to_string(Length));
    for (std::size_t I = 0; I < Golden.size(); ++I)
        for (std::uint8_t Mask : {0xFF, 0x80, 0x01, 0x7F}) {
            // The masks flip all bits, the top bit, the lowest bit and all but the top one. In a
            // packed number the top bit decides whether another byte follows. No mask is zero, so
            // the byte really changes.
            SCOPED_TRACE(Mask);
            TBytes Mutated = Golden;
            Mutated[I] ^= Mask;
            ExpectCleanFailureOrSuccess(Mutated, "byte " + std::to_string(I));
        }
}

TEST(PropertyStreamBinary, DamagedTablesRaiseTheFormatError)
{
    // The pointer of 0 places the root table directly behind it, so each case only adds its table.
    const TBytes Head = Signature() + TBytes{0x00, 0, 0, 0, 0};
    // The huge count claims 268435455 names for a text of one byte and has to be refused as a
    // format error, not as a failed allocation. Other cases let an offset, a length or the pointer
    // reach past what is there.
    const std::vector<std::pair<const char*, TBytes>> Cases = {
        {"width 3", Head + TBytes{0x00, 0x02, '"', '"', 0x03, 0x00}},
        {"huge count", Head + TBytes{0xFF, 0xFF, 0xFF, 0x7F, 0x01, 'A', 0x01, 0x00, 0x00}},
        {"names short of count", Head + TBytes{0x02, 0x01, 'A', 0x01, 0x00, 0x01, 0x01}},
        {"names beyond the end", Head + TBytes{0x01, 0x7F, 'A'}},
        {"offset outside the block", Head + TBytes{0x01, 0x01, 'A', 0x01, 0x05, 0x01, 0x05}},
        {"unknown type", Head + TBytes{0x01, 0x01, 'A', 0x01, 0x00, 0x01, 0x0C}},
        {"value block beyond the end", Head + TBytes{0x01, 0x01, 'A', 0x01, 0x00, 0x7F, 0x05}},
        {"negative pointer", Signature() + TBytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        {"pointer beyond the end", Signature() + TBytes{0x00, 0x40, 0, 0, 0, 0x00}},
        {"no reserved number", Signature()},
    };
    for (const auto& [What, Data] : Cases) {
        SCOPED_TRACE(What);
        try {
            // The root table is checked by the constructor, so opening is enough to raise the
            // error.
            Reader(Data);
            ADD_FAILURE() << What;
        } catch (const EPropertyStreamError& E) {
            EXPECT_EQ(E.Message(), "Неизвестный формат данных в потоке") << What;
        }
    }
}

TEST(PropertyStreamBinary, DirectoryThatContainsItsParentIsRefused)
{
    // Root (D = 17) holding a directory entry that points back at the root.
    const TBytes Data = Signature() + TBytes{0x00, 0, 0, 0, 0} +
                        TBytes{0x01, 0x01, 'D', 0x01, 0x00, 0x05, 0x03, 0x11, 0, 0, 0};
    // Position 17 follows the signature and the reserved number and is where the root's own
    // pointer lies. Opening D would show the root's table again, with D in it, and so on without
    // end.
    auto S = Reader(Data);
    EXPECT_THROW(S->OpenDir("D"), EPropertyStreamError);
    // A refused OpenDir leaves the current directory as it was, so reading can go on.
    EXPECT_EQ(S->ReadInteger("x", 3), 3); // still in the root
    EXPECT_FALSE(S->Close());
}

TEST(PropertyStreamBinary, ShortEntriesReadAsDefaults)
{
    // One entry "i" of type 5 whose value block ends after two bytes.
    const TBytes Data = Signature() + TBytes{0x00, 0, 0, 0, 0} +
                        TBytes{0x01, 0x01, 'i', 0x01, 0x00, 0x03, 0x05, 0x01, 0x02};
    // The type byte is followed by 2 of the 4 bytes of the integer, so the value counts as absent.
    auto S = Reader(Data);
    EXPECT_EQ(S->ReadInteger("i", 77), 77);
    EXPECT_EQ(S->ReadDouble("i", 7.5), 7.5);

    // A string that claims 127 bytes of a table that holds 3: its size was
    // what a packed block of the same name was read into, once per read.
    TBytes Long = Written([](TPropertyStreamBinary& W) { W.WriteString("p~", "abc", ""); });
    // The length byte and the text as stored in the table. Including the length makes the match
    // start at the byte that is overwritten next.
    const TBytes Text = {3, 'a', 'b', 'c'};
    const auto At = std::search(Long.begin(), Long.end(), Text.begin(), Text.end());
    ASSERT_NE(At, Long.end());
    *At = 0x7F;
    S = Reader(Long);
    EXPECT_EQ(S->GetItemSizeDirect("p~"), 0);
    EXPECT_EQ(S->ReadString("p~", "d"), "d");
    std::uint8_t Block[4];
    // A read of "p" also considers the packed form "p~"; its size of 0 must make the read fail
    // before the small buffer is touched.
    EXPECT_FALSE(S->ReadBinary("p", Block, sizeof Block));
}

// Recognition looks only at the 16 signature bytes, so 15 of them are not enough and the type
// argument does not matter. The position is put back afterwards, so the caller can open the stream
// at once. An empty stream type is reported as "PropertyStream".
TEST(PropertyStreamBinary, DescriptorRecognisesTheSignature)
{
    const TPropertyStreamClass& Class = TPropertyStreamBinary::Class();
    EXPECT_EQ(Class.ClassName(), "TPropertyStreamBinary");
    TBytesStream Good(SmallTree());
    Good.SetPosition(0);
    EXPECT_TRUE(Class.IsValidStream(Good, "any type"));
    EXPECT_EQ(Good.Position(), 0);
    TBytesStream Short(Signature());
    Short.SetSize(15);
    EXPECT_FALSE(Class.IsValidStream(Short, ""));
    auto Created = Class.CreateInMemory("Doc");
    EXPECT_EQ(Created->StreamType(), "Doc");
    EXPECT_EQ(Created->ValidStreamType(), "Doc");
    EXPECT_EQ(TPropertyStreamBinary("").ValidStreamType(), "PropertyStream");
}

} // namespace
} // namespace ovl::test
