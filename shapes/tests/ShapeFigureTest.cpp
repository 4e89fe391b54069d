/*
 * Exercises what shape figures of different kinds offer in common: totals and parts, distances,
 * snapping, equality, hulls, cutting, the polygon test and assignment. Points, multipoints and
 * linestrings are built in place, while multiparts mostly come from ThreeParts(), whose numbers
 * the expected values are worked out from. Tables hold base class pointers, so one loop runs the
 * same calls on several classes. Most figures have no owner; the assignment test gives its target
 * one in order to count undo steps.
 */
#include "shapes/figures/ShapeFigure.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ovl::test {
namespace {

TEST(ShapeFigure, KindTestsAndCaption)
{
    TShapePointM Point(nullptr);
    TShapeLinestring_Z Line(nullptr);
    // The kind tests accept null and answer false, so callers need no check of their own.
    EXPECT_FALSE(IsPolygon(nullptr));
    EXPECT_FALSE(IsPoint(nullptr));
    EXPECT_TRUE(IsPoint(&Point));
    EXPECT_TRUE(IsLinestring(&Line));
    // A linestring is no multipoint to this test, although TShapeMultipoint::CreateNew can build
    // one further below.
    EXPECT_FALSE(IsMultipoint(&Line));
    // Captions are Russian and name the kind first, then the dimension.
    EXPECT_EQ(Point.Caption(), "Точка с мерой");
    EXPECT_EQ(Line.Caption(), "Ломаная трёхмерная");
    EXPECT_TRUE(Point.HasM());
    EXPECT_FALSE(Point.HasZ());
}

TEST(ShapeFigure, TotalsOfPointsAndMultipoints)
{
    auto Point = TShapePointMZ::CreateNewMZ({1, 2}, 3, 4);
    TShapeMultipoint_Z Multi(nullptr);
    Multi.SetAllPointsZ({{0, 0}, {2, 0}, {4, 6}}, {1, 2, 3});
    // MPoints and ZPoints count only values the class carries: the three points of Multi have
    // heights, so it reports 3 for Z and 0 for M.
    struct TCase {
        TShapeFigure* Figure;
        int Points, Parts, MPoints, ZPoints;
    } const Cases[] = {{Point.get(), 1, 1, 1, 1}, {&Multi, 3, 1, 0, 3}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Points << " " << c.Parts << " " << c.MPoints);
        EXPECT_EQ(c.Figure->TotalPointNumber(), c.Points);
        EXPECT_EQ(c.Figure->TotalPartNumber(), c.Parts);
        EXPECT_EQ(c.Figure->TotalMPointNumber(), c.MPoints);
        EXPECT_EQ(c.Figure->TotalZPointNumber(), c.ZPoints);
    }
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    Multi.GetTotalPoints(Points, &Ms, &Zs);
    EXPECT_EQ(Points.size(), 3u);
    // Unlike the total, which is 0, the array is filled with a zero for each point, so Ms and Zs
    // can be read with the same index as Points.
    EXPECT_EQ(Ms, (TDoubleDynArray{0, 0, 0}));
    EXPECT_EQ(Zs, (TDoubleDynArray{1, 2, 3}));
    // The mean of the points: (0 + 2 + 4) / 3 = 2 and (0 + 0 + 6) / 3 = 2.
    const TModelPoint C = Multi.Centroid();
    EXPECT_EQ(C.X, 2);
    EXPECT_EQ(C.Y, 2);
}

