#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Michailov's projection with the coefficients K1, K2 (see GetKs) and the
/// standard parallel.
class TMichailovPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TMichailovPseudocylinderProjection)
    /// Latitude from a quadratic; both coordinates limited to the world.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    /// The coefficients in use: K1 when above 0.001, 0.001 when in
    /// (0, 0.001], 1 when not positive; K2 likewise with 2.
    void GetKs(double& k1, double& k2) const;
};

} // namespace ovl
