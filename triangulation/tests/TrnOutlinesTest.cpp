#include "triangulation/analyses/TrnOutlines.h"

#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// Signed area of part p, clockwise positive (X right, Y up).
double PartArea(const TShapeMultipart& Polygon, int p)
{
    const TModelPointDynArray& P = Polygon.GetPartPoints(p);
    double Sum = 0;
    for (std::size_t i = 0; i < P.size(); ++i) {
        const TModelPoint& A = P[i];
        const TModelPoint& B = P[(i + 1) % P.size()];
        Sum += A.X * B.Y - B.X * A.Y;
    }
    return -Sum / 2;
}

/// Clockwise-positive area of all parts: holes subtract.
double NetArea(const TShapeMultipart& Polygon)
{
    double Sum = 0;
    for (int p = 0; p < Polygon.PartNumber(); ++p)
        Sum += PartArea(Polygon, p);
    return Sum;
}

/// The areas of the parts in order.
std::vector<double> PartAreas(const TShapeMultipart& Polygon)
{
    std::vector<double> Areas;
    for (int p = 0; p < Polygon.PartNumber(); ++p)
        Areas.push_back(PartArea(Polygon, p));
    return Areas;
}

// A 4 × 4 grid of sources 10 apart: nine square cells of two triangles,
// cell (c, r) at column c and row r from the lower left.
class TrnOutlinesTest : public BuildTest {
protected:
    void BuildGrid()
    {
        Grid(4, 30);
        Trn.Build(false);
        ASSERT_TRUE(Trn.Built());
        ASSERT_EQ(LiveTriangles(), 18);
    }
    /// Tags every triangle with the value of its cell ("row 2" is the top
    /// row, written first).
    void TagCells(const std::vector<std::vector<int>>& Rows)
    {
        for (int t = 0; t < Trn.TriangleCount(); ++t) {
            TTrnTriangle* T = Trn.TriangleAt(t);
            const TModelPoint C = T->ModelCentroid();
            const int Col = int(C.X / 10);
            const int Row = int(C.Y / 10);
            T->SetTag(Rows[2 - Row][Col]);
        }
    }
};

} // namespace

