#include "triangulation/TrnZones.h"

#include "shapes/ShapeMultipart.h"
#include "triangulation/TrnExceptions.h"
#include "triangulation/TrnFigureSets.h"
#include "triangulation/TrnModel.h"
#include "triangulation/TrnNodeFans.h"
#include "triangulation/TrnSources.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ovl::test {

namespace {

// Signed area of the parts: negative for clockwise outer contours.
double SignedArea(const TShapeMultipart& Polygon)
{
    double Sum = 0;
    for (const TModelPointDynArray& Part : Polygon.GetAllPoints())
        for (std::size_t i = 0; i < Part.size(); ++i) {
            const TModelPoint& A = Part[i];
            const TModelPoint& B = Part[(i + 1) % Part.size()];
            Sum += A.X * B.Y - B.X * A.Y;
        }
    return Sum / 2;
}

class TrnZonesTest : public BuildTest {
protected:
    // Sources with ids 1, 2, ... in order.
    void Points(const std::vector<TDoublePoint3D>& Ps)
    {
        for (const TDoublePoint3D& P : Ps) {
            Source(P.X, P.Y, P.Z).SetId(int(Positions.size()) + 1);
            Positions.push_back({P.X, P.Y});
        }
    }
    // The position of the source of id k at k - 1.
    std::vector<TModelPoint> Positions;
};

TEST_F(TrnZonesTest, VoronoiOfASquareWithItsCentre)
{
    Points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {50, 50, 0}});
    Trn.Build(false);
    const std::int32_t Tag = 77;
    Trn.TriangleAt(0)->SetTag(Tag);
    TShapePolygonList Cells;
    std::vector<int> Ids;
    ASSERT_TRUE(ExtractVoronoi(Trn, &Cells, &Ids));
    ASSERT_EQ(Cells.size(), 5u);
    ASSERT_EQ(Ids.size(), 5u);
    EXPECT_EQ(Trn.TriangleAt(0)->Tag(), Tag);
    // The centre's cell is the diamond of the hypotenuses' middles; each
    // corner's is the rest of its quarter of the frame [-100, 200]².
    double Total = 0;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        const double Area = SignedArea(*Cells[i]);
        EXPECT_LT(Area, 0) << "cell " << Ids[i] << " runs clockwise";
        EXPECT_NEAR(-Area, Ids[i] == 5 ? 5000 : 21250, 1e-6) << "cell " << Ids[i];
        EXPECT_TRUE(Cells[i]->IsPointInsidePolygon(Positions.at(Ids[i] - 1))) << Ids[i];
        Total -= Area;
    }
    EXPECT_NEAR(Total, 300 * 300, 1e-6);
}

TEST_F(TrnZonesTest, VoronoiOfRandomPointsTilesTheFrame)
{
    std::mt19937 Random(55);
    std::uniform_int_distribution<int> Coordinate(0, 100000);
    const int Count = 300;
    for (int i = 0; i < Count; ++i)
        Source(Coordinate(Random), Coordinate(Random), 0).SetId(i + 1);
    Trn.Build(false);
    TShapePolygonList Cells;
    std::vector<int> Ids;
    ASSERT_TRUE(ExtractVoronoi(Trn, &Cells, &Ids));

    std::vector<TTrnNode*> ById(Count + 1, nullptr);
    for (int n = 0; n < Trn.GetNodes().Count(); ++n)
        ById[Trn.GetNodes().NodeAt(n)->FId] = Trn.GetNodes().NodeAt(n);
    TModelRect Bounds{1e300, -1e300, -1e300, 1e300};
    for (int n = 0; n < Trn.GetNodes().Count(); ++n) {
        const TTrnNode* N = Trn.GetNodes().NodeAt(n);
        Bounds.Xmin = std::min(Bounds.Xmin, N->ModelX());
        Bounds.Xmax = std::max(Bounds.Xmax, N->ModelX());
        Bounds.Ymin = std::min(Bounds.Ymin, N->ModelY());
        Bounds.Ymax = std::max(Bounds.Ymax, N->ModelY());
    }
    const double FrameArea = 9 * (Bounds.Xmax - Bounds.Xmin) * (Bounds.Ymax - Bounds.Ymin);

    ASSERT_EQ(int(Cells.size()), Trn.GetNodes().Count());
    double Total = 0;
    int InnerChecked = 0;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        TTrnNode* N = ById[Ids[i]];
        ASSERT_NE(N, nullptr);
        EXPECT_TRUE(Cells[i]->IsPointInsidePolygon(N->ModelPos())) << Ids[i];
        Total -= SignedArea(*Cells[i]);
        // An inner node's cell is the ring of its fan's circumcentres.
        struct TFan {
            std::vector<TModelPoint> Centres;
        } Fan;
        bool Inner = false;
        EnumerateTrianglesForNode(
            Trn, N,
            [](TTrnTriangle* T, int, void* D) {
                double X, Y, R;
                T->CircumCircle(X, Y, R);
                static_cast<TFan*>(D)->Centres.push_back({X, Y});
            },
            &Fan, &Inner);
        if (!Inner)
            continue;
        const TModelPointDynArray& Ring = Cells[i]->GetAllPoints().at(0);
        bool Within = true;
        for (const TModelPoint& C : Fan.Centres)
            Within = Within && C.X > 2 * Bounds.Xmin - Bounds.Xmax &&
                     C.X < 2 * Bounds.Xmax - Bounds.Xmin && C.Y > 2 * Bounds.Ymin - Bounds.Ymax &&
                     C.Y < 2 * Bounds.Ymax - Bounds.Ymin;
        if (!Within)
            continue;
        ASSERT_EQ(Ring.size(), Fan.Centres.size()) << Ids[i];
        for (const TModelPoint& C : Fan.Centres)
            EXPECT_TRUE(std::any_of(Ring.begin(), Ring.end(), [&](const TModelPoint& P) {
                return std::abs(P.X - C.X) < 1e-6 && std::abs(P.Y - C.Y) < 1e-6;
            })) << Ids[i];
        ++InnerChecked;
    }
    EXPECT_GT(InnerChecked, Count / 2);
    EXPECT_NEAR(Total / FrameArea, 1, 1e-9);
}

TEST_F(TrnZonesTest, VoronoiRefusesHardRibs)
{
    Points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
    Line({{10, 10, 0}, {90, 90, 0}});
    Trn.Build(false);
    ASSERT_GT(Trn.GetRibs().Count(), 0);
    TShapePolygonList Cells;
    Cells.push_back(
        TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynArray{{0, 0}, {1, 0}, {0, 1}}));
    std::vector<int> Ids{42};
    try {
        ExtractVoronoi(Trn, &Cells, &Ids);
        FAIL() << "no error";
    } catch (const ETrnException& E) {
        EXPECT_STREQ(E.what(), STrnVoronoiHardRibs);
    }
    EXPECT_EQ(Cells.size(), 1u);
    EXPECT_EQ(Ids, std::vector<int>{42});
    EXPECT_FALSE(ExtractVoronoi(Trn, nullptr, &Ids));
}

} // namespace

} // namespace ovl::test
