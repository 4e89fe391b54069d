// The net's spatial index: in each of its forms (scan, grid laid as the net
// grows, grid laid ahead over the right or too small bounds, R-trees) its
// region searches find what a scan of the lists finds, after ribs are
// taken out, moved and freed and nodes freed; the search of nodes and ribs
// together finds what the two searches find, in their order, and the
// nearest node to a point is the nearest a scan finds.

#include "shapes/overlay/NetIndex.h"

#include "shapes/overlay/GeometricNet.h"
#include "shapes/overlay/NetGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// How the index is readied before the net is filled.
enum class TReady { None, Bounds, SmallBounds };

struct TIndexCase {
    std::string Name;
    /// Short ribs (each between two new nodes) and long ones (between
    /// nodes far apart).
    std::size_t ShortRibs;
    std::size_t LongRibs;
    TReady Ready;
    /// The form the index is expected to have taken.
    bool Laid;
    bool Trees;
};

void PrintTo(const TIndexCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NetIndexTest : public ::testing::TestWithParam<TIndexCase> {};

constexpr double PlaneSide = 1000;

TModelRect RegionRect(double Xmin, double Ymin, double Xmax, double Ymax)
{
    TModelRect R;
    R.Xmin = Xmin;
    R.Ymin = Ymin;
    R.Xmax = Xmax;
    R.Ymax = Ymax;
    return R;
}

bool NodeWithin(const TModelPoint& P, const TModelRect& R)
{
    return P.X >= R.Xmin && P.X <= R.Xmax && P.Y >= R.Ymin && P.Y <= R.Ymax;
}

bool RibMeets(const TModelRect& A, const TModelRect& B)
{
    return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && A.Ymin <= B.Ymax && B.Ymin <= A.Ymax;
}

std::vector<void*> SortedItems(std::vector<void*> Items)
{
    std::sort(Items.begin(), Items.end());
    return Items;
}

TEST_P(NetIndexTest, SearchesFindWhatAScanFinds)
{
    const TIndexCase& Case = GetParam();
    std::mt19937 Random(20261217);
    std::uniform_real_distribution<double> Coordinate(0, PlaneSide);
    std::uniform_real_distribution<double> Step(-3, 3);
    // The trees are tried on a net far smaller than the one they pay for.
    TNetGraph Graph(2, Case.Trees ? 1024 : TNetIndex::TreesFrom);
    if (Case.Ready == TReady::Bounds)
        Graph.Expect(2 * Case.ShortRibs, RegionRect(0, 0, PlaneSide, PlaneSide));
    else if (Case.Ready == TReady::SmallBounds)
        Graph.Expect(2 * Case.ShortRibs,
                     RegionRect(PlaneSide / 4, PlaneSide / 4, PlaneSide / 2, PlaneSide / 2));
    // Node positions repeat on purpose: a search's sides are part of it.
    std::vector<TGeomNetNode*> Nodes;
    std::vector<TGeomNetRib*> Ribs;
    for (std::size_t i = 0; i < Case.ShortRibs; ++i) {
        const TModelPoint A{Coordinate(Random), Coordinate(Random)};
        Nodes.push_back(Graph.AddNode(A, 0, 0));
        Nodes.push_back(Graph.AddNode({A.X + Step(Random), A.Y + Step(Random)}, 0, 0));
        Ribs.push_back(Graph.AddRib(Nodes[Nodes.size() - 2], Nodes.back()));
    }
    std::uniform_int_distribution<std::size_t> AnyNode(0, Nodes.size() - 1);
    for (std::size_t i = 0; i < Case.LongRibs; ++i)
        Ribs.push_back(Graph.AddRib(Nodes[AnyNode(Random)], Nodes[AnyNode(Random)]));
    // Nodes without ribs, some of them freed again.
    std::vector<TGeomNetNode*> Lone;
    for (int i = 0; i < 12; ++i)
        Lone.push_back(Graph.AddNode({Coordinate(Random), Coordinate(Random)}, 0, 0));
    for (std::size_t i = 0; i < Lone.size(); i += 2)
        Graph.FreeNode(Lone[i]);

    // Ribs moved to other ends, freed, or taken out of the index alone.
    std::set<const TGeomNetRib*> TakenOut;
    for (std::size_t i = 0; i < Ribs.size(); ++i) {
        if (i % 5 == 1)
            Graph.SetRibEnds(Ribs[i], Ribs[i]->ToNode(), Nodes[(2 * i + 3) % Nodes.size()]);
        else if (i % 7 == 2)
            Graph.FreeRib(Ribs[i]);
        else if (i % 11 == 3) {
            Graph.Index().RemoveRib(Ribs[i]);
            TakenOut.insert(Ribs[i]);
        }
    }
    EXPECT_EQ(Graph.Index().Laid(), Case.Laid);
    EXPECT_EQ(Graph.Index().UsesTrees(), Case.Trees);

    // Regions of every size, the whole plane and beyond, and single points
    // at nodes.
    std::vector<TModelRect> Regions{
        RegionRect(-PlaneSide, -PlaneSide, 2 * PlaneSide, 2 * PlaneSide),
        RegionRect(2 * PlaneSide, 2 * PlaneSide, 3 * PlaneSide, 3 * PlaneSide)};
    std::uniform_real_distribution<double> Size(0, PlaneSide / 3);
    for (int i = 0; i < 60; ++i) {
        const double X = Coordinate(Random), Y = Coordinate(Random);
        Regions.push_back(RegionRect(X, Y, X + Size(Random), Y + Size(Random) / 4));
        const TModelPoint& P = Nodes[AnyNode(Random)]->P();
        Regions.push_back(RegionRect(P.X, P.Y, P.X, P.Y));
    }
    std::vector<void*> Hits, NodeHits, BothNodes, BothRibs;
    for (const TModelRect& Region : Regions) {
        std::vector<void*> Expected;
        for (const auto& Node : Graph.Nodes())
            if (Node && NodeWithin(Node->P(), Region))
                Expected.push_back(Node.get());
        Graph.Index().NodesInRegion(Region, NodeHits);
        ASSERT_EQ(SortedItems(NodeHits), SortedItems(Expected))
            << "nodes in " << Region.Xmin << " " << Region.Ymin << " " << Region.Xmax << " "
            << Region.Ymax;
        Expected.clear();
        for (const auto& Rib : Graph.Ribs())
            if (Rib && !TakenOut.count(Rib.get()) && RibMeets(Rib->BoundsRect(), Region))
                Expected.push_back(Rib.get());
        Graph.Index().RibsInRegion(Region, Hits);
        ASSERT_EQ(SortedItems(Hits), SortedItems(Expected))
            << "ribs in " << Region.Xmin << " " << Region.Ymin << " " << Region.Xmax << " "
            << Region.Ymax;
        // The search of both gives each list in the very order of its own
        // search: the noding splits a segment in the order the ribs come.
        Graph.Index().NodesAndRibsInRegion(Region, BothNodes, BothRibs);
        ASSERT_EQ(BothNodes, NodeHits);
        ASSERT_EQ(BothRibs, Hits);
    }
    // The nearest node to a point, at nodes and between them, within
    // distances that take in none, one or several nodes.
    for (int i = 0; i < 60; ++i) {
        const TModelPoint& At = Nodes[AnyNode(Random)]->P();
        const TModelPoint P = i % 2 ? At : TModelPoint{At.X + Step(Random), At.Y + Step(Random)};
        for (const double Within : {0.0, 0.5, 4.0, 40.0}) {
            double Nearest = std::numeric_limits<double>::infinity();
            for (const auto& Node : Graph.Nodes())
                if (Node) {
                    const double D = std::hypot(Node->P().X - P.X, Node->P().Y - P.Y);
                    if (D <= Within)
                        Nearest = std::min(Nearest, D);
                }
            const TGeomNetNode* Found = Graph.Index().NearestNode(P, Within);
            if (std::isinf(Nearest))
                ASSERT_EQ(Found, nullptr) << P.X << " " << P.Y << " within " << Within;
            else {
                ASSERT_NE(Found, nullptr) << P.X << " " << P.Y << " within " << Within;
                EXPECT_NEAR(std::hypot(Found->P().X - P.X, Found->P().Y - P.Y), Nearest, 1e-12);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NetIndexTest,
    ::testing::Values(TIndexCase{"Scan", 20, 5, TReady::None, false, false},
                      TIndexCase{"GridAsItGrows", 400, 40, TReady::None, true, false},
                      TIndexCase{"GridLaidAhead", 400, 40, TReady::Bounds, true, false},
                      TIndexCase{"GridLaidOverTooSmallBounds", 400, 40, TReady::SmallBounds, true,
                                 false},
                      TIndexCase{"Trees", 600, 40, TReady::None, true, true}),
    [](const auto& Info) { return Info.param.Name; });

TEST(NetIndex, ExpectLaysNothingItCannotPlace)
{
    // Too few or too many items, and bounds that are empty or not finite,
    // leave the index to the growth of the net.
    const double Inf = std::numeric_limits<double>::infinity();
    const struct {
        std::size_t Items;
        TModelRect Bounds;
        bool Laid;
    } Cases[] = {
        {TNetIndex::IndexFrom - 1, RegionRect(0, 0, 1, 1), false},
        {TNetIndex::IndexFrom, RegionRect(0, 0, 1, 1), true},
        {TNetIndex::TreesFrom, RegionRect(0, 0, 1, 1), false},
        {1000, RegionRect(0, 0, Inf, 1), false},
        {1000, RegionRect(0, std::nan(""), 1, 1), false},
        {1000, RegionRect(1, 1, 0, 0), false},
    };
    for (const auto& Case : Cases) {
        TNetGraph Graph(1);
        Graph.Index().Expect(Case.Items, Case.Bounds);
        EXPECT_EQ(Graph.Index().Laid(), Case.Laid) << Case.Items;
    }
}

} // namespace
} // namespace ovl::test
