#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Conformal (stereographic) projection of the sphere.
class TSphereConformalAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TSphereConformalAzimuthalProjection";
    TSphereConformalAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

} // namespace ovl
