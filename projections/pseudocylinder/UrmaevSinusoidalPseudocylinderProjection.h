#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Urmaev's sinusoidal projection for ocean maps.
class TUrmaevSinusoidalPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TUrmaevSinusoidalPseudocylinderProjection)
    /// Latitude from a cubic; longitude 0 where the parallel has no width.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
