/*
 * Computes points on clothoids and turns clothoid pieces into polylines for polygon tests. A piece
 * with two end curvatures is first placed on the full clothoid that starts at zero curvature;
 * points there come from Fresnel integrals in a local frame, which are then mirrored, rotated and
 * moved into the model. Pieces of equal end curvatures have no such clothoid and are sampled as a
 * line or an arc. Values that cannot be computed fall back to a point on the tangent or a zero
 * angle.
 */
#include "geometry/curves/Clothoids.h"

#include "base/values/Angles.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/PointMath.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace ovl {
namespace {

// Power series about 0, summed until the C term falls below 1e-10.
void FresnelSeries(double t, double& c, double& s)
{
    // With x = pi/2 * t^2, term holds (-x^2)^i / (2i)!, and both sums share it with different
    // divisors. For t = 1 the first pass gives term = -1.2337, which adds -0.2467 to sumC and
    // -0.0587 to sumS.
    const double x = std::numbers::pi / 2 * t * t;
    const double factor = -x * x;
    double term = 1;
    double sumC = 1;
    double sumS = 1.0 / 3;
    for (int i = 1; i <= 100; ++i) {
        term *= factor / ((2 * i - 1) * (2 * i));
        const double termC = term / (4 * i + 1);
        sumC += termC;
        sumS += term / ((2 * i + 1) * (4 * i + 3));
        // The S term has the larger divisor, so it is already smaller than the C term tested here.
        if (std::fabs(termC) < 1e-10)
            break;
    }
    c = t * sumC;
    s = std::numbers::pi / 2 * t * t * t * sumS;
}

// For large t the power series cancels badly and the two-term asymptotic
// expansion is only good to about 1e-5 near t = 3, so both integrals come
// from the complementary error function: C + iS = (1 + i)/2 * (1 - erfc(w))
// with w = sqrt(pi)/2 * (1 - i) * t, and erfc(w) from its continued fraction
// e^(-w^2)/sqrt(pi) / (w + (1/2)/(w + 1/(w + (3/2)/(w + ...)))), which
// converges fast for |w| > 3.
void FresnelContinuedFraction(double t, double& c, double& s)
{
    using Complex = std::complex<double>;
    const Complex w = std::sqrt(std::numbers::pi) / 2 * Complex(t, -t);
    constexpr double tiny = 1e-300;
    // Modified Lentz evaluation: cc and d follow the ratios of successive numerators and
    // denominators, and f is corrected by their product until that is 1 to rounding. The tiny
    // values keep a vanishing cc or d from causing a division by zero.
    Complex f = w;
    Complex cc = f;
    Complex d = 0;
    for (int j = 1; j <= 500; ++j) {
        const double a = j / 2.0;
        d = w + a * d;
        if (std::abs(d) < tiny)
            d = tiny;
        d = 1.0 / d;
        cc = w + a / cc;
        if (std::abs(cc) < tiny)
            cc = tiny;
        const Complex delta = cc * d;
        f *= delta;
        if (std::abs(delta - 1.0) < 1e-16)
            break;
    }
    // e^(-w^2) = e^(i*pi*t^2/2).
    const Complex erfc =
        std::polar(1.0, std::numbers::pi / 2 * t * t) / std::sqrt(std::numbers::pi) / f;
    const Complex result = Complex(0.5, 0.5) * (1.0 - erfc);
    c = result.real();
    s = result.imag();
}

} // namespace

void FresnelIntegrals(double t, double& c, double& s)
{
    // Both integrals are odd functions of t.
    const double a = std::fabs(t);
    if (a > 3)
        FresnelContinuedFraction(a, c, s);
    else
        FresnelSeries(a, c, s);
    if (t < 0) {
        c = -c;
        s = -s;
    }
}

