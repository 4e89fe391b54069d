#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Sinusoidal projection with a pole line; the auxiliary angle is the
/// series start alone.
class TLineSinusoidalIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TLineSinusoidalIsometricPseudocylinderProjection)
    /// The closed inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
