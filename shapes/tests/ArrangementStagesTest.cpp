#include "shapes/overlay/ArrangementBoxTree.h"
#include "shapes/overlay/ArrangementCrossings.h"
#include "shapes/overlay/ArrangementFaceValues.h"
#include "shapes/overlay/ArrangementFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory_resource>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test::arrangement_stages_test {
namespace {

// The box tree against every pair and every box: many levels, boxes that
// only touch, and boxes that repeat.
TEST(ArrangementBoxTreeTest, PairsAndQueriesMatchEveryBox)
{
    std::pmr::monotonic_buffer_resource Memory;
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Coordinate(0, 100), Size(0, 6);
    TArenaTable<TBox> Boxes(&Memory);
    for (int i = 0; i < 300; ++i) {
        const double X = Coordinate(Random), Y = Coordinate(Random);
        Boxes.push_back({X, Y, X + Size(Random), Y + Size(Random)});
    }
    Boxes.push_back(Boxes[5]);
    const TBoxTree Tree(Boxes, &Memory);

    std::set<std::pair<int, int>> Expected, Found;
    for (int a = 0; a < static_cast<int>(Boxes.size()); ++a)
        for (int b = a + 1; b < static_cast<int>(Boxes.size()); ++b)
            if (Boxes[static_cast<std::size_t>(a)].Meets(Boxes[static_cast<std::size_t>(b)]))
                Expected.insert({a, b});
    Tree.Pairs([&](int a, int b) {
        EXPECT_TRUE(Found.insert({std::min(a, b), std::max(a, b)}).second) << a << ' ' << b;
    });
    EXPECT_EQ(Found, Expected);

    const TBox Probe{40, 40, 40, 60};
    std::set<int> Hits;
    Tree.Query(Probe, [&](int i) { EXPECT_TRUE(Hits.insert(i).second); });
    std::set<int> Meeting;
    for (int i = 0; i < static_cast<int>(Boxes.size()); ++i)
        if (Boxes[static_cast<std::size_t>(i)].Meets(Probe))
            Meeting.insert(i);
    EXPECT_EQ(Hits, Meeting);
}

TModelPointDynArray Square(double X, double Y, double Side)
{
    // Clockwise with Y up, as the outer rings of a region.
    return {{X, Y}, {X, Y + Side}, {X + Side, Y + Side}, {X + Side, Y}};
}

struct TStagesCase {
    std::string Name;
    TModelPointDynMatrix Winding, EvenOdd;
    std::size_t Nodes, Edges;
    int Faces, Parts;
    /// The faces inside the region, and the greatest winding number.
    int InsideFaces, MaxWind;
};

class ArrangementStagesTest : public testing::TestWithParam<TStagesCase> {};

// Each stage of the ring region on arrangements small enough to count by
// hand: the crossings' nodes and edges, the faces and parts of the map, and
// the faces' values.
TEST_P(ArrangementStagesTest, CountsNodesEdgesFacesAndValues)
{
    const TStagesCase& Case = GetParam();
    std::pmr::monotonic_buffer_resource Memory;
    const double Precision = 1e-6;
    TArrangementCrossings Crossings(Precision, 16, &Memory);
    ASSERT_TRUE(Crossings.AddRings(Case.Winding, true));
    ASSERT_TRUE(Crossings.AddRings(Case.EvenOdd, false));
    Crossings.Node();
    EXPECT_EQ(Crossings.Points().size(), Case.Nodes);
    EXPECT_EQ(Crossings.Edges().size(), Case.Edges);
    for (const TArrangementCrossings::TEdge& E : Crossings.Edges())
        EXPECT_TRUE(E.U < E.V && (E.W != 0 || E.Odd));

    TArrangementFaces Faces(Crossings.Points(), &Memory);
    ASSERT_TRUE(Faces.Make(Crossings.Edges()));
    EXPECT_EQ(Faces.FaceCount(), Case.Faces);
    EXPECT_EQ(Faces.PartCount(), Case.Parts);
    for (int Part = 0; Part < Faces.PartCount(); ++Part)
        EXPECT_LT(Faces.AreaOf(Faces.OuterFace(Part)), 0);
    for (int H = 0; H < Faces.HalfCount(); ++H) {
        EXPECT_EQ(Faces.Origin(Faces.Around(H, 1)), Faces.Origin(H));
        EXPECT_EQ(Faces.FaceOf(Faces.Next(H)), Faces.FaceOf(H));
    }

    TArrangementFaceValues Values(Faces, Precision, &Memory);
    ASSERT_TRUE(Values.Make());
    int Inside = 0, MaxWind = 0;
    for (int Face = 0; Face < Faces.FaceCount(); ++Face) {
        Inside += Values.ValueOf(Face).Inside();
        MaxWind = std::max(MaxWind, std::abs(Values.ValueOf(Face).Wind));
    }
    EXPECT_EQ(Inside, Case.InsideFaces);
    EXPECT_EQ(MaxWind, Case.MaxWind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrangementStagesTest,
    testing::Values(
        // One ring: a link through no branch node, inside and outside.
        TStagesCase{"OneSquare", {Square(0, 0, 4)}, {}, 4, 4, 2, 1, 1, 1},
        // Two crossings split both rings; the overlap winds twice.
        TStagesCase{"CrossingSquares", {Square(0, 0, 4), Square(2, 2, 4)}, {}, 10, 12, 4, 1, 3, 2},
        // The same by parity: the overlap is outside.
        TStagesCase{
            "CrossingSquaresEvenOdd", {}, {Square(0, 0, 4), Square(2, 2, 4)}, 10, 12, 4, 1, 2, 0},
        // A shared side cancels out; the squares make one face.
        TStagesCase{"SharedSide", {Square(0, 0, 1), Square(1, 0, 1)}, {}, 8, 6, 2, 1, 1, 1},
        // The same ring twice by parity: nothing is left.
        TStagesCase{"RepeatedEvenOdd", {}, {Square(0, 0, 1), Square(0, 0, 1)}, 8, 0, 0, 0, 0, 0},
        // A ring of the other rule inside a square, and a square apart:
        // three parts, and the inner ring's outside is the square's inside.
        TStagesCase{"NestedAndApart",
                    {Square(0, 0, 10), Square(20, 0, 1)},
                    {Square(2, 2, 2)},
                    12,
                    12,
                    6,
                    3,
                    4,
                    1}),
    [](const testing::TestParamInfo<TStagesCase>& Info) { return Info.param.Name; });

} // namespace
} // namespace ovl::test::arrangement_stages_test
