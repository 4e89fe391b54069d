#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Transverse Mercator of the sphere (Gauss-Lambert).
class TTransverseCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TTransverseCylinderProjection)
    /// Closed inverse on the sphere; UndefinedModelPoint off the map.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
