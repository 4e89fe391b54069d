/*
 * Pins down two fingerprints of a triangulation: a 16-byte digest over a canonical byte stream,
 * and a 64-bit sum that wraps on overflow. Four switches (heights, isoline flags, hidden flags,
 * colours) choose what the digest covers, and together they form a slot number from 0 to 15 that
 * also places the digest in the model's cache. The tests use either one hand-made triangle, whose
 * stream can be written out in full, or built models compared before and after a change. A
 * repeated call may answer from the cache, so cached bytes are planted, cleared or checked along
 * the way.
 */
#include "triangulation/kernel/TrnHashes.h"

#include "base/packs/DataHash.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnCutting.h"
#include "triangulation/edits/TrnDensification.h"
#include "triangulation/edits/TrnForcedFlips.h"
#include "triangulation/edits/TrnNodeDeleting.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace ovl::test {

namespace {

TTrnHash Md5(const std::vector<std::uint8_t>& Bytes)
{
    TTrnHash Hash;
    GetDataHash(Bytes.data(), Bytes.size(), Hash.Bytes.data(), 16);
    return Hash;
}

// Appends the raw bytes of the value in the machine's byte order, with no padding. T sets the
// width, so callers spell out std::int32_t or std::uint8_t where a bare literal could write a
// different number of bytes.
template <class T> void Put(std::vector<std::uint8_t>& Bytes, T Value)
{
    const std::size_t At = Bytes.size();
    Bytes.resize(At + sizeof(T));
    std::memcpy(Bytes.data() + At, &Value, sizeof(T));
}

// The digest of every choice of contents, by slot.
std::vector<TTrnHash> AllHashes(TTriangulation& Trn)
{
    // Bit 8 of the slot turns on heights, 4 isoline flags, 2 hidden flags and 1 colours, so slot
    // 10 means heights and hidden flags. The calls also fill the cache of Trn, and some tests want
    // only that effect.
    std::vector<TTrnHash> Result;
    for (int Slot = 0; Slot < 16; ++Slot)
        Result.push_back(CalcHash(Trn, Slot & 8, Slot & 4, Slot & 2, Slot & 1));
    return Result;
}

bool NoHashCached(const TTriangulation& Trn)
{
    // An unfilled slot is sixteen zero bytes, so one nonzero byte in one slot is enough to make
    // this false.
    return std::ranges::all_of(Trn.HashCache(), [](std::uint8_t B) { return B == 0; });
}

class TrnHashesTest : public BuildTest {
protected:
    // A hand-made model of one triangle over three nodes listed out of their
    // canonical order, with a grid mapping of distinct values.
    void OneTriangle()
    {
        TTrnGridHeader G = Trn.GridHeader();
        // The pointers stand in stream order: eight values for X and Y, then four for Z. IMScaleZ
        // comes before MIScaleZ, the reverse of the X and Y group, and the distinct values 1.5 to
        // 12.5 would expose a swap.
        double* Mapping[] = {&G.ModelOrgX, &G.ModelOrgY, &G.ModelMaxX, &G.ModelMaxY,
                             &G.MIScaleX,  &G.MIScaleY,  &G.IMScaleX,  &G.IMScaleY,
                             &G.ModelOrgZ, &G.ModelMaxZ, &G.IMScaleZ,  &G.MIScaleZ};
        for (int i = 0; i < 12; ++i)
            *Mapping[i] = 1.5 + i;
        Trn.SetGridHeader(G);
        TTrnNode* N[3];
        for (int i = 0; const auto& [X, Y, Z] : {std::array{5, 1, 7}, {-4, 0, 3}, {0, 5, 9}}) {
            N[i] = &Trn.NewNode();
            std::tie(N[i]->FX, N[i]->FY, N[i]->FZ) = std::tuple(X, Y, Z);
            ++i;
        }
        TTrnTriangle& T = Trn.NewTriangle();
        // Nodes 1, 2 and 0 have X of -4, 0 and 5, so the corners already follow the canonical
        // order and the stream should hold the indices 0, 1, 2.
        T.P = {N[1], N[2], N[0]};
        T.FColor = 0x123456;
        T.SetSkipIsolines(true);
        T.SetVisible(false);
        Trn.SetBuilt(true);
    }
    // A built dome of Count × Count sources over 0..Size, heights peaking in
    // the middle.
    void Dome(int Count, double Size)
    {
        for (int i = 0; i < Count; ++i)
            for (int j = 0; j < Count; ++j) {
                // Rows with odd j move right, so four neighbouring sources form no rectangle. For
                // Count 5 and Size 100 the step is 25 and the shift 6, which takes the largest X
                // to 106. Count must be at least 2, because the step divides by Count - 1.
                const double X = Size * i / (Count - 1) + (j % 2) * 0.3 * Size / Count;
                const double Y = Size * j / (Count - 1);
                const double Dx = X - Size / 2, Dy = Y - Size / 2;
                // The height falls with the squared distance from the middle: for Size 100 the
                // source at (0, 0) gets 100 - 5000 / 100 = 50.
                Source(X, Y, Size - (Dx * Dx + Dy * Dy) / Size);
            }
        Trn.Build(false);
    }
};

} // namespace

