#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Braun's stereographic cylindrical projection on the sphere.
class TBrownCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TBrownCylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
