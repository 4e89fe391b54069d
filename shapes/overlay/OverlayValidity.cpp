#include "shapes/overlay/OverlayValidity.h"

#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/overlay/OverlayAnswerCheck.h"
#include "shapes/overlay/RingBandIndex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <utility>

namespace ovl {
namespace {

/// The vertex of Ring (at least three points) with the least X, the least
/// Y among those: a convex one.
std::size_t LeftmostVertex(const TModelPointDynArray& Ring)
{
    std::size_t k = 0;
    for (std::size_t i = 1; i < Ring.size(); ++i)
        if (Ring[i].X < Ring[k].X || (Ring[i].X == Ring[k].X && Ring[i].Y < Ring[k].Y))
            k = i;
    return k;
}

/// A point just inside Ring (at least three points, with area) next to its
/// leftmost vertex, which is convex: a thousandth of the way towards the
/// middle of its neighbours.
TModelPoint PointJustInside(const TModelPointDynArray& Ring)
{
    const std::size_t n = Ring.size();
    const std::size_t k = LeftmostVertex(Ring);
    const TModelPoint& V = Ring[k];
    const TModelPoint& P = Ring[(k + n - 1) % n];
    const TModelPoint& Q = Ring[(k + 1) % n];
    return {V.X + 1e-3 * ((P.X + Q.X) / 2 - V.X), V.Y + 1e-3 * ((P.Y + Q.Y) / 2 - V.Y)};
}

} // namespace

std::optional<TModelPoint> PointInsideRing(const TModelPointDynArray& Ring, bool Near)
{
    const std::size_t n = Ring.size();
    if (n < 3)
        return std::nullopt;
    const std::size_t k = LeftmostVertex(Ring);
    const TModelPoint& V = Ring[k];
    const TModelPoint& P = Ring[(k + n - 1) % n];
    const TModelPoint& Q = Ring[(k + 1) % n];
    // A vertex where the ring turns back on itself has no inside.
    if (Orientation(P, V, Q) == 0)
        return std::nullopt;
    const double LP = std::hypot(P.X - V.X, P.Y - V.Y), LQ = std::hypot(Q.X - V.X, Q.Y - V.Y);
    const TModelPoint D{(P.X - V.X) / LP + (Q.X - V.X) / LQ, (P.Y - V.Y) / LP + (Q.Y - V.Y) / LQ};
    // Along the bisector of the corner, a thousandth of the shorter side
    // in (other rings may come as close as their vertices), but no more than
    // half way to where the ray meets the ring again: of a sliver, whose
    // other side passes close by, a fixed share of the way would leave it.
    double Hit = (Near ? 2e-3 : 1.0) * std::min(LP, LQ) / std::hypot(D.X, D.Y);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (i == k || j == k)
            continue;
        const TModelPoint& A = Ring[i];
        const TModelPoint& B = Ring[j];
        const TModelPoint E{B.X - A.X, B.Y - A.Y};
        const double Denominator = D.X * E.Y - D.Y * E.X;
        if (Denominator == 0)
            continue;
        const TModelPoint W{A.X - V.X, A.Y - V.Y};
        // The divisions only for a line met ahead of V, and the place along
        // the edge only for a nearer meeting than the one held: most edges
        // lie behind or further.
        const double Ahead = W.X * E.Y - W.Y * E.X;
        if (!(Ahead > 0 ? Denominator > 0 : Ahead < 0 && Denominator < 0))
            continue;
        const double S = Ahead / Denominator;
        if (!(S > 0 && S < Hit))
            continue;
        const double T = (W.X * D.Y - W.Y * D.X) / Denominator;
        if (T >= 0 && T <= 1)
            Hit = S;
    }
    return TModelPoint{V.X + D.X * Hit / 2, V.Y + D.Y * Hit / 2};
}

