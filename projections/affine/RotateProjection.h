#pragma once

#include "projections/affine/CustomAffineProjection.h"

namespace ovl {

/// A counter-clockwise rotation by Angle degrees plus the origin shift.
/// Every change of the angle also becomes the remembered matrix.
class TRotateProjection : public TCustomAffineProjection {
public:
    static constexpr std::string_view TypeName = "TRotateProjection";
    TRotateProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();

    /// The angle row (radians) sets the angle and is remembered; other ids
    /// go to the matrix.
    void SetProperty(std::int32_t id, double value) override;
    /// The matrix, then "Angle" (degrees, omitted at 0).
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// Rotation, degrees counter-clockwise.
    double Angle() const { return FAngle; }
    /// Sets the angle and rebuilds the matrix when it changes.
    void SetAngle(double Value);
    /// The rotation matrix of the angle, stored also as the remembered
    /// matrix; then the inverse.
    void UpdateMatrix();

private:
    double FAngle = 0;
};

} // namespace ovl
