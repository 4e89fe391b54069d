/*
 * Reduces angles to a single turn and derives directions, turn senses, vertex and bisector angles
 * and an outline's main direction from points. The segment, device-point and normal helpers lead
 * into GetVectorAngle, where a NaN coordinate becomes UndefinedValue and a zero vector becomes
 * direction 0. The azimuth, vertex and bisector functions test for that undefined value before
 * doing arithmetic, then bring their result back into one turn. No state is kept between calls.
 */
#include "base/values/Angles.h"

#include "records/GeometryTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Value - Divisor*floor(Value/Divisor) in [0, divisor): rounding can give the
// divisor itself for a tiny negative value, which is the same angle as 0.
double Modulo(double value, double divisor)
{
    const double r = value - divisor * std::floor(value / divisor);
    return r >= divisor ? 0.0 : r;
}

// Brings an angle already within one turn of zero into [0, turn).
double IntoOneTurn(double a, double turn)
{
    // A tiny negative angle can round up to the turn itself: -1e-20 + 360 is exactly 360 in
    // double. The test on the sum turns that into 0 and keeps the upper bound exclusive.
    if (a < 0)
        a += turn;
    return a >= turn ? 0.0 : a;
}

} // namespace

// fmod is exact: subtracting floor(a / turn) turns loses every digit of a
// huge angle and left it far outside the turn, so that normalising it
// again moved it once more.
void ReduceDegrees(long double& a)
{
    a = std::fmod(a, 360.0L);
}

void ReduceRadians(long double& a)
{
    a = std::fmod(a, 2 * std::numbers::pi_v<long double>);
}

double NormalizeDegrees(double a)
{
    if (IsUndefinedValue(a) || !std::isfinite(a))
        return a;
    long double r = a;
    ReduceDegrees(r);
    return IntoOneTurn(double(r), 360);
}

double NormalizeRadians(double a)
{
    if (IsUndefinedValue(a) || !std::isfinite(a))
        return a;
    long double r = a;
    ReduceRadians(r);
    return IntoOneTurn(double(r), TwoPi);
}

double NormalizeRadiansSigned(double a)
{
    if (IsUndefinedValue(a) || !std::isfinite(a))
        return a;
    long double r = a;
    ReduceRadians(r);
    double d = double(r);
    // After the reduction d is within one turn of zero, so a single correction is enough. The
    // bounds are uneven on purpose of the range (-pi, pi]: -pi moves to +pi, and +pi stays where
    // it is.
    if (d <= -std::numbers::pi)
        d += TwoPi;
    if (d > std::numbers::pi)
        d -= TwoPi;
    return d;
}

double NormalizeAngleRad(double a)
{
    return Modulo(a, TwoPi);
}

double NormalizeLongitudeRad(double a)
{
    // The shift by pi puts the lower bound at zero for Modulo and is undone afterwards. An input
    // of pi therefore gives -pi, the opposite choice to NormalizeRadiansSigned.
    return Modulo(a + std::numbers::pi, TwoPi) - std::numbers::pi;
}

double NormalizeLatitudeRad(double a)
{
    // The period here is half a turn, not a whole one, so pi/2 comes out as -pi/2.
    return Modulo(a + std::numbers::pi / 2, std::numbers::pi) - std::numbers::pi / 2;
}

namespace {

// The two products whose comparison gives the sign of (A - O) x (B - O).
struct TurnProducts {
    double ab; // (A.x - O.x) * (B.y - O.y)
    double ba; // (B.x - O.x) * (A.y - O.y)
};

TurnProducts Products(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b)
{
    return {(a.X - o.X) * (b.Y - o.Y), (b.X - o.X) * (a.Y - o.Y)};
}

} // namespace

bool IsNotLeftTurn(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b)
{
    const TurnProducts p = Products(a, o, b);
    // The products are compared, not subtracted, so collinear points count as "not left" and "not
    // right" alike. A NaN coordinate makes both predicates false.
    return p.ab <= p.ba;
}

bool IsNotRightTurn(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b)
{
    const TurnProducts p = Products(a, o, b);
    return p.ab >= p.ba;
}

int GetTurnSign(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b)
{
    const TurnProducts p = Products(a, o, b);
    if (p.ab == p.ba)
        return 0;
    // For a = (1, 0), o = (0, 0), b = (0, 1) the products are 1 and 0, which gives -1.
    return p.ab < p.ba ? 1 : -1;
}

