/*
 * Builds a parallelogram from three corners and takes it apart again into width, height,
 * mirroring, skew and rotation. The fourth corner is derived, so bounds, area, distance and
 * containment first expand the figure to four corners and hand these to the rectangle and polygon
 * routines. Each setter decomposes the figure, replaces one value and rebuilds it around the old
 * centre. The corners are the only state, so the builders and the decomposition must keep the same
 * angle and mirroring conventions.
 */
#include "geometry/primitives/Parallelograms.h"

#include "base/values/Angles.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr double HalfPi = std::numbers::pi / 2;

TModelPoint Along(double length, double angle)
{
    return {length * std::cos(angle), length * std::sin(angle)};
}

TModelParallelogram Corners(const TModelPoint& c0, const TModelPoint& c1, const TModelPoint& c2)
{
    TModelParallelogram q;
    q.Corners = {c0, c1, c2};
    return q;
}

TModelParallelogram Rebuild(const TModelParallelogram& q, const TParallelogramValues& v)
{
    return ModelParallelogramAroundCenter(ParallelogramCenter(q), v.Mirrored, v.Width, v.Height,
                                          v.Rotation, v.Skew);
}

} // namespace

TModelParallelogram MakeModelParallelogram(const TModelPoint& p, bool mirrored, double width,
                                           double height, double rotation, double skew)
{
    // A negative width carries the mirroring: it turns the side C1->C2 by half a turn while the
    // height side keeps its direction, which reverses the turn of C0, C1, C2.
    const double w = mirrored ? -width : width;
    // With p at the origin, width 4, height 2 and both angles 0, C0 is (0, 2) and C2 is (4, 0), up
    // to rounding; mirrored, C2 is (-4, 0).
    return Corners(AddModelPoints(p, Along(height, rotation - skew + HalfPi)), p,
                   AddModelPoints(p, Along(w, rotation)));
}

TModelParallelogram ModelParallelogramAroundCenter(const TModelPoint& m, bool mirrored,
                                                   double width, double height, double rotation,
                                                   double skew)
{
    const double w = mirrored ? -width : width;
    // u and v are half sides. C0 = m - u + v and C2 = m + u - v lie opposite each other around m,
    // so ParallelogramCenter gives m back up to rounding.
    const TModelPoint u = Along(w / 2, rotation);
    const TModelPoint v = Along(height / 2, rotation - skew + HalfPi);
    return Corners({m.X - u.X + v.X, m.Y - u.Y + v.Y}, {m.X - u.X - v.X, m.Y - u.Y - v.Y},
                   {m.X + u.X - v.X, m.Y + u.Y - v.Y});
}

TModelParallelogram ModelRectToParallelogram(const TModelRect& r)
{
    return Corners({r.Xmin, r.Ymax}, {r.Xmin, r.Ymin}, {r.Xmax, r.Ymin});
}

TModelParallelogram CenteredSquareParallelogram(const TModelPoint& p, double d)
{
    return ModelRectToParallelogram(ModelPointSquare(p, d));
}

TModelPoint ParallelogramPointsFourthCorner(const TModelPoint& c0, const TModelPoint& c1,
                                            const TModelPoint& c2)
{
    return {c0.X + c2.X - c1.X, c0.Y + c2.Y - c1.Y};
}

TModelPoint ModelParallelogramFourthCorner(const TModelParallelogram& q)
{
    return ParallelogramPointsFourthCorner(q.Corners[0], q.Corners[1], q.Corners[2]);
}

TSinglePoint ParallelogramFFourthCorner(const TParallelogramF& q)
{
    const auto& c = q.Corners;
    // The corner shared by both sides is the first one here, not the middle one as in the model
    // type, so c[0] is subtracted.
    return {c[1].x + c[2].x - c[0].x, c[1].y + c[2].y - c[0].y};
}

TModelQuadrangle ParallelogramToQuadrangle(const TModelParallelogram& q)
{
    // This order runs round the outline, as the polygon routines need; swapping two neighbours
    // would describe a self-crossing figure.
    return {q.Corners[0], q.Corners[1], q.Corners[2], ModelParallelogramFourthCorner(q)};
}

TModelPoint ParallelogramBaseCorner(const TModelParallelogram& q)
{
    return q.Corners[1];
}

TModelPoint ParallelogramCenter(const TModelParallelogram& q)
{
    // The diagonals halve each other, so one of them is enough and the fourth corner is not
    // needed.
    return MiddlePoint(q.Corners[0], q.Corners[2]);
}

TModelPoint ParallelogramPointAt(const TModelParallelogram& q, double u, double v)
{
    // u runs along the width side and v along the height side: (0, 0) gives C1, (1, 1) the fourth
    // corner and (0.5, 0.5) the centre. Values outside [0, 1] give points outside the figure.
    const auto& c = q.Corners;
    return {c[1].X + u * (c[2].X - c[1].X) + v * (c[0].X - c[1].X),
            c[1].Y + u * (c[2].Y - c[1].Y) + v * (c[0].Y - c[1].Y)};
}

