#pragma once

#include "projections/azimuthal/AzimuthalProjection.h"

namespace ovl {

/// Orthographic projection of the sphere.
class TOrthographicAzimuthalProjection : public TAzimuthalProjection {
    OVL_WORLD_PROJECTION_CLASS_MEMBERS(TOrthographicAzimuthalProjection)
    double GetRho(double Z) override;
    /// Closed inverse onto the hemisphere about the pole, longitude in
    /// [-180, 180]; a flat point off the disc of radius R goes to
    /// InvertByIteration.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

protected:
    bool GetRhoPerSine(double cosZ, double& k) override;
};

} // namespace ovl