double GetVectorAngle(double x, double y, bool positive)
{
    if (std::isnan(x) || std::isnan(y))
        return UndefinedValue;
    // Without this test atan2 would let the signs of the zeros decide: atan2(0, -0.0) is pi, not
    // 0.
    if (IsZeroDouble(x) && IsZeroDouble(y))
        return 0;
    double a = std::atan2(y, x);
    if (std::isnan(a))
        return 0;
    if (positive && a < 0)
        a += TwoPi;
    return a;
}

double GetModelVectorAngle(const TModelPoint& v, bool positive)
{
    return GetVectorAngle(v.X, v.Y, positive);
}

double GetSegmentAngle(const TModelPoint& p1, const TModelPoint& p2, bool positive)
{
    return GetVectorAngle(p2.X - p1.X, p2.Y - p1.Y, positive);
}

double GetPointsAngle(const TPoint& p1, const TPoint& p2, bool positive)
{
    // The difference is taken in double, so device points far apart cannot overflow an integer
    // subtraction.
    return GetVectorAngle(double(p2.X) - p1.X, double(p2.Y) - p1.Y, positive);
}

double GetNormalAngle(double x, double y, bool positive)
{
    // Straight up, (0, 1), gives 0. Straight down, (0, -1), passes -0.0 as the second coordinate,
    // so the result is -pi unless positive is set, and pi when it is.
    return GetVectorAngle(y, -x, positive);
}

double GetVectorAngleDegrees(double x, double y, bool positive)
{
    const double a = GetNormalAngle(x, y, positive);
    // Scaling a 1.7e308 marker would overflow to infinity and callers could no longer recognise it
    // as undefined.
    return IsUndefinedValue(a) ? a : a * 180 / std::numbers::pi;
}

double SegmentAzimuth(const TModelPoint& p1, const TModelPoint& p2)
{
    const double a = GetSegmentAngle(p1, p2);
    // Subtracting from pi/2 swaps both the zero direction and the sense of rotation: east goes
    // from 0 to pi/2, west from pi through -pi/2 to 3*pi/2.
    return IsUndefinedValue(a) ? a : NormalizeRadians(std::numbers::pi / 2 - a);
}

double GetVertexAngle(const TModelPoint& p1, const TModelPoint& v, const TModelPoint& p2, int mode)
{
    // Both rays start at v. With v at the origin, p1 = (1, 0) and p2 = (0, 1), the directions are
    // 0 and pi/2, so mode 0 gives pi/2, mode 1 gives 3*pi/2 and mode 2 gives pi/2.
    const double a1 = GetSegmentAngle(v, p1, true);
    const double a2 = GetSegmentAngle(v, p2, true);
    if (IsUndefinedValue(a1) || IsUndefinedValue(a2))
        return UndefinedValue;
    switch (mode) {
    case 1:
        return NormalizeRadians(a1 - a2);
    case 2:
        return std::min(NormalizeRadians(a1 - a2), NormalizeRadians(a2 - a1));
    default:
        return NormalizeRadians(a2 - a1);
    }
}

double GetTriangleMinAngle(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    // The vertices are visited in the same cyclic order, so one orientation yields interior angles
    // and the other their complements to a full turn. Folding makes them equal: 300 degrees
    // becomes -60, then 60.
    const double at = std::fabs(NormalizeRadiansSigned(GetVertexAngle(b, a, c)));
    const double bt = std::fabs(NormalizeRadiansSigned(GetVertexAngle(c, b, a)));
    const double ct = std::fabs(NormalizeRadiansSigned(GetVertexAngle(a, c, b)));
    return std::min({at, bt, ct});
}

double GetPseudoAngle(const TModelPoint& a, const TModelPoint& b)
{
    const double d = a.X * b.X + a.Y * b.Y;
    const double c = a.X * b.Y - a.Y * b.X;
    const double norms = (a.X * a.X + a.Y * a.Y) * (b.X * b.X + b.Y * b.Y);
    // g is the squared cosine of the angle, so no root or trigonometric call is needed. At 45
    // degrees g is 0.5 and the result 0.5; at 135 degrees it is 1 + 0.5 = 1.5; at -45 degrees 0.5
    // - 1 = -0.5. A zero vector gives 1.
    const double g = norms == 0 ? 0 : d * d / norms;
    if (c >= 0)
        return d >= 0 ? 1 - g : 1 + g;
    return d >= 0 ? g - 1 : -1 - g;
}

