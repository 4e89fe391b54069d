#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The orthogonal polyconic projection; longitude differences are limited
/// to +-179.999 degrees; a point whose computation fails outside its
/// guarded steps is (0, 0).
class TOrthogonalPolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TOrthogonalPolyconicProjection)
};

} // namespace ovl
