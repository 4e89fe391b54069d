#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Bonne's equal-area pseudoconic projection about the standard parallel.
/// At standard parallel 0 the cone is a cylinder and the projection is its
/// limit, the sinusoidal projection of the ellipsoid (x = r(phi) l, y =
/// M(phi), the equator through the origin), not a cone of a radius A B
/// whose parallels are only nearly straight.
class TBonnPseudoconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TBonnPseudoconicProjection)
    /// The closed inverse: the latitude from the radius about the cone's
    /// apex, the longitude from the arc along the parallel. A flat point
    /// off the map (or undefined) gives UndefinedModelPoint; longitudes lie
    /// in [-180, 180]. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// C = M(phi0) + N(phi0) cot(phi0), the arc from the equator to the
    /// apex; 0 when it cannot be computed.
    double ApexArc() const;
};

} // namespace ovl
