/*
 * Checks the net that turns polygon contours into shared nodes and ribs carrying a use count per
 * polygon. Contours go in first, which makes their nodes; ProceedStack then turns the waiting
 * segments into ribs, cutting them where they cross, and BuildTopology has to follow before
 * contours or areas are read out. Results are compared mostly as text, through Text and RibTable,
 * so a failure shows coordinates rather than pointers. The later tests pour random rings and
 * compare the area with GEOS or with a slab sum computed here, and compare nets told their size in
 * advance with one that was not.
 */
#include "shapes/overlay/GeometricNet.h"

#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <geos_c.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {
namespace {

using TRing = TModelPointDynArray;

/// A net of PolygonCount polygons at Precision with the rings poured in as
/// closed contours of their indexes and the stack processed.
struct TNetBuilder {
    // The precision is set before any ring goes in, because nodes are merged against it at the
    // moment they are inserted.
    explicit TNetBuilder(int PolygonCount, double Precision = 1e-9) : Net(PolygonCount)
    {
        Net.SetPrecision(Precision);
    }
    // Makes the nodes but leaves the segments waiting, so chained calls pour several rings that
    // Built then processes together.
    TNetBuilder& Ring(const TRing& Points, int Index = 0, bool Closed = true)
    {
        Net.InsertContour(Points, Index, Closed);
        return *this;
    }
    // Returns a reference into the builder, so the builder has to outlive every use of the net.
    TGeometricNet& Built()
    {
        Net.ProceedStack();
        Net.BuildTopology();
        return Net;
    }
    TGeometricNet Net;
};

/// "x,y" of a point, for readable expectations.
std::string Text(const TModelPoint& P)
{
    // std::to_string writes six decimals, so 1.5 comes as "1.500000" and is cut to "1.5", while
    // "2.000000" is cut to "2." and then loses its point. A tiny negative such as -1e-9 ends as
    // "-0" and is turned into "0". Values that differ only beyond the sixth decimal read the same.
    auto Num = [](double V) {
        std::string S = std::to_string(V);
        S.erase(S.find_last_not_of('0') + 1);
        if (S.back() == '.')
            S.pop_back();
        return S == "-0" ? std::string("0") : S;
    };
    return Num(P.X) + "," + Num(P.Y);
}

// The starting point and the direction are part of the text, so two rings match only when they are
// traced alike. An empty ring gives an empty string.
std::string Text(const TRing& Ring)
{
    std::string S;
    for (const TModelPoint& P : Ring)
        S += (S.empty() ? "" : " ") + Text(P);
    return S;
}

/// Each rib as "from-to:counts" keyed by its ends in either order.
std::map<std::string, std::string> RibTable(TGeometricNet& Net)
{
    std::map<std::string, std::string> Table;
    for (int i = 0; i < Net.GetRibCount(); ++i) {
        TGeomNetRib* Rib = Net.GetRib(i);
        std::string A = Text(Rib->FromNode()->P()), B = Text(Rib->ToNode()->P());
        // The ends are ordered as strings, not as numbers, and expected keys have to follow that:
        // '-' sorts before the digits, so "-1,1" comes before "0,0". The direction of the rib is
        // lost here on purpose of the key.
        if (B < A)
            std::swap(A, B);
        // One count per polygon of the net: in a net of two, "1,0" is a rib run once by polygon 0
        // and not at all by polygon 1.
        std::string Counts;
        for (int k = 0; k < Rib->UsageCount(); ++k)
            Counts += (k ? "," : "") + std::to_string(Rib->GetUsage(k));
        Table[A + " " + B] = Counts;
    }
    return Table;
}

TModelPointDynMatrix Extract(TGeometricNet& Net, int Index = -1)
{
    TModelPointDynMatrix Points;
    Net.ExtractPolygon(Points, nullptr, nullptr, Index, true);
    return Points;
}

// Clockwise with Y up and starting at its lowest left corner, which is just how the net traces it,
// so its text is also the expected contour. Perimeter 8, area 4.
const TRing Square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};

// Each case starts a net of its own and counts the nodes left. In the last case 0.15 is too far
// from 0 to merge at precision 0.1, while 0.09 lies 0.09 from the first node and 0.06 from the
// second, so it joins one of them and two nodes remain.
TEST(GeometricNet, NodesMergeOnlyWithinThePrecision)
{
    struct TCase {
        const char* Name;
        double Precision;
        TRing Points;
        int Nodes;
    };
    const TCase Cases[] = {
        {"equal points share a node at precision 0", 0, {{1, 1}, {1, 1}}, 1},
        {"distinct points stay apart at precision 0", 0, {{1, 1}, {1, 1 + 1e-12}}, 2},
        {"a point within the precision merges", 0.1, {{0, 0}, {0.05, 0.05}}, 1},
        {"a single node farther than the precision stays apart", 0.01, {{0, 0}, {0.5, 0}}, 2},
        // Squared distance 0.01 lies below 2 x precision: still too far.
        {"of several nodes none near enough", 0.01, {{0, 0}, {0.2, 0}, {0.1, 0}}, 3},
        {"the nearest of several within the precision", 0.1, {{0, 0}, {0.15, 0}, {0.09, 0}}, 2},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometricNet Net(1);
        Net.SetPrecision(Case.Precision);
        for (const TModelPoint& P : Case.Points)
            Net.InsertNode(P, 0, 0);
        EXPECT_EQ(Net.GetNodeCount(), Case.Nodes) << Case.Name;
    }
    TGeometricNet Net(1);
    Net.SetPrecision(0.1);
    // The two nodes are 0.11 apart and stay separate at precision 0.1. The query at 0.02 is 0.07
    // from this one and 0.18 from the other; the query at -0.5 is out of reach of both and gets
    // null.
    TGeomNetNode* Near = Net.InsertNode({0.09, 0}, 0, 0);
    Net.InsertNode({0.2, 0}, 0, 0);
    EXPECT_EQ(Net.GetNodeAt({0.02, 0}), Near);
    EXPECT_EQ(Net.GetNodeAt({-0.5, 0}), nullptr);
}

