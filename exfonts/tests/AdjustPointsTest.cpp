/*
 * Checks how figures expose, move and lose their editable points. Small builders make a figure
 * through NewFigure and set its geometry; the tests then call GetAdjustPoint, MoveAdjustPointTo,
 * DeletePoint or DeleteBadPoints and compare what the figure reports afterwards. Most tests run
 * over a table of named cases, and SCOPED_TRACE tells which row failed. Coordinates are compared
 * exactly, so the inputs are chosen to give results a float can hold.
 */
#include "exfonts/figures/AdjustPoints.h"

#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace ovl::test::adjust_points_test {
namespace {

/// A point with its role, for comparing in one go.
using RolePoint = std::tuple<float, float, TAPKind>;

std::vector<RolePoint> AdjustPoints(const TExFontFigure& figure)
{
    std::vector<RolePoint> result;
    for (int i = 0; i < AdjustPointNumber(figure); ++i) {
        // Reset on each round, so that a role left over from the previous point cannot pass for
        // the answer of the current one.
        TAPKind kind = akRib;
        const TSinglePoint p = GetAdjustPoint(figure, i, kind);
        result.emplace_back(p.x, p.y, kind);
    }
    return result;
}

std::unique_ptr<TExFontFigure> Positioned(TFigureKind kind, TSinglePoint pos)
{
    auto figure = NewFigure(kind);
    // The cast to a reference throws std::bad_cast when the factory's class has no single
    // position, so a wrong kind in a table stops the test and does not pass silently.
    dynamic_cast<TPointFigure&>(*figure).SetPos(pos);
    return figure;
}

// Stores the two corners in the order given, without sorting them. Tests rely on this to build
// rectangles whose first corner is the upper right one.
std::unique_ptr<TExFontFigure> Corners(TFigureKind kind, TSinglePoint p0, TSinglePoint p1)
{
    auto figure = NewFigure(kind);
    auto& line = dynamic_cast<TLineFigure&>(*figure);
    line.SetPos(0, p0);
    line.SetPos(1, p1);
    return figure;
}

// Takes the points by value and moves them in, so a table row can pass its own list and still keep
// it for later.
std::unique_ptr<TExFontFigure> Chain(TFigureKind kind, TSinglePointDynArray points)
{
    auto figure = NewFigure(kind);
    dynamic_cast<TPolyLineFigure&>(*figure).SetPoints(std::move(points));
    return figure;
}

std::unique_ptr<TExFontFigure> Circle(TFigureKind kind, TSinglePoint pos, float radius)
{
    auto figure = NewFigure(kind);
    auto& circle = dynamic_cast<TCircleFigure&>(*figure);
    circle.SetPos(pos);
    circle.SetRadius(radius);
    return figure;
}

// Builds on Circle, then sets the end points of the sweep. Nothing here checks that a1 and a2 lie
// at the given radius; the caller chooses them so.
std::unique_ptr<TExFontFigure> Arc(TFigureKind kind, TSinglePoint pos, float radius,
                                   TSinglePoint a1, TSinglePoint a2)
{
    auto figure = Circle(kind, pos, radius);
    auto& arc = dynamic_cast<TArcFigure&>(*figure);
    arc.SetAngle1(a1);
    arc.SetAngle2(a2);
    return figure;
}

// Reads a chain back as plain pairs, which compare and print without help from TSinglePoint. It
// throws for a figure that is not a TPolyLineFigure.
std::vector<std::pair<float, float>> Points(const TExFontFigure& figure)
{
    std::vector<std::pair<float, float>> result;
    for (const TSinglePoint& p : dynamic_cast<const TPolyLineFigure&>(figure).Points())
        result.emplace_back(p.x, p.y);
    return result;
}

// Fixes the number, order and role of the points. Rectangles run round from the stored first
// corner, even when that is the upper right one. In a Bezier chain the indexes divisible by three
// are vertices and the rest ribs, also in an unfinished last segment. The centre of an arc or
// chord is a rib, that of a pie a vertex. An unknown kind has no points.
TEST(AdjustPoints, EveryKindGivesItsPointsWithTheirRoles)
{
    const TSinglePoint p{1, 2};
    const struct {
        const char* Name;
        std::unique_ptr<TExFontFigure> Figure;
        std::vector<RolePoint> Expected;
    } cases[] = {
        {"point", Positioned(fkPoint, p), {{1, 2, akVertex}}},
        {"char", Positioned(fkChar, p), {{1, 2, akVertex}}},
        {"bitmap", Positioned(fkBitmap, p), {{1, 2, akVertex}}},
        {"contact", Positioned(fkContact, p), {{1, 2, akVertex}}},
        {"line", Corners(fkLine, {1, 2}, {5, 7}), {{1, 2, akVertex}, {5, 7, akVertex}}},
        {"rectangle",
         Corners(fkRectangle, {1, 2}, {5, 7}),
         {{1, 2, akVertex}, {5, 2, akVertex}, {5, 7, akVertex}, {1, 7, akVertex}}},
        {"text rectangle",
         Corners(fkTextInRect, {5, 7}, {1, 2}),
         {{5, 7, akVertex}, {1, 7, akVertex}, {1, 2, akVertex}, {5, 2, akVertex}}},
        {"polygon",
         Chain(fkPolygon, {{0, 0}, {1, 0}, {1, 1}}),
         {{0, 0, akVertex}, {1, 0, akVertex}, {1, 1, akVertex}}},
        {"bezier",
         Chain(fkFillBezier, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}}),
         {{0, 0, akVertex}, {1, 1, akRib}, {2, 1, akRib}, {3, 0, akVertex}, {4, 1, akRib}}},
        // Points 1 to 4 at 0, 90, 180 and 270 degrees, y upwards.
        {"circle",
         Circle(fkFillCircle, p, 3),
         {{1, 2, akVertex},
          {4, 2, akVertex},
          {1, 5, akVertex},
          {-2, 2, akVertex},
          {1, -1, akVertex}}},
        {"arc",
         Arc(fkArc, p, 3, {4, 2}, {1, 5}),
         {{1, 2, akRib}, {4, 2, akVertex}, {1, 5, akVertex}}},
        {"chord",
         Arc(fkChord, p, 3, {4, 2}, {1, 5}),
         {{1, 2, akRib}, {4, 2, akVertex}, {1, 5, akVertex}}},
        {"pie",
         Arc(fkPie, p, 3, {4, 2}, {1, 5}),
         {{1, 2, akVertex}, {4, 2, akVertex}, {1, 5, akVertex}}},
        {"unknown kind", NewFigure(static_cast<TFigureKind>(20)), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AdjustPoints(*c.Figure), c.Expected) << c.Name;
    }
}