TModelPoint ClothoidLocalPoint(double s, double a2)
{
    if (IsZeroDouble(a2) || IsZeroDouble(s))
        return {0, 0};
    // Written as a negated comparison so that a NaN constant is rejected along with negative ones.
    if (!(a2 > 0) || !std::isfinite(s))
        return UndefinedModelPoint;
    // Dividing s by this scale makes the Fresnel angle pi*u^2/2 equal to the tangent angle
    // s^2/(2*a2). For s = 100 and a2 = 10000 the scale is about 177.25, u is about 0.564 and the
    // angle is 0.5 rad.
    const double scale = std::sqrt(a2 * std::numbers::pi); // A*sqrt(pi)
    double c = 0, sn = 0;
    FresnelIntegrals(s / scale, c, sn);
    const TModelPoint p{scale * c, scale * sn};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return UndefinedModelPoint;
    return p;
}

TModelPoint ClothoidPointAt(double s, double length, double curvature)
{
    if (IsZeroDouble(curvature))
        return {s, 0};
    const TModelPoint p = ClothoidLocalPoint(s, length / curvature);
    if (IsUndefinedPoint(p))
        return {s, 0};
    return p;
}

double ClothoidDeflection(double s, double length, double curvature)
{
    if (IsZeroDouble(length))
        return 0;
    const double angle = s * s * curvature / (2 * length);
    return std::isfinite(angle) ? angle : 0;
}

TModelPoint ClothoidFullPoint(const TClothoidFull& c, double s)
{
    TModelPoint p = ClothoidPointAt(s, c.Length, c.Curvature);
    // The mirroring must come before the rotation, while the tangent at the origin still lies
    // along x.
    if (c.Right)
        p.Y = -p.Y;
    RotateVector(p, c.Direction);
    return AddModelPoints(c.Start, p);
}

TModelPointDynArray SampleClothoidFull(const TClothoidFull& c, int n, double s0, double s1)
{
    if (n <= 0)
        return {};
    if (n == 1)
        return {ClothoidFullPoint(c, s0)};
    TModelPointDynArray points(n);
    // Both ends are included, and s1 may be smaller than s0, which samples backwards. The
    // single-point case is handled above because n - 1 would be zero.
    for (int i = 0; i < n; ++i)
        points[i] = ClothoidFullPoint(c, s0 + (s1 - s0) * i / (n - 1));
    return points;
}

double ClothoidRadius(const TClothoidPart& part)
{
    if (IsZeroDouble(part.Curvature1))
        return std::numeric_limits<double>::infinity();
    return 1 / part.Curvature1;
}

void ClothoidArcOffsets(const TClothoidPart& part, double& s1, double& s2)
{
    if (SameDouble(part.Curvature1, part.Curvature2)) {
        s1 = 0;
        s2 = part.Length;
        return;
    }
    // Curvature grows linearly with arc length, so the offsets follow from the two curvatures in
    // either order. Curvatures 0.002 and 0.01 over a length of 80 give s1 = 20 and s2 = 100, whose
    // difference is the length again.
    const double k = std::fmin(part.Curvature1, part.Curvature2);
    const double big = std::fmax(part.Curvature1, part.Curvature2);
    s1 = k * part.Length / (big - k);
    s2 = big * part.Length / (big - k);
}

