#pragma once
// The region bounded by sets of rings, traced from their planar arrangement
// in one pass: the rings are split where they cross, the faces between the
// pieces get their winding numbers and parities by walking from face to
// face, and the pieces that separate a face inside from one outside become
// the rings of the result. Monotone chains of segments find the crossings.

#include "records/GeometryArrays.h"

#include <optional>

namespace ovl {

/// The region where WindingRings wind round a point at all (the non-zero
/// rule) or EvenOddRings enclose it an odd number of times, as rings: outer
/// rings clockwise (Y up), holes counter-clockwise, each starting at its
/// leftmost (then lowest) vertex, the rings in the order of those vertices;
/// no rings when nothing is inside. Points are rounded to a tenth of
/// Precision (model units, > 0), and a segment is split where another
/// crosses it or ends within Precision of it. std::nullopt when the
/// arrangement is too degenerate to be traced consistently (callers then
/// take the geometric net).
std::optional<TModelPointDynMatrix> TraceRingRegion(const TModelPointDynMatrix& WindingRings,
                                                    const TModelPointDynMatrix& EvenOddRings,
                                                    double Precision);

} // namespace ovl
