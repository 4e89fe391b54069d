#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The combined projection: a mix of the sinusoidal families weighted by
/// K1, K2 and 1 - K1 - K2.
class TComboIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TComboIsometricPseudocylinderProjection)
};

} // namespace ovl