double GetBisectorAngle(const TModelPoint& p1, const TModelPoint& v, const TModelPoint& p2,
                        int mode)
{
    const double a1 = GetSegmentAngle(p1, v);
    const double a2 = GetSegmentAngle(p2, v);
    if (IsUndefinedValue(a1) || IsUndefinedValue(a2))
        return UndefinedValue;
    // f is the left normal of p1->v, and g, up to whole turns, the left normal of v->p2. They must
    // lie within half a turn of each other before averaging, or the mean would point the opposite
    // way.
    const double f = a1 + std::numbers::pi / 2 + TwoPi;
    double g = a2 - std::numbers::pi / 2;
    // f - g lies within (pi, 4*pi], so at most two turns are added.
    while (std::fabs(g - f) > std::numbers::pi && g < f)
        g += TwoPi;
    // For p1 = (-1, 0), v = (0, 0), p2 = (0, 1), f is 2.5*pi and g rises from -pi to 3*pi. The
    // mean 2.75*pi normalises to 135 degrees, left of the path and inside its right angle.
    double l = (g + f) / 2;
    const bool notRight = IsNotRightTurn(p1, v, p2);
    switch (mode) {
    case 0:
        if (!notRight)
            l += std::numbers::pi;
        break;
    case 1:
        if (notRight)
            l += std::numbers::pi;
        break;
    case 2:
        l += std::numbers::pi;
        break;
    default:
        break;
    }
    return NormalizeRadians(l);
}

double ConvertDirectionAt(const TModelPoint& p, ICoordinateConvertor& convertor, double a)
{
    // The direction is probed with a second point 100 units away, so a convertor that bends lines
    // yields the chord's direction over that distance, not the tangent at p.
    const TModelPoint q{p.X + 100 * std::cos(a), p.Y + 100 * std::sin(a)};
    return GetSegmentAngle(convertor.Convert(p), convertor.Convert(q), true);
}

double ConvertDirection(ICoordinateConvertor& convertor, double a)
{
    return ConvertDirectionAt(ZeroModelPoint, convertor, a);
}

namespace {

template <class Visit>
void ForEachSegment(const TModelPointDynMatrix& parts, bool closed, Visit visit)
{
    for (const auto& part : parts) {
        if (part.size() < 2)
            continue;
        for (std::size_t i = 0; i + 1 < part.size(); ++i)
            visit(part[i], part[i + 1]);
        // The closing segment runs from first to last point. Its reversed sense does not matter to
        // GetMainDirection, which folds directions by quarter turns. A closed part of two points
        // has its segment visited twice.
        if (closed)
            visit(part.front(), part.back());
    }
}

} // namespace

double GetMainDirection(const TModelPointDynMatrix& parts, bool closed)
{
    double longest = 0;
    ForEachSegment(parts, closed, [&](const TModelPoint& a, const TModelPoint& b) {
        // The longest segment is found first so that the weights in the second pass lie between 0
        // and 1.
        longest = std::max(longest, std::hypot(b.X - a.X, b.Y - a.Y));
    });
    if (longest == 0)
        return 0;
    double s = 0, w = 0;
    ForEachSegment(parts, closed, [&](const TModelPoint& p, const TModelPoint& q) {
        double a = NormalizeRadians(GetSegmentAngle(p, q));
        if (a > 3 * std::numbers::pi / 2)
            a -= 3 * std::numbers::pi / 2;
        else if (a > std::numbers::pi)
            a -= std::numbers::pi;
        else if (a > std::numbers::pi / 2)
            a -= std::numbers::pi / 2;
        // 0 and pi/2 stand for the same direction here. For a rectangle along the axes the mean
        // starts at 0 and a vertical side at pi/2 is turned into 0, instead of dragging the mean
        // towards pi/4.
        if (w != 0 && std::fabs(s / w - a) > std::numbers::pi / 4)
            a = std::numbers::pi / 2 - a;
        const double weight = std::hypot(q.X - p.X, q.Y - p.Y) / longest;
        w += weight;
        s += weight * a;
    });
    return w == 0 ? 0 : s / w;
}

} // namespace ovl
