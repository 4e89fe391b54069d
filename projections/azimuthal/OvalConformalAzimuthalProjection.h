#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Conformal projection for round territories away from the poles, true to
/// scale where the middle meridian and parallel cross; ignores the pole and
/// the rotation.
class TOvalConformalAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TOvalConformalAzimuthalProjection)
};

} // namespace ovl
