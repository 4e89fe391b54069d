/*
 * Tests contours, bands between levels, contour labels and slope contours against surfaces whose
 * answer can be computed independently. A level is first turned into a grid height and then traced
 * half a grid unit above it, so in integer models a contour avoids the nodes; many expected
 * numbers contain that 0.5. The levels passed in are also an output: they come back sorted and,
 * for bands, extended by a limit at both ends. Tracing must leave triangle tags, node heights and
 * the progress level as they were, even when it throws.
 */
#include "triangulation/analyses/TrnIsolines.h"

#include "base/Progress.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <tuple>

namespace ovl::test {

namespace {

// Serves both as a level that must give no result and as the height where there is no surface.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Shoelace area, counter-clockwise positive.
double SignedArea(const TModelPointDynArray& Ring)
{
    // The index (i + 1) % n closes the ring from the last point to the first, so a ring need not
    // repeat its first point. If it does, the extra term is zero, and an empty ring gives 0.
    double A = 0;
    for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
        const TModelPoint& P = Ring[i];
        const TModelPoint& Q = Ring[(i + 1) % n];
        A += P.X * Q.Y - Q.X * P.Y;
    }
    return A / 2;
}

// Area of a band with its rings clockwise around it.
double BandArea(const TShapeMultipart* Band)
{
    // Outer rings run clockwise and have a negative signed area, so subtracting turns them
    // positive. Holes run the other way and reduce the sum. A null band counts as area 0.
    double A = 0;
    if (Band)
        for (const TModelPointDynArray& Ring : Band->GetAllPoints())
            A -= SignedArea(Ring);
    return A;
}

// The plan area (model units) of the part of the triangle whose grid height
// lies in (Lo, Hi): the triangle clipped by both heights.
double ClippedArea(const TTrnTriangle& T, double Lo, double Hi)
{
    // An independent reference for the band areas. For corners (0, 0), (10, 0) and (0, 10) at
    // heights 0, 0 and 10, the range 0 to 5 cuts off a tip of 12.5 from the area of 50 and leaves
    // 37.5.
    std::vector<TDoublePoint3D> Poly;
    for (const TTrnNode* N : T.P)
        Poly.push_back({N->ModelX(), N->ModelY(), double(N->FZ)});
    // Keeps the part of the polygon on one side of a level, walking its edges in order. A corner
    // exactly on the level counts as inside for both directions, so no area is lost at a boundary.
    const auto Clip = [&](double Level, bool KeepAbove) {
        std::vector<TDoublePoint3D> Out;
        for (std::size_t i = 0; i < Poly.size(); ++i) {
            const TDoublePoint3D& A = Poly[i];
            const TDoublePoint3D& B = Poly[(i + 1) % Poly.size()];
            const bool InA = KeepAbove ? A.Z >= Level : A.Z <= Level;
            const bool InB = KeepAbove ? B.Z >= Level : B.Z <= Level;
            if (InA)
                Out.push_back(A);
            if (InA != InB) {
                // The ends lie on different sides, so their heights differ and the division is
                // defined. With heights 0 and 10 and level 5, u is 0.5.
                const double u = (Level - A.Z) / (B.Z - A.Z);
                Out.push_back({A.X + u * (B.X - A.X), A.Y + u * (B.Y - A.Y), Level});
            }
        }
        // The result replaces the polygon, so the second clip works on what the first one left. If
        // nothing is left, both loops run empty and the area is 0.
        Poly = std::move(Out);
    };
    Clip(Lo, true);
    Clip(Hi, false);
    TModelPointDynArray Ring;
    for (const auto& P : Poly)
        Ring.push_back({P.X, P.Y});
    return std::fabs(SignedArea(Ring));
}

// Segments of the parts as unordered pairs of end points.
using TSegment = std::tuple<double, double, double, double>;
std::set<TSegment> Segments(const TShapeMultipart* Figure, bool Closed)
{
    std::set<TSegment> Result;
    if (!Figure)
        return Result;
    // A closed part also yields the edge from its last point back to the first, while an open one
    // stops one point earlier. The 1 is added to i and not subtracted from the unsigned size,
    // which would wrap for an empty part.
    for (const TModelPointDynArray& Part : Figure->GetAllPoints())
        for (std::size_t i = 0; i + (Closed ? 0 : 1) < Part.size(); ++i) {
            TModelPoint A = Part[i];
            TModelPoint B = Part[(i + 1) % Part.size()];
            // Ends are put in order of X, then Y, so a segment walked in opposite directions by
            // two neighbouring bands gives the same entry.
            if (std::tie(B.X, B.Y) < std::tie(A.X, A.Y))
                std::swap(A, B);
            Result.insert({A.X, A.Y, B.X, B.Y});
        }
    return Result;
}

} // namespace