// A single point is doubled, contours are closed; values run parallel.
TEST(ShapeFigure, TotalParts)
{
    auto Point = TShapePoint_Z::CreateNewZ({1, 2}, 5);
    TShapeMultipointM One(nullptr);
    // A new multipoint already has one point, so its measure can be set without adding any.
    One.SetPointM(0, 7);
    TShapeMultipoint Empty(nullptr);
    // Needed because a new multipoint is not empty.
    Empty.Clear();
    TShapeLinestring Line(nullptr);
    Line.SetAllPoints(TModelPointDynArray{{0, 0}, {1, 0}, {1, 1}});
    // Count is the size of the single part. A lone point gives 2, or 3 as a contour; the open line
    // grows from 3 to 4 when closed. An empty multipoint gives 0, but 1 as a contour.
    struct TCase {
        const char* Name;
        TShapeFigure* Figure;
        bool Polygon;
        std::size_t Count;
        double FirstM, FirstZ;
    } const Cases[] = {
        {"point", Point.get(), false, 2, 0, 5}, {"point as contour", Point.get(), true, 3, 0, 5},
        {"one point", &One, false, 2, 7, 0},    {"one point as contour", &One, true, 3, 7, 0},
        {"empty", &Empty, false, 0, 0, 0},      {"empty as contour", &Empty, true, 1, 0, 0},
        {"line", &Line, false, 3, 0, 0},        {"line as contour", &Line, true, 4, 0, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TModelPointDynMatrix Parts;
        TDoubleDynMatrix Ms, Zs;
        c.Figure->GetTotalParts(c.Polygon, Parts, &Ms, &Zs);
        // Even an empty figure yields one part, and the indexing with 0 below depends on that.
        ASSERT_EQ(Parts.size(), 1u);
        ASSERT_EQ(Parts[0].size(), c.Count);
        ASSERT_EQ(Ms[0].size(), c.Count);
        ASSERT_EQ(Zs[0].size(), c.Count);
        if (c.Count > 0) {
            // The closing check applies to contours only. With a single point, front and back are
            // the same element and it holds trivially.
            EXPECT_TRUE(!c.Polygon || SameModelPoint(Parts[0].back(), Parts[0].front()));
            // The last value is the one of the repeated point, so it must equal the first; for the
            // line all values are 0.
            EXPECT_EQ(Ms[0].back(), c.FirstM);
            EXPECT_EQ(Zs[0].back(), c.FirstZ);
        }
    }
}

// A line whose last point is its first already is a closed contour as it
// stands.
TEST(ShapeFigure, ClosedLinesAsContoursAreNotClosedAgain)
{
    const TModelPointDynArray Ring{{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    TShapeLinestring_Z Line(nullptr);
    // The class carries no measures, so an empty array is passed for them.
    Line.SetAllPointsMZ(Ring, {}, {1, 2, 3, 1});
    TShapePolyline_Z Polyline(nullptr);
    Polyline.SetAllPointsMZ(TModelPointDynMatrix{Ring, {{5, 5}, {6, 5}}}, {},
                            TDoubleDynMatrix{{1, 2, 3, 1}, {4, 5}});
    // The casts give the list one element type; without them the two pointer types would not
    // deduce.
    for (int caseIndex = 0; TShapeFigure * Figure : {static_cast<TShapeFigure*>(&Line),
                                                     static_cast<TShapeFigure*>(&Polyline)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TModelPointDynMatrix Parts;
        TDoubleDynMatrix Zs;
        // Measures are not wanted here, and null says so.
        Figure->GetTotalParts(true, Parts, nullptr, &Zs);
        ASSERT_FALSE(Parts.empty());
        // Still four points, where closing again would have made five.
        EXPECT_EQ(XY(Parts[0]), XY(Ring));
        EXPECT_EQ(Zs[0], (TDoubleDynArray{1, 2, 3, 1}));
        if (Parts.size() > 1) {
            // The open second part is closed by repeating (5, 5), and its height 4 is repeated
            // with it.
            EXPECT_EQ(XY(Parts[1]), XY(TModelPointDynArray{{5, 5}, {6, 5}, {5, 5}}));
            EXPECT_EQ(Zs[1], (TDoubleDynArray{4, 5, 4}));
        }
    }
}

TEST(ShapeFigure, DistancesSnapAndEquality)
{
    auto Point = TShapePoint_Z::CreateNewZ({3, 4}, 9);
    TShapeMultipointMZ Multi(nullptr);
    Multi.SetAllPointsMZ({{0, 0}, {10, 0}}, {1, 2}, {3, 4});

    EXPECT_EQ(Point->DistanceTo({0, 0}, 0), 5);
    EXPECT_EQ(Multi.DistanceTo({9, 0}, 0), 1);
    // The nearer of the two points decides: (0, 0) is 5 away, (10, 0) about 8.06.
    EXPECT_EQ(Point->DistanceTo(&Multi), 5);
    EXPECT_EQ(Multi.DistanceTo(Point.get()), 5);
    EXPECT_EQ(Point->DistanceTo(nullptr), UndefinedValue);

    // A height-only point hands its height over and no measure.
    double M = -1, Z = -1;
    bool Snapped = false;
    // The distance is exactly 1, equal to the limit, and still snaps.
    TModelPoint P = Point->SnapPoint({3, 5}, 1, &M, &Z, &Snapped);
    EXPECT_TRUE(Snapped);
    EXPECT_EQ(P.Y, 4);
    EXPECT_EQ(Z, 9);
    EXPECT_EQ(M, -1);
    // At distance 2 nothing is in reach, and the point comes back as it was given.
    P = Point->SnapPoint({3, 6}, 1, &M, &Z, &Snapped);
    EXPECT_FALSE(Snapped);
    EXPECT_EQ(P.Y, 6);
    // The flag is optional. Measure and height are those of the point found, (10, 0).
    P = Multi.SnapPoint({9.5, 0}, 1, &M, &Z, nullptr);
    EXPECT_EQ(P.X, 10);
    EXPECT_EQ(M, 2);
    EXPECT_EQ(Z, 4);

    TShapeMultipoint Same(nullptr);
    // The same points in reverse order and without measures or heights: neither order nor
    // dimension counts for equality.
    Same.SetAllPoints(TModelPointDynArray{{10, 0}, {0, 0}});
    EXPECT_TRUE(Multi.IsEqualTo(&Same, -1));
    Same.SetPoint(0, {10, 1e-9});
    // A negative precision asks for exact coordinates, so a shift of 1e-9 is already a difference;
    // the next line allows it with 1e-6.
    EXPECT_FALSE(Multi.IsEqualTo(&Same, -1));
    EXPECT_TRUE(Multi.IsEqualTo(&Same, 1e-6));
    // A point is another kind of shape, and no precision makes up for that.
    EXPECT_FALSE(Multi.IsEqualTo(Point.get(), 100));
    EXPECT_FALSE(Multi.IsEqualTo(nullptr, 100));
}

// Two parts of 3 and 2 points and an empty one, measures m = 1 .. 5 and
// heights 10 m where the class carries them.
template <class T> std::unique_ptr<T> ThreeParts()
{
    // The template is needed because each class takes only the values it carries: where HasM() or
    // HasZ() is false an empty matrix is passed.
    auto f = std::make_unique<T>(nullptr);
    f->SetAllPointsMZ(TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 3}}, {{10, 10}, {12, 10}}, {}},
                      f->HasM() ? TDoubleDynMatrix{{1, 2, 3}, {4, 5}, {}} : TDoubleDynMatrix{},
                      f->HasZ() ? TDoubleDynMatrix{{10, 20, 30}, {40, 50}, {}}
                                : TDoubleDynMatrix{});
    return f;
}

TEST(ShapeFigure, TotalsOfMultiparts)
{
    struct TCase {
        std::unique_ptr<TShapeMultipart> Figure;
        int MPoints, ZPoints;
    } Cases[] = {
        {ThreeParts<TShapePolyline>(), 0, 0},
        {ThreeParts<TShapePolygonMZ>(), 5, 5},
        {ThreeParts<TShapePolylineM>(), 5, 0},
        {ThreeParts<TShapePolygon_Z>(), 0, 5},
    };
    for (TCase& c : Cases) {
        TShapeMultipart& f = *c.Figure;
        SCOPED_TRACE(f.Caption());
        EXPECT_EQ(f.TotalPointNumber(), 5);
        // The empty third part is counted, although it adds no points.
        EXPECT_EQ(f.TotalPartNumber(), 3);
        EXPECT_EQ(f.TotalMPointNumber(), c.MPoints);
        EXPECT_EQ(f.TotalZPointNumber(), c.ZPoints);
        TModelPointDynArray Points;
        TDoubleDynArray Ms, Zs;
        f.GetTotalPoints(Points, &Ms, &Zs);
        EXPECT_EQ(XY(Points),
                  XY(TModelPointDynArray({{0, 0}, {4, 0}, {4, 3}, {10, 10}, {12, 10}})));
        EXPECT_EQ(Ms, c.MPoints ? TDoubleDynArray({1, 2, 3, 4, 5}) : TDoubleDynArray(5, 0.0));
        EXPECT_EQ(Zs, c.ZPoints ? TDoubleDynArray({10, 20, 30, 40, 50}) : TDoubleDynArray(5, 0.0));
        // The mean of the vertices, not the centre of an area.
        EXPECT_EQ(XY(f.Centroid()), TXY(6, 4.6));

        f.Clear();
        EXPECT_EQ(f.TotalPointNumber(), 0);
        EXPECT_EQ(f.TotalPartNumber(), 0);
        // The arrays still hold the five points from before, so this also shows that they are
        // replaced and not appended to.
        f.GetTotalPoints(Points, &Ms, &Zs);
        EXPECT_TRUE(Points.empty() && Ms.empty() && Zs.empty());
        // With no points there is no mean, and the undefined point is returned.
        EXPECT_EQ(XY(f.Centroid()), XY(UndefinedModelPoint));
    }
}

// A polyline's parts are closed for contours (an empty one stays empty); a
// polygon's are taken as they are. Values follow their points.
TEST(ShapeFigure, TotalPartsOfMultiparts)
{
    auto Line = ThreeParts<TShapePolylineMZ>();
    auto Polygon = ThreeParts<TShapePolygon_Z>();
    // Counts lists the points of each part. Closing turns 3, 2, 0 into 4, 3, 0 for the polyline;
    // the polygon keeps 3, 2, 0, since its closing edge is implied.
    struct TCase {
        const char* Name;
        TShapeFigure* Figure;
        bool Contours;
        std::vector<std::size_t> Counts;
        TDoubleDynArray FirstMs, FirstZs;
    } const Cases[] = {
        {"polyline", Line.get(), false, {3, 2, 0}, {1, 2, 3}, {10, 20, 30}},
        {"polyline as contours", Line.get(), true, {4, 3, 0}, {1, 2, 3, 1}, {10, 20, 30, 10}},
        {"polygon", Polygon.get(), false, {3, 2, 0}, {0, 0, 0}, {10, 20, 30}},
        {"polygon as contours", Polygon.get(), true, {3, 2, 0}, {0, 0, 0}, {10, 20, 30}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TModelPointDynMatrix Parts;
        TDoubleDynMatrix Ms, Zs;
        c.Figure->GetTotalParts(c.Contours, Parts, &Ms, &Zs);
        ASSERT_EQ(Parts.size(), c.Counts.size());
        for (std::size_t i = 0; i < Parts.size(); ++i) {
            EXPECT_EQ(Parts[i].size(), c.Counts[i]) << i;
            EXPECT_EQ(Ms[i].size(), c.Counts[i]) << i;
            // Holds for Polygon too, which has no measures: zeros fill their place.
            EXPECT_EQ(Zs[i].size(), c.Counts[i]) << i;
        }
        EXPECT_EQ(Ms[0], c.FirstMs);
        EXPECT_EQ(Zs[0], c.FirstZs);
        // The two points of the second part become three, ending on (10, 10) again.
        if (c.Contours && IsPolyline(c.Figure)) {
            EXPECT_EQ(XY(Parts[1].back()), XY(Parts[1].front()));
        }
    }
}

TEST(ShapeFigure, DistancesOfMultiparts)
{
    // The triangle (0,0) (4,0) (4,3) with its closing edge to the origin.
    auto Line = ThreeParts<TShapePolyline>();
    auto Polygon = ThreeParts<TShapePolygon>();
    // From (0.8, 2.6) the closing edge is |3 * 0.8 - 4 * 2.6| / 5 = 1.6 away. The polyline lacks
    // that edge, so its nearest is the bottom one at 2.6. The -7 passed to DistanceTo comes back
    // for a point inside a polygon, which tells it from a real distance.
    struct TCase {
        const char* Name;
        TShapeFigure* Figure;
        TModelPoint P;
        double Expected;
    } const Cases[] = {
        {"polyline edge", Line.get(), {2, -1}, 1},
        {"polyline end", Line.get(), {4, 5}, 2},
        {"polyline has no closing edge", Line.get(), {0.8, 2.6}, 2.6},
        {"polygon closing edge", Polygon.get(), {0.8, 2.6}, 1.6},
        {"polygon inside", Polygon.get(), {3, 1}, -7},
        {"second part", Polygon.get(), {11, 11}, 1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(c.Figure->DistanceTo(c.P, -7), c.Expected, 1e-12);
    }

    auto Point = TShapePoint::CreateNew({2, -2});
    auto Multi = TShapeMultipoint::CreateNew({{4, 5}, {20, 20}});
    auto Far = TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynArray{{6, 1}, {6, 2}});
    auto Within =
        TShapeMultipart::CreateNew<TShapePolyline>(TModelPointDynArray{{3, 0.5}, {3.5, 0.5}});
    // Both orders of a pair are listed because the two classes answer for themselves. The point
    // (2, -2) is 2 below the bottom edge, and (4, 5) is 2 above the vertex (4, 3).
    struct TPair {
        const char* Name;
        TShapeFigure *A, *B;
        double Expected;
    } const Pairs[] = {
        {"multipart to point", Polygon.get(), Point.get(), 2},
        {"point to multipart", Point.get(), Polygon.get(), 2},
        {"multipart to multipoint", Line.get(), Multi.get(), 2},
        {"multipoint to multipart", Multi.get(), Line.get(), 2},
        // Only Far's vertices reach the triangle's side at distance 2; the
        // triangle's nearest vertex (4, 0) is farther from Far.
        {"multipart to multipart", Polygon.get(), Far.get(), 2},
        {"the other way", Far.get(), Polygon.get(), 2},
        {"inside counts as 0", Within.get(), Polygon.get(), 0},
        {"nothing", Polygon.get(), nullptr, UndefinedValue},
    };
    for (const TPair& c : Pairs) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(c.A->DistanceTo(c.B), c.Expected, 1e-12);
    }
    TShapePolygon Empty(nullptr);
    Empty.Clear();
    // With no points there is nothing to measure to, so the result is undefined and not 0, which
    // would mean contact.
    EXPECT_EQ(Empty.DistanceTo({0, 0}, 0), UndefinedValue);
    EXPECT_EQ(Empty.DistanceTo(Point.get()), UndefinedValue);
}

// Measures and heights are interpolated along the snapped edge; a polygon
// snaps to its closing edge too.
TEST(ShapeFigure, SnapPointOfMultiparts)
{
    auto Polygon = ThreeParts<TShapePolygonMZ>();
    auto Line = ThreeParts<TShapePolylineMZ>();
    auto Heights = ThreeParts<TShapePolyline_Z>();
    // Values follow the position on the edge. (1, 0) is a quarter of the way from (0, 0) to (4,
    // 0), so the measure is 1 + 0.25 = 1.25 and the height 12.5. On the closing edge (2.4, 1.8) is
    // 0.4 of the way from (4, 3) back to (0, 0), so the measure goes from 3 towards 1 and gives
    // 2.2. A result of -1 means the output was not written.
    struct TCase {
        const char* Name;
        TShapeFigure* Figure;
        TModelPoint P;
        double MaxDistance;
        bool Snapped;
        TModelPoint Expected;
        double M, Z;
    } const Cases[] = {
        {"edge", Polygon.get(), {1, -0.5}, 1, true, {1, 0}, 1.25, 12.5},
        {"vertex", Polygon.get(), {4.2, 3.1}, 1, true, {4, 3}, 3, 30},
        {"closing edge", Polygon.get(), {2.52, 1.64}, 0.5, true, {2.4, 1.8}, 2.2, 22},
        {"second part", Polygon.get(), {11.5, 10.1}, 1, true, {11.5, 10}, 4.75, 47.5},
        {"out of reach", Polygon.get(), {1, 2}, 0.5, false, {1, 2}, -1, -1},
        {"open line has no closing edge",
         Line.get(),
         {2.52, 1.64},
         0.5,
         false,
         {2.52, 1.64},
         -1,
         -1},
        {"heights only", Heights.get(), {4.5, 1.5}, 1, true, {4, 1.5}, -1, 25},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        double M = -1, Z = -1;
        // Starts as the opposite of the expected answer, so the call has to write it in both
        // cases.
        bool Snapped = !c.Snapped;
        const TModelPoint P = c.Figure->SnapPoint(c.P, c.MaxDistance, &M, &Z, &Snapped);
        EXPECT_EQ(Snapped, c.Snapped);
        EXPECT_NEAR(P.X, c.Expected.X, 1e-12);
        EXPECT_NEAR(P.Y, c.Expected.Y, 1e-12);
        EXPECT_NEAR(M, c.M, 1e-12);
        EXPECT_NEAR(Z, c.Z, 1e-12);
    }
    // All three outputs may be left out.
    EXPECT_EQ(XY(Polygon->SnapPoint({1, -0.5}, 1, nullptr, nullptr, nullptr)), TXY(1, 0));
}

TEST(ShapeFigure, EqualityOfMultiparts)
{
    // The reference outline, from which the other figures differ in one respect each.
    const TModelPointDynArray Square{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(Square);
    auto Rotated = TShapeMultipart::CreateNew<TShapePolygonMZ>(
        TModelPointDynArray{{4, 4}, {4, 0}, {0, 0}, {0, 4}});
    // Every vertex of the inner square lies inside the outer one, but not
    // on its outline.
    auto Inner = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{1, 1}, {1, 3}, {3, 3}, {3, 1}});
    // A notch whose vertex lies inside the square.
    auto Notch = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, 1}});
    auto Split = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, 0}});
    auto Line = TShapeMultipart::CreateNew<TShapePolyline>(Square);
    auto Shifted = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0, 0}, {0, 4}, {4, 4}, {4, 1e-3}});
    // Precision is the distance a vertex may lie off the other outline, limit included: the notch
    // vertex (2, 1) is 1 from the bottom side, so 0.5 refuses it and 1 accepts it. All the
    // square's vertices are on the notch's outline too, so the difference shows only when the
    // notch's vertices are checked against the square.
    struct TCase {
        const char* Name;
        TShapeFigure* Other;
        double Precision;
        bool Equal;
    } const Cases[] = {
        {"another start and dimension", Rotated.get(), -1, true},
        {"a vertex on an edge", Split.get(), 0, true},
        {"inside is not equal", Inner.get(), 0, false},
        {"a vertex inside is not on the outline", Notch.get(), 0.5, false},
        {"a notch within precision", Notch.get(), 1, true},
        {"polyline is another kind", Line.get(), 1, false},
        {"shifted vertex", Shifted.get(), 1e-4, false},
        {"shifted within precision", Shifted.get(), 1e-2, true},
        {"nothing", nullptr, 1, false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Polygon->IsEqualTo(c.Other, c.Precision), c.Equal);
        if (c.Other) {
            // Equality must not depend on which figure is asked; with null there is nobody to ask.
            EXPECT_EQ(c.Other->IsEqualTo(Polygon.get(), c.Precision), c.Equal);
        }
    }
}

