#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The modified simple polyconic projection: a series in the longitude
/// difference about two standard parallels; only y is scaled by k.
class TModifiedPolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TModifiedPolyconicProjection)
};

} // namespace ovl