class TrnIsolinesTest : public BuildTest {
protected:
    // Sources on an N × N grid over 0..Size with heights of Z.
    template <class TZ> void Surface(int N, double Size, TZ&& Z)
    {
        // N must be at least 2, because the step is Size / (N - 1): 5 and 100 put the sources at
        // 0, 25, 50, 75 and 100.
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double X = Size * i / (N - 1);
                const double Y = Size * j / (N - 1);
                Source(X, Y, Z(X, Y));
            }
        Trn.Build(false);
        ASSERT_TRUE(Trn.Built());
    }

    TIsolineList Isolines(TDoubleDynArray Levels, bool Bands = false, std::int32_t Tag = -1,
                          const TIsolineCurve& Curve = {})
    {
        // BuildIsolines changes the levels it gets, and since Levels is a copy here, the caller's
        // array stays untouched. The results follow the sorted levels, so for {60, 20} entry 0
        // belongs to 20.
        TIsolineList Result;
        BuildIsolines(Trn, Levels, Result, Bands, Curve, nullptr, nullptr, 0, Tag);
        return Result;
    }

    // The surface height at a model point.
    double Height(const TModelPoint& P)
    {
        // NaN marks a point off the surface. Comparisons with NaN are false, so a probe that
        // leaves the model fails its check instead of passing by chance.
        double H = NaN;
        HeightAtPoint(Trn, P, H, NaN, nullptr, false);
        return H;
    }

    std::vector<std::int32_t> Tags() const
    {
        std::vector<std::int32_t> Result;
        for (int i = 0; i < Trn.TriangleCount(); ++i)
            Result.push_back(Trn.TriangleAt(i)->Tag());
        return Result;
    }
    void SetTags(std::int32_t Base)
    {
        // Neighbouring indices get different tags, so restoring one constant value everywhere
        // would be noticed.
        for (int i = 0; i < Trn.TriangleCount(); ++i)
            Trn.TriangleAt(i)->SetTag(Base + i % 3);
    }
};

TEST_F(TrnIsolinesTest, ValidateLevels)
{
    Surface(3, 100, [](double X, double) { return 10 + X / 10; }); // heights 10 .. 20
    // Without the range check, levels are sorted, NaN is dropped and near-equal values merge. With
    // it, grid heights decide: 15.2 and 15.4 both round to 15 and only the later one stays, while
    // 10, 20 and 19.7, which rounds to 20, fall on the limits of the surface and are dropped.
    struct TCase {
        TDoubleDynArray Levels;
        bool MinMaxCheck;
        TDoubleDynArray Expected;
    } Cases[] = {
        {{5, 5, 3}, false, {3, 5}},
        {{1, 1 + 1e-13, 2}, false, {1, 2}},
        {{NaN, 4, 2}, false, {2, 4}},
        {{25, 10, 15, 20, 5, 12}, true, {12, 15}},
        {{15.2, 15.4, 15.6}, true, {15.4, 15.6}},
        {{12, 12, NaN, 19.7}, true, {12}},
        {{}, true, {}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.MinMaxCheck);
        // The result is true even if no level remains, so callers have to look at the array
        // itself.
        EXPECT_TRUE(ValidateLevels(Trn, Case.Levels, Case.MinMaxCheck));
        EXPECT_EQ(Case.Levels, Case.Expected);
    }

    TTriangulation Empty(nullptr);
    TDoubleDynArray Levels{7, 3, 5};
    // An empty model gives false, yet the levels still come back sorted.
    EXPECT_FALSE(ValidateLevels(Empty, Levels, true));
    EXPECT_EQ(Levels, (TDoubleDynArray{3, 5, 7}));
}