TEST(ShapeFigure, HullsOfShapes)
{
    auto Line = ThreeParts<TShapePolylineM>();
    auto Hull = Line->ConvexHull();
    // The hull is a plain polygon even though the source line carries measures.
    EXPECT_EQ(Hull->GetShapeType(), 5);
    EXPECT_EQ(XY(Hull->GetAllPoints()),
              XY(TModelPointDynMatrix{{{0, 0}, {10, 10}, {12, 10}, {4, 0}}}));
    // The star hull keeps all five vertices, including the one the convex hull drops.
    EXPECT_EQ(Line->StarHull()->PointNumber(), 5);

    auto Point = TShapePoint::CreateNew({1, 2});
    EXPECT_EQ(XY(Point->ConvexHull()->GetAllPoints()),
              XY(TModelPointDynMatrix{{{1, 2}, {1, 2}, {1, 2}}}));
    auto Multi = TShapeMultipoint::CreateNew({{0, 0}, {2, 2}, {2, 0}});
    EXPECT_EQ(Multi->ConvexHull()->PointNumber(), 3);

    Line->Clear();
    // A cleared figure has no points to build a hull from, and that is an error, not an empty
    // polygon.
    EXPECT_NE(ErrorOf([&] { Line->ConvexHull(); }), "");
    EXPECT_NE(ErrorOf([&] { Line->StarHull(); }), "");
}

