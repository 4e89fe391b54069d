#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Central (Wetch) perspective cylindrical projection on the sphere;
/// latitudes limited to 89.9 degrees and y to 20 radii.
class TWetchCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TWetchCylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
