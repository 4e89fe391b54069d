#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// La Hire's perspective projection of the sphere.
class TLairAzimuthalProjection : public TAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TLairAzimuthalProjection";
    TLairAzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
};

} // namespace ovl