TEST_F(TrnOutlinesTest, TaggedGroupsBecomePolygonsWithTheirContours)
{
    BuildGrid();
    struct TCase {
        const char* Name;
        std::vector<std::vector<int>> Cells;
        std::vector<std::vector<double>> Polygons; // part areas per polygon
    };
    const TCase Cases[] = {
        {"no tags", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}},
        {"groups sharing an edge are one", {{0, 0, 0}, {1, 3, 0}, {0, 0, 0}}, {{200}}},
        {"groups sharing a node are two", {{0, 0, 0}, {1, 0, 0}, {0, 3, 0}}, {{100}, {100}}},
        {"a ring has its hole", {{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}, {{900, -100}}},
        {"a hole touching the outline at a node", {{1, 1, 1}, {1, 0, 1}, {1, 1, 0}}, {{800, -100}}},
        {"negative tags are not wanted", {{-1, 0, 0}, {0, 0, 0}, {0, 0, 2}}, {{100}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TagCells(Case.Cells);
        TOutlinePolygonList Polygons;
        ExtractPolygons(Trn, Polygons, false);
        ASSERT_EQ(Polygons.size(), Case.Polygons.size());
        for (std::size_t i = 0; i < Polygons.size(); ++i) {
            std::vector<double> Areas = PartAreas(*Polygons[i]);
            if (Case.Polygons[i].size() == 2 && Areas.size() == 1) {
                // A hole that touches the outline may come out as one
                // contour through the shared node: its net area counts.
                EXPECT_DOUBLE_EQ(NetArea(*Polygons[i]), Case.Polygons[i][0] + Case.Polygons[i][1]);
                continue;
            }
            std::sort(Areas.rbegin(), Areas.rend());
            EXPECT_EQ(Areas, Case.Polygons[i]);
        }
        TagCells(Case.Cells);
        std::unique_ptr<TShapeMultipart> One = ExtractPolygon(Trn, false);
        if (Case.Polygons.empty()) {
            EXPECT_EQ(One, nullptr);
            continue;
        }
        ASSERT_NE(One, nullptr);
        EXPECT_EQ(One->GetShapeType(), stPolygon);
        double Expected = 0;
        for (const auto& Parts : Case.Polygons)
            for (double A : Parts)
                Expected += A;
        EXPECT_DOUBLE_EQ(NetArea(*One), Expected);
        // The scratch tags of the extracted triangles are cleared.
        for (int t = 0; t < Trn.TriangleCount(); ++t)
            EXPECT_LE(Trn.TriangleAt(t)->Tag(), 0);
    }
}

TEST_F(TrnOutlinesTest, TagsSplitRegionsAndPolyPolygonsGroupThem)
{
    BuildGrid();
    // Three regions that touch only at nodes, tagged 2, 5, 2.
    const std::vector<std::vector<int>> Cells = {{2, 0, 0}, {0, 5, 0}, {0, 0, 2}};
    TagCells(Cells);
    // The groups follow the tag of the first tagged triangle in set order.
    int First = 0;
    for (int t = 0; t < Trn.TriangleCount() && First == 0; ++t)
        First = Trn.TriangleAt(t)->Tag();
    const int Second = First == 2 ? 5 : 2;

    TOutlinePolygonList Polygons;
    std::vector<int> Tags;
    ExtractTriangles(Trn, &Polygons, &Tags, false, false);
    std::multiset<int> Regions(Tags.begin(), Tags.end());
    EXPECT_EQ(Regions, (std::multiset<int>{2, 2, 5}));
    EXPECT_EQ(Polygons.size(), 3u);

    TagCells(Cells);
    Polygons.clear();
    Tags.clear();
    ExtractTriangles(Trn, &Polygons, &Tags, true, false);
    ASSERT_EQ(Tags, (std::vector<int>{First, Second}));
    ASSERT_EQ(Polygons.size(), 2u);
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(Polygons[g]->PartNumber(), Tags[g] == 2 ? 2 : 1);
        EXPECT_DOUBLE_EQ(NetArea(*Polygons[g]), Tags[g] == 2 ? 200 : 100);
    }

    // Touching regions of different tags share their boundary.
    TagCells({{2, 5, 0}, {0, 0, 0}, {0, 0, 0}});
    Polygons.clear();
    ExtractTriangles(Trn, &Polygons, nullptr, false, false);
    ASSERT_EQ(Polygons.size(), 2u);
    EXPECT_DOUBLE_EQ(NetArea(*Polygons[0]), 100);
    EXPECT_DOUBLE_EQ(NetArea(*Polygons[1]), 100);
}

TEST_F(TrnOutlinesTest, HeightsComeFromTheNodes)
{
    BuildGrid();
    TagCells({{0, 0, 0}, {0, 7, 0}, {0, 0, 0}});
    TOutlinePolygonList Polygons;
    ExtractTriangles(Trn, &Polygons, nullptr, false, true);
    ASSERT_EQ(Polygons.size(), 1u);
    const TShapeMultipart& P = *Polygons[0];
    EXPECT_TRUE(P.HasZ());
    ASSERT_EQ(P.PartPointNumber(0), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(P.GetZ(0, i), P.GetPoint(0, i).X) << i; // the grid's height is X
    std::unique_ptr<TShapePolygonMZ> Border = ExtractBorderZ(Trn, true);
    ASSERT_EQ(Border->PartNumber(), 1);
    EXPECT_DOUBLE_EQ(NetArea(*Border), 900);
    for (int i = 0; i < Border->PartPointNumber(0); ++i)
        EXPECT_EQ(Border->GetZ(0, i), Border->GetPoint(0, i).X);
}

TEST_F(TrnOutlinesTest, TheBorderBoundsTheVisibleSurface)
{
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Coord(0, 10000);
    for (int i = 0; i < 400; ++i)
        Source(Coord(Random), Coord(Random), i % 17);
    Trn.Build(false);
    ASSERT_TRUE(Trn.Built());
    // Hidden triangles cut bays and holes into the surface.
    std::bernoulli_distribution Hide(0.2);
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        if (Hide(Random))
            Trn.TriangleAt(t)->SetVisible(false);
    double Visible = 0;
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        if (TTrnTriangle* T = Trn.TriangleAt(t); T->Visible())
            Visible += T->Square();
    for (bool VisibleOnly : {true, false}) {
        SCOPED_TRACE(VisibleOnly);
        std::unique_ptr<TShapePolygon> Border = ExtractBorder(Trn, VisibleOnly);
        EXPECT_NEAR(NetArea(*Border), Visible, 1e-6 * Visible);
        // Every contour is closed and none repeats its first point.
        for (int p = 0; p < Border->PartNumber(); ++p) {
            const TModelPointDynArray& Part = Border->GetPartPoints(p);
            ASSERT_GE(Part.size(), 3u);
            EXPECT_FALSE(Part.front().X == Part.back().X && Part.front().Y == Part.back().Y);
        }
    }
}

TEST_F(TrnOutlinesTest, CellsAreClosedByHardRibs)
{
    Grid(5, 40);
    Line({{10, 10, 10}, {30, 10, 30}, {30, 30, 30}, {10, 30, 10}, {10, 10, 10}});
    Trn.Build(false);
    ASSERT_TRUE(Trn.Built());
    struct TCase {
        const char* Name;
        TModelPoint Pos;
        double Area; // 0: no cell
    };
    const TCase Cases[] = {
        {"inside the closed line", {15, 17}, 400},
        {"outside every line", {35, 5}, 0},
        {"outside the model", {50, 50}, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<TShapeMultipart> Cell = ExtractPolygonFrom(Trn, Case.Pos, false);
        if (Case.Area == 0) {
            EXPECT_EQ(Cell, nullptr);
            continue;
        }
        ASSERT_NE(Cell, nullptr);
        ASSERT_EQ(Cell->PartNumber(), 1);
        EXPECT_DOUBLE_EQ(PartArea(*Cell, 0), Case.Area);
        // The cell does not care whether its triangles are visible.
        for (int t = 0; t < Trn.TriangleCount(); ++t)
            Trn.TriangleAt(t)->SetVisible(false);
        Cell = ExtractPolygonFrom(Trn, Case.Pos, true);
        ASSERT_NE(Cell, nullptr);
        EXPECT_TRUE(Cell->HasZ());
        EXPECT_DOUBLE_EQ(PartArea(*Cell, 0), Case.Area);
    }
    EXPECT_EQ(ExtractPolygonFrom(Trn, static_cast<TTrnTriangle*>(nullptr), false), nullptr);
}

TEST_F(TrnOutlinesTest, AContourThatDoesNotCloseRaises)
{
    BuildGrid();
    // One side of an inner edge forgets its neighbour: that edge becomes an
    // outline segment that no chain can close.
    TTrnTriangle* Broken = nullptr;
    for (int t = 0; t < Trn.TriangleCount() && !Broken; ++t) {
        TTrnTriangle* T = Trn.TriangleAt(t);
        const TModelPoint C = T->ModelCentroid();
        if (C.X > 10 && C.X < 20 && C.Y > 10 && C.Y < 20)
            Broken = T;
    }
    ASSERT_NE(Broken, nullptr);
    for (int i = 0; i < 3; ++i)
        if (Broken->T[i]) {
            Broken->T[i] = nullptr;
            break;
        }
    try {
        ExtractBorder(Trn, true);
        FAIL() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), STrnOutlineInternalError);
    }
}

} // namespace ovl::test
