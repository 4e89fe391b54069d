#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Stereographic projection of the sphere.
class TStereographicAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TStereographicAzimuthalProjection";
    TStereographicAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
    bool GetSinCosZ(double rho, double& sinZ, double& cosZ) override;
};

} // namespace ovl
