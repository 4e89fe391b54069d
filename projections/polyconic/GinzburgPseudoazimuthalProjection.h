#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Ginzburg's pseudoazimuthal projection of the sphere about the pole point.
class TGinzburgPseudoazimuthalProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TGinzburgPseudoazimuthalProjection)

    /// True for the convex variant.
    bool Spherical() const { return FSpherical; }

protected:
    bool FSpherical = false;
};

} // namespace ovl
