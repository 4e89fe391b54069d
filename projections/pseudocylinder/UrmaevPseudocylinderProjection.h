#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Urmaev's parametric projection with the coefficients K1, K2; with either
/// of them 0 every point is undefined.
class TUrmaevPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TUrmaevPseudocylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// The point on the cut (clamped's longitude, +-180) on whose parallel
    /// x reaches the cut, when that parallel maps within the rounding of
    /// flat's y; clamped otherwise.
    TModelPoint OnCut(const TFlatPoint& flat, const TModelPoint& clamped) const;
};

} // namespace ovl
