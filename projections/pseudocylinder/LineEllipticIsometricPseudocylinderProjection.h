#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Elliptic meridians with a pole line; the auxiliary angle is the series
/// start alone.
class TLineEllipticIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TLineEllipticIsometricPseudocylinderProjection)
    /// The closed inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
