#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Equidistant along the meridians of the ellipsoid.
class TEquidistantCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TEquidistantCylinderProjection)
};

} // namespace ovl