// A point kept by the rectangle is the point itself with Copy false,
// whatever Copy asked for.
TEST(ShapeFigure, CutByRectOfAPoint)
{
    auto Point = TShapePoint::CreateNew({1, 1});
    for (const bool Asked : {false, true}) {
        SCOPED_TRACE(Asked);
        // Copy is both input and output, so it is set anew before each call.
        bool Copy = Asked;
        // The same pointer comes back and no figure is created, so Point still owns the result.
        EXPECT_EQ(CutByRect(Point.get(), {0, 2, 2, 0}, Copy, true), Point.get());
        EXPECT_FALSE(Copy);
        Copy = Asked;
        // Here the point lies on the left border, X = 1, and a point on it is not kept: the result
        // is null.
        EXPECT_EQ(CutByRect(Point.get(), {1, 2, 2, 0}, Copy, true), nullptr);
        EXPECT_FALSE(Copy);
    }
}

// The shapes hand their geometry to the collector that the figure's
// polygon test reads.
TEST(ShapeFigure, CollectedGeometryLiesInsideAPolygon)
{
    const TModelPointDynArray Square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    // Crossing and Scattered each have (1, 1) inside the square and (3, 1) outside, so one point
    // outside is enough for the answer to be false.
    auto Point = TShapePoint::CreateNew({1, 1});
    auto Outside = TShapePoint::CreateNew({3, 1});
    auto Line = TShapeMultipoint::CreateNew<TShapeLinestring>({{0.5, 0.5}, {1.5, 1.5}});
    auto Crossing = TShapeMultipoint::CreateNew<TShapeLinestring>({{1, 1}, {3, 1}});
    auto Scattered = TShapeMultipoint::CreateNew({{1, 1}, {3, 1}});
    EXPECT_TRUE(Point->IsInsidePolygon(Square, false));
    EXPECT_FALSE(Outside->IsInsidePolygon(Square, false));
    EXPECT_TRUE(Line->IsInsidePolygon(Square, false));
    EXPECT_FALSE(Crossing->IsInsidePolygon(Square, false));
    EXPECT_FALSE(Scattered->IsInsidePolygon(Square, false));
}

