#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Conformal projection in oblique spheroidal polar coordinates (the
/// stereographic projection of the conformal sphere), true to scale on the
/// standard parallel about a pole at +-90 degrees, and where its polar
/// distance reaches from the pole towards the equator about any other.
class TEllipsoidConformalAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TEllipsoidConformalAzimuthalProjection)
    /// Closed inverse (UnprojectConformalSphere).
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    double GetRho(double Z) override;

protected:
    double GeodesicRho(double s) override { return -1; }
    /// 2 k0 Rc, metres: twice the scaled radius of the conformal sphere.
    double FConst = 0;

private:
    /// FConst of the current parameters on the ellipsoid of eccentricity e.
    double ConformalSphereConstant(double e) const;
};

} // namespace ovl