TModelRect ModelParallelogramToRect(const TModelParallelogram& q)
{
    const TModelQuadrangle corners = ParallelogramToQuadrangle(q);
    return ModelRectOfPoints(corners.data(), 4);
}

double ParallelogramArea(const TModelParallelogram& q)
{
    const TModelQuadrangle corners = ParallelogramToQuadrangle(q);
    return PointsPolygonArea(corners.data(), 4, true);
}

double ParallelogramDistance(const TModelParallelogram& q, const TModelPoint& p, double insideValue)
{
    const TModelQuadrangle corners = ParallelogramToQuadrangle(q);
    return PolygonDistance(p, corners.data(), 4, insideValue);
}

bool PointInModelParallelogram(const TModelParallelogram& q, const TModelPoint& p)
{
    const TModelQuadrangle corners = ParallelogramToQuadrangle(q);
    return PointInPolygon(p, corners.data(), 4);
}

double ParallelogramWidth(const TModelParallelogram& q)
{
    return ModelDistance(q.Corners[1], q.Corners[2]);
}

double ParallelogramHeight(const TModelParallelogram& q)
{
    return ModelDistance(q.Corners[1], q.Corners[0]);
}

bool IsParallelogramMirrored(const TModelParallelogram& q)
{
    return IsClockwiseTriangle(q.Corners[0], q.Corners[1], q.Corners[2]);
}

double ParallelogramRotation(const TModelParallelogram& q)
{
    const auto& c = q.Corners;
    double r;
    // Without a width side the direction is taken from the height side as if the skew were 0.
    if (SameModelPoint(c[1], c[2]))
        r = SameModelPoint(c[1], c[0]) ? 0 : GetSegmentAngle(c[1], c[0]) - HalfPi;
    else
        r = GetSegmentAngle(c[1], c[2]);
    // An undefined angle must leave here, before the half turn and the normalising change it into
    // another number.
    if (IsUndefinedValue(r))
        return r;
    // The width side of a mirrored figure points against the rotation. With C2 at (-4, 0) from C1
    // its angle is pi, and the added half turn normalises to 0.
    if (IsParallelogramMirrored(q))
        r += std::numbers::pi;
    return NormalizeRadians(r);
}

double ParallelogramSkew(const TModelParallelogram& q)
{
    const auto& c = q.Corners;
    if (SameModelPoint(c[1], c[0]) || SameModelPoint(c[1], c[2]))
        return 0;
    // Solves the builder's height direction, rotation - skew + pi/2, for the skew: rotation 0 and
    // a height side at pi/4 give a skew of pi/4.
    double s =
        NormalizeRadiansSigned(ParallelogramRotation(q) + HalfPi - GetSegmentAngle(c[1], c[0]));
    if (s >= HalfPi)
        s -= std::numbers::pi;
    else if (s <= -HalfPi)
        s += std::numbers::pi;
    return s;
}

TParallelogramValues DecomposeParallelogram(const TModelParallelogram& q)
{
    // The values follow the member order of the struct, skew before rotation, while the builders
    // take rotation before skew. All are doubles, so a swap would compile unnoticed.
    return {ParallelogramWidth(q), ParallelogramHeight(q), IsParallelogramMirrored(q),
            ParallelogramSkew(q), ParallelogramRotation(q)};
}

void SetParallelogramWidth(TModelParallelogram& q, double width)
{
    TParallelogramValues v = DecomposeParallelogram(q);
    // Returning here keeps the corners bit for bit; a rebuild goes through sines and cosines and
    // rounds them anew.
    if (SameDouble(v.Width, width))
        return;
    v.Width = width;
    // The centre stays, so both height sides move: an upright rectangle from x = 0 to 4 set to
    // width 6 runs from -1 to 5.
    q = Rebuild(q, v);
}

void SetParallelogramHeight(TModelParallelogram& q, double height)
{
    TParallelogramValues v = DecomposeParallelogram(q);
    if (SameDouble(v.Height, height))
        return;
    v.Height = height;
    q = Rebuild(q, v);
}

void SetParallelogramRotation(TModelParallelogram& q, double rotation)
{
    TParallelogramValues v = DecomposeParallelogram(q);
    // The current rotation is normalised but the argument is not, so the same direction given a
    // full turn away still causes a rebuild.
    if (SameDouble(v.Rotation, rotation))
        return;
    v.Rotation = rotation;
    q = Rebuild(q, v);
}

void SetParallelogramSkew(TModelParallelogram& q, double skew)
{
    TParallelogramValues v = DecomposeParallelogram(q);
    if (SameDouble(v.Skew, skew))
        return;
    v.Skew = skew;
    // The height is the length of the slanted side and is kept, so the distance between the width
    // sides changes: height 2 at skew pi/3 leaves a distance of 1.
    q = Rebuild(q, v);
}

} // namespace ovl
