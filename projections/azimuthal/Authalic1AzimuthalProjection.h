#pragma once

#include "projections/azimuthal/AuthalicAzimuthalProjection.h"

namespace ovl {

/// Lambert's equal-area projection true to scale on the standard parallel.
class TAuthalic1AzimuthalProjection : public TAuthalicAzimuthalProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TAuthalic1AzimuthalProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// Fk of the standard parallel.
    void UpdateScale();
};

} // namespace ovl
