#pragma once

#include "projections/WorldProjection.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

namespace ovl {

/// Kavraisky's sinusoidal projection with a pole line.
class TKavraiSinusoidalIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TKavraiSinusoidalIsometricPseudocylinderProjection)
    /// Longitude not limited; a point whose parallel has no width (beyond
    /// the map) is undefined.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
