#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Stab-Werner's heart-shaped projection of the sphere; the north pole is
/// the flat origin.
class THeartPseudoconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(THeartPseudoconicProjection)
    /// The closed inverse: the latitude from the distance to the north
    /// pole's image, the longitude from the arc along the parallel. A flat
    /// point off the map (or undefined) gives UndefinedModelPoint;
    /// longitudes lie in [-180, 180]. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