TEST(AdjustPoints, AnIndexOutOfRangeGivesTheOriginAndKeepsTheRole)
{
    const auto line = Corners(fkLine, {1, 2}, {5, 7});
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        // Starts as akRib because both ends of a line are vertices: had the call written a role,
        // the last check would notice.
        TAPKind kind = akRib;
        const TSinglePoint p = GetAdjustPoint(*line, index, kind);
        EXPECT_EQ(p.x, 0.0F);
        EXPECT_EQ(p.y, 0.0F);
        EXPECT_EQ(kind, akRib);
    }
    // Index 2 is one past the last point of a line, so the move must change nothing.
    MoveAdjustPointTo(*line, 2, {9, 9});
    EXPECT_EQ(AdjustPoints(*line), (std::vector<RolePoint>{{1, 2, akVertex}, {5, 7, akVertex}}));
}

TEST(AdjustPoints, MovingAPointPutsItWhereAsked)
{
    // After the move, the adjust point lies at the new place for every kind
    // whose points move freely.
    const struct {
        const char* Name;
        // A factory and not a finished figure: the table holds the recipe, and the loop builds a
        // fresh figure that it is free to alter.
        std::function<std::unique_ptr<TExFontFigure>()> Make;
        int Index;
    } cases[] = {
        {"point",
         [] {
             return Positioned(fkContact, {1, 2});
         },
         0},
        {"line end",
         [] {
             return Corners(fkLine, {1, 2}, {5, 7});
         },
         1},
        {"rectangle corner 0",
         [] {
             return Corners(fkRectangle, {1, 2}, {5, 7});
         },
         0},
        {"rectangle corner 1",
         [] {
             return Corners(fkFillRectangle, {1, 2}, {5, 7});
         },
         1},
        {"rectangle corner 2",
         [] {
             return Corners(fkTextInRect, {1, 2}, {5, 7});
         },
         2},
        {"rectangle corner 3",
         [] {
             return Corners(fkRectangle, {1, 2}, {5, 7});
         },
         3},
        {"polyline",
         [] {
             return Chain(fkPolyline, {{0, 0}, {1, 0}});
         },
         1},
        {"bezier rib",
         [] {
             return Chain(fkBezier, {{0, 0}, {1, 1}, {2, 1}, {3, 0}});
         },
         2},
        {"circle centre",
         [] {
             return Circle(fkCircle, {1, 2}, 3);
         },
         0},
        {"arc angle",
         [] {
             return Arc(fkPie, {0, 0}, 10, {10, 0}, {0, 10});
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto figure = c.Make();
        // The target lies outside the starting figures and, for rectangle corner 0, beyond the
        // opposite corner in y. The point must still be found under the same index, so a move may
        // not reorder the corners.
        MoveAdjustPointTo(*figure, c.Index, {-8, 9});
        // Needed only as an output argument; the role is not checked in this test.
        TAPKind kind = akVertex;
        const TSinglePoint p = GetAdjustPoint(*figure, c.Index, kind);
        EXPECT_EQ(p.x, -8.0F) << c.Name;
        EXPECT_EQ(p.y, 9.0F) << c.Name;
    }
}

TEST(AdjustPoints, RectangleCornersMoveTheirTwoCoordinates)
{
    auto rect = Corners(fkRectangle, {1, 2}, {5, 7});
    // Corner 1 is made of the second x and the first y. Moving it to (6, 3) therefore also lowers
    // or raises corner 0 to y = 3 and shifts corner 2 to x = 6, while corner 3 stays at (1, 7).
    MoveAdjustPointTo(*rect, 1, {6, 3});
    EXPECT_EQ(AdjustPoints(*rect),
              (std::vector<RolePoint>{
                  {1, 3, akVertex}, {6, 3, akVertex}, {6, 7, akVertex}, {1, 7, akVertex}}));
    // Corner 3 holds the other pair, the first x and the second y, so the values set by the
    // previous move must survive in corner 1.
    MoveAdjustPointTo(*rect, 3, {0, 8});
    EXPECT_EQ(AdjustPoints(*rect),
              (std::vector<RolePoint>{
                  {0, 3, akVertex}, {6, 3, akVertex}, {6, 8, akVertex}, {0, 8, akVertex}}));
}

// Points 1 and 3 set the radius from the horizontal distance to the centre, points 2 and 4 from
// the vertical one; the other coordinate is ignored, which the value 100 shows. From centre (1,
// 2), moving point 2 to y = -4 gives |-4 - 2| = 6, so the side it ends on does not matter.
TEST(AdjustPoints, CirclePointsSetTheRadius)
{
    const struct {
        int Index;
        TSinglePoint To;
        float Radius;
    } cases[] = {{1, {5, 100}, 4}, {3, {-3, 100}, 4}, {2, {100, -4}, 6}, {4, {100, 2.5F}, 0.5F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        auto circle = Circle(fkCircle, {1, 2}, 3);
        MoveAdjustPointTo(*circle, c.Index, c.To);
        const auto& moved = dynamic_cast<const TCircleFigure&>(*circle);
        EXPECT_EQ(moved.Radius(), c.Radius) << c.Index;
        // The centre has to stay where it was while the radius changes.
        EXPECT_EQ(moved.Pos().x, 1.0F) << c.Index;
    }
}

TEST(AdjustPoints, ArcAnglesMoveTogetherWithTheRadius)
{
    // Flattens an arc to seven numbers: centre, radius, then both angle points, so that one
    // comparison covers everything a move could disturb.
    const auto angles = [](const TExFontFigure& f) {
        const auto& arc = dynamic_cast<const TArcFigure&>(f);
        return std::vector<float>{arc.Pos().x,    arc.Pos().y,    arc.Radius(),  arc.Angle1().x,
                                  arc.Angle1().y, arc.Angle2().x, arc.Angle2().y};
    };
    auto arc = Arc(fkArc, {0, 0}, 10, {10, 0}, {0, 10});
    // The moved point doubles the radius from 10 to 20, and the other end follows along its own
    // ray from (0, 10) to (0, 20).
    MoveAdjustPointTo(*arc, 1, {20, 0});
    EXPECT_EQ(angles(*arc), (std::vector<float>{0, 0, 20, 20, 0, 0, 20}));

    // Point 2 scales Angle1 along its ray by 6 / 4 in whole numbers, halves
    // to even: the offset (3, -5) becomes (4.5, -7.5), taken to (4, -8).
    arc = Arc(fkChord, {1, 1}, 4, {4, -4}, {1, 5});
    // The moved point is 6 above the centre (1, 1), which makes the new radius 6. The rounded
    // offset (4, -8) plus the centre gives Angle1 = (5, -7).
    MoveAdjustPointTo(*arc, 2, {1, 7});
    EXPECT_EQ(angles(*arc), (std::vector<float>{1, 1, 6, 5, -7, 1, 7}));

    // An old radius of 1 or less leaves the other angle point alone.
    arc = Arc(fkArc, {0, 0}, 1, {1, 0}, {0, 1});
    // The offset (3, 4) gives a radius of 5, yet Angle2 stays at (0, 1) and so no longer lies on
    // the circle.
    MoveAdjustPointTo(*arc, 1, {3, 4});
    EXPECT_EQ(angles(*arc), (std::vector<float>{0, 0, 5, 3, 4, 0, 1}));

    // The centre drags both angle points along.
    arc = Arc(fkPie, {0, 0}, 10, {10, 0}, {0, 10});
    // Both angle points shift by (1, -2) and the radius remains 10, so the shape of the sweep is
    // unchanged.
    MoveAdjustPointTo(*arc, 0, {1, -2});
    EXPECT_EQ(angles(*arc), (std::vector<float>{1, -2, 10, 11, -2, 1, 8}));
}

// In a plain chain one point goes. In a Bezier three go, so that the rest still forms whole
// segments: the first vertex takes the two ribs after it, the last the two before it, and an inner
// one the rib on either side. An index outside the chain changes nothing.
TEST(AdjustPoints, DeletePointRemovesAPointOrABezierVertexWithItsRibs)
{
    using Pairs = std::vector<std::pair<float, float>>;
    // Two Bezier segments with vertices 0, 3 and 6. Since x equals the index, the expected lists
    // show directly which points were removed.
    const TSinglePointDynArray seven{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    const struct {
        const char* Name;
        TFigureKind Kind;
        TSinglePointDynArray Points;
        int Index;
        Pairs Expected;
    } cases[] = {
        {"polyline middle", fkPolyline, {{0, 0}, {1, 0}, {2, 0}}, 1, {{0, 0}, {2, 0}}},
        {"polygon last", fkPolygon, {{0, 0}, {1, 0}, {2, 0}}, 2, {{0, 0}, {1, 0}}},
        {"bezier first", fkBezier, seven, 0, {{3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"bezier last", fkFillBezier, seven, 6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"bezier vertex", fkBezier, seven, 3, {{0, 0}, {1, 0}, {5, 0}, {6, 0}}},
        {"index past the end", fkPolyline, {{0, 0}, {1, 0}}, 2, {{0, 0}, {1, 0}}},
        {"negative index", fkPolyline, {{0, 0}, {1, 0}}, -1, {{0, 0}, {1, 0}}},
        // A chain too short for a vertex and its ribs loses what it has
        // rather than reaching before its first point.
        {"short bezier", fkBezier, {{0, 0}, {1, 0}}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto figure = Chain(c.Kind, c.Points);
        DeletePoint(*figure, c.Index);
        EXPECT_EQ(Points(*figure), c.Expected) << c.Name;
    }
    auto line = Corners(fkLine, {1, 2}, {5, 7});
    // A line has no chain to shorten, so the call must leave both ends in place.
    DeletePoint(*line, 0);
    EXPECT_EQ(AdjustPointNumber(*line), 2);
}

// Repeated points and points on a straight run between their neighbours are removed, and the
// result tells whether anything was. A polygon closes itself, so a last point equal to the first
// is dropped, whereas a polyline keeps it. The 4.01 and 4.1 rows bracket the tolerance for sloped
// runs. Bezier chains are left alone even with duplicates, since removing a single point would
// shift the roles of those behind it.
TEST(AdjustPoints, DeleteBadPointsCleansPolylines)
{
    using Pairs = std::vector<std::pair<float, float>>;
    const struct {
        const char* Name;
        TFigureKind Kind;
        TSinglePointDynArray Points;
        Pairs Expected;
        bool Result;
    } cases[] = {
        {"duplicate and collinear",
         fkPolyline,
         {{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 5}},
         {{0, 0}, {10, 0}, {10, 5}},
         true},
        {"closing point",
         fkPolygon,
         {{0, 0}, {4, 0}, {4, 4}, {0, 0}},
         {{0, 0}, {4, 0}, {4, 4}},
         true},
        // A polyline may end where it began.
        {"closed polyline",
         fkPolyline,
         {{0, 0}, {4, 0}, {4, 4}, {0, 0}},
         {{0, 0}, {4, 0}, {4, 4}, {0, 0}},
         false},
        {"vertical run",
         fkPolyline,
         {{0, 0}, {0, 2}, {0, 7}, {3, 7}},
         {{0, 0}, {0, 7}, {3, 7}},
         true},
        {"sloped within the tolerance",
         fkPolyline,
         {{0, 0}, {2, 2}, {4, 4.01F}},
         {{0, 0}, {4, 4.01F}},
         true},
        {"sloped beyond the tolerance",
         fkPolyline,
         {{0, 0}, {2, 2}, {4, 4.1F}},
         {{0, 0}, {2, 2}, {4, 4.1F}},
         false},
        {"keeps two points", fkPolyline, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}, true},
        {"all one point", fkPolygon, {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}}, true},
        {"empty", fkPolyline, {}, {}, false},
        {"bezier untouched",
         fkBezier,
         {{0, 0}, {0, 0}, {1, 0}, {2, 0}},
         {{0, 0}, {0, 0}, {1, 0}, {2, 0}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto figure = Chain(c.Kind, c.Points);
        // Cleans the figure in place, so it has to run before the points are read back on the next
        // line.
        EXPECT_EQ(DeleteBadPoints(*figure), c.Result) << c.Name;
        EXPECT_EQ(Points(*figure), c.Expected) << c.Name;
    }
}

// For a text rectangle the corners are put in ascending order, (5, 7) and (1, 2) becoming (1, 2)
// first, but the result is still false because no point was removed. A plain rectangle keeps its
// corners as stored.
TEST(AdjustPoints, DeleteBadPointsOrdersTextCornersOnly)
{
    auto text = Corners(fkTextInRect, {5, 7}, {1, 2});
    EXPECT_FALSE(DeleteBadPoints(*text));
    EXPECT_EQ(std::get<0>(AdjustPoints(*text)[0]), 1.0F);
    EXPECT_EQ(std::get<1>(AdjustPoints(*text)[0]), 2.0F);

    auto rect = Corners(fkRectangle, {5, 7}, {1, 2});
    EXPECT_FALSE(DeleteBadPoints(*rect));
    EXPECT_EQ(std::get<0>(AdjustPoints(*rect)[0]), 5.0F);
}

} // namespace
} // namespace ovl::test::adjust_points_test
