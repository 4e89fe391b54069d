#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Postel's projection true to scale on the standard parallel.
class TAzimuthal1Projection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TAzimuthal1Projection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    double GetRho(double Z) override;

protected:
    double GeodesicRho(double s) override { return s * Fk; }
    double Fk = 1; // NOLINT(readability-identifier-naming)

private:
    /// Fk of the standard parallel.
    void UpdateScale();
};

} // namespace ovl
