#pragma once
// The area inside a hatch's loops as trapezoids with horizontal bases, for
// drawing versions that cannot hold hatches and fill with quadrilaterals.

#include "platform/drawing/DrawingEntity.h"

#include <array>
#include <vector>

namespace ovl {

/// A trapezoid: bottom-left, bottom-right, top-left, top-right (the corner
/// order of a filled quadrilateral of the drawing).
using TDrawingTrapezoid = std::array<TDrawingPoint, 4>;

/// The inside of the loops by the even-odd rule (holes stay open), cut at
/// every vertex height into trapezoids. Loops of fewer than three points
/// and level edges add nothing. Z of every corner is that of the first point.
std::vector<TDrawingTrapezoid> HatchToTrapezoids(const TDrawingHatchData& hatch);

} // namespace ovl
