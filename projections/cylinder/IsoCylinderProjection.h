#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Equal-area on the sphere, true to scale on the equator.
class TIsoCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TIsoCylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