TEST(GeometricNet, PrecisionAndRounding)
{
    // A polygon count of 0 is raised to 1.
    TGeometricNet Net(0);
    EXPECT_EQ(Net.PolygonCount(), 1);
    EXPECT_EQ(Net.Precision(), 0);
    EXPECT_EQ(Text(Net.RoundPoint({1.23456789, -2})), "1.234568,-2");
    // The expected 2e-6 is 1e-9 times 2000, the largest number in the rect.
    Net.SetPrecisionByBounds({0, 2000, 1000, 0});
    EXPECT_DOUBLE_EQ(Net.Precision(), 2e-6);
    // The expected values lie on a grid of 2e-7, a tenth of the precision: 1.00000013 is
    // 5000000.65 steps and goes up to 5000001, which is 1.0000002; 2.00000049 is 10000002.45 steps
    // and goes down to 10000002, which is 2.0000004.
    const TModelPoint R = Net.RoundPoint({1.00000013, 2.00000049});
    EXPECT_NEAR(R.X, 1.0000002, 1e-12);
    EXPECT_NEAR(R.Y, 2.0000004, 1e-12);
    // An empty rect puts the precision back to 0 instead of keeping the 2e-6 set before.
    Net.SetPrecisionByBounds(EmptyModelRect);
    EXPECT_EQ(Net.Precision(), 0);
}

