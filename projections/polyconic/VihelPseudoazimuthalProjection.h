#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Wiechel's pseudoazimuthal projection of the sphere about the north pole;
/// longitudes are taken as they are.
class TVihelPseudoazimuthalProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TVihelPseudoazimuthalProjection)

    /// Closed inverse: longitude in [-180, 180]; a flat point off the disc
    /// of radius 2R goes to InvertByIteration.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