TEST_F(TrnIsolinesTest, LevelAtANodeIsTracedHalfAUnitAbove)
{
    // A ridge of height 15 along X = 50 between flanks at 10 and 20.
    Surface(3, 100, [](double X, double) { return X == 0 ? 10 : X == 50 ? 15 : 20; });
    const TIsolineList Result = Isolines({15});
    ASSERT_EQ(Result.size(), 1u);
    ASSERT_TRUE(Result[0]);
    // Level 15 would run exactly through the nodes at X = 50. Raised to 15.5, it crosses the slope
    // from 15 at X = 50 to 20 at X = 100, a tenth of the way up, at X = 55.
    for (const TModelPointDynArray& Part : Result[0]->GetAllPoints())
        for (const TModelPoint& P : Part) {
            EXPECT_GT(P.X, 50);
            EXPECT_NEAR(Height(P), 15.5, 1e-9);
        }
}

TEST_F(TrnIsolinesTest, ContoursKeepTheHigherGroundOnTheLeft)
{
    struct TCase {
        const char* Name;
        double (*Z)(double, double);
        double Level;
        bool Closed;
    } Cases[] = {
        {"rising to the north", [](double, double Y) { return Y; }, 42, false},
        {"rising to the west", [](double X, double) { return 100 - X; }, 42, false},
        {"a hill", [](double X, double Y) { return 100 - std::hypot(X - 50, Y - 50); }, 80, true},
        {"a pit", [](double X, double Y) { return std::hypot(X - 50, Y - 50); }, 20, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Trn.Clear();
        Surface(11, 100, Case.Z);
        const TIsolineList Result = Isolines({Case.Level});
        ASSERT_EQ(Result.size(), 1u);
        ASSERT_TRUE(Result[0]);
        ASSERT_EQ(Result[0]->PartNumber(), 1);
        const TModelPointDynArray& Part = Result[0]->GetPartPoints(0);
        // A closed contour repeats its first point exactly, so plain equality is enough to tell it
        // from an open one.
        const bool Closed = Part.front().X == Part.back().X && Part.front().Y == Part.back().Y;
        EXPECT_EQ(Closed, Case.Closed);
        for (std::size_t i = 0; i + 1 < Part.size(); ++i) {
            const TModelPoint M{(Part[i].X + Part[i + 1].X) / 2, (Part[i].Y + Part[i + 1].Y) / 2};
            const double dX = Part[i + 1].X - Part[i].X;
            const double dY = Part[i + 1].Y - Part[i].Y;
            const double Len = std::hypot(dX, dY);
            // Turning the direction (dX, dY) by a quarter turn counter-clockwise gives (-dY, dX),
            // the left side. For a segment going east this probe lies 0.1 to the north. Higher
            // ground on the left thus means counter-clockwise around a hill and clockwise around a
            // pit.
            const TModelPoint Left{M.X - dY / Len * 0.1, M.Y + dX / Len * 0.1};
            const TModelPoint Right{M.X + dY / Len * 0.1, M.Y - dX / Len * 0.1};
            EXPECT_GT(Height(Left), Height(Right)) << "segment " << i;
        }
    }
}

TEST_F(TrnIsolinesTest, SkippedAndUntaggedTrianglesInterruptContours)
{
    Surface(5, 100, [](double, double Y) { return Y; });
    // The triangles at the middle of the level-60 contour.
    std::vector<TTrnTriangle*> Middle;
    for (int i = 0; i < Trn.TriangleCount(); ++i) {
        TTrnTriangle* T = Trn.TriangleAt(i);
        // The starting values are the opposite ends of the 0 to 100 surface, so the first corner
        // replaces them. The limits then select the two cells from X = 25 to 75 in the row from Y
        // = 50 to 75, which level 60 crosses at 60.5.
        int XMin = 100, XMax = 0, YMin = 100, YMax = 0;
        for (const TTrnNode* N : T->P) {
            XMin = std::min(XMin, N->FX);
            XMax = std::max(XMax, N->FX);
            YMin = std::min(YMin, N->FY);
            YMax = std::max(YMax, N->FY);
        }
        if (XMin >= 25 && XMax <= 75 && YMin >= 50 && YMax <= 75)
            Middle.push_back(T);
    }
    ASSERT_FALSE(Middle.empty());

    for (TTrnTriangle* T : Middle)
        T->SetSkipIsolines(true);
    TIsolineList Result = Isolines({60, 20});
    ASSERT_TRUE(Result[0] && Result[1]);
    EXPECT_EQ(Result[0]->PartNumber(), 1); // 20 passes below them
    ASSERT_EQ(Result[1]->PartNumber(), 2);
    TModelPointDynMatrix Parts = Result[1]->GetAllPoints();
    // The order of the parts is not promised, so they are sorted by where they start. Each runs
    // from west to east, because the ground rises to the north and must lie on the left.
    std::sort(Parts.begin(), Parts.end(),
              [](const auto& A, const auto& B) { return A.front().X < B.front().X; });
    EXPECT_DOUBLE_EQ(Parts[0].front().X, 0);
    EXPECT_DOUBLE_EQ(Parts[0].back().X, 25);
    EXPECT_DOUBLE_EQ(Parts[1].front().X, 75);
    EXPECT_DOUBLE_EQ(Parts[1].back().X, 100);
    for (TTrnTriangle* T : Middle)
        T->SetSkipIsolines(false);

    // A tag filter keeps only the tagged triangles.
    SetTags(0);
    // SetTags(0) hands out 0, 1 and 2, so 5 belongs to the middle triangles alone.
    for (TTrnTriangle* T : Middle)
        T->SetTag(5);
    const std::vector<std::int32_t> Before = Tags();
    Result = Isolines({60, 20}, false, 5);
    EXPECT_EQ(Tags(), Before);
    // Level 20 meets no triangle with the tag and gives a null entry. The entry keeps its place in
    // the list, so the result for 60 stays at index 1.
    EXPECT_FALSE(Result[0]);
    ASSERT_TRUE(Result[1]);
    ASSERT_EQ(Result[1]->PartNumber(), 1);
    EXPECT_DOUBLE_EQ(Result[1]->GetPartPoints(0).front().X, 25);
    EXPECT_DOUBLE_EQ(Result[1]->GetPartPoints(0).back().X, 75);
}

TEST_F(TrnIsolinesTest, SingleResultOperationsAtTheEdgesOfTheRange)
{
    Surface(11, 100, [](double, double Y) { return 10 + Y / 10; }); // heights 10 .. 20
    const double Whole = 100 * 100;
    EXPECT_TRUE(BuildIsoline(Trn, 15, {}, -1));
    // The lowest and highest heights count as outside: a contour at 10 or 20 gives no line, just
    // as one beyond the surface or NaN.
    for (double Level : {5.0, 10.0, 20.0, 25.0, NaN}) {
        SCOPED_TRACE(Level);
        EXPECT_FALSE(BuildIsoline(Trn, Level, {}, -1)) << Level;
    }

    // At 15 the cut is at 15.5, which this slope reaches at Y = 55, so 45 of 100 rows of area lie
    // above. A level equal to the top, 20, leaves the whole surface below, and NaN gives neither
    // side.
    struct TAboveBelow {
        double Level;
        double AboveArea;
        double BelowArea;
    } AboveBelow[] = {
        {15, Whole * 0.45, Whole * 0.55}, // traced at 15.5
        {25, 0, Whole},
        {20, 0, Whole},
        {5, Whole, 0},
        {NaN, 0, 0},
    };
    for (const TAboveBelow& Case : AboveBelow) {
        SCOPED_TRACE(testing::Message()
                     << Case.Level << " " << Case.AboveArea << " " << Case.BelowArea);
        std::unique_ptr<TShapePolygon> Above, Below;
        BuildIsobandsAboveBelow(Trn, Case.Level, Above, Below, {});
        // A side without area must be null and not an empty polygon.
        EXPECT_EQ(bool(Above), Case.AboveArea > 0) << Case.Level;
        EXPECT_EQ(bool(Below), Case.BelowArea > 0) << Case.Level;
        EXPECT_NEAR(BandArea(Above.get()), Case.AboveArea, 1e-6) << Case.Level;
        EXPECT_NEAR(BandArea(Below.get()), Case.BelowArea, 1e-6) << Case.Level;
    }

    // Both limits move up by half a unit: 12 to 17 becomes 12.5 to 17.5, half of the range from 10
    // to 20. A limit outside the surface is replaced by its edge, so 5 to 17 covers 10 to 17.5,
    // three quarters. Limits that share a grid height, such as 15.2 and 15.4, enclose nothing.
    struct TBand {
        double Level1;
        double Level2;
        double Area; // 0: none
    } Bands[] = {
        {12, 17, Whole * 0.5},  // 12.5 .. 17.5
        {17, 12, Whole * 0.5},  // either order
        {5, 17, Whole * 0.75},  // from the bottom
        {17, 5, Whole * 0.75},  //
        {12, 25, Whole * 0.75}, // to the top
        {25, 12, Whole * 0.75}, //
        {5, 25, Whole},         // the whole surface
        {25, 30, 0},            // wholly above
        {2, 10, 0},             // wholly below
        {15.2, 15.4, 0},        // one grid height
        {15, 15, 0},
        {NaN, 15, 0},
    };
    for (const TBand& Case : Bands) {
        SCOPED_TRACE(testing::Message() << Case.Level1 << " " << Case.Level2 << " " << Case.Area);
        const auto Band = BuildIsoband(Trn, Case.Level1, Case.Level2, {});
        EXPECT_EQ(bool(Band), Case.Area > 0) << Case.Level1 << " " << Case.Level2;
        EXPECT_NEAR(BandArea(Band.get()), Case.Area, 1e-6) << Case.Level1 << " " << Case.Level2;
    }
}

TEST_F(TrnIsolinesTest, BandsOfRandomModelsTileTheEligibleTriangles)
{
    for (auto [Format, Seed] : {std::pair{tfInteger, 1u}, std::pair{tfInteger, 2u},
                                std::pair{tfInteger, 3u}, std::pair{tfDouble, 4u}}) {
        SCOPED_TRACE(Seed);
        Trn.Clear();
        Trn.SetDataFormat(Format);
        std::mt19937 Random(Seed);
        std::uniform_real_distribution<double> Coord(0, 1000);
        for (int i = 0; i < 300; ++i) {
            const double X = std::round(Coord(Random));
            const double Y = std::round(Coord(Random));
            // The heights fall between 20 and 100: a wave of 30 around 50 plus noise from 0 to 20.
            // The levels used below lie inside that range.
            Source(
                X, Y,
                std::round(50 + 30 * std::sin(X / 150) * std::cos(Y / 120) + Coord(Random) / 50));
        }
        Trn.Build(false);
        ASSERT_TRUE(Trn.Built());
        // Holes in the eligible area: hidden and skipped triangles.
        std::bernoulli_distribution Drop(0.08);
        for (int i = 0; i < Trn.TriangleCount(); ++i) {
            TTrnTriangle* T = Trn.TriangleAt(i);
            // About 8 in 100 triangles drop out, the odd ones hidden and the even ones barred from
            // isolines, so both reasons occur and contours end inside the model.
            if (Drop(Random))
                (i % 2 ? T->SetVisible(false) : T->SetSkipIsolines(true));
        }
        SetTags(100);
        const std::vector<std::int32_t> Before = Tags();

        TDoubleDynArray Levels{35, 42.5, 50, 57, 66};
        // This call works on a copy of the levels. The next one changes the array itself, so the
        // order of the two matters: afterwards it holds seven values instead of five.
        TIsolineList Lines = Isolines(Levels);
        TIsolineList Bands;
        BuildIsolines(Trn, Levels, Bands, true, {}, nullptr, nullptr, 0, -1);
        EXPECT_EQ(Tags(), Before);
        // Five levels divide the range into six bands, and with the added limits the seven values
        // bound them: band b lies between Levels[b] and Levels[b + 1].
        ASSERT_EQ(Bands.size(), 6u);
        ASSERT_EQ(Levels.size(), 7u);

        // Each band is the eligible area between its traced levels.
        std::vector<double> Traced{-1e9};
        // The first and last levels are limits and not contours, so only the inner five are
        // converted to grid heights. The values of ±1e9 leave the outer two bands open.
        for (std::size_t i = 1; i + 1 < Levels.size(); ++i)
            Traced.push_back(Trn.ModelToIntZ(Levels[i]) + 0.5);
        Traced.push_back(1e9);
        double Eligible = 0;
        double Sum = 0;
        for (std::size_t b = 0; b < Bands.size(); ++b) {
            SCOPED_TRACE(b);
            double Expected = 0;
            for (int i = 0; i < Trn.TriangleCount(); ++i) {
                const TTrnTriangle& T = *Trn.TriangleAt(i);
                // The same three conditions decide which triangles the bands may cover, so hidden
                // and skipped triangles count as holes on both sides of the comparison.
                if (T.Visible() && T.Kind() == trkNormal && !T.SkipIsolines())
                    Expected += ClippedArea(T, Traced[b], Traced[b + 1]);
            }
            EXPECT_NEAR(BandArea(Bands[b].get()), Expected, 1e-3) << "band " << b;
            Sum += BandArea(Bands[b].get());
            Eligible += Expected;
        }
        EXPECT_NEAR(Sum, Eligible, 1e-3);

        // Neighbouring bands share the contour between them.
        for (std::size_t p = 0; p < Lines.size(); ++p) {
            SCOPED_TRACE(p);
            ASSERT_TRUE(Lines[p]);
            // Line p separates band p below it from band p + 1 above it. The line is read as open
            // and the bands as closed, because a ring does not repeat its first point. The lookup
            // has no tolerance, so both bands must contain exactly the same coordinates as the
            // line.
            const std::set<TSegment> Contour = Segments(Lines[p].get(), false);
            const std::set<TSegment> Lower = Segments(Bands[p].get(), true);
            const std::set<TSegment> Upper = Segments(Bands[p + 1].get(), true);
            for (const TSegment& S : Contour) {
                EXPECT_TRUE(Lower.count(S));
                EXPECT_TRUE(Upper.count(S));
            }
        }
    }
}

TEST_F(TrnIsolinesTest, LabelsAndHachuresSitWhereModifiersCrossContours)
{
    // Heights rise with Y; a label line crosses the contours going north at
    // X = 30, a hachure line going south at X = 70.
    auto& Labels = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
    // The modifiers are added before Surface builds the model. The opposite directions of the two
    // lines check that a crossing is found either way.
    Labels.SetModelPoints(2, TModelPointDynArray{{30, 5}, {30, 95}});
    Labels.SetKind(tmkIsolineLabel);
    auto& Hachures = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
    Hachures.SetModelPoints(2, TModelPointDynArray{{70, 95}, {70, 5}});
    Hachures.SetKind(tmkBergstrich);
    Surface(5, 100, [](double, double Y) { return Y; });

    for (bool Bands : {false, true}) {
        SCOPED_TRACE(Bands);
        TDoubleDynArray Levels{25, 50, 75};
        TIsolineList Result;
        std::vector<TBergstrich> LabelList, HachureList;
        BuildIsolines(Trn, Levels, Result, Bands, {}, &LabelList, &HachureList, 0, -1);
        ASSERT_EQ(LabelList.size(), 3u);
        ASSERT_EQ(HachureList.size(), 3u);
        for (int caseIndex = 0; const auto* List : {&LabelList, &HachureList}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            // The entries may come in any order, so a copy is sorted by Y, and the original list
            // remains for the check of rotations. There the difference is reduced by whole turns,
            // so angles 2π apart count as equal.
            std::vector<TBergstrich> Sorted = *List;
            std::sort(Sorted.begin(), Sorted.end(),
                      [](const auto& A, const auto& B) { return A.Position().Y < B.Position().Y; });
            for (int p = 0; p < 3; ++p) {
                EXPECT_DOUBLE_EQ(Sorted[std::size_t(p)].Position().X, List == &LabelList ? 30 : 70);
                EXPECT_DOUBLE_EQ(Sorted[std::size_t(p)].Position().Y, 25 * (p + 1) + 0.5);
                // With bands the level array gains a lower limit at the front, which moves each
                // index up by one: level 25 is 0 for lines and 1 for bands.
                EXPECT_EQ(Sorted[std::size_t(p)].IsolineLevel(), p + (Bands ? 1 : 0));
            }
        }
        // The contours run west to east whichever way they were traced, so
        // every label turns the same way.
        for (const TBergstrich& B : LabelList)
            EXPECT_NEAR(
                std::remainder(B.Rotation() - LabelList.front().Rotation(), 2 * std::numbers::pi),
                0, 1e-12);
    }

    // Without the lists nothing is placed and nothing fails.
    TDoubleDynArray Levels{50};
    TIsolineList Result;
    std::vector<TBergstrich> Only;
    // The lists are independent: the hachure is still placed when the label list is null.
    BuildIsolines(Trn, Levels, Result, false, {}, nullptr, &Only, 0, -1);
    EXPECT_EQ(Only.size(), 1u);
}

TEST_F(TrnIsolinesTest, SmoothedContoursAndBandsAreWholeChains)
{
    Surface(11, 100, [](double X, double Y) { return 100 - std::hypot(X - 50, Y - 50); });
    const TIsolineCurve Curve{skCatmullRom, ecNull, 1, bePoint};
    TDoubleDynArray Levels{80};
    TIsolineList Lines;
    BuildIsolines(Trn, Levels, Lines, false, Curve, nullptr, nullptr, 0, -1);
    ASSERT_TRUE(Lines[0]);
    const TModelPointDynArray& Chain = Lines[0]->GetPartPoints(0);
    // The smoothed chain holds three points per piece plus one final point, so four pieces would
    // give 13. In a ring that final point is implied, and the same four pieces would give 12.
    EXPECT_EQ(Chain.size() % 3, 1u);
    EXPECT_EQ(Chain.front().X, Chain.back().X);
    EXPECT_EQ(Chain.front().Y, Chain.back().Y);

    const auto Band = BuildIsoband(Trn, 60, 80, Curve);
    ASSERT_TRUE(Band);
    for (const TModelPointDynArray& Ring : Band->GetAllPoints())
        EXPECT_EQ(Ring.size() % 3, 0u); // closed implicitly

    // Open contours: a spline that leaves out the ends is joined to the
    // border by straight segments, and one too short for its kind keeps the
    // traced points.
    Trn.Clear();
    Surface(2, 100, [](double, double Y) { return Y; });
    const TIsolineCurve Short{skCatmullRom, ecNull, 1, beNone};
    const auto Line = BuildIsoline(Trn, 50, Short, -1);
    ASSERT_TRUE(Line);
    // The 2 × 2 surface has two triangles, so the contour has a point on each side and one on the
    // diagonal. The curve leaves out the ends and cannot use so few points, so the three traced
    // ones remain.
    EXPECT_EQ(Line->GetPartPoints(0).size(), 3u);
    Trn.Clear();
    Surface(6, 100, [](double, double Y) { return Y; });
    const auto Open = BuildIsoband(Trn, 30, 70, {skBSpline, ecNull, 1, beNone});
    ASSERT_TRUE(Open);
    ASSERT_EQ(Open->PartNumber(), 1);
    // The straight pieces to the border and along it must use the same three-point layout, or the
    // count would not divide by three.
    EXPECT_EQ(Open->GetPartPoints(0).size() % 3, 0u);
}

TEST_F(TrnIsolinesTest, IsoslopesFollowTheSlopeAndLeaveHeightsAlone)
{
    // The heights X * X / 400 are mostly fractions, which integer storage would round and so
    // distort the slope.
    Trn.SetDataFormat(tfDouble);
    // Slope grows to the east: tan(slope) = X / 200.
    Surface(21, 100, [](double X, double) { return X * X / 400; });
    // Node heights and the Z mapping are recorded before the call, because slopes are contoured on
    // the same model and must not remain in place of the heights.
    std::vector<std::int32_t> Heights;
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        Heights.push_back(Trn.GetNodes().NodeAt(i)->FZ);
    const double OrgZ = Trn.GridHeader().ModelOrgZ;
    const double Scale = Trn.GridHeader().IMScaleZ;

    TDoubleDynArray Slopes{10, 20};
    TIsolineList Result;
    BuildIsoslopes(Trn, Slopes, Result, smDegrees, false, {});
    ASSERT_EQ(Result.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(Result[i]);
        // The slope is the derivative X / 200, so 10 degrees belongs at X = 35.3 and 20 degrees at
        // X = 72.8. The tolerance of 2.5 is half the grid step of 5, since slopes are known only
        // from the triangles.
        const double X = 200 * std::tan(Slopes[i] * std::numbers::pi / 180);
        for (const TModelPointDynArray& Part : Result[i]->GetAllPoints())
            for (const TModelPoint& P : Part)
                EXPECT_NEAR(P.X, X, 2.5) << Slopes[i];
    }
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        EXPECT_EQ(Trn.GetNodes().NodeAt(i)->FZ, Heights[std::size_t(i)]);
    EXPECT_EQ(Trn.GridHeader().ModelOrgZ, OrgZ);
    EXPECT_EQ(Trn.GridHeader().IMScaleZ, Scale);
}

TEST_F(TrnIsolinesTest, AnInconsistentModelRaisesAndRestoresTags)
{
    Surface(5, 100, [](double, double Y) { return Y; });
    SetTags(7);
    const std::vector<std::int32_t> Before = Tags();
    // A neighbour link that is not returned, across an edge that climbs.
    TTrnTriangle* T = nullptr;
    int Edge = -1;
    for (int i = 0; i < Trn.TriangleCount() && Edge < 0; ++i)
        for (int e = 0; e < 3; ++e) {
            const TTrnTriangle* Candidate = Trn.TriangleAt(i);
            // Neighbour e lies across the edge between the other two corners. Unequal FY at its
            // ends matters, because a contour crosses such an edge but not a level one; each row
            // of the grid contains at least one of the levels used below.
            if (Candidate->T[e] && Candidate->P[(e + 1) % 3]->FY != Candidate->P[(e + 2) % 3]->FY) {
                T = Trn.TriangleAt(i);
                Edge = e;
                break;
            }
        }
    ASSERT_TRUE(T);
    TTrnTriangle* Saved = T->T[Edge];
    // The link moves to a triangle other than the true neighbour. The loop then goes on, wrapping
    // at the end of the set, until it finds one that is neither T itself nor linked back to T.
    T->T[Edge] = T->T[Edge] == Trn.TriangleAt(0) ? Trn.TriangleAt(1) : Trn.TriangleAt(0);
    while (T->T[Edge] == T || T->T[Edge]->NeighbourIndex(T) >= 0)
        T->T[Edge] = Trn.TriangleAt((T->T[Edge]->Index() + 1) % Trn.TriangleCount());

    for (bool Bands : {false, true}) {
        SCOPED_TRACE(Bands);
        TDoubleDynArray Levels{10, 30, 50, 70, 90};
        TIsolineList Result;
        EXPECT_THROW(BuildIsolines(Trn, Levels, Result, Bands, {}, nullptr, nullptr, 0, -1),
                     ETrnInternalError);
        // After the throw the caller must find no half-filled list, the old tags, and a progress
        // level of 0, which shows that the operations opened by the call were closed.
        EXPECT_TRUE(Result.empty());
        EXPECT_EQ(Tags(), Before);
        EXPECT_EQ(ProgressService().Level(), 0);
    }
    // The true link is put back, so the model is consistent again before the fixture is destroyed.
    T->T[Edge] = Saved;
}

} // namespace ovl::test
