#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Meridian-equidistant cone tangent at the standard parallel.
class TEquidistant1ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant1ConicProjection)
};

} // namespace ovl
