#include "geometry/AngleSnap.h"

#include "geometry/primitives/PointMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ovl {

namespace {

// Picks among the directions base + k*step (degrees, k*step below 360) the one
// whose point at radius r around c is nearest to p: the first of equals, and
// only one nearer than bestDistance. Equivalent to trying every k in order,
// but only the k next to p's own direction (and the ends of the range, where
// the directions wrap) can win, so a tiny step costs no more than a large one.
bool NearestStep(const TModelPoint& c, const TModelPoint& p, double base, double step,
                 double bestDistance, bool skipHalfTurn, double& bestDirection)
{
    const double r = ModelDistance(c, p);
    const double pDirection = std::atan2(p.Y - c.Y, p.X - c.X) * 180 / std::numbers::pi;
    if (!std::isfinite(r) || !std::isfinite(pDirection) || !std::isfinite(base))
        return false;
    const double last = std::ceil(360 / step) - 1; // largest k with k*step < 360
    // Steps so fine that k loses its units place are no steps at all.
    if (!(last < 1e9))
        return false;
    double relative = std::fmod(pDirection - base, 360.0);
    if (relative < 0)
        relative += 360;
    const double k0 = std::floor(relative / step);
    std::vector<double> candidates = {0, last};
    for (double k = k0 - 1; k <= k0 + 2; ++k)
        if (k >= 0 && k <= last)
            candidates.push_back(k);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    bool found = false;
    for (double k : candidates) {
        const double h = k * step;
        if (h >= 360)
            continue;
        if (skipHalfTurn && std::fabs(h * std::numbers::pi / 180 - std::numbers::pi) < 0.001)
            continue;
        const double direction = (base + h) * std::numbers::pi / 180;
        const TModelPoint q{c.X + r * std::cos(direction), c.Y + r * std::sin(direction)};
        const double d = ModelDistance(q, p);
        // Rounding in cos and sin must not let a later direction that is as
        // near as an earlier one win.
        if (d < bestDistance - 1e-12 * r) {
            bestDistance = d;
            bestDirection = direction;
            found = true;
        }
    }
    return found;
}

void PlaceAt(const TModelPoint& c, TModelPoint& p, double direction)
{
    const double r = ModelDistance(c, p);
    const TModelPoint q{c.X + r * std::cos(direction), c.Y + r * std::sin(direction)};
    if (std::isfinite(q.X) && std::isfinite(q.Y))
        p = q;
}

} // namespace

void SnapDirectionAround(const TModelPoint& c, TModelPoint& p, double step)
{
    if (!(step > 0))
        return;
    // Direction 0 at distance |p - c| is the value to beat.
    double direction = 0;
    if (!std::isfinite(ModelDistance(c, p)))
        return;
    NearestStep(c, p, 0, step, ModelDistance(c, p), false, direction);
    PlaceAt(c, p, direction);
}

void SnapTurnAround(const TModelPoint& a, const TModelPoint& c, TModelPoint& p, double step,
                    bool allowReverse)
{
    if (!(step > 0))
        return;
    const double base = std::atan2(c.Y - a.Y, c.X - a.X) * 180 / std::numbers::pi;
    double direction = 0;
    if (NearestStep(c, p, base, step, UndefinedValue, !allowReverse, direction))
        PlaceAt(c, p, direction);
}

void SnapPolylinePoint(TModelPoint* points, int n, int index, double step, bool allowReverse,
                       bool shiftDown)
{
    if (!shiftDown || n <= 1 || index < 0 || index >= n)
        return;
    if (index >= 2)
        SnapTurnAround(points[index - 2], points[index - 1], points[index], step, allowReverse);
    else if (index == 1)
        SnapDirectionAround(points[0], points[1], step);
    else if (n > 2)
        SnapTurnAround(points[2], points[1], points[0], step, allowReverse);
    else
        SnapDirectionAround(points[1], points[0], step);
}

void SnapToAngleStep(const TFlatPoint& origin, TFlatPoint& p, int stepDegrees)
{
    TModelPoint q{p.X, p.Y};
    SnapDirectionAround({origin.X, origin.Y}, q, stepDegrees);
    p = {q.X, q.Y};
}

void SnapToRelativeAngleStep(const TFlatPoint& a, const TFlatPoint& b, TFlatPoint& p,
                             bool allowBack, int stepDegrees)
{
    TModelPoint q{p.X, p.Y};
    SnapTurnAround({a.X, a.Y}, {b.X, b.Y}, q, stepDegrees, allowBack);
    p = {q.X, q.Y};
}

void SnapPolylinePointArray(TModelPointDynArray& points, int index, double step, bool allowReverse,
                            bool shiftDown)
{
    SnapPolylinePoint(points.data(), int(points.size()), index, step, allowReverse, shiftDown);
}

} // namespace ovl