bool ClothoidPartToFull(const TClothoidPart& part, TClothoidFull& full, double& s1)
{
    full.Start = part.Start;
    full.Direction = part.Direction;
    full.Length = part.Length;
    full.Curvature = 0;
    full.Right = part.Right;
    s1 = 0;
    if (SameDouble(part.Curvature1, part.Curvature2))
        return false;
    double s2 = 0;
    ClothoidArcOffsets(part, s1, s2);
    full.Length = s2;
    double toOrigin = 0; // direction from the piece's start to the origin
    TModelPoint q;
    // Curvature grows along the piece, so its start lies at s1 on the full clothoid. The tangent
    // has turned by tau since the origin, and taking tau back gives the direction there. When
    // Curvature1 is 0, s1 and q are zero too, and the origin is the piece's own start.
    if (part.Curvature1 < part.Curvature2) {
        full.Curvature = part.Curvature2;
        const double tau = ClothoidDeflection(s1, s1, part.Curvature1);
        q = ClothoidPointAt(s1, s1, part.Curvature1);
        const double c = tau - GetModelVectorAngle(q);
        if (part.Right) {
            full.Direction = part.Direction + tau;
            toOrigin = part.Direction + std::numbers::pi + c;
        } else {
            full.Direction = part.Direction - tau;
            toOrigin = part.Direction + std::numbers::pi - c;
        }
    } else {
        // Curvature falls along the piece, so the full clothoid is travelled the other way: the
        // turning side flips, pi is added to the direction, and the piece's start lies at s2. The
        // returned s1 therefore belongs to the piece's end.
        full.Right = !part.Right;
        full.Curvature = part.Curvature1;
        const double tau = ClothoidDeflection(s2, s2, part.Curvature1);
        q = ClothoidPointAt(s2, s2, part.Curvature1);
        const double c = GetModelVectorAngle(q) - tau;
        if (part.Right) {
            full.Direction = part.Direction - tau + std::numbers::pi;
            toOrigin = part.Direction + c;
        } else {
            full.Direction = part.Direction + tau + std::numbers::pi;
            toOrigin = part.Direction - c;
        }
    }
    full.Start = PolarPoint(part.Start, toOrigin, VectorLength(q));
    return true;
}

TModelPointDynArray SampleClothoidPart(const TClothoidPart& part, int n)
{
    if (n <= 0)
        return {};
    if (n == 1)
        return {part.Start};
    TClothoidFull full;
    double s1 = 0;
    if (ClothoidPartToFull(part, full, s1))
        return SampleClothoidFull(full, n, s1, s1 + part.Length);
    TModelPointDynArray points(n);
    // The samples after the first all repeat the end, so the result still has n points.
    if (IsZeroDouble(part.Curvature1)) {
        points[0] = part.Start;
        const TModelPoint end = PolarPoint(part.Start, part.Direction, part.Length);
        for (int i = 1; i < n; ++i)
            points[i] = end;
        return points;
    }
    const double radius = 1 / part.Curvature1;
    const double turn = part.Length * part.Curvature1;
    // Direction from the start to the centre, a quarter turn to the turning side. Seen from the
    // centre the start lies at b + pi, and the angle falls for a right turn and rises for a left
    // one. Length 50 at curvature 0.01 gives radius 100 and a turn of 0.5 rad, so n = 6 steps by
    // 0.1 rad.
    const double b =
        part.Right ? part.Direction - std::numbers::pi / 2 : part.Direction + std::numbers::pi / 2;
    const TModelPoint centre = PolarPoint(part.Start, b, radius);
    for (int i = 0; i < n; ++i) {
        const double step = turn * i / (n - 1);
        points[i] = PolarPoint(
            centre, part.Right ? b + std::numbers::pi - step : b + std::numbers::pi + step, radius);
    }
    return points;
}

bool ClothoidPolylineTest(const TClothoidPart& part, const TModelPointDynArray& ring, int n)
{
    const TModelPointDynArray points = SampleClothoidPart(part, n);
    const int count = int(points.size());
    const int ringCount = int(ring.size());
    // A polyline wholly inside the ring crosses no edge, so the second test is needed to catch it.
    return PolylineCrossesRing(points.data(), count, false, ring.data(), ringCount, true) ||
           PolylineInPolygon(points.data(), count, ring.data(), ringCount);
}

bool ClothoidPolylineCheck(const TClothoidPart& part, const TModelPointDynArray& ring, int n)
{
    const TModelPointDynArray points = SampleClothoidPart(part, n);
    return PolylineInPolygon(points.data(), int(points.size()), ring.data(), int(ring.size()));
}

} // namespace ovl
