#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Lagrange's conformal polyconic projection: K1 is the scale at the centre
/// (at least 1e-10), K2 the shape of the isocols (at least 0.0001).
class TLagrangePolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TLagrangePolyconicProjection)

    /// Closed inverse: longitude within 180/K2 degrees of the central
    /// meridian (the map repeats beyond when K2 > 1); a flat point beyond
    /// the cut goes to InvertByIteration.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
