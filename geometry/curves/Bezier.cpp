/*
 * Evaluates, splits, measures and intersects cubic Bezier segments and chains of them.
 * Neighbouring segments of a chain share an end point, so k segments take 3k + 1 points.
 * BezierCoefficients turns control points into polynomials in t, on which length, area, bounds and
 * intersections are built. WalkChain decides how a chain falls into cubic and straight pieces, and
 * the lengths, areas and polynomial lists go through it, so they agree on leftover points;
 * BezierChainBounds makes the same split by itself and has to be kept in step. The last functions
 * turn typed path points into such chains.
 */
#include "geometry/curves/Bezier.h"

#include "base/values/Angles.h"
#include "geometry/curves/Integration.h"
#include "geometry/curves/PathPointTypes.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/RectMath.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace ovl {
namespace {

// At t = 0 the result is exactly a, so a split at 0 collapses onto the start point.
TModelPoint Lerp(const TModelPoint& a, const TModelPoint& b, double t)
{
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

// Calls cubic(p0, p1, p2, p3) and straight(a, b) for the pieces of the chain
// in order.
template <class Cubic, class Straight>
void WalkChain(const TModelPoint* points, int n, bool closed, Cubic&& cubic, Straight&& straight)
{
    if (n <= 0)
        return;
    // With n a multiple of 3 the last two points are the control points of a cubic that ends at
    // the first point. Six closed points give the cubics 0-1-2-3 and 3-4-5-0.
    const bool closingCubic = closed && n % 3 == 0;
    // Whole cubics that need no closing: 4 points give 1, 7 give 2, and 5 or 6 still give 1.
    const int full = (n - 1) / 3;
    for (int i = 0; i < full; ++i) {
        const TModelPoint* p = points + 3 * i;
        cubic(p[0], p[1], p[2], p[3]);
    }
    if (closingCubic) {
        cubic(points[n - 3], points[n - 2], points[n - 1], points[0]);
        return;
    }
    for (int k = 3 * full; k + 1 < n; ++k)
        straight(points[k], points[k + 1]);
    if (closed)
        straight(points[n - 1], points[0]);
}

double ChainLength(const TModelPoint* points, int n, bool closed)
{
    double length = 0;
    WalkChain(
        points, n, closed,
        [&](const TModelPoint& p0, const TModelPoint& p1, const TModelPoint& p2,
            const TModelPoint& p3) { length += BezierLength(MakeBezierSegment(p0, p1, p2, p3)); },
        [&](const TModelPoint& a, const TModelPoint& b) { length += ModelDistance(a, b); });
    return length;
}

// Signed area by Green's theorem: each piece adds the area swept by the ray from the origin to the
// curve, and the parts outside the figure cancel once the chain closes. That is why the walk is
// forced to be closed. Fewer than three points enclose nothing.
double ChainArea(const TModelPoint* points, int n)
{
    if (n < 3)
        return 0;
    double area = 0;
    WalkChain(
        points, n, true,
        [&](const TModelPoint& p0, const TModelPoint& p1, const TModelPoint& p2,
            const TModelPoint& p3) {
            area += BezierSegmentArea(MakeBezierSegment(p0, p1, p2, p3));
        },
        [&](const TModelPoint& a, const TModelPoint& b) { area += (a.X * b.Y - b.X * a.Y) / 2; });
    return area;
}

// Squared speed |B'(t)|^2 of a segment as a quartic in t.
struct SpeedSquared {
    double c4, c3, c2, c1, c0;
    // Evaluates the quartic by Horner's scheme and returns its root, the speed itself, which is
    // what the length integral needs. fabs keeps a tiny negative value from rounding, possible
    // where the speed nears 0, from turning the root into NaN.
    double operator()(double t) const
    {
        return std::sqrt(std::fabs((((c4 * t + c3) * t + c2) * t + c1) * t + c0));
    }
};

} // namespace

TModelBezier3Segment MakeBezierSegment(const TModelPoint& p0, const TModelPoint& p1,
                                       const TModelPoint& p2, const TModelPoint& p3)
{
    return {{p0, p1, p2, p3}};
}

// Expands the Bernstein form into a0 + a1 t + a2 t^2 + a3 t^3 for each coordinate. Evenly spaced X
// values 0, 1, 2, 3 give {0, 3, 0, 0}, that is x = 3t.
void BezierCoefficients(const TModelBezier3Segment& s, TPolynom3& x, TPolynom3& y)
{
    const auto& p = s.P;
    x = {p[0].X, 3 * (p[1].X - p[0].X), 3 * (p[2].X - 2 * p[1].X + p[0].X),
         p[3].X - 3 * p[2].X + 3 * p[1].X - p[0].X};
    y = {p[0].Y, 3 * (p[1].Y - p[0].Y), 3 * (p[2].Y - 2 * p[1].Y + p[0].Y),
         p[3].Y - 3 * p[2].Y + 3 * p[1].Y - p[0].Y};
}

TModelPoint BezierPoint(const TModelBezier3Segment& s, double t)
{
    // The four weights add up to 1. At t = 0 and t = 1 a single weight is 1 and the others are 0,
    // so the end points come out exactly.
    const double u = 1 - t;
    const double b0 = u * u * u;
    const double b1 = 3 * u * u * t;
    const double b2 = 3 * u * t * t;
    const double b3 = t * t * t;
    const auto& p = s.P;
    return {b0 * p[0].X + b1 * p[1].X + b2 * p[2].X + b3 * p[3].X,
            b0 * p[0].Y + b1 * p[1].Y + b2 * p[2].Y + b3 * p[3].Y};
}

// De Casteljau's construction: the first points of the successive interpolations are the control
// points of the part from 0 to t. With X values 0, 0, 4, 4 and t = 0.5 the steps give 0, 2, 4,
// then 1, 3, then 2, so the part is 0, 0, 1, 2.
TModelBezier3Segment BezierFirstPart(const TModelBezier3Segment& s, double t)
{
    const auto& p = s.P;
    const TModelPoint p01 = Lerp(p[0], p[1], t);
    const TModelPoint p12 = Lerp(p[1], p[2], t);
    const TModelPoint p23 = Lerp(p[2], p[3], t);
    const TModelPoint p012 = Lerp(p01, p12, t);
    const TModelPoint p123 = Lerp(p12, p23, t);
    return {{p[0], p01, p012, Lerp(p012, p123, t)}};
}

TModelBezier3Segment SubBezier(const TModelBezier3Segment& s, double t1, double t2)
{
    // Avoids the division by t2 below; the result is the start point repeated four times.
    if (t2 == 0)
        return BezierFirstPart(s, 0);
    TModelBezier3Segment part = BezierFirstPart(s, t2);
    ReverseBezier(part);
    // The part up to t2 now runs backwards, so keeping its first (t2 - t1) / t2 leaves the stretch
    // from t2 down to t1. For 0.25 to 0.75 the share is 0.5 / 0.75 = 2/3. The second reversal
    // restores the direction.
    part = BezierFirstPart(part, (t2 - t1) / t2);
    ReverseBezier(part);
    return part;
}

// The same curve run the other way: the length stays, the signed area changes its sign.
void ReverseBezier(TModelBezier3Segment& s)
{
    std::swap(s.P[0], s.P[3]);
    std::swap(s.P[1], s.P[2]);
}

// X and Y are independent polynomials in t, so the range of each gives two sides of the rectangle.
TModelRect BezierBounds(const TModelBezier3Segment& s)
{
    TPolynom3 x, y;
    BezierCoefficients(s, x, y);
    TModelRect r;
    CubicRange(x, r.Xmin, r.Xmax);
    CubicRange(y, r.Ymin, r.Ymax);
    return r;
}

TModelRect BezierChainBounds(const TModelPoint* points, int n)
{
    if (n <= 0)
        return EmptyModelRect;
    // Too few points for a cubic, so the points themselves are the extent.
    if (n < 4)
        return ModelRectOfPoints(points, n);
    TModelRect r = BezierBounds(MakeBezierSegment(points[0], points[1], points[2], points[3]));
    // Segment 0 is done above; the loop takes the other whole cubics. With 7 points (7 - 4) / 3 =
    // 1 adds the one that starts at point 3.
    for (int i = 1; i <= (n - 4) / 3; ++i) {
        const TModelPoint* p = points + 3 * i;
        r = UnionModelRect(r, BezierBounds(MakeBezierSegment(p[0], p[1], p[2], p[3])));
    }
    // A remainder of 1 means the points end with a whole cubic. Otherwise one point is left over,
    // or two when n is a multiple of 3, and they are joined by lines, so including the points is
    // enough. For n = 6 these are points 5 and 4.
    if (n % 3 != 1)
        r = IncludeModelPoint(r, points[n - 1]);
    if (n % 3 == 0)
        r = IncludeModelPoint(r, points[n - 2]);
    return r;
}

double BezierLength(const TModelBezier3Segment& s, double t1, double t2)
{
    TPolynom3 x, y;
    BezierCoefficients(s, x, y);
    auto dot = [&](double xj, double yj, double xk, double yk) { return xj * xk + yj * yk; };
    const double s11 = dot(x.a1, y.a1, x.a1, y.a1);
    const double s12 = dot(x.a1, y.a1, x.a2, y.a2);
    const double s13 = dot(x.a1, y.a1, x.a3, y.a3);
    const double s22 = dot(x.a2, y.a2, x.a2, y.a2);
    const double s23 = dot(x.a2, y.a2, x.a3, y.a3);
    const double s33 = dot(x.a3, y.a3, x.a3, y.a3);
    // The derivative is a1 + 2 a2 t + 3 a3 t^2. Its square gives these coefficients; the t^2 term
    // has two sources, 4 a2·a2 and 2 * 3 a1·a3.
    const SpeedSquared speed{9 * s33, 12 * s23, 4 * s22 + 6 * s13, 4 * s12, s11};
    const double length = IntegrateGaussKronrod61(speed, t1, t2, 1, 1e-20);
    // A result that is infinite or NaN is given as 0, so one bad segment does not spoil the sum
    // over a chain.
    return std::isfinite(length) ? length : 0;
}

double BezierChainLength(const TModelPoint* points, int n)
{
    return n < 2 ? 0 : ChainLength(points, n, false);
}

double BezierChainLength(const TModelPointDynArray& points)
{
    return BezierChainLength(points.data(), int(points.size()));
}

double PartsBezierChainLength(const TModelPointDynMatrix& parts)
{
    double length = 0;
    for (const TModelPointDynArray& part : parts)
        length += BezierChainLength(part);
    return length;
}

double ClosedBezierChainLength(const TModelPoint* points, int n)
{
    // Two points count as 0 here, not as the way there and back.
    return n < 3 ? 0 : ChainLength(points, n, true);
}

double ClosedBezierChainLength(const TModelPointDynArray& points)
{
    return ClosedBezierChainLength(points.data(), int(points.size()));
}

double PartsClosedBezierChainLength(const TModelPointDynMatrix& parts)
{
    double length = 0;
    for (const TModelPointDynArray& part : parts)
        length += ClosedBezierChainLength(part);
    return length;
}

// Signed area between the segment and the origin. A line from (1, 0) to (1, 1) with evenly spaced
// control points has a0 = 1 and b1 = 1, so the sum is 1 and the area 0.5, that of the triangle
// with the origin.
double BezierSegmentArea(const TModelBezier3Segment& s)
{
    TPolynom3 x, y;
    BezierCoefficients(s, x, y);
    const double a[4] = {x.a0, x.a1, x.a2, x.a3};
    const double b[4] = {y.a0, y.a1, y.a2, y.a3};
    // Integral over [0, 1] of x*y' - y*x' term by term:
    // a_i t^i * j b_j t^(j-1) - b_j t^j * i a_i t^(i-1) integrates to
    // (j - i) a_i b_j / (i + j).
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Equal indices contribute nothing, and skipping them also avoids 0 / 0 for i = j = 0.
            if (i != j)
                sum += (j - i) * a[i] * b[j] / (i + j);
        }
    }
    return sum / 2;
}

