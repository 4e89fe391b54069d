/*
 * Places a point relative to a directed line or segment, finds where plan lines meet, and
 * interpolates linearly. The four projection functions differ in argument order and in whether the
 * foot is held to the segment, and all pass through one private routine that does the arithmetic.
 * The remaining functions stand alone, and nothing here keeps state between calls.
 */
#include "geometry/curves/Chainage.h"

#include "base/values/Angles.h"
#include "geometry/primitives/PointMath.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// Resolves p - a along and across the direction of a->b, then measures how far the chosen foot is
// from p. With a = (0, 0), b = (10, 0) and p = (12, 3) the picket is {12, -3}; the foot is (12, 0)
// at distance 3, or with clamp (10, 0) at about 3.61.
bool Chainage(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b, double maxDistance,
              bool clamp, TPicketPoint* picket, TModelPoint& foot)
{
    const double angle = GetSegmentAngle(a, b);
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = p.X - a.X, dy = p.Y - a.Y;
    const double along = dx * c + dy * s;
    const double across = -dx * s + dy * c;
    // Filled before the distance test, so the caller gets the picket even when the result is
    // false. The sign changes because across is positive to the left.
    if (picket)
        *picket = {along, -across};
    if (clamp && along < 0)
        foot = a;
    else if (clamp && along > ModelDistance(a, b))
        foot = b;
    else
        foot = {a.X + along * c, a.Y + along * s};
    if (ModelDistance(p, foot) > maxDistance) {
        foot = UndefinedModelPoint;
        return false;
    }
    return true;
}

} // namespace

bool PointToPicket(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                   double maxDistance, TPicketPoint* picket, TModelPoint& foot)
{
    return Chainage(p, a, b, maxDistance, false, picket, foot);
}

bool PointToPicketFoot(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                       TModelPoint& foot, double maxDistance, TPicketPoint* picket)
{
    return Chainage(p, a, b, maxDistance, false, picket, foot);
}

bool NearestSegmentPoint(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                         double maxDistance, TPicketPoint* picket, TModelPoint& foot)
{
    return Chainage(p, a, b, maxDistance, true, picket, foot);
}

bool NearestModelSegmentPoint(const TModelPoint& p, const TModelSegment& segment,
                              TPicketPoint* picket, double maxDistance, TModelPoint& foot)
{
    return Chainage(p, segment.A, segment.B, maxDistance, true, picket, foot);
}

TModelPoint SegmentPointAt(const TModelPoint& a, const TModelPoint& b, double t, bool& inRange)
{
    inRange = t >= 0 && t <= 1;
    return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

bool SegmentStripOffsets(const TModelPoint& a, const TModelPoint& b, const TModelPoint& p,
                         double& across, double& along)
{
    // Turning p about a lays a->b along +X, so the offsets become coordinate differences. A point
    // past b still gets both offsets although the result is false.
    TModelPoint r = p;
    RotatePointAround(r, a, -GetVectorAngle(b.X - a.X, b.Y - a.Y));
    if (r.X < a.X)
        return false;
    along = r.X - a.X;
    across = r.Y - a.Y;
    return along <= ModelDistance(a, b);
}

bool IntersectLineWithSegment3D(const TDoublePoint3D& p1, const TDoublePoint3D& p2,
                                const TDoublePoint3D& s1, const TDoublePoint3D& s2,
                                TDoublePoint3D& q)
{
    TDoublePoint3D r;
    if (p2.Y == p1.Y) {
        if (s2.Y == s1.Y)
            return false;
        const double t = (p1.Y - s1.Y) / (s2.Y - s1.Y);
        r = {s1.X + (s2.X - s1.X) * t, p1.Y, s1.Z + (s2.Z - s1.Z) * t};
    } else if (s2.Y == s1.Y) {
        r.Y = s1.Y;
        r.X = p1.X + (p2.X - p1.X) * (s1.Y - p1.Y) / (p2.Y - p1.Y);
        r.Z = s2.X == s1.X ? s1.Z : s1.Z + (s2.Z - s1.Z) * (r.X - s1.X) / (s2.X - s1.X);
    } else {
        // Both lines are written as X in terms of Y. Line (0, 0)-(2, 2) and segment (0, 2, 10)-(2,
        // 0, 20) give kL = 1, cL = 0 and kS = -1, so r = (1, 1) with height 15.
        const double kL = (p2.X - p1.X) / (p2.Y - p1.Y);
        const double cL = p1.X - p1.Y * kL;
        const double kS = (s2.X - s1.X) / (s2.Y - s1.Y);
        if (kL == kS)
            return false;
        r.Y = (s1.X - cL - kS * s1.Y) / (kL - kS);
        r.X = cL + kL * r.Y;
        // A segment of constant X has no X span to divide by, so its height follows Y instead.
        r.Z = s1.X != s2.X ? s1.Z + (s2.Z - s1.Z) * (r.X - s1.X) / (s2.X - s1.X)
                           : s1.Z + (s2.Z - s1.Z) * (r.Y - s1.Y) / (s2.Y - s1.Y);
    }
    // Nearly parallel input can overflow the divisions; q then keeps its old value.
    if (!std::isfinite(r.X) || !std::isfinite(r.Y) || !std::isfinite(r.Z))
        return false;
    q = r;
    return true;
}

double InterpolateValue(double x1, double y1, double x2, double y2, double x, bool* inRange)
{
    if (inRange)
        *inRange = std::min(x1, x2) <= x && x <= std::max(x1, x2);
    if (SameDouble(x1, x2))
        return (y1 + y2) / 2;
    return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

} // namespace ovl
