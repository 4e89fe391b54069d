/*
 * Declares the stereographic law of the sphere as overrides of the azimuthal base: the radius, its
 * ratio to the sine, and the inverse.
 */
#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Conformal (stereographic) projection of the sphere.
class TSphereConformalAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TSphereConformalAzimuthalProjection)
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

} // namespace ovl
