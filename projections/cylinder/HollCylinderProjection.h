#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Gall's stereographic cylindrical projection on the sphere, secant at the
/// standard parallel.
class THollCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(THollCylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
