#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The simple (American) polyconic projection, true to scale along the
/// central meridian and the parallels.
class TSimplePolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TSimplePolyconicProjection)
    /// Newton steps in the latitude alone from the footpoint latitude of y:
    /// the point lies on its parallel's circle. Where they do not settle
    /// on the map (by the poles, far out) the iterative inverse answers.
    /// The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
