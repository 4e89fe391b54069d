/*
 * Builds triangulations straight from a grid of heights and checks their nodes, neighbours,
 * heights, failures and hidden triangles. MakeGrid writes the cells to a raw file in a test folder
 * and loads them into Grid, from which BuildFromGrid replaces whatever Trn held before. Building
 * again therefore gives a fresh, fully visible model. The expected counts rest on nodes laid out
 * in rows from the top and on two triangles for each square between four nodes.
 */
#include "platform/io/FileUtils.h"
#include "testsupport/TestFolder.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/files/GridData.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace ovl::test {
namespace {

class TrnGridModelTest : public ::testing::Test {
protected:
    void SetUp() override { Trn.SetOwnUndoManager(true); }

    /// A grid of doubles, CountX wide, rows from the top, left 100, top 200,
    /// steps 10.
    void MakeGrid(int CountX, const std::vector<double>& Cells)
    {
        // The length is passed explicitly because doubles contain zero bytes, at which a plain C
        // string would end.
        std::string Bytes(reinterpret_cast<const char*>(Cells.data()), Cells.size() * 8);
        WriteText(Dir / "g.raw", Bytes);
        Grid.SetFileName(Dir / "g.raw");
        Grid.SetDataType(gdDouble);
        Grid.SetCountX(CountX);
        // The cells have to fill whole rows: 9 cells at width 3 give 3 rows, and a remainder would
        // be cut off by the division.
        Grid.SetCountY(static_cast<int>(Cells.size()) / CountX);
        Grid.SetLeft(100);
        Grid.SetTop(200);
        Grid.SetStepX(10);
        Grid.SetStepY(10);
        Grid.LoadData(true);
    }
    int VisibleTriangles() const
    {
        int Count = 0;
        for (int i = 0; i < Trn.TriangleCount(); ++i)
            Count += Trn.TriangleAt(i)->Visible();
        return Count;
    }

    // Declared first and so destroyed last: the folder outlives the grid that reads from it.
    TestFolder Dir;
    TCustomGridData Grid;
    TTriangulation Trn{nullptr};
};

TEST_F(TrnGridModelTest, NodesAndTrianglesBySkipCounts)
{
    MakeGrid(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Skip counts merge blocks of SkipX + 1 by SkipY + 1 cells into one node with their mean
    // height, and incomplete blocks are dropped. With 1, 1 the single node gets (1 + 2 + 4 + 5) /
    // 4 = 3; with 0, 2 the first gets (1 + 4 + 7) / 3 = 4. Negative counts act as 0, and a single
    // row or column of nodes makes no triangles.
    const struct {
        int SkipX, SkipY;
        int Nodes, Triangles;
        double FirstZ;
    } Cases[] = {
        {0, 0, 9, 8, 1}, {-3, -1, 9, 8, 1}, {1, 1, 1, 0, 3}, {1, 0, 3, 0, 1.5}, {0, 2, 3, 0, 4},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.SkipX << " " << C.SkipY);
        Trn.GetSources().Add(); // the input goes with the old model
        Trn.BuildFromGrid(Grid, C.SkipX, C.SkipY);
        EXPECT_EQ(Trn.GetSources().Count(), 0);
        EXPECT_TRUE(Trn.Built());
        ASSERT_EQ(Trn.GetNodes().Count(), C.Nodes);
        EXPECT_EQ(Trn.TriangleCount(), C.Triangles);
        EXPECT_NEAR(Trn.GetNodes().NodeAt(0)->ModelZ(), C.FirstZ, 1e-6);
        EXPECT_NEAR(Trn.GetNodes().NodeAt(0)->ModelX(), 100, 1e-6);
        EXPECT_NEAR(Trn.GetNodes().NodeAt(0)->ModelY(), 200, 1e-6);
        EXPECT_EQ(Trn.CacheSize(), 0);
        EXPECT_EQ(Trn.GetRibs().Count(), 0);
    }
    // Rows from the top, each from the left.
    Trn.BuildFromGrid(Grid, 0, 0);
    // Node 5 is row 1, column 2 of three columns: X = 100 + 2 * 10, Y = 200 - 10.
    EXPECT_NEAR(Trn.GetNodes().NodeAt(5)->ModelX(), 120, 1e-6);
    EXPECT_NEAR(Trn.GetNodes().NodeAt(5)->ModelY(), 190, 1e-6);
    EXPECT_NEAR(Trn.GridHeader().ModelOrgZ, 1, 1e-9);
    EXPECT_NEAR(Trn.GridHeader().ModelMaxZ, 9, 1e-9);
}

TEST_F(TrnGridModelTest, TopologyIsSoundAndHeightsFollowTheGrid)
{
    std::vector<double> Cells;
    for (int i = 0; i < 20; ++i)
        Cells.push_back(std::sin(i) * 50);
    MakeGrid(5, Cells);
    Trn.BuildFromGrid(Grid, 0, 0);
    // 20 cells at width 5 make 4 rows, hence 4 × 3 squares of two triangles.
    ASSERT_EQ(Trn.TriangleCount(), 2 * 4 * 3);
    EXPECT_TRUE(Verify(Trn, true));
    int Inner = 0;
    for (int i = 0; i < Trn.TriangleCount(); ++i) {
        TTrnTriangle* T = Trn.TriangleAt(i);
        int Neighbours = 0;
        for (TTrnTriangle* N : T->T)
            if (N) {
                ++Neighbours;
                // Neighbourhood has to be mutual: N must name T among its own neighbours.
                EXPECT_GE(N->NeighbourIndex(T), 0) << i;
            }
        Inner += Neighbours == 3;
    }
    // First triangles of squares not in the top row or left column, second
    // ones not in the bottom row or right column.
    EXPECT_EQ(Inner, 2 * 3 + 2 * 3);
    // Visits the top left node of each square, leaving out the last row and column of nodes.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const double X = 100 + c * 10, Y = 200 - r * 10;
            double Expected = 0, Got = 0;
            ASSERT_TRUE(Grid.GetHeight(X, Y, Expected));
            ASSERT_TRUE(HeightAtPoint(Trn, {X, Y}, Got, -1, nullptr, false)) << c << " " << r;
            EXPECT_NEAR(Got, Expected, 1e-5) << c << " " << r;
        }
    // Just right of and below the top left node, in the half of the first square that holds that
    // corner.
    TTrnTriangle* Found = Trn.GetTriangleAtPoint({101, 199});
    EXPECT_EQ(Found, Trn.TriangleAt(0));
}

