#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Meridian-equidistant cone that keeps the area of the belt between the
/// extreme parallels.
class TEquidistant5ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant5ConicProjection)
};

} // namespace ovl