// Writes the expected stream by hand for each slot, so a change of field order, width or sorting
// fails here. The stream takes 108 bytes in slot 0 and 158 in slot 15.
TEST_F(TrnHashesTest, CanonicalStreamOfEveryChoiceOfContents)
{
    OneTriangle();
    for (int Slot = 0; Slot < 16; ++Slot) {
        const bool UseZ = Slot & 8, UseIsolines = Slot & 4, UseHidden = Slot & 2,
                   UseColors = Slot & 1;
        SCOPED_TRACE(Slot);
        std::vector<std::uint8_t> S;
        for (double V : {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5})
            Put(S, V);
        if (UseZ)
            for (double V : {9.5, 10.5, 11.5, 12.5})
                Put(S, V);
        Put<std::int32_t>(S, 3);
        // By X, then Y: node 1 (-4, 0), node 2 (0, 5), node 0 (5, 1).
        for (const auto& [X, Y, Z] : {std::array{-4, 0, 3}, {0, 5, 9}, {5, 1, 7}}) {
            Put<std::int32_t>(S, X);
            Put<std::int32_t>(S, Y);
            if (UseZ)
                Put<std::int32_t>(S, Z);
        }
        Put<std::int32_t>(S, 1);
        for (std::int32_t Index : {0, 1, 2})
            Put(S, Index);
        // The triangle skips isolines and is hidden, so both flag bytes are 1. A switch that is
        // off leaves its bytes out of the stream instead of writing zeros.
        if (UseIsolines)
            Put<std::uint8_t>(S, 1);
        if (UseHidden)
            Put<std::uint8_t>(S, 1);
        if (UseColors)
            Put<std::int32_t>(S, 0x123456);
        const TTrnHash Hash = CalcHash(Trn, UseZ, UseIsolines, UseHidden, UseColors);
        EXPECT_EQ(Hash, Md5(S));
        // The digest must also sit in the cache at byte 16 * Slot, for example bytes 160 to 175
        // for slot 10.
        EXPECT_TRUE(
            std::equal(Hash.Bytes.begin(), Hash.Bytes.end(), Trn.HashCache().begin() + 16 * Slot));
    }
    // The nodes are left tagged with their indices.
    EXPECT_EQ(Trn.GetNodes().NodeAt(2)->Tag(), 2);
}

TEST_F(TrnHashesTest, EmptyModelHashesTheMappingAndTwoZeroCounts)
{
    // Eight zero doubles of the X and Y mapping take 64 bytes, and the two 32-bit counts the other
    // 8.
    std::vector<std::uint8_t> S(72, 0);
    EXPECT_EQ(CalcHash(Trn, false, false, false, false), Md5(S));
}