double ClosedBezierChainArea(const TModelPoint* points, int n, bool absolute)
{
    const double area = ChainArea(points, n);
    return absolute ? std::fabs(area) : area;
}

double ClosedBezierChainArea(const TModelPointDynArray& points, bool absolute)
{
    return ClosedBezierChainArea(points.data(), int(points.size()), absolute);
}

// Parts are added with their signs and the absolute value is taken only of the total, so a hole
// that runs the opposite way is subtracted: 10 and -3 give 7. Taking it for each part would give
// 13.
double PartsClosedBezierChainArea(const TModelPointDynMatrix& parts, bool absolute)
{
    double area = 0;
    for (const TModelPointDynArray& part : parts)
        area += ChainArea(part.data(), int(part.size()));
    return absolute ? std::fabs(area) : area;
}

// x[i] and y[i] describe the same piece, in chain order, for t from 0 to 1. Five closed points
// give three entries: one cubic and two lines.
void BezierChainToPolynoms(const TModelPoint* points, int n, bool closed, TPolynom3DynArray& x,
                           TPolynom3DynArray& y)
{
    x.clear();
    y.clear();
    WalkChain(
        points, n, closed,
        [&](const TModelPoint& p0, const TModelPoint& p1, const TModelPoint& p2,
            const TModelPoint& p3) {
            TPolynom3 px, py;
            BezierCoefficients(MakeBezierSegment(p0, p1, p2, p3), px, py);
            x.push_back(px);
            y.push_back(py);
        },
        [&](const TModelPoint& a, const TModelPoint& b) {
            // A straight piece is a polynomial whose upper two coefficients are 0, so callers can
            // treat both kinds alike.
            x.push_back({a.X, b.X - a.X, 0, 0});
            y.push_back({a.Y, b.Y - a.Y, 0, 0});
        });
}

