#pragma once

#include "projections/WorldProjection.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

namespace ovl {

/// Sanson's sinusoidal projection, poles as points.
class TPointSinusoidalIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPointSinusoidalIsometricPseudocylinderProjection)
    /// Latitude limited to [-90, 90], longitude to [-180, 180].
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