TEST(ShapeFigure, AssignCopiesShapesThroughTheCompactStream)
{
    // Declared before the target so that the undo manager outlives the figure recording in it.
    TShapeOwner Owner;
    TShapeMultipointM Target(&Owner);
    TShapeMultipointM Source(nullptr);
    Source.SetAllPointsM({{1, 1}, {2, 2}}, {3, 4});
    Target.Assign(&Source);
    EXPECT_EQ(CompactBytes(Target), CompactBytes(Source));
    // The whole assignment is a single undo step, however many points it brings.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    // Undo brings back the one point that a new multipoint starts with.
    EXPECT_EQ(Target.PointNumber(), 1);

    // Another code is converted first: measures the source lacks are 0.
    TShapeMultipoint Other(nullptr);
    Other.SetAllPoints(TModelPointDynArray{{5, 6}, {7, 8}});
    Target.Assign(&Other);
    EXPECT_EQ(XY(Target.GetAllPoints()), (std::vector<TXY>{{5, 6}, {7, 8}}));
    EXPECT_EQ(Target.GetAllMs(), (TDoubleDynArray{0, 0}));
    Target.Assign(nullptr);
    // Assigning null changes nothing: the two points from the previous assignment remain.
    EXPECT_EQ(Target.PointNumber(), 2);
}

} // namespace
} // namespace ovl::test
