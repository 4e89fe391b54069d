#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Plate carree on the sphere.
class TSquareEquidistantCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TSquareEquidistantCylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
