#pragma once

#include "projections/WorldProjection.h"
#include "projections/cylinder/NormalCylinderCommon.h"

namespace ovl {

/// Equal-area on the ellipsoid's standard parallel.
class TAuthalicCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TAuthalicCylinderProjection)
    /// Raises EProjectionError SBadStandardParallel when the standard
    /// parallel's radius is 0.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
