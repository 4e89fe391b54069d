/*
 * Checks volumes and areas of earth against values worked out by hand for planes, where the exact
 * answer is known. The fixture builds the plane Z = X and measures it against one level, then
 * against a set of levels. The tests on two surfaces build their own triangulations with Surface
 * and take expected values from PositivePart or from simple boxes. Two further tests cover
 * helpers: the common outline of two rectangles and the copying of triangle sides as breaks.
 */
#include "triangulation/analyses/TrnVolumes.h"

#include "base/Progress.h"
#include "geometry/primitives/Polygons.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace ovl::test {

namespace {

std::unique_ptr<TShapePolygon> Rectangle(double X1, double Y1, double X2, double Y2)
{
    // Clockwise, as outlines run.
    return TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}});
}

double Area(const TShapeMultipart& Polygon)
{
    return PartsPolygonSignedArea(Polygon.GetAllPoints(), true);
}

// The plane Z = X over [0, 100]² from an 11 × 11 grid: above level L lie
// 100 (100 - L)² / 2 of volume over 100 (100 - L) of area.
class TrnVolumesTest : public BuildTest {
protected:
    void SetUp() override
    {
        BuildTest::SetUp();
        Grid(11, 100);
        Trn.Build(false);
    }
};

TEST_F(TrnVolumesTest, EarthVolumeOfAPlane)
{
    struct TCase {
        double Level;
        double Below, BelowSquare, Above, AboveSquare;
    };
    // At level 35 the part below is 35 wide with a mean depth of 17.5, so 3500 of area holds
    // 61250. The two areas add up to 10000 in each row, and Above less Below is 10000 (50 -
    // Level): 211250 - 61250 = 150000. At levels 0 and 100 the plane touches the level along one
    // side, which adds no area.
    const TCase Cases[] = {
        {-10, 0, 0, 600000, 10000}, // wholly above
        {0, 0, 0, 500000, 10000},   {35, 61250, 3500, 211250, 6500},
        {100, 500000, 10000, 0, 0}, {120, 700000, 10000, 0, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Level << " " << C.Below << " " << C.BelowSquare);
        double Bv, Bs, Av, As;
        EarthVolume(Trn, C.Level, Bv, Bs, Av, As);
        EXPECT_NEAR(Bv, C.Below, 1e-6) << C.Level;
        EXPECT_NEAR(Bs, C.BelowSquare, 1e-6) << C.Level;
        EXPECT_NEAR(Av, C.Above, 1e-6) << C.Level;
        EXPECT_NEAR(As, C.AboveSquare, 1e-6) << C.Level;
    }
    // Hidden triangles hold no earth.
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        Trn.TriangleAt(t)->SetVisible(false);
    // These start unset, so the call has to write the zeros itself. Nothing is summed when no
    // triangle is visible, hence the exact comparison.
    double Bv, Bs, Av, As;
    EarthVolume(Trn, 50, Bv, Bs, Av, As);
    EXPECT_EQ(Bv + Bs + Av + As, 0);
}

TEST_F(TrnVolumesTest, ZeroEarthVolumesOfAPlane)
{
    // Zones of the plan with the surface below 20, 20-40, 40-50, 50-80 and
    // above 80, measured from the zero level 40.
    struct TCase {
        TVolumeType Covering, Clipping;
        std::vector<double> Volumes;
    };
    // Solid volumes reach from the surface to the zero level: the zone below 20 is 2000 of area at
    // a mean depth of 30, so 60000. Layer volumes count a slice between two levels wherever it
    // occurs: the slice 40-50 is 5000 where the surface ends inside it plus 10 over the 5000
    // beyond, so 55000. The two ways split the same totals, 80000 below the zero level and 180000
    // above. The third row shows that Covering rules the zones below it and Clipping those above.
    const TCase Cases[] = {
        {vtSolid, vtSolid, {60000, 20000, 5000, 75000, 100000}},
        {vtLayers, vtLayers, {20000, 60000, 55000, 105000, 20000}},
        {vtSolid, vtLayers, {60000, 20000, 55000, 105000, 20000}},
    };
    // Plan areas depend on where the surface lies, not on how volumes are split, so one list
    // serves the three cases.
    const std::vector<double> Squares{2000, 2000, 1000, 3000, 2000};
    for (int caseIndex = 0; const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // The levels come unsorted, with 50 twice and without the zero level. The call must sort
        // them, drop the repeat and add 40, which leaves four levels and so five zones.
        TDoubleDynArray Levels{80, 20, 50, 50};
        // Volumes holds old values to show that they are replaced rather than added to.
        TDoubleDynArray Volumes{1, 2}, ZoneSquares;
        ZeroEarthVolumes(Trn, 40, Levels, Volumes, ZoneSquares, C.Covering, C.Clipping);
        EXPECT_EQ(Levels, (TDoubleDynArray{20, 40, 50, 80}));
        // The sizes are asserted first because the loop below indexes five zones.
        ASSERT_EQ(Volumes.size(), 5u);
        ASSERT_EQ(ZoneSquares.size(), 5u);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_NEAR(Volumes[k], C.Volumes[k], 1e-6) << "zone " << k;
            EXPECT_NEAR(ZoneSquares[k], Squares[k], 1e-6) << "zone " << k;
        }
    }
}

