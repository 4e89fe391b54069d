#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// The weighted mean of two perspective cylindrical projections (negative
/// and positive image) with control coefficients K1, K2 and the distances C
/// and D (metres) of the front and rear points. Points whose formula
/// divides by 0 (K1 + K2 = 0, a point at a projection centre) are undefined.
class TComboPerspectiveCylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TComboPerspectiveCylinderProjection)
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// Distance of the front projection point, metres.
    double C() const { return FC; }
    /// Distance of the rear projection point, metres.
    double D() const { return FD; }
    void SetPoints(double c, double d);

private:
    double FC;
    double FD;
};

} // namespace ovl
