#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Lambert's equal-area projection of the sphere with the scale Fk of its
/// radius (1 here).
class TAuthalicAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TAuthalicAzimuthalProjection)
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
    double Fk = 1; // NOLINT(readability-identifier-naming)
};

} // namespace ovl