TEST(TrnSimpleBorderIntersection, CommonAreaWithoutOverlay)
{
    // Which outline comes back: 'A', 'B' or none ('-').
    struct TCase {
        const char* Name;
        std::array<double, 4> A, B;
        char Expected;
    };
    // No outline does not mean no common area: the crossing squares share 25 and the pair with a
    // common side shares 50, yet both expect none. An outline comes back just where one rectangle
    // lies strictly inside the other or the two are the same.
    const TCase Cases[] = {
        {"the same", {0, 0, 10, 10}, {0, 0, 10, 10}, 'A'},
        {"B inside A", {0, 0, 10, 10}, {2, 2, 5, 5}, 'B'},
        {"A inside B", {2, 2, 5, 5}, {0, 0, 10, 10}, 'A'},
        {"apart", {0, 0, 10, 10}, {20, 0, 30, 10}, '-'},
        {"crossing", {0, 0, 10, 10}, {5, 5, 15, 15}, '-'},
        {"sharing a side", {0, 0, 10, 10}, {0, 0, 10, 5}, '-'},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto A = Rectangle(C.A[0], C.A[1], C.A[2], C.A[3]);
        auto B = Rectangle(C.B[0], C.B[1], C.B[2], C.B[3]);
        const auto Common = SimpleBorderIntersection(*A, *B);
        if (C.Expected == '-') {
            EXPECT_EQ(Common, nullptr) << C.Name;
            continue;
        }
        ASSERT_NE(Common, nullptr) << C.Name;
        // Areas tell the two apart when one is inside the other, 9 against 100 in the second case.
        // For equal rectangles either outline would pass. Whole-number corners keep the areas
        // exact, so no tolerance is needed.
        EXPECT_EQ(Area(*Common), Area(C.Expected == 'A' ? *A : *B)) << C.Name;
    }
}

TEST_F(TrnVolumesTest, CopyRibsAsBreaksTakesEachSideOnce)
{
    TTriangulation Dest(nullptr);
    const std::int32_t Tag = 9;
    // A tag set beforehand shows whether the copy leaves the tags of its source triangles as it
    // found them.
    Trn.TriangleAt(3)->SetTag(Tag);
    const int Triangles = Trn.TriangleCount();
    // An 11 × 11 grid has 10 · 11 sides each way and 100 diagonals.
    CopyRibsAsBreaksInPolygon(Dest, Trn, nullptr, true, false);
    // The 200 triangles have 600 sides between them. Of these 40 lie on the outline and 560 are
    // shared in pairs, so taking each side once gives 40 + 280 = 320.
    ASSERT_EQ(Dest.GetBreaks().Count(), 2 * 110 + 100);
    EXPECT_EQ(Trn.TriangleAt(3)->Tag(), Tag);
    EXPECT_EQ(Trn.TriangleCount(), Triangles);
    for (int i = 0; i < Dest.GetBreaks().Count(); ++i) {
        TTrnBreak* Line = Dest.GetBreaks().BreakAt(i);
        ASSERT_EQ(Line->GetPointCount(), 2);
        EXPECT_TRUE(Line->CutTriangles());
    }
    // Meeting the box of the left half of the first column of squares: its 11
    // horizontal sides, the 10 vertical ones at X = 0 and its 10 diagonals.
    auto Column = Rectangle(-5, -5, 5, 105);
    // Dest keeps its 320 breaks and the new ones are added to them. The box ends at X = 5, so the
    // vertical sides at X = 10 stay out, while a diagonal spans the whole column and meets the box
    // whichever way it leans.
    CopyRibsAsBreaksInPolygon(Dest, Trn, Column.get(), false, false);
    EXPECT_EQ(Dest.GetBreaks().Count(), 320 + 11 + 10 + 10);
}