TEST_F(TrnHashesTest, SecondCallReturnsTheCachedSlot)
{
    OneTriangle();
    const TTrnHash First = CalcHash(Trn, true, false, true, false);
    EXPECT_TRUE(
        std::equal(First.Bytes.begin(), First.Bytes.end(), Trn.HashCache().begin() + 16 * 10));
    // Only the 16 bytes of slot 10 may be filled. A digest can contain zero bytes of its own, so
    // those are added to the expected count of zeros.
    EXPECT_EQ(std::count(Trn.HashCache().begin(), Trn.HashCache().end(), 0),
              256 - 16 + std::count(First.Bytes.begin(), First.Bytes.end(), 0));
    // A value planted in the slot comes back: the stream is not written again.
    TTrnHash Planted = First;
    // Inverting one byte guarantees a value other than the true digest, so the next call can
    // return it only by reading the cache.
    Planted.Bytes[0] ^= 0xFF;
    Trn.CacheHash(10, Planted.Bytes);
    EXPECT_EQ(CalcHash(Trn, true, false, true, false), Planted);
    Trn.ClearHashes();
    EXPECT_EQ(CalcHash(Trn, true, false, true, false), First);
}

TEST_F(TrnHashesTest, SimpleHashOfOneTriangle)
{
    OneTriangle();
    const std::uint64_t Tags = 1000ull * 1001 * 1002;
    // UseZ alone leaves the result at Tags, the product of the node tags. With geometry on, the
    // coordinates of each corner are summed and the three sums multiplied: 6 * -4 * 5 = -120
    // without heights, 13 * -1 * 14 = -182 with them. The cast wraps a negative product to 64
    // bits, so adding it lowers the total from 1003002000 to 1003001880 or 1003001818.
    const struct {
        bool UseGeometry, UseZ;
        std::uint64_t Expected;
    } Cases[] = {
        {false, false, Tags},
        {false, true, Tags},
        // X + Y of the corners: 6, -4, 5; with Z: 13, -1, 14.
        {true, false, Tags + static_cast<std::uint64_t>(std::int64_t(-120))},
        {true, true, Tags + static_cast<std::uint64_t>(std::int64_t(-182))},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.UseGeometry << C.UseZ);
        EXPECT_EQ(CalcSimpleHash(Trn, C.UseGeometry, C.UseZ), C.Expected);
    }
    // The tags stay behind as 1000 plus the index, whereas CalcHash leaves plain indices, so each
    // of the two functions overwrites the tags of the other.
    EXPECT_EQ(Trn.GetNodes().NodeAt(1)->Tag(), 1001);
}

TEST_F(TrnHashesTest, TriangleOrderMattersOnlyToThePerTriangleBytes)
{
    Dome(5, 100);
    // Distinct colours, and flags set on triangles 0 and 1 alone, make the swap of those two
    // visible in the colour, hidden and isoline bytes.
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        Trn.TriangleAt(t)->SetColor(TColor(t));
    Trn.TriangleAt(0)->SetVisible(false);
    Trn.TriangleAt(1)->SetSkipIsolines(true);
    const std::vector<TTrnHash> Before = AllHashes(Trn);
    const std::uint64_t Simple = CalcSimpleHash(Trn, true, true);

    // Another triangle first, and a triangle whose corners start elsewhere.
    TTriangleSet& Triangles = Trn.GetTriangles();
    Triangles.SetReadOnly(false);
    Triangles.Exchange(0, 1);
    Triangles.SetReadOnly(true);
    TTrnTriangle& T = *Trn.TriangleAt(5);
    // Corners, neighbours and ribs share one index, so the three arrays shift together. A cyclic
    // shift keeps the direction of the corners; shifting P alone would attach the neighbours to
    // the wrong edges.
    T.P = {T.P[1], T.P[2], T.P[0]};
    T.T = {T.T[1], T.T[2], T.T[0]};
    T.R = TTrnRibTriple{T.R[1], T.R[2], T.R[0]};
    Verify(Trn, true);

    const std::vector<TTrnHash> After = AllHashes(Trn);
    for (int Slot = 0; Slot < 16; ++Slot) {
        SCOPED_TRACE(Slot);
        // Slots 0 and 8 carry no flags or colours, so the order of the triangles must not show in
        // them. The other 14 write such bytes in stored order and must differ, which also proves
        // that they were not answered from the old cache.
        if (Slot & 7)
            EXPECT_NE(After[Slot], Before[Slot]);
        else
            EXPECT_EQ(After[Slot], Before[Slot]);
    }
    EXPECT_EQ(CalcSimpleHash(Trn, true, true), Simple);
}