bool BezierHorizontalIntersections(const TModelBezier3Segment& s, TModelPointDynArray& points,
                                   TDoubleDynArray& params, double y)
{
    points.clear();
    params.clear();
    TPolynom3 px, py;
    BezierCoefficients(s, px, py);
    TDoubleDynArray roots;
    // The coefficients go in from the highest power down. Taking y from the constant term turns
    // "curve at height y" into "polynomial equal to 0".
    SolveCubic(py.a3, py.a2, py.a1, py.a0 - y, roots);
    for (double t : roots) {
        // A root that passes for 0 or 1 is set to exactly that before the range test, so a hit at
        // an end of the segment is not lost to rounding.
        if (IsZeroDouble(t))
            t = 0;
        else if (SameDouble(t, 1))
            t = 1;
        if (t < 0 || t > 1)
            continue;
        params.push_back(t);
        points.push_back(BezierPoint(s, t));
    }
    return !params.empty();
}

// Turns the segment about a until the line through a and b is horizontal, then looks for the
// height a.Y. The line has no ends here: hits beyond a or b count as well, and only the curve's
// parameter is limited to 0 to 1.
bool BezierLineIntersections(const TModelBezier3Segment& s, const TModelPoint& a,
                             const TModelPoint& b, TModelPointDynArray& points,
                             TDoubleDynArray& params)
{
    const double angle = GetSegmentAngle(a, b);
    TModelBezier3Segment turned = s;
    for (TModelPoint& p : turned.P)
        RotatePointAround(p, a, -angle);
    // The parameters are those of the original curve, so the points are
    // taken from it rather than turned back.
    bool found =
        !IsUndefinedValue(angle) && BezierHorizontalIntersections(turned, points, params, a.Y);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = BezierPoint(s, params[i]);
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y))
            found = false;
    }
    // One point that is not finite rejects the whole result, so the caller gets either complete
    // lists or empty ones.
    if (!found) {
        points.clear();
        params.clear();
    }
    return found;
}

