#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Hoyovek's projection with the coefficients K1, K2 (both 0 work as 1).
class THoyovekIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(THoyovekIsometricPseudocylinderProjection)
};

} // namespace ovl
