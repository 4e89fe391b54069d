#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The equal-area polyconic projection; a point whose computation fails
/// outside its guarded steps is (0, 0).
class TAuthalicPolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TAuthalicPolyconicProjection)
};

} // namespace ovl
