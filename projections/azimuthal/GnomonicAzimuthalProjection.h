#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Gnomonic projection of the sphere; points 45 degrees or more from the
/// pole land on the circle of radius R.
class TGnomonicAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TGnomonicAzimuthalProjection)
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

} // namespace ovl
