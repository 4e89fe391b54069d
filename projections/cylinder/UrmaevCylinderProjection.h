#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Urmaev's arbitrary cylindrical projection on the sphere.
class TUrmaevCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TUrmaevCylinderProjection)
};

} // namespace ovl
