#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Elliptic meridians, poles as points (Mollweide's construction after ten
/// Newton steps, which leave a very short pole line).
class TPointEllipticIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPointEllipticIsometricPseudocylinderProjection)
    /// The closed inverse; a pole point gives the central longitude 0.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
