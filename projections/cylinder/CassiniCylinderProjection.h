#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Cassini-Soldner on the sphere.
class TCassiniCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TCassiniCylinderProjection)
    /// Closed inverse on the sphere; UndefinedModelPoint off the map.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