// A surface Z(X, Y) over the corners of [X1, X2] × [Y1, Y2] and Extra more
// points of it; tfDouble.
std::unique_ptr<TTriangulation> Surface(std::array<double, 4> Box, std::vector<TModelPoint> Extra,
                                        const std::function<double(double, double)>& Z)
{
    auto Trn = std::make_unique<TTriangulation>(nullptr);
    // The four corners always go in, so the plan is the full box however few extra points there
    // are.
    std::vector<TModelPoint> Points{
        {Box[0], Box[1]}, {Box[2], Box[1]}, {Box[2], Box[3]}, {Box[0], Box[3]}};
    Points.insert(Points.end(), Extra.begin(), Extra.end());
    // When Z is linear, the triangles lie on the plane itself, so the expected volumes hold for
    // whatever triangulation the points give.
    for (TModelPoint P : Points)
        Trn->AddSource(P, Z(P.X, P.Y), 0, false);
    Trn->Build(false);
    return Trn;
}

std::vector<TModelPoint> RandomPoints(int Count, unsigned Seed)
{
    // A fixed seed repeats the same points from run to run; different seeds keep the two surfaces
    // from sharing their inner nodes.
    std::mt19937 Random(Seed);
    // The range matches the box [0, 100]² that the callers pass to Surface; for a smaller box the
    // points would widen the plan.
    std::uniform_real_distribution<double> Coordinate(0, 100);
    std::vector<TModelPoint> Points;
    for (int i = 0; i < Count; ++i)
        Points.push_back({Coordinate(Random), Coordinate(Random)});
    return Points;
}

