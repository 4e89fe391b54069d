/*
 * Computes distances, areas, means, rotations and conversions of points. Functions on device,
 * flat, model and space points take their input by reference or as pointer and count and hold no
 * state between calls. Variants delegate to a single formula: point and vector rotation both go
 * through RotateCoordinates, and the weighted point falls back on the midpoint. Averages and
 * weighted means handle a zero divisor before dividing.
 */
#include "geometry/primitives/PointMath.h"

#include "records/GeometryTypes.h"

#include <cmath>
#include <numbers>

namespace ovl {

double PointDistance(const TPoint& a, const TPoint& b)
{
    // Converting b.X and b.Y first makes the subtraction run in double, so integer coordinates far
    // apart cannot wrap.
    return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
}

double PointDoubleDistance(const TPoint& a, const TDoublePoint& b)
{
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

double FlatDistance(const TFlatPoint& a, const TFlatPoint& b)
{
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

double FlatPointDistance(const TFlatPoint& a, const TFlatPoint& b)
{
    return FlatDistance(a, b);
}

double ModelDistance(const TModelPoint& a, const TModelPoint& b)
{
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

double VectorLength(const TModelPoint& v)
{
    return std::hypot(v.X, v.Y);
}

double PlanDistance3D(const TDoublePoint3D& a, const TDoublePoint3D& b)
{
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

double Distance3D(const TDoublePoint3D& a, const TDoublePoint3D& b)
{
    return std::hypot(b.X - a.X, b.Y - a.Y, b.Z - a.Z);
}

double PointLineDistance3D(const TDoublePoint3D& p, const TDoublePoint3D& a,
                           const TDoublePoint3D& b)
{
    const double length = Distance3D(a, b);
    if (length == 0)
        return Distance3D(p, a);
    // With the unit vector u along AB, the length of (P - A) x u is the distance to the line. For
    // A = (0,0,0), B = (2,0,0), P = (1,3,4), u is (1,0,0), the product is (0,4,-3) and the
    // distance 5.
    const double ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length, uz = (b.Z - a.Z) / length;
    const double px = p.X - a.X, py = p.Y - a.Y, pz = p.Z - a.Z;
    const double d = std::hypot(py * uz - pz * uy, pz * ux - px * uz, px * uy - py * ux);
    // The length is tested too because an infinite one can turn u into zeros, which would give a
    // finite but meaningless d of 0.
    if (!std::isfinite(d) || !std::isfinite(length)) {
        const TDoublePoint3D mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
        return Distance3D(p, mid);
    }
    return d;
}

double TriangleArea3D(const TDoublePoint3D& a, const TDoublePoint3D& b, const TDoublePoint3D& c)
{
    const double ab = Distance3D(a, b), bc = Distance3D(b, c), ca = Distance3D(c, a);
    const double s = (ab + bc + ca) / 2;
    // Sides 3, 4 and 5 give s = 6, q = 6*3*2*1 = 36 and an area of 6.
    const double q = s * (s - ab) * (s - bc) * (s - ca);
    // Rounding can make a flat triangle's product slightly negative.
    if (!std::isfinite(q) || q < 0)
        return 0;
    return std::sqrt(q);
}

TFlatPoint AddFlatPoints(const TFlatPoint& a, const TFlatPoint& b)
{
    return {a.X + b.X, a.Y + b.Y};
}

TModelPoint AddModelPoints(const TModelPoint& a, const TModelPoint& b)
{
    return {a.X + b.X, a.Y + b.Y};
}

TFlatPoint SubtractFlatPoints(const TFlatPoint& a, const TFlatPoint& b)
{
    return {b.X - a.X, b.Y - a.Y};
}

TModelPoint MiddlePoint(const TModelPoint& a, const TModelPoint& b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

TModelPoint MiddlePointXY(double x1, double y1, double x2, double y2)
{
    return {(x1 + x2) / 2, (y1 + y2) / 2};
}

TModelPoint InterpolatePoint(const TModelPoint& a, const TModelPoint& b, double t)
{
    return {t * a.X + (1 - t) * b.X, t * a.Y + (1 - t) * b.Y};
}

TModelPoint WeightedPoint(const TModelPoint& p1, double w1, const TModelPoint& p2, double w2)
{
    const double w = w1 + w2;
    // Weights of opposite sign, such as 1 and -1, also land here, not just two zeros.
    if (w == 0)
        return MiddlePoint(p1, p2);
    return {(w1 * p1.X + w2 * p2.X) / w, (w1 * p1.Y + w2 * p2.Y) / w};
}

double WeightedMean(double a, double wa, double b, double wb)
{
    const double w = wa + wb;
    if (w == 0)
        return (a + b) / 2;
    return (wa * a + wb * b) / w;
}

TModelPoint AveragePoint(const TModelPoint* points, int high)
{
    // high is the last index, not a count, so the divisor below is high + 1.
    if (high < 0)
        return ZeroModelPoint;
    double sx = 0, sy = 0;
    for (int i = 0; i <= high; ++i) {
        sx += points[i].X;
        sy += points[i].Y;
    }
    return {sx / (high + 1), sy / (high + 1)};
}

TModelPoint AveragePointOfParts(const TModelPointDynMatrix& parts)
{
    double sx = 0, sy = 0;
    std::size_t n = 0;
    for (const auto& part : parts) {
        for (const TModelPoint& p : part) {
            sx += p.X;
            sy += p.Y;
        }
        // Counting points rather than parts lets a part of three points weigh three times as much
        // as a part of one; empty parts add nothing.
        n += part.size();
    }
    if (n == 0)
        return ZeroModelPoint;
    return {sx / double(n), sy / double(n)};
}

TModelPoint PolarPoint(const TModelPoint& origin, double angle, double distance)
{
    return {origin.X + distance * std::cos(angle), origin.Y + distance * std::sin(angle)};
}

TModelPoint PolarOffsetPoint(const TModelPoint& origin, double distance, double angle)
{
    return PolarPoint(origin, angle, distance);
}

void RotateCoordinates(double& x, double& y, double cx, double cy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both offsets are taken before x is overwritten, since y needs the old x. The centre arrives
    // by value, so it may come from the point being turned.
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

void RotatePointAround(TModelPoint& p, const TModelPoint& centre, double angle)
{
    RotateCoordinates(p.X, p.Y, centre.X, centre.Y, angle);
}

void RotateVector(TModelPoint& v, double angle)
{
    RotateCoordinates(v.X, v.Y, 0, 0, angle);
}

double AngleBetweenRays(const TModelPoint& a, const TModelPoint& v, const TModelPoint& b)
{
    double d = std::atan2(b.Y - v.Y, b.X - v.X) - std::atan2(a.Y - v.Y, a.X - v.X);
    // Each atan2 lies in [-pi, pi], so one added turn is enough. With A straight up and B to the
    // right of V, 0 - pi/2 becomes 3*pi/2.
    if (d < 0)
        d += 2 * std::numbers::pi;
    return d;
}

void ConvertModelPoints(TModelPoint* points, int count, ICoordinateConvertor& convertor)
{
    for (int i = 0; i < count; ++i)
        points[i] = convertor.Convert(points[i]);
}

double ConvertorScale(const TModelPoint& p, ICoordinateConvertor& convertor, double d)
{
    const TModelPoint c = convertor.Convert(p);
    const TModelPoint cy = convertor.Convert({p.X, p.Y + d});
    const TModelPoint cx = convertor.Convert({p.X + d, p.Y});
    // The mean is not divided by d: a convertor that doubles lengths gives 10 for d = 5 and -10
    // for d = -5.
    const double scale = (ModelDistance(c, cy) + ModelDistance(c, cx)) / 2;
    return d < 0 ? -scale : scale;
}

double ConvertorScale(ICoordinateConvertor& convertor, double d)
{
    return ConvertorScale(ZeroModelPoint, convertor, d);
}

} // namespace ovl
