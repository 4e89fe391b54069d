#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// La Hire's perspective projection of the sphere.
class TLairAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TLairAzimuthalProjection)
    double GetRho(double Z) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
};

} // namespace ovl