TEST_F(TrnHashesTest, OneInputBuiltTwiceHashesAlike)
{
    // Repeated points make duplicate nodes that share X and Y.
    auto Fill = [](TTriangulation& T) {
        T.SetDataFormat(tfInteger);
        T.SetAllowNodeDuplicates(true);
        // The generator starts from a fixed seed on each call, so both models receive the same 300
        // sources.
        std::mt19937 Random(7);
        std::uniform_int_distribution<int> Coordinate(0, 200);
        int X = 0, Y = 0;
        for (int i = 0; i < 300; ++i) {
            auto& S = *static_cast<TTrnSource*>(T.GetSources().Add());
            // Sources 1, 11, 21 and so on keep the X and Y of the one before, which makes 30
            // repeats. Consecutive heights differ, so sources 0 and 1 share a position at heights
            // 0 and 1.
            if (i % 10 != 1) {
                X = Coordinate(Random);
                Y = Coordinate(Random);
            }
            S.SetPosition3D({double(X), double(Y), double(i % 17)});
        }
        T.Build(false);
    };
    TTriangulation Other(nullptr);
    Fill(Trn);
    Fill(Other);
    ASSERT_GT(Trn.TriangleCount(), 100);
    int Duplicates = 0;
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        Duplicates += Trn.GetNodes().NodeAt(i)->FKind == tpkDuplicate;
    // Without duplicates the test would miss the hard case, where X and Y alone do not settle the
    // order of the nodes.
    EXPECT_GT(Duplicates, 0);
    EXPECT_EQ(AllHashes(Trn), AllHashes(Other));
    EXPECT_EQ(CalcSimpleHash(Trn, true, true), CalcSimpleHash(Other, true, true));
}

