#pragma once
// The validity of an overlay's answer as a set of rings, checked before it
// is given: an answer of the right area can still hold a shell traced inside
// another shell, a hole outside every shell or rings that cross where two
// near-coincident boundaries were joined the wrong way.

#include "records/GeometryArrays.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace ovl {

/// Message: the answer of a polygon operation is not a valid polygon (its
/// rings cross or nest the wrong way), so no answer is given.
inline constexpr const char* SOverlayAnswerInvalid =
    "Не удалось выполнить операцию над полигонами: результат не является корректным полигоном";

/// Whether Rings (an answer: outer rings clockwise, Y up, holes
/// counter-clockwise) are a valid polygon: every ring of at least three
/// points turns at its leftmost vertex (a ring that turns back there has
/// no inside), runs clockwise where it is a shell (an even number
/// of the other rings enclose it) and counter-clockwise where it is a hole
/// (an odd number do, so that each hole lies in a shell), and no edge
/// crosses another (exact signs; rings may touch). No rings is valid.
bool ValidRingSet(const TModelPointDynMatrix& Rings);

class RingBandIndex;

/// ValidRingSet given the band index of Rings, which the caller keeps for
/// further tests of the same rings (any query count: the answers are the
/// same); ValidRingSetQueries(Rings) tests are asked of it at most.
/// NearInside: PointInsideRing(Ring, true) of each ring, in order, which
/// the caller has for other tests too.
bool ValidRingSet(const TModelPointDynMatrix& Rings, const RingBandIndex& Index,
                  std::span<const std::optional<TModelPoint>> NearInside);

/// How many tests ValidRingSet asks of the index of Rings at most.
std::size_t ValidRingSetQueries(const TModelPointDynMatrix& Rings);

/// A point inside Ring at its leftmost vertex (which is convex): on the
/// bisector of that corner, a thousandth of the shorter side in (Near) or
/// half that side in, but no further than half way to where the bisector
/// meets the ring again. nullopt for a ring of fewer than three points or
/// one that turns back at that vertex.
std::optional<TModelPoint> PointInsideRing(const TModelPointDynArray& Ring, bool Near = true);

/// Rings as simple loops: a ring that passes a point twice (exactly the
/// same coordinates) goes out as the loops it is made of, each keeping its
/// way round, and loops without area go. Read even-odd, the loops bound
/// the region the rings do.
TModelPointDynMatrix SimpleLoops(const TModelPointDynMatrix& Rings);

/// For each ring of Rings, whether it bounds a hole of their even-odd
/// region: it encloses area (three of its points not on one line) and an
/// odd number of the other rings enclose it. Rings that do not cross (a
/// polygon's) are judged at one point just inside each, next to its
/// leftmost vertex.
std::vector<bool> EvenOddHoles(const TModelPointDynMatrix& Rings);

} // namespace ovl