TEST(GeometricNet, SegmentsBecomeRibsWithUseCounts)
{
    struct TCase {
        const char* Name;
        // Each ring with the index of the polygon it belongs to.
        std::vector<std::pair<TRing, int>> Rings;
        bool Closed;
        std::map<std::string, std::string> Ribs;
        // Expected true in the cases where a rib is used more than once, whether by one polygon or
        // by two, and where segments cross. A segment merely passing through an existing node
        // leaves it false.
        bool Complex;
    };
    const TCase Cases[] = {
        {"a segment whose ends share a node is dropped",
         {{{{0, 0}, {1e-12, 0}}, 0}},
         false,
         {},
         false},
        {"an open line",
         {{{{0, 0}, {1, 0}, {1, 1}}, 0}},
         false,
         {{"0,0 1,0", "1,0"}, {"1,0 1,1", "1,0"}},
         false},
        {"two polygons sharing an edge count it once each",
         {{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0}, {{{1, 0}, {1, 1}, {2, 1}, {2, 0}}, 1}},
         true,
         {{"0,0 0,1", "1,0"},
          {"0,1 1,1", "1,0"},
          {"1,0 1,1", "1,1"},
          {"0,0 1,0", "1,0"},
          {"1,1 2,1", "0,1"},
          {"2,0 2,1", "0,1"},
          {"1,0 2,0", "0,1"}},
         true},
        {"a contour poured twice counts 2",
         {{{{0, 0}, {0, 1}, {1, 0}}, 0}, {{{0, 0}, {0, 1}, {1, 0}}, 0}},
         true,
         {{"0,0 0,1", "2,0"}, {"0,1 1,0", "2,0"}, {"0,0 1,0", "2,0"}},
         true},
        {"a segment through a node is split",
         {{{{2, 0}, {2, 2}}, 1}, {{{0, 0}, {4, 0}}, 0}},
         false,
         {{"0,0 2,0", "1,0"}, {"2,0 4,0", "1,0"}, {"2,0 2,2", "0,1"}},
         false},
        {"crossing segments split each other",
         {{{{0, 0}, {2, 2}}, 0}, {{{0, 2}, {2, 0}}, 1}},
         false,
         {{"0,0 1,1", "1,0"}, {"1,1 2,2", "1,0"}, {"0,2 1,1", "0,1"}, {"1,1 2,0", "0,1"}},
         true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometricNet Net(2);
        Net.SetPrecision(1e-9);
        // Each contour is processed before the next goes in, so a later segment meets ribs that
        // already exist. The shared edge runs down in the first square and up in the second, yet
        // both uses land on one rib, counted "1,1".
        for (const auto& [Ring, Index] : Case.Rings) {
            Net.InsertContour(Ring, Index, Case.Closed);
            Net.ProceedStack();
        }
        EXPECT_EQ(RibTable(Net), Case.Ribs) << Case.Name;
        EXPECT_EQ(Net.Complex(), Case.Complex) << Case.Name;
    }
}

TEST(GeometricNet, ANewNodeOnARibSplitsItKeepingItsCounts)
{
    TNetBuilder B(2, 0.01);
    // The same line is poured twice for polygon 1, which gives a single rib with the counts "0,2";
    // both splits below have to hand these on to each piece.
    B.Net.InsertContour(TRing{{0, 0}, {4, 0}}, 1, false);
    B.Net.ProceedStack();
    B.Net.InsertContour(TRing{{0, 0}, {4, 0}}, 1, false);
    B.Net.ProceedStack();
    // The point is 0.005 off the rib, inside the precision of 0.01. The rib is cut and its pieces
    // bend through the new node, which keeps its own y.
    B.Net.InsertNode({1, 0.005}, 0, 0);
    // The rib now runs from (1, 0.005) to (4, 0) and passes about 0.0017 above this point at x =
    // 3, still near enough to be cut.
    B.Net.InsertNode({3, 0}, 0, 0);
    EXPECT_EQ(RibTable(B.Net),
              (std::map<std::string, std::string>{
                  {"0,0 1,0.005", "0,2"}, {"1,0.005 3,0", "0,2"}, {"3,0 4,0", "0,2"}}));
    // Nothing splits at precision 0, where no point lies strictly near a rib.
    TGeometricNet Exact(1);
    Exact.InsertContour(TRing{{0, 0}, {4, 0}}, 0, false);
    Exact.ProceedStack();
    Exact.InsertNode({2, 0}, 0, 0);
    EXPECT_EQ(Exact.GetRibCount(), 1);
}

TEST(GeometricNet, CrossingsCountPerPolygonAlongTheWholeOutline)
{
    // Two overlapping squares: every rib belongs to exactly one outline and
    // each outline keeps its perimeter.
    TNetBuilder B(2);
    // The outlines cross at (1, 2) and (2, 1), which adds two nodes to the eight corners and makes
    // the ten expected below.
    B.Ring(Square, 0).Ring({{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 1);
    TGeometricNet& Net = B.Built();
    double Perimeter[2] = {0, 0};
    for (int i = 0; i < Net.GetRibCount(); ++i) {
        TGeomNetRib* Rib = Net.GetRib(i);
        // Stops the test on failure, because the choice of outline below relies on exactly one of
        // the two counts being 1.
        ASSERT_EQ(Rib->GetUsage(0) + Rib->GetUsage(1), 1);
        const double L = std::hypot(Rib->ToNode()->P().X - Rib->FromNode()->P().X,
                                    Rib->ToNode()->P().Y - Rib->FromNode()->P().Y);
        Perimeter[Rib->GetUsage(0) == 1 ? 0 : 1] += L;
    }
    EXPECT_DOUBLE_EQ(Perimeter[0], 8);
    EXPECT_DOUBLE_EQ(Perimeter[1], 8);
    EXPECT_EQ(Net.GetNodeCount(), 10);
    EXPECT_TRUE(Net.Complex());
    // Polygon 0 still comes out as one ring although the other square cuts its outline at two
    // nodes.
    EXPECT_EQ(Extract(Net, 0).size(), 1u);
}

// A crossing node takes the mean of the values interpolated along the two segments. In the first
// case it lies a quarter of the way along both: 0 to 4 gives 1, 10 to 30 gives 15, and the mean is
// 8.
TEST(GeometricNet, CrossingHeightsAndMeasuresFollowEachSegment)
{
    struct TCase {
        const char* Name;
        TRing First, Second;
        TDoubleDynArray FirstValues, SecondValues;
        TModelPoint At;
        double Value;
    };
    const TCase Cases[] = {
        {"a vertical segment crosses a horizontal one",
         {{0, -1}, {0, 3}},
         {{-1, 0}, {3, 0}},
         {0, 4},
         {10, 30},
         {0, 0},
         // 1 along the first (a quarter of the way), 15 along the second.
         8},
        {"equal values pass unchanged",
         {{0, 0}, {2, 2}},
         {{0, 2}, {2, 0}},
         {5, 5},
         {5, 5},
         {1, 1},
         5},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometricNet Net(1);
        // One array serves as both measures and heights, so Z and M of the crossing must come out
        // equal.
        Net.InsertContour(Case.First, &Case.FirstValues, &Case.FirstValues, 0, false);
        Net.ProceedStack();
        Net.InsertContour(Case.Second, &Case.SecondValues, &Case.SecondValues, 0, false);
        Net.ProceedStack();
        // Neither contour has a vertex here, so a node can be found only if the crossing made one.
        TGeomNetNode* Crossing = Net.GetNodeAt(Case.At);
        ASSERT_NE(Crossing, nullptr) << Case.Name;
        EXPECT_DOUBLE_EQ(Crossing->Z(), Case.Value) << Case.Name;
        EXPECT_DOUBLE_EQ(Crossing->M(), Case.Value) << Case.Name;
    }
}

TEST(GeometricNet, ContoursAreTracedFromTheirLowestLeftNode)
{
    struct TCase {
        const char* Name;
        std::vector<TRing> Rings;
        int Index;
        // Compared as a list, so the order of the contours counts along with the starting node and
        // direction of each: the leftmost node comes first, and the lowest of those that share its
        // x.
        std::vector<std::string> Contours;
    };
    const TCase Cases[] = {
        {"a square runs clockwise", {{{2, 0}, {0, 0}, {0, 2}, {2, 2}}}, 0, {"0,0 0,2 2,2 2,0"}},
        {"a hole is reversed",
         {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}},
         -1,
         {"0,0 0,4 4,4 4,0", "1,1 2,1 2,2 1,2"}},
        {"a bow tie falls into two triangles",
         {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
         0,
         {"0,0 0,2 1,1", "1,1 2,2 2,0"}},
        {"separate squares",
         {Square, {{5, 0}, {5, 1}, {6, 1}, {6, 0}}},
         -1,
         {"0,0 0,2 2,2 2,0", "5,0 5,1 6,1 6,0"}},
        {"a contour poured twice vanishes", {Square, Square}, 0, {}},
        // The island touches the hole at two nodes; the hole keeps to the
        // region round it, not to the two empty pieces either side.
        {"a hole along the region it bounds, an island touching it twice",
         {{{-1, -1}, {-1, 5}, {5, 5}, {5, -1}},
          {{1, 1}, {1, 3}, {3, 3}, {3, 1}},
          {{2, 0}, {2, 4}, {4, 4}, {4, 0}}},
         -1,
         {"-1,-1 -1,5 5,5 5,-1", "1,1 2,1 2,0 4,0 4,4 2,4 2,3 1,3", "2,1 2,3 3,3 3,1"}},
        {"two triangles sharing their leftmost node run clockwise both",
         {{{0, 1}, {2, 3}, {2, 2}, {0, 1}, {2, 0}, {2, -1}}},
         0,
         {"0,1 2,3 2,2", "0,1 2,0 2,-1"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // All the rings of a case wait together and are processed in one go by Built. Every way of
        // reading the area gets a net of its own, so none depends on what an earlier reading left
        // behind.
        TNetBuilder B(1);
        for (const TRing& Ring : Case.Rings)
            B.Ring(Ring);
        std::vector<std::string> Got;
        double Area = 0;
        // The bow tie's triangles both run clockwise and have area 1 each, so they add up instead
        // of cancelling as the two loops of the poured ring would.
        for (const TRing& Ring : Extract(B.Built(), Case.Index)) {
            Got.push_back(Text(Ring));
            Area += ModelPolygonArea(Ring, false);
        }
        EXPECT_EQ(Got, Case.Contours) << Case.Name;
        // The area read without the rows is theirs, loops split off a
        // contour (the bow tie, the triangles) included.
        TNetBuilder Again(1);
        for (const TRing& Ring : Case.Rings)
            Again.Ring(Ring);
        const double Read = Again.Built().ExtractedArea(Case.Index);
        EXPECT_NEAR(Read, Area, 1e-12) << Case.Name;
        // Filing only the ribs of odd use walks the same contours: the
        // ribs run twice (the square poured twice) are never filed.
        TNetBuilder Filed(1);
        for (const TRing& Ring : Case.Rings)
            Filed.Ring(Ring);
        // Compared exactly, unlike the sum over the rows above: walking the same contours in the
        // same order has to give the same rounding.
        EXPECT_EQ(Filed.Built().TopologyArea(Case.Index), Read) << Case.Name;
    }
}

TEST(GeometricNet, TracingCarriesHeightsAndMeasures)
{
    TGeometricNet Net(1);
    // The ring starts at (2, 0) but is traced from (0, 0), its second point, so the values come
    // out turned by one place: 2, 3, 4, 1.
    const TDoubleDynArray Ms{1, 2, 3, 4}, Zs{10, 20, 30, 40};
    // Heights alone are kept as well.
    Net.InsertContour(TRing{{2, 0}, {0, 0}, {0, 2}, {2, 2}}, &Ms, &Zs, 0, true);
    Net.ProceedStack();
    Net.BuildTopology();
    TModelPointDynMatrix Points;
    // The 99 already in the matrix has to be gone afterwards: extraction replaces the contents and
    // does not append to them.
    TDoubleDynMatrix OutMs{{99}}, OutZs;
    Net.ExtractPolygon(Points, &OutMs, &OutZs, 0, false);
    EXPECT_EQ(OutMs, (TDoubleDynMatrix{{2, 3, 4, 1}}));
    EXPECT_EQ(OutZs, (TDoubleDynMatrix{{20, 30, 40, 10}}));

    TGeometricNet HeightsOnly(1);
    HeightsOnly.InsertContour(TRing{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, nullptr, &Zs, 0, false);
    // The stack has not been processed here: nodes and their heights exist as soon as the contour
    // is inserted. Node 2 is the third point, whose height is 30.
    EXPECT_EQ(HeightsOnly.GetNode(2)->Z(), 30);

    // One row of two heights for a square of four points. The mismatch is found before any node is
    // made, so the net stays empty.
    const TDoubleDynMatrix Short{{1, 2}};
    TGeometricNet Refusing(1);
    EXPECT_EQ(ErrorOf([&] {
                  Refusing.InsertContours(TModelPointDynMatrix{Square}, nullptr, &Short, 0, true);
              }),
              SShapePointsZsMismatch);
    EXPECT_EQ(Refusing.GetNodeCount(), 0);
}

// Pours the same square and hole once as rows and once as one flat run of points with a count per
// part, and expects equal contours and measures from both.
TEST(GeometricNet, FlatPartsGoInLikeRows)
{
    // A square with a hole, its values running on across the parts.
    const TModelPointDynMatrix Rows{{{0, 0}, {0, 4}, {4, 4}, {4, 0}},
                                    {{1, 1}, {1, 2}, {2, 2}, {2, 1}}};
    const TDoubleDynMatrix Ms{{1, 2, 3, 4}, {5, 6, 7, 8}};
    TModelPointDynArray Flat;
    TDoubleDynArray FlatMs;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        Flat.insert(Flat.end(), Rows[i].begin(), Rows[i].end());
        FlatMs.insert(FlatMs.end(), Ms[i].begin(), Ms[i].end());
    }
    const int Counts[] = {4, 4};
    TGeometricNet FromRows(1), FromFlat(1);
    FromRows.InsertContours(Rows, &Ms, 0, true);
    FromFlat.InsertContours(2, Counts, Flat.data(), FlatMs.data(), nullptr, 0, true);
    TModelPointDynMatrix Points[2];
    TDoubleDynMatrix OutMs[2];
    TGeometricNet* Nets[] = {&FromRows, &FromFlat};
    for (int k = 0; k < 2; ++k) {
        Nets[k]->ProceedStack();
        Nets[k]->BuildTopology();
        Nets[k]->ExtractPolygon(Points[k], &OutMs[k], nullptr, 0, false);
    }
    EXPECT_EQ(Text(Points[1][0]) + "|" + Text(Points[1][1]), "0,0 0,4 4,4 4,0|1,1 2,1 2,2 1,2");
    EXPECT_EQ(Text(Points[0][0]) + "|" + Text(Points[0][1]),
              Text(Points[1][0]) + "|" + Text(Points[1][1]));
    // The hole is poured as 1,1 1,2 2,2 2,1 with the measures 5 to 8 but traced the other way
    // round, so the measures follow their points: 5, 8, 7, 6.
    EXPECT_EQ(OutMs[1], (TDoubleDynMatrix{{1, 2, 3, 4}, {5, 8, 7, 6}}));
    EXPECT_EQ(OutMs[0], OutMs[1]);
    // Missing arrays insert nothing.
    FromFlat.InsertContours(2, nullptr, Flat.data(), nullptr, nullptr, 0, true);
    FromFlat.InsertContours(2, Counts, nullptr, nullptr, nullptr, 0, true);
    EXPECT_EQ(FromFlat.GetNodeCount(), 8);
}

// A single use, c = 1, becomes -3. For c of 0 or more the result is -2 or less, so a rewritten
// count can't be taken for one that was kept, and applying the same formula again gives c back.
TEST(GeometricNet, NormalizeRewritesTheCountsOfRibsRunningWithTheTrace)
{
    // Outer contours are traced clockwise: a rib poured that way has its
    // count c rewritten as -c - 2, one poured against it keeps it; a hole
    // the other way round.
    struct TCase {
        const char* Name;
        std::vector<TRing> Rings;
        std::map<std::string, std::string> Ribs;
    };
    const TCase Cases[] = {
        {"poured clockwise",
         {{{0, 0}, {0, 1}, {1, 1}}},
         {{"0,0 0,1", "-3"}, {"0,1 1,1", "-3"}, {"0,0 1,1", "-3"}}},
        {"poured counter-clockwise",
         {{{0, 0}, {1, 1}, {0, 1}}},
         {{"0,0 0,1", "1"}, {"0,1 1,1", "1"}, {"0,0 1,1", "1"}}},
        {"a hole poured counter-clockwise",
         {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {2, 1}, {2, 2}}},
         {{"0,0 0,4", "-3"},
          {"0,4 4,4", "-3"},
          {"4,0 4,4", "-3"},
          {"0,0 4,0", "-3"},
          {"1,1 2,1", "-3"},
          {"2,1 2,2", "-3"},
          {"1,1 2,2", "-3"}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TNetBuilder B(1);
        for (const TRing& Ring : Case.Rings)
            B.Ring(Ring);
        TGeometricNet& Net = B.Built();
        Net.NormalizeRibs(0, false);
        EXPECT_EQ(RibTable(Net), Case.Ribs) << Case.Name;
        // Normalizing leaves no rib filed with any node, while the net's own list still holds them
        // all, as the table above shows.
        for (int i = 0; i < Net.GetNodeCount(); ++i)
            EXPECT_EQ(Net.GetNode(i)->GetRibCount(), 0) << Case.Name;
    }
}

// A node goes only if it lies straight between two ribs with equal counts and equal marks, in a
// net of at most two polygons. In the first case (0, 1) and (1, 0) lie on straight sides, so six
// nodes become four.
TEST(GeometricNet, SuperfluousNodesGoAndTheirRibStaysFindable)
{
    struct TCase {
        const char* Name;
        int Polygons;
        std::vector<std::pair<TRing, int>> Rings;
        int Nodes;
        /// The first rib ending here gets mark 1 before the removal.
        std::optional<TModelPoint> Marked;
    };
    const TCase Cases[] = {
        {"collinear midpoints go",
         1,
         {{{{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}, 0}},
         4,
         {}},
        {"a node between ribs of different marks stays",
         1,
         {{{{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}, 0}},
         5,
         TModelPoint{0, 1}},
        {"a corner stays", 1, {{{{0, 0}, {0, 2}, {2, 2}}, 0}}, 3, {}},
        {"a node where counts change stays",
         2,
         {{{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 0}, {{{0, 0}, {0, 1}, {-1, 1}}, 1}},
         6,
         {}},
        {"more than two polygons: nothing goes", 3, {{{{0, 0}, {0, 1}, {0, 2}, {2, 2}}, 0}}, 4, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TNetBuilder B(Case.Polygons);
        for (const auto& [Ring, Index] : Case.Rings)
            B.Ring(Ring, Index);
        TGeometricNet& Net = B.Built();
        // Without a marked point the condition is false from the start and no rib is touched.
        for (int i = 0; Case.Marked && i < Net.GetRibCount(); ++i) {
            TGeomNetRib& Rib = *Net.GetRib(i);
            if (Text(Rib.FromNode()->P()) == Text(*Case.Marked) ||
                Text(Rib.ToNode()->P()) == Text(*Case.Marked)) {
                Rib.SetMark(1);
                // Only one rib may be marked: with both marked alike the node would be superfluous
                // again.
                break;
            }
        }
        Net.RemoveSuperfluousNodes();
        EXPECT_EQ(Net.GetNodeCount(), Case.Nodes) << Case.Name;
    }
    // The joined rib answers the tree at its new place: a point on it
    // splits it again.
    TNetBuilder B(1, 0.001);
    B.Ring({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}});
    TGeometricNet& Net = B.Built();
    Net.RemoveSuperfluousNodes();
    ASSERT_EQ(Net.GetRibCount(), 4);
    // Lies on the bottom side, which was two ribs meeting at (1, 0) until the removal joined them
    // into one.
    Net.InsertNode({1.5, 0}, 0, 0);
    EXPECT_EQ(Net.GetRibCount(), 5);
    // The split changed the ribs, so the topology is built again before tracing. The ring then has
    // the four corners and the new point.
    Net.BuildTopology();
    EXPECT_EQ(Extract(Net, 0).front().size(), 5u);
}

TEST(GeometricNet, ErrorsKeepWhatWasInserted)
{
    TGeometricNet Net(2);
    Net.InsertContour(TRing{{0, 0}, {2, 2}}, 0, false);
    Net.ProceedStack();
    Net.SetForbidNodeDuplicates(true);
    // (2, 2) is already a node of the first line, so while duplicates are forbidden it throws
    // instead of returning that node.
    EXPECT_THROW(Net.InsertNode({2, 2}, 0, 0), EForbidNodeDuplicates);
    Net.SetForbidNodeDuplicates(false);
    Net.SetForbidSegmentCross(true);
    // Inserting succeeds even though crossings are forbidden; the crossing comes to light only
    // when the stack is processed. By then both ends are nodes, hence four nodes, but neither a
    // second rib nor a node at (1, 1) has been added.
    Net.InsertContour(TRing{{0, 2}, {2, 0}}, 1, false);
    EXPECT_EQ(ErrorOf([&] { Net.ProceedStack(); }), SForbidSegmentCross);
    EXPECT_EQ(Net.GetRibCount(), 1);
    EXPECT_EQ(Net.GetNodeCount(), 4);

    TGeomNetRib* Rib = Net.GetRib(0);
    // The values just outside the valid indexes 0 and 1 of a net of two polygons.
    for (int Index : {-1, 2}) {
        SCOPED_TRACE(Index);
        EXPECT_EQ(ErrorOf([&] { Rib->SetUsage(Index, 1); }),
                  "Недопустимый номер полигона (" + std::to_string(Index) + ")");
    }
    EXPECT_EQ(ErrorOf([&] {
                  Net.InsertContour(TRing{{5, 5}, {6, 6}}, 2, false);
              }),
              "Недопустимый номер полигона (2)");
    // The index is checked before the points go in, so (5, 5) and (6, 6) have left no nodes.
    EXPECT_EQ(Net.GetNodeCount(), 4);
}

// The segment rises from y 0 to y 2, so y = 1 is halfway: X is 2, Z 15 and M 150. A routine that
// doesn't carry Z or M leaves it 0.
TEST(GeometricNet, SegmentPointsAtY)
{
    const TModelPointMZ P1{0, 0, 10, 100}, P2{4, 2, 20, 200};
    struct TCase {
        TModelPointMZ (*Routine)(const TModelPointMZ&, const TModelPointMZ&, double);
        double Z, M;
    };
    const TCase Cases[] = {
        {SegmentPointAtYZM, 15, 150},
        {SegmentPointAtYZ, 15, 0},
        {SegmentPointAtYM, 0, 150},
        {SegmentPointAtY, 0, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Z << " " << Case.M);
        const TModelPointMZ R = Case.Routine(P1, P2, 1);
        EXPECT_EQ(R.X, 2);
        EXPECT_EQ(R.Y, 1);
        EXPECT_EQ(R.Z, Case.Z);
        EXPECT_EQ(R.M, Case.M);
    }
}

// -- Against GEOS -----------------------------------------------------------------

/// Area of GEOS's make-valid of the polygon of one ring.
double GeosMakeValidArea(const TRing& Ring)
{
    GEOSContextHandle_t H = GEOS_init_r();
    const unsigned N = static_cast<unsigned>(Ring.size());
    // One point more than the ring has, since GEOS wants the first point repeated at the end; the
    // index modulo N supplies it.
    GEOSCoordSequence* Seq = GEOSCoordSeq_create_r(H, N + 1, 2);
    for (unsigned i = 0; i <= N; ++i)
        GEOSCoordSeq_setXY_r(H, Seq, i, Ring[i % N].X, Ring[i % N].Y);
    GEOSGeometry* Shell = GEOSGeom_createLinearRing_r(H, Seq);
    // The polygon takes over the shell, as the shell took over the sequence, so destroying the
    // polygon frees all three. The made-valid geometry is a separate one and is freed on its own.
    GEOSGeometry* Polygon = GEOSGeom_createPolygon_r(H, Shell, nullptr, 0);
    GEOSGeometry* Valid = GEOSMakeValid_r(H, Polygon);
    double Area = 0;
    GEOSArea_r(H, Valid, &Area);
    GEOSGeom_destroy_r(H, Valid);
    GEOSGeom_destroy_r(H, Polygon);
    GEOS_finish_r(H);
    return Area;
}

/// Area of the even-odd region of one ring by vertical slabs: between two
/// neighbouring x of the vertices and crossings no edges cross, so the edges
/// over a slab, sorted by height, bound the inside pairwise as trapezoids.
/// Edges running along each other pair off with nothing between them.
double SlabEvenOddArea(const TRing& Ring)
{
    const std::size_t N = Ring.size();
    auto Edge = [&](std::size_t i) { return std::pair(Ring[i], Ring[(i + 1) % N]); };
    std::vector<double> Xs;
    for (std::size_t i = 0; i < N; ++i) {
        Xs.push_back(Ring[i].X);
        // Starting at i + 1 looks at each pair of edges once.
        for (std::size_t j = i + 1; j < N; ++j) {
            const auto [A, B] = Edge(i);
            const auto [C, D] = Edge(j);
            const double Den = (B.X - A.X) * (D.Y - C.Y) - (B.Y - A.Y) * (D.X - C.X);
            // Parallel edges have no single crossing. Where they run along each other, the overlap
            // begins and ends at vertices, whose x is in the list anyway.
            if (Den == 0)
                continue;
            const double T = ((C.X - A.X) * (D.Y - C.Y) - (C.Y - A.Y) * (D.X - C.X)) / Den;
            const double U = ((C.X - A.X) * (B.Y - A.Y) - (C.Y - A.Y) * (B.X - A.X)) / Den;
            // Only crossings strictly inside both edges are added; one at an end is a vertex and
            // has its x in the list already.
            if (T > 0 && T < 1 && U > 0 && U < 1)
                Xs.push_back(A.X + T * (B.X - A.X));
        }
    }
    std::sort(Xs.begin(), Xs.end());
    double Area = 0;
    for (std::size_t k = 0; k + 1 < Xs.size(); ++k) {
        const double X0 = Xs[k], X1 = Xs[k + 1];
        // Vertices and crossings often share an x, which leaves slabs without width.
        if (!(X1 > X0))
            continue;
        // The middle of the slab lies clear of every vertex and crossing, so it tells reliably
        // which edges pass over the slab and in what order.
        const double Xm = (X0 + X1) / 2;
        struct TSpan {
            double Mid, Y0, Y1;
        };
        std::vector<TSpan> Spans;
        for (std::size_t i = 0; i < N; ++i) {
            const TModelPoint A = Ring[i], B = Ring[(i + 1) % N];
            // A vertical edge has equal ends in x and never passes this test, so the division
            // below can't be by zero.
            if (std::min(A.X, B.X) < Xm && Xm < std::max(A.X, B.X)) {
                auto At = [&](double X) { return A.Y + (X - A.X) * (B.Y - A.Y) / (B.X - A.X); };
                Spans.push_back({At(Xm), At(X0), At(X1)});
            }
        }
        // Sorted by the middle height because edges may meet at either side of the slab, where
        // their heights are equal.
        std::sort(Spans.begin(), Spans.end(),
                  [](const TSpan& L, const TSpan& R) { return L.Mid < R.Mid; });
        // A closed ring crosses the slab an even number of times, so the edges pair off as bottom
        // and top. For the 2 by 2 square there is one slab with edges at 0 and 2: (2 + 2) / 2 * 2
        // = 4.
        for (std::size_t i = 0; i + 1 < Spans.size(); i += 2)
            Area +=
                ((Spans[i + 1].Y0 - Spans[i].Y0) + (Spans[i + 1].Y1 - Spans[i].Y1)) / 2 * (X1 - X0);
    }
    return Area;
}

TEST(GeometricNet, AreaOfCrossingContoursAgreesWithOracles)
{
    // Free coordinates cross anywhere, against make-valid; coordinates on a
    // small grid also touch, run along each other (where make-valid draws
    // an edge run twice once) and through each other's vertices, against
    // the even-odd region by slabs.
    struct TCase {
        const char* Name;
        bool OnGrid;
        double (*Oracle)(const TRing&);
    } const Cases[] = {{"free", false, GeosMakeValidArea}, {"on a grid", true, SlabEvenOddArea}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A fixed seed, started afresh for each case, gives the same rings on every run, so a
        // failing round can be repeated.
        std::mt19937 Random(7);
        std::uniform_real_distribution<double> Coordinate(-100, 100);
        std::uniform_int_distribution<int> Node(0, 6);
        for (int Round = 0; Round < 300; ++Round) {
            // Rings of 5 to 24 points.
            TRing Ring(static_cast<std::size_t>(5 + Round % 20));
            for (TModelPoint& P : Ring)
                P = Case.OnGrid ? TModelPoint{double(Node(Random)), double(Node(Random))}
                                : TModelPoint{Coordinate(Random), Coordinate(Random)};
            TGeometricNet Net(1);
            // The precision follows the size of the ring and has to be set before its points are
            // inserted.
            Net.SetPrecisionByBounds(ModelRectOfPoints(Ring.data(), static_cast<int>(Ring.size())));
            Net.InsertContour(Ring, 0, true);
            Net.ProceedStack();
            Net.BuildTopology();
            const double Ours = PartsPolygonSignedArea(Extract(Net), false);
            const double Theirs = Case.Oracle(Ring);
            // The tolerance is relative to the area but doesn't fall below 1e-9, so a ring whose
            // area is 0 can still be compared.
            EXPECT_NEAR(Ours, Theirs, 1e-9 * std::max(Theirs, 1.0))
                << Case.Name << ", round " << Round << ": " << Text(Ring);
        }
    }
}

TEST(GeometricNet, ANetReadiedForItsPointsIsTheSameNet)
{
    // Readied right, for too few points (the grid is laid again as the net
    // grows), or over bounds that miss some points (they fall in the
    // border cells): the same ribs, counts and contours as a net not
    // readied. Two ragged stars of 150 points, one moved across the other's
    // rim: enough items for the grid, and crossings.
    std::mt19937 Random(11);
    std::uniform_real_distribution<double> Radius(50, 100);
    TRing First(150), Second(150);
    // The radius changes at random with every step of 2.4 degrees, which makes the rims ragged.
    // The second star is centred at (60, 30), so the two overlap.
    for (TRing* Ring : {&First, &Second})
        for (std::size_t k = 0; k < Ring->size(); ++k) {
            const double a = 2 * 3.141592653589793 * double(k) / double(Ring->size());
            const double r = Radius(Random);
            const double Shift = Ring == &Second ? 60 : 0;
            (*Ring)[k] = {Shift + r * std::cos(a), Shift / 2 + r * std::sin(a)};
        }
    const auto Build = [&](std::optional<std::pair<std::size_t, TModelRect>> Expected) {
        // Held by pointer so that the net stays alive, in one place, after the lambda returns.
        auto Builder = std::make_unique<TNetBuilder>(2);
        // The expected size is given before the first contour goes in; without it the net grows by
        // itself and serves as the reference.
        if (Expected)
            Builder->Net.ExpectPoints(Expected->first, Expected->second);
        Builder->Ring(First, 0).Ring(Second, 1).Built();
        return Builder;
    };
    const auto Plain = Build(std::nullopt);
    const std::map<std::string, std::string> Ribs = RibTable(Plain->Net);
    const auto Traced = [](TGeometricNet& Net) {
        std::vector<std::string> Rings;
        for (const TRing& Ring : Extract(Net))
            Rings.push_back(Text(Ring));
        return Rings;
    };
    const std::vector<std::string> Contours = Traced(Plain->Net);
    // The two stars have 300 segments between them, so more ribs than that can only come from
    // crossings.
    ASSERT_GT(Ribs.size(), 300u);
    struct TCase {
        const char* Name;
        std::size_t Points;
        TModelRect Bounds;
    } const Cases[] = {
        {"as many as there are", 300, ModelRectOfTwoPoints({-100, -100}, {160, 130})},
        {"too few", 70, ModelRectOfTwoPoints({-100, -100}, {160, 130})},
        {"bounds missing most points", 300, ModelRectOfTwoPoints({-10, -10}, {10, 10})},
        {"bounds far off", 300, ModelRectOfTwoPoints({1e6, 1e6}, {1e6 + 1, 1e6 + 1})},
    };
    for (const TCase& Case : Cases) {
        const auto Readied = Build(std::pair(Case.Points, Case.Bounds));
        EXPECT_EQ(RibTable(Readied->Net), Ribs) << Case.Name;
        // The order of the contours and the starting point of each have to match as well, not just
        // the set of rings.
        EXPECT_EQ(Traced(Readied->Net), Contours) << Case.Name;
    }
}

} // namespace
} // namespace ovl::test
