#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Meridian-equidistant cone true to scale on the two standard parallels.
class TEquidistant3ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant3ConicProjection)
};

} // namespace ovl
