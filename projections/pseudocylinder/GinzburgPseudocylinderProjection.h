#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The TsNIIGAiK (Ginzburg) projection; x is not symmetric in the longitude
/// (a fourth-power term).
class TGinzburgPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TGinzburgPseudocylinderProjection)
    /// Latitude from a cubic, longitude from a quartic (the root of least
    /// magnitude); both limited to the world.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
