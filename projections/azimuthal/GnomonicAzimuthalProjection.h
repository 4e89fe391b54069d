#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Gnomonic projection of the sphere; points 45 degrees or more from the
/// pole land on the circle of radius R.
class TGnomonicAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TGnomonicAzimuthalProjection";
    TGnomonicAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

} // namespace ovl
