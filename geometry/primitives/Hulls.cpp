#include "geometry/primitives/Hulls.h"

#include "base/values/Angles.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/PointMath.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

constexpr const char* SBadHullPointCount = "Неверное количество точек для построения оболочки";
constexpr const char* SNotFiniteHullPoint =
    "Координата точки для построения оболочки не является конечным числом";

// A point that is not finite has no place on or inside a hull.
void CheckFinite(const TModelPoint* points, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y))
            throw Exception(SNotFiniteHullPoint);
}

// The degenerate answers for one or two points; false when there are more.
bool SmallHull(const TModelPoint* points, int n, TModelPointDynArray& hull)
{
    if (n < 1)
        throw Exception(SBadHullPointCount);
    if (n > 2)
        return false;
    hull = {points[0], points[n - 1], points[n - 1]};
    return true;
}

// Monotone chain over points sorted by X; a point is dropped while the last
// three A, O, B of the chain satisfy the test (O does not bulge outwards).
template <class Drop> TModelPointDynArray Chain(const TModelPointDynArray& sorted, Drop drop)
{
    TModelPointDynArray chain;
    chain.reserve(sorted.size());
    for (const TModelPoint& p : sorted) {
        chain.push_back(p);
        while (chain.size() >= 3 &&
               drop(chain[chain.size() - 3], chain[chain.size() - 2], chain.back()))
            chain.erase(chain.end() - 2);
    }
    return chain;
}

} // namespace

TModelPointDynArray BuildConvexHull(const TModelPoint* points, int n)
{
    TModelPointDynArray hull;
    CheckFinite(points, n);
    if (SmallHull(points, n, hull))
        return hull;
    // Sorting by X alone leaves points of equal X in any order, and the chains
    // then lose hull corners; Y breaks the tie.
    TModelPointDynArray sorted(points, points + n);
    std::sort(sorted.begin(), sorted.end(), [](const TModelPoint& a, const TModelPoint& b) {
        return a.X < b.X || (a.X == b.X && a.Y < b.Y);
    });
    // The turns are decided exactly: rounded cross products call every
    // turn straight where they underflow, and no turn where they overflow.
    const TModelPointDynArray upper =
        Chain(sorted, [](const TModelPoint& a, const TModelPoint& o, const TModelPoint& b) {
            return Orientation(o, a, b) <= 0;
        });
    const TModelPointDynArray lower =
        Chain(sorted, [](const TModelPoint& a, const TModelPoint& o, const TModelPoint& b) {
            return Orientation(o, a, b) >= 0;
        });
    const std::size_t sum = upper.size() + lower.size();
    if (sum < 5)
        return {upper.front(), upper.back(), upper.front()};
    hull = upper;
    for (std::size_t i = lower.size() - 2; i >= 1; --i)
        hull.push_back(lower[i]);
    return hull;
}

TModelPointDynArray BuildStarHull(const TModelPoint* centre, const TModelPoint* points, int n)
{
    TModelPointDynArray hull;
    if (n < 1)
        throw Exception(SBadHullPointCount);
    CheckFinite(points, n);
    const TModelPoint c = centre ? *centre : AveragePoint(points, n - 1);
    if (SmallHull(points, n, hull))
        return hull;
    struct Keyed {
        double key;
        TModelPoint p;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        keyed.push_back({GetSegmentAngle(c, points[i], true), points[i]});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    hull.reserve(keyed.size());
    for (const Keyed& k : keyed)
        hull.push_back(k.p);
    return hull;
}

} // namespace ovl
