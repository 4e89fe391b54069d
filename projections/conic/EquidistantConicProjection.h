#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Cone equidistant along the meridians with the control coefficients K1
/// (metres added to the equator's radius) and K2 (cone constant in percent).
class TEquidistantConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistantConicProjection)
};

} // namespace ovl
