#pragma once

#include "projections/WorldProjection.h"

namespace ovl {

/// Müffling's trapezoidal projection of the ellipsoid between two standard
/// parallels and two meridians (degrees); meridians are straight lines.
class TTrapezoidPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TTrapezoidPseudocylinderProjection)
    /// The meridian rows (ids #21, #22, radians) set and remember the
    /// meridians; other ids go to the base.
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// The left meridian of the mapped area, degrees.
    double Meridian1() const { return FMeridian1; }
    /// The right meridian of the mapped area, degrees.
    double Meridian2() const { return FMeridian2; }
    void SetMeridians(double left, double right);

private:
    double FMeridian1;
    double FMeridian2;
};

} // namespace ovl