namespace {

/// The way Ring runs: the turn at its leftmost vertex k, which is convex
/// (exact signs: the areas of rings of tiny coordinates vanish).
int Clockwise(const TModelPointDynArray& Ring, std::size_t k)
{
    const std::size_t n = Ring.size();
    return Orientation(Ring[(k + n - 1) % n], Ring[k], Ring[(k + 1) % n]);
}

/// ValidRingSet with the index of Rings made by IndexOf() only where more
/// than one ring needs it, and the point PointInsideRing(Ring, true) gives
/// for ring r from NearInside(r).
template <class TIndexOf, class TNearInside>
bool ValidRingSetWith(const TModelPointDynMatrix& Rings, const TIndexOf& IndexOf,
                      const TNearInside& NearInside)
{
    if (Rings.empty())
        return true;
    // Each ring's leftmost vertex and the turn there, found once.
    std::vector<std::pair<std::size_t, int>> Corners;
    Corners.reserve(Rings.size());
    for (const TModelPointDynArray& Ring : Rings) {
        if (Ring.size() < 3)
            return false;
        const std::size_t k = LeftmostVertex(Ring);
        Corners.push_back({k, Clockwise(Ring, k)});
        if (Corners.back().second == 0)
            return false;
    }
    // One ring is a shell: no other ring encloses it.
    if (Rings.size() == 1)
        return Corners.front().second < 0 && !SelfIntersects(Rings, true, false);
    const RingBandIndex& Index = IndexOf();
    if (!Index.Usable())
        return false;
    for (std::size_t r = 0; r < Rings.size(); ++r) {
        const TModelPointDynArray& Ring = Rings[r];
        // The rings enclosing a point inside this one, this one among them,
        // are odd in number exactly when it is a shell.
        const bool Shell = Corners[r].second < 0;
        // The other rings that hold the leftmost vertex, where the ring's
        // own two edges meet, are those that enclose its inside next to it,
        // however close other rings pass (thin frames nested in each
        // other): an even number for a shell.
        if (const std::optional<bool> Enclosed =
                Index.ContainsOffEdges(Ring[Corners[r].first], 2)) {
            if (*Enclosed == Shell)
                return false;
            continue;
        }
        // Where that vertex lies on another ring too, points inside are
        // taken. A point next to the corner may fall on the wrong side of
        // another ring's boundary by rounding where slivers meet there, and
        // one half way across may fall into a hole of the ring: the ring is
        // misplaced when neither is placed as it runs.
        const std::optional<TModelPoint> Inside = NearInside(r);
        if (!Inside || Index.Contains(*Inside) == Shell)
            continue;
        const std::optional<TModelPoint> Across = PointInsideRing(Ring, false);
        if (Across && Index.Contains(*Across) != Shell)
            return false;
    }
    return !SelfIntersects(Rings, true, false);
}

} // namespace

std::size_t ValidRingSetQueries(const TModelPointDynMatrix& Rings)
{
    // Two tests a ring at most.
    return 2 * Rings.size();
}

bool ValidRingSet(const TModelPointDynMatrix& Rings)
{
    std::optional<RingBandIndex> Index;
    return ValidRingSetWith(
        Rings,
        [&]() -> const RingBandIndex& { return Index.emplace(Rings, ValidRingSetQueries(Rings)); },
        [&](std::size_t r) { return PointInsideRing(Rings[r], true); });
}

bool ValidRingSet(const TModelPointDynMatrix& Rings, const RingBandIndex& Index,
                  std::span<const std::optional<TModelPoint>> NearInside)
{
    return ValidRingSetWith(
        Rings, [&]() -> const RingBandIndex& { return Index; },
        [&](std::size_t r) { return NearInside[r]; });
}

TModelPointDynMatrix SimpleLoops(const TModelPointDynMatrix& Rings)
{
    TModelPointDynMatrix Result;
    for (const TModelPointDynArray& Ring : Rings) {
        TModelPointDynArray Walk;
        std::map<std::pair<double, double>, std::size_t> Place;
        const auto Close = [&](std::size_t From) {
            TModelPointDynArray Loop(Walk.begin() + static_cast<std::ptrdiff_t>(From), Walk.end());
            for (std::size_t i = From; i < Walk.size(); ++i)
                Place.erase({Walk[i].X, Walk[i].Y});
            Walk.resize(From);
            if (RingHasArea(Loop))
                Result.push_back(std::move(Loop));
        };
        for (const TModelPoint& P : Ring) {
            const auto Seen = Place.find({P.X, P.Y});
            if (Seen != Place.end())
                Close(Seen->second);
            Place[{P.X, P.Y}] = Walk.size();
            Walk.push_back(P);
        }
        Close(0);
    }
    return Result;
}

std::vector<bool> EvenOddHoles(const TModelPointDynMatrix& Rings)
{
    std::vector<bool> Holes(Rings.size(), false);
    if (Rings.size() < 2)
        return Holes;
    // Many rings are counted in one index of all their edges: the rings
    // round a point but its own one are those round it all told, less its
    // own ring's count. Off the edges through the point, the index counts
    // as the plain test does, sign for sign. A few rings are read one by one
    // for less than the index costs.
    constexpr std::size_t FewRings = 8;
    std::optional<RingBandIndex> Index;
    if (Rings.size() > FewRings)
        Index.emplace(Rings, Rings.size());
    if (Index && !Index->Usable())
        Index.reset();
    std::vector<TModelRect> Bounds;
    if (!Index) {
        Bounds.reserve(Rings.size());
        for (const TModelPointDynArray& Ring : Rings)
            Bounds.push_back(Ring.empty() ? TModelRect{} : ModelRectOfParts({Ring}));
    }
    for (std::size_t i = 0; i < Rings.size(); ++i) {
        if (!RingHasArea(Rings[i]))
            continue;
        const TModelPoint P = PointJustInside(Rings[i]);
        if (Index) {
            const bool All = *Index->ContainsOffEdges(P, std::numeric_limits<int>::max());
            Holes[i] = All != PointInPolygonArray(P, Rings[i]);
            continue;
        }
        bool Odd = false;
        for (std::size_t j = 0; j < Rings.size(); ++j)
            if (j != i && Rings[j].size() >= 3 && PointInModelRect(P, Bounds[j]) &&
                PointInPolygonArray(P, Rings[j]))
                Odd = !Odd;
        Holes[i] = Odd;
    }
    return Holes;
}

} // namespace ovl
