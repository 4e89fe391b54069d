#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Kavraisky's elliptic projection, true to scale on the standard parallel.
/// A point whose square root fails is undefined.
class TKavraiEllipticPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TKavraiEllipticPseudocylinderProjection)
    /// Neither coordinate limited; a point whose division fails is
    /// undefined.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