// The part of the square [0, 100]² where a X + b Y + c >= 0, and the
// integral of a X + b Y + c over it: area times the value at its centroid.
void PositivePart(double a, double b, double c, double& Volume, double& Square)
{
    const auto f = [&](const TModelPoint& P) { return a * P.X + b * P.Y + c; };
    const std::vector<TModelPoint> Square4{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<TModelPoint> Clip;
    // Walks the sides of the square, keeping corners on the positive side and adding a point where
    // a side changes sign. For X - Y / 2 - 10 this leaves (10,0) (100,0) (100,100) (60,100), an
    // area of 6500.
    for (std::size_t i = 0; i < 4; ++i) {
        const TModelPoint& P = Square4[i];
        const TModelPoint& Q = Square4[(i + 1) % 4];
        if (f(P) >= 0)
            Clip.push_back(P);
        // Zero counts as positive here as it does above, so f(P) and f(Q) differ whenever the
        // division is reached.
        if ((f(P) < 0) != (f(Q) < 0)) {
            // From (0,0) with -10 to (100,0) with 90, t is 0.1 and the crossing is (10,0).
            const double t = f(P) / (f(P) - f(Q));
            Clip.push_back({P.X + t * (Q.X - P.X), P.Y + t * (Q.Y - P.Y)});
        }
    }
    // A gathers twice the signed area, which is why the centroid below divides by 3 A rather than
    // by 6 A.
    double A = 0, Cx = 0, Cy = 0;
    for (std::size_t i = 0; i < Clip.size(); ++i) {
        const TModelPoint& P = Clip[i];
        const TModelPoint& Q = Clip[(i + 1) % Clip.size()];
        const double Cross = P.X * Q.Y - Q.X * P.Y;
        A += Cross;
        Cx += (P.X + Q.X) * Cross;
        Cy += (P.Y + Q.Y) * Cross;
    }
    Square = std::fabs(A / 2);
    // An empty or flat part has no centroid, so the zero test keeps the division away from it. The
    // sign of A cancels in the centroid, so just the area needs fabs.
    Volume = Square == 0 ? 0 : Square * f({Cx / (3 * A), Cy / (3 * A)});
}

TEST(TrnSurfaceEarthVolume, CutAndFillOfTwoPlanes)
{
    // This surface X, the levelling one Y / 2 + 10: they cross along
    // X = Y / 2 + 10.
    const auto Upper = [](double X, double) { return X; };
    const auto Lower = [](double, double Y) { return Y / 2 + 10; };
    double ExpectedAbove, AboveSquare, ExpectedBelow, BelowSquare;
    // The second call takes the same line with its signs turned, so both volumes come out
    // positive. The areas are 6500 and 3500, and the volumes differ by 150000, which is the mean
    // height difference of 15 over 10000.
    PositivePart(1, -0.5, -10, ExpectedAbove, AboveSquare);
    PositivePart(-1, 0.5, 10, ExpectedBelow, BelowSquare);
    struct TCase {
        const char* Name;
        std::vector<TModelPoint> ExtraA, ExtraB;
    };
    // The planes are the same in both cases; with two triangles or with hundreds, the answer must
    // not change.
    const TCase Cases[] = {
        {"corners only", {}, {}},
        {"sampled by random points", RandomPoints(200, 1), RandomPoints(150, 2)},
    };
    // The difference model's grid step is 1.2e-7 here (its box is 120 wide);
    // its outline may move by half a step, which alone changes the area by
    // 1.6e-9.
    const double Relative = 5e-9;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto A = Surface({0, 0, 100, 100}, C.ExtraA, Upper);
        auto B = Surface({0, 0, 100, 100}, C.ExtraB, Lower);
        double Bv, Bs, Av, As;
        std::unique_ptr<TShapeMultipart> Total, Below, Above;
        SurfaceEarthVolume(*A, B.get(), Bv, Bs, Av, As, nullptr, &Total, &Below, &Above);
        // Ratios let one tolerance serve quantities of different size: it allows about 0.001 on a
        // volume of 221667 and 0.00003 on an area of 6500.
        EXPECT_NEAR(Av / ExpectedAbove, 1, Relative) << C.Name;
        EXPECT_NEAR(Bv / ExpectedBelow, 1, Relative) << C.Name;
        EXPECT_NEAR(As / AboveSquare, 1, Relative) << C.Name;
        EXPECT_NEAR(Bs / BelowSquare, 1, Relative) << C.Name;
        ASSERT_NE(Total, nullptr);
        ASSERT_NE(Below, nullptr);
        ASSERT_NE(Above, nullptr);
        EXPECT_NEAR(Area(*Total) / 10000, 1, Relative) << C.Name;
        EXPECT_NEAR(Area(*Above) / AboveSquare, 1, Relative) << C.Name;
        EXPECT_NEAR(Area(*Below) / BelowSquare, 1, Relative) << C.Name;
    }
}

