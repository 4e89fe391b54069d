#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Conformal polar projection on the ellipsoid, true to scale on the
/// standard parallel.
class TPoleConformalAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPoleConformalAzimuthalProjection)
    /// Closed inverse (UnprojectConformalSphere).
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    double GetRho(double Z) override;

protected:
    double GeodesicRho(double s) override { return -1; }
    double Fk = 0; // NOLINT(readability-identifier-naming)
    double Fe = 0; // NOLINT(readability-identifier-naming)

private:
    /// Fe and Fk of the current parameters.
    void UpdateConstants();
};

} // namespace ovl