TEST_F(TrnHashesTest, EveryChangeOfTheModelDropsTheCachedDigestsAndProfiles)
{
    const struct {
        const char* Name;
        std::function<void(TTriangulation&)> Change;
    } Cases[] = {
        {"hiding", [](TTriangulation& T) { T.TriangleAt(3)->SetVisible(false); }},
        {"hiding long", [](TTriangulation& T) { EXPECT_GT(T.HideLongTriangles(1), 0); }},
        {"painting", [](TTriangulation& T) { T.TriangleAt(3)->SetColor(clRed); }},
        {"flip at a point",
         [](TTriangulation& T) {
             // Corners 1 and 2 bound the edge opposite corner 0, and its midpoint selects that
             // edge for the flip.
             const TTrnTriangle& Tr = *T.TriangleAt(10);
             const TModelPoint A = Tr.CornerPos(1), B = Tr.CornerPos(2);
             const TModelPoint Middle{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
             EXPECT_NE(FlipAtPoint(T, Middle, 1, true), nullptr);
         }},
        {"densification",
         [](TTriangulation& T) {
             const int Nodes = T.GetNodes().Count();
             Thicken(T, 0.01, 0, 1000, 1, nwmAngle, 1);
             EXPECT_GT(T.GetNodes().Count(), Nodes);
         }},
        {"node deletion",
         [](TTriangulation& T) {
             // Dome(6, 100) has a step of 20 and leaves even rows unshifted, so a node stands
             // exactly at (40, 40).
             EXPECT_TRUE(DeleteNode(T, T.GetNodeAtPoint({40, 40})));
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trn.Clear();
        Dome(6, 100);
        // Both caches have to be filled before the change, or the checks after it would hold
        // trivially.
        AllHashes(Trn);
        auto Line =
            TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynArray{{10, 10}, {90, 80}});
        ASSERT_NE(GetProfile(Trn, Line.get()), nullptr);
        ASSERT_EQ(Trn.ProfileCache().Count(), 1);
        C.Change(Trn);
        EXPECT_TRUE(NoHashCached(Trn));
        EXPECT_EQ(Trn.ProfileCache().Count(), 0);
    }
}

TEST_F(TrnHashesTest, SelectingTrianglesKeepsTheDigests)
{
    Dome(4, 100);
    AllHashes(Trn);
    Trn.TriangleAt(2)->SetSelected(true);
    EXPECT_FALSE(NoHashCached(Trn));
}

TEST_F(TrnHashesTest, SimpleHashesAlongSegmentsAndPolylines)
{
    for (const auto& [X, Y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        Source(X, Y, 5);
    Trn.Build(false);
    // Both ends lie in one triangle: they are the only profile points.
    const auto Bits = [](double V) { return std::bit_cast<std::uint64_t>(V); };
    // A profile point adds the bit patterns of its coordinates, read as 64-bit integers, and their
    // product, all modulo 2^64. The four nodes have height 5, so the height is 5 across the whole
    // square.
    const auto Term = [&](double X, double Y) {
        const std::uint64_t x = Bits(X), y = Bits(Y), z = Bits(5);
        return x + y + z + x * y * z;
    };
    // Both points lie on the same side of either diagonal, so it does not matter how the build
    // split the square.
    EXPECT_EQ(CalcSimpleAlongSegment(Trn, {2, 1}, {3, 1}), Term(2, 1) + Term(3, 1));
    EXPECT_EQ(CalcSimpleAlongSegment(Trn, {20, 20}, {30, 30}), 0u);

    EXPECT_EQ(CalcSimpleAlongPolyline(Trn, nullptr), 0u);
    const TModelPoint P[] = {{2, 1}, {3, 1}, {3, 8}, {1, 9}};
    // The counts 3, 1, 1 give one part P[0] P[1] P[2] and two lone points. P[1] ends one segment
    // and starts the next, so its term enters the sum twice.
    auto Line = TShapeMultipart::CreateNew<TShapePolyline>(
        TModelPointDynArray{P[0], P[1], P[2], P[0], P[3]}, TIntegerDynArray{3, 1, 1});
    // The first part is not closed; one-point parts add nothing.
    EXPECT_EQ(CalcSimpleAlongPolyline(Trn, Line.get()),
              CalcSimpleAlongSegment(Trn, P[0], P[1]) + CalcSimpleAlongSegment(Trn, P[1], P[2]));
}

TEST_F(TrnHashesTest, SubModelHashesHashTheCopyCutTheSameWay)
{
    Dome(7, 100);
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        Trn.TriangleAt(t)->SetColor(TColor(t * 3));
        Trn.TriangleAt(t)->SetSkipIsolines(t % 4 == 0);
    }
    // A planted digest shows that the source's cache is neither read nor
    // written.
    Trn.ClearHashes();
    std::array<std::uint8_t, 16> Digest{};
    Digest[5] = 0x5A;
    Trn.CacheHash(0, Digest);
    const auto Cache = Trn.HashCache();
    const int Triangles = Trn.TriangleCount();

    auto Square = [](double A, double B) {
        return TShapeMultipart::CreateNew<TShapePolygon>(
            TModelPointDynArray{{A, A}, {A, B}, {B, B}, {B, A}});
    };
    // A 7 × 7 dome reaches X = 100 + 30 / 7, about 104.3, so -10 and 110 enclose it. The lambdas
    // below refer to these polygons, which must live until the last case has run.
    const auto WholePolygon = Square(-10, 110), PartPolygon = Square(20, 60);
    // Copy cuts the sub-model explicitly, while Simple and Hash go straight from the source model
    // and the same region. Equal results mean that the direct route amounts to cutting first and
    // hashing the copy.
    const struct {
        const char* Name;
        std::function<std::unique_ptr<TTriangulation>()> Copy;
        std::function<std::uint64_t(bool, bool)> Simple;
        std::function<TTrnHash(int)> Hash;
    } Cases[] = {
        {"whole rectangle",
         [&] {
             return CopyTrianglesInRect(Trn, {-10, 110, 110, -10}, {}, false);
         },
         [&](bool G, bool Z) {
             return CalcSimpleHashInRect(Trn, {-10, 110, 110, -10}, G, Z);
         },
         [&](int S) {
             return CalcHashInRect(Trn, {-10, 110, 110, -10}, S & 8, S & 4, S & 2, S & 1);
         }},
        {"part rectangle",
         [&] {
             return CopyTrianglesInRect(Trn, {20, 60, 60, 20}, {}, false);
         },
         [&](bool G, bool Z) {
             return CalcSimpleHashInRect(Trn, {20, 60, 60, 20}, G, Z);
         },
         [&](int S) {
             return CalcHashInRect(Trn, {20, 60, 60, 20}, S & 8, S & 4, S & 2, S & 1);
         }},
        {"whole polygon", [&] { return CutByPolygon(Trn, WholePolygon.get(), {}); },
         [&](bool G, bool Z) { return CalcSimpleHashInPolygon(Trn, WholePolygon.get(), G, Z); },
         [&](int S) {
             return CalcHashInPolygon(Trn, WholePolygon.get(), S & 8, S & 4, S & 2, S & 1);
         }},
        {"part polygon", [&] { return CutByPolygon(Trn, PartPolygon.get(), {}); },
         [&](bool G, bool Z) { return CalcSimpleHashInPolygon(Trn, PartPolygon.get(), G, Z); },
         [&](int S) {
             return CalcHashInPolygon(Trn, PartPolygon.get(), S & 8, S & 4, S & 2, S & 1);
         }},
    };
    std::vector<TTrnHash> Seen;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::unique_ptr<TTriangulation> Copy = C.Copy();
        ASSERT_NE(Copy, nullptr);
        for (int G = 0; G < 2; ++G)
            for (int Z = 0; Z < 2; ++Z)
                EXPECT_EQ(C.Simple(G, Z), CalcSimpleHash(*Copy, G, Z));
        std::vector<TTrnHash> Slots;
        for (int Slot = 0; Slot < 16; ++Slot) {
            SCOPED_TRACE(Slot);
            Slots.push_back(C.Hash(Slot));
            EXPECT_EQ(Slots.back(), CalcHash(*Copy, Slot & 8, Slot & 4, Slot & 2, Slot & 1));
        }
        // Every switch reaches the copy's hash.
        std::set<decltype(TTrnHash::Bytes)> Distinct;
        for (const TTrnHash& H : Slots)
            Distinct.insert(H.Bytes);
        // The set drops equal digests, so 16 entries mean that no two slots agree.
        EXPECT_EQ(Distinct.size(), Slots.size());
        Seen.push_back(C.Hash(15));
        EXPECT_EQ(Trn.HashCache(), Cache);
        EXPECT_EQ(Trn.TriangleCount(), Triangles);
    }
    // The parts are not the whole.
    EXPECT_NE(Seen[0], Seen[1]);
    EXPECT_NE(Seen[2], Seen[3]);
}

TEST_F(TrnHashesTest, NoSubModelHashesToZero)
{
    const auto Polygon = [](double A, double B) {
        return TShapeMultipart::CreateNew<TShapePolygon>(
            TModelPointDynArray{{A, A}, {A, B}, {B, B}, {B, A}});
    };
    // The near square would lie inside a dome of size 100, so in the first case the zero comes
    // from the empty model and not from the region.
    const auto Far = Polygon(300, 400), Near = Polygon(10, 20);
    const struct {
        const char* Name;
        bool Empty;
        TModelRect Rect;
        TShapeMultipart* Polygon;
    } Cases[] = {
        {"empty model", true, {10, 20, 20, 10}, Near.get()},
        {"outside", false, {300, 400, 400, 300}, Far.get()},
        {"no polygon", false, {300, 400, 400, 300}, nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trn.Clear();
        if (!C.Empty)
            Dome(4, 100);
        EXPECT_EQ(CalcSimpleHashInRect(Trn, C.Rect, true, true), 0u);
        // The result is a default TTrnHash, not the digest of an empty model, which CalcHash
        // computes from 72 zero bytes.
        EXPECT_EQ(CalcHashInRect(Trn, C.Rect, true, true, true, true), TTrnHash{});
        EXPECT_EQ(CalcSimpleHashInPolygon(Trn, C.Polygon, true, true), 0u);
        EXPECT_EQ(CalcHashInPolygon(Trn, C.Polygon, true, true, true, true), TTrnHash{});
        EXPECT_TRUE(NoHashCached(Trn));
    }
    // An inverted rectangle is a mistake, not an empty region.
    EXPECT_THROW(CalcHashInRect(Trn, {20, 10, 10, 20}, false, false, false, false), Exception);
    EXPECT_THROW(CalcSimpleHashInRect(Trn, {20, 10, 10, 20}, false, false), Exception);
}

} // namespace ovl::test