TEST(TrnSurfaceEarthVolume, SurfacesThatShareLittle)
{
    const auto Rising = [](double X, double) { return X; };
    const auto Flat = [](double, double) { return 50; };
    struct TCase {
        const char* Name;
        std::array<double, 4> BoxB;
        std::vector<TModelPoint> ExtraA, ExtraB;
        std::function<double(double, double)> ZB;
        // Expected volumes and areas, and the plan area of the difference.
        double Below, BelowSquare, Above, AboveSquare, Common;
    };
    // Where the surfaces coincide, the area counts as below with no volume, hence 10000 in the
    // first case. In the nested case the flat surface covers X from 20 to 60: 30 by 40 lies below
    // 50 at a mean depth of 15, giving 18000, and 10 by 40 lies above at a mean of 5, giving 2000.
    const TCase Cases[] = {
        {"the same surface",
         {0, 0, 100, 100},
         {{30, 60}},
         {{30, 60}},
         Rising,
         0,
         10000,
         0,
         0,
         10000},
        // Nodes on X = 50 on both: the difference changes sign at a node.
        {"zero through nodes",
         {0, 0, 100, 100},
         {{50, 0}, {50, 100}, {50, 50}},
         {{50, 30}},
         Flat,
         125000,
         5000,
         125000,
         5000,
         10000},
        {"nested", {20, 20, 60, 60}, {}, {}, Flat, 18000, 1200, 2000, 400, 1600},
        {"apart", {200, 0, 300, 100}, {}, {}, Flat, 0, 0, 0, 0, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto A = Surface({0, 0, 100, 100}, C.ExtraA, Rising);
        auto B = Surface(C.BoxB, C.ExtraB, C.ZB);
        // Starting from -1 shows that the results are written even when the surfaces lie apart.
        double Bv = -1, Bs = -1, Av = -1, As = -1;
        SurfaceEarthVolume(*A, B.get(), Bv, Bs, Av, As, nullptr, nullptr, nullptr, nullptr);
        // The tolerance shrinks with the expected value, so an expected zero must be met exactly.
        EXPECT_NEAR(Bv, C.Below, 1e-6 * C.Below) << C.Name;
        EXPECT_NEAR(Bs, C.BelowSquare, 1e-6 * C.BelowSquare) << C.Name;
        EXPECT_NEAR(Av, C.Above, 1e-6 * C.Above) << C.Name;
        EXPECT_NEAR(As, C.AboveSquare, 1e-6 * C.AboveSquare) << C.Name;
        // The difference is null rather than empty when there is no common plan, so callers must
        // test it before use.
        auto Diff = SurfaceDifference(*A, B.get(), nullptr);
        if (C.Common == 0) {
            EXPECT_EQ(Diff, nullptr) << C.Name;
            continue;
        }
        ASSERT_NE(Diff, nullptr) << C.Name;
        double Flat2D, Spatial;
        CalcSquare(*Diff, Flat2D, Spatial, false);
        EXPECT_NEAR(Flat2D, C.Common, 1e-6 * C.Common) << C.Name;
    }
    // A missing second surface also gives null.
    EXPECT_EQ(SurfaceDifference(*Surface({0, 0, 1, 1}, {}, Flat), nullptr, nullptr), nullptr);
    // A surface whose triangles are all hidden shares nothing.
    auto Hidden = Surface({0, 0, 100, 100}, {}, Rising);
    for (int t = 0; t < Hidden->TriangleCount(); ++t)
        Hidden->TriangleAt(t)->SetVisible(false);
    auto Other = Surface({0, 0, 100, 100}, {}, Flat);
    // Both orders are tried, since either surface may be the hidden one.
    EXPECT_EQ(SurfaceDifference(*Hidden, Other.get(), nullptr), nullptr);
    EXPECT_EQ(SurfaceDifference(*Other, Hidden.get(), nullptr), nullptr);
}

// A failure half way is let out: the sums reached so far are no answer.
TEST(TrnSurfaceEarthVolume, AnAbortHalfWayIsLetOutWithoutRegions)
{
    auto A = Surface({0, 0, 100, 100}, RandomPoints(60, 3), [](double X, double) { return X; });
    auto B = Surface({0, 0, 100, 100}, {}, [](double, double) { return 50; });
    TProgressService& P = ProgressService();
    P.ProgressAbortEnabled = true;
    // The request is made from inside the progress callback, so it arrives while the calculation
    // is running and not before it starts.
    P.OnProgressPosition = [&](int Position) {
        if (Position >= 40)
            P.RequestProgressAbort();
    };
    // Throwing here stands in for a user who confirms the abort.
    P.OnProgressAbortQuery = [] { throw EProgressAbortCur(); };
    double Bv = -1, Bs = -1, Av = -1, As = -1;
    // The regions start out filled, so finding them null afterwards proves that the call cleared
    // them before the exception left it.
    std::unique_ptr<TShapeMultipart> Total = Rectangle(0, 0, 1, 1), Below = Rectangle(0, 0, 1, 1),
                                     Above = Rectangle(0, 0, 1, 1);
    EXPECT_THROW(SurfaceEarthVolume(*A, B.get(), Bv, Bs, Av, As, nullptr, &Total, &Below, &Above),
                 EProgressAbortCur);
    // The service outlives this test and the position callback refers to its locals, so the
    // handlers are taken off before anything else can report progress.
    P.ProgressAbortEnabled = false;
    P.OnProgressPosition = nullptr;
    P.OnProgressAbortQuery = nullptr;
    // Back at zero, the level shows that the progress steps opened by the calculation were closed
    // as the exception passed through.
    EXPECT_EQ(P.Level(), 0);
    EXPECT_EQ(Total, nullptr);
    EXPECT_EQ(Below, nullptr);
    EXPECT_EQ(Above, nullptr);
}

} // namespace

} // namespace ovl::test