TEST_F(TrnGridModelTest, FailuresLeaveAnEmptyModel)
{
    MakeGrid(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Gives the first failing call a model to discard.
    Trn.BuildFromGrid(Grid, 0, 0);
    // NaN is tried as well because a comparison such as Step <= 0 is false for it.
    for (double Step : {0.0, -10.0, std::nan("")}) {
        SCOPED_TRACE(Step);
        Grid.SetStepX(Step);
        EXPECT_THROW(Trn.BuildFromGrid(Grid, 0, 0), ETrnException);
        EXPECT_EQ(Trn.GetNodes().Count(), 0);
        EXPECT_FALSE(Trn.Built());
    }
    Grid.SetStepX(10);
    Grid.SetFileName(Dir / "gone.raw");
    // Forces a new read; with the cells still marked as loaded the missing file could go
    // unnoticed.
    Grid.SetItemsLoaded(false);
    EXPECT_ANY_THROW(Trn.BuildFromGrid(Grid, 0, 0));
    EXPECT_EQ(Trn.TriangleCount(), 0);
}

TEST_F(TrnGridModelTest, HidingBoundaryAndLongTriangles)
{
    MakeGrid(3, std::vector<double>(9, 0)); // 2 × 2 squares, angles 45° and 90°
    const double Deg = std::numbers::pi / 180;
    const struct {
        double MinAngle;
        bool Recursive;
        int Hidden;
    } Cases[] = {
        {0, true, 0},
        {40 * Deg, true, 0},
        // Two triangles have no side on the hull: the first pass leaves them.
        {50 * Deg, false, 6},
        {50 * Deg, true, 8},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.MinAngle);
        // Built anew for each case, or triangles hidden by the one before would be missing from
        // the counts.
        Trn.BuildFromGrid(Grid, 0, 0);
        // At 50° the 45° angles fall below the limit. The first pass hides the 6 triangles with a
        // side on the hull; with recursion the 2 behind them are then exposed and go too.
        EXPECT_EQ(Trn.HideBoundaryTriangles(C.MinAngle, C.Recursive), C.Hidden);
        EXPECT_EQ(VisibleTriangles(), 8 - C.Hidden);
    }

    Trn.BuildFromGrid(Grid, 0, 0);
    EXPECT_EQ(Trn.HideLongTriangles(14.2), 0); // the diagonals are 14.14
    // Already hidden, so it is not counted again: 7 of the 8 are reported next, and the last call
    // finds none left to hide.
    Trn.TriangleAt(3)->SetVisible(false);
    EXPECT_EQ(Trn.HideLongTriangles(14.1), 7);
    EXPECT_EQ(Trn.HideLongTriangles(1), 0);
}

} // namespace
} // namespace ovl::test