namespace {

// Writes lines as cubics so that a part can be read as one Bezier chain. Move A, line B, line C
// becomes A, B, B, B, C, C, C with a part count of 7, which is 3 * 2 + 1. The closing types are
// handled like the plain ones: no point is added to return to the start.
template <class TPointArray>
void PolyDrawToChains(const TPointArray& points, const TByteDynArray& types, TPointArray& chains,
                      TIntegerDynArray& partCounts)
{
    chains.clear();
    partCounts.clear();
    // The two arrays run in parallel; with different lengths the outputs stay empty.
    if (points.empty() || points.size() != types.size())
        return;
    auto append = [&](const typename TPointArray::value_type& p, int times) {
        // Data that does not begin with a move still gets a part. Its first point serves as the
        // start, so it is stored once even if it came as a line.
        if (partCounts.empty()) {
            partCounts.push_back(0);
            times = 1;
        }
        for (int i = 0; i < times; ++i)
            chains.push_back(p);
        partCounts.back() += times;
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        switch (types[i]) {
        case PathMoveTo:
            // Opens the new part before the point is added, because append counts into the last
            // entry.
            partCounts.push_back(0);
            append(points[i], 1);
            break;
        case PathLineTo:
        case PathLineToClose:
            // Three copies serve as both control points and the end point, which makes a cubic
            // that runs straight from the previous point.
            append(points[i], 3);
            break;
        case PathBezierTo:
        case PathBezierToClose:
            append(points[i], 1);
            break;
        default:
            break;
        }
    }
}

} // namespace

void PolyDrawToBezierParts(const TPointDynArray& points, const TByteDynArray& types,
                           TPointDynArray& chains, TIntegerDynArray& partCounts)
{
    PolyDrawToChains(points, types, chains, partCounts);
}

void PolyDrawToBezierParts(const TModelPointDynArray& points, const TByteDynArray& types,
                           TModelPointDynArray& chains, TIntegerDynArray& partCounts)
{
    PolyDrawToChains(points, types, chains, partCounts);
}

} // namespace ovl
