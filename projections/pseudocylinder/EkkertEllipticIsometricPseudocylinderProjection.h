#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Eckert IV: elliptic meridians, a pole line half as long as the equator.
class TEkkertEllipticIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TEkkertEllipticIsometricPseudocylinderProjection)
    /// The closed inverse; a pole point gives the central longitude 0.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
