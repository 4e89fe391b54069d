#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Mercator on the ellipsoid, true to scale on the standard parallel;
/// latitudes are limited to 10 parallel radii above and below the equator.
class TConformalCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TConformalCylinderProjection)
    /// The ellipsoidal inverse; latitude -90 where it cannot be computed.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
