#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Meridian-equidistant cone with equal distortion on the extreme and
/// middle parallels.
class TEquidistant4ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant4ConicProjection)
};

} // namespace ovl
