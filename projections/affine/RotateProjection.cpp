/*
 * Turns an angle in degrees into the matrix fields of the affine base. SetAngle stores a new angle
 * and calls UpdateMatrix, which writes the remembered matrix and then has the base refresh its
 * inverse.
 */
#include "projections/affine/RotateProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/affine/AffineCommon.h"

#include <algorithm>
#include <cmath>

namespace ovl {

using namespace affine;

namespace {

constexpr const char* SRotateName = "Поворот и сдвиг";

constexpr const char* SRotateDescription = "Поворот и сдвиг системы координат.";

} // namespace

TRotateProjection::TRotateProjection()
{
    FAngle = ProjectionRememberedValues().Angle;
    UpdateMatrix();
}

TProjectionClass TRotateProjection::ClassType() const
{
    return ProjectionClassOf<TRotateProjection>();
}

TProjectionInfo TRotateProjection::GetInfo()
{
    return {SRotateName, SRotateDescription, AffineImageIndex};
}

void TRotateProjection::SetAngle(double Value)
{
    // An unchanged angle returns early, so matrix elements set one by one through SetProperty stay
    // as they are.
    if (Value == FAngle)
        return;
    FAngle = Value;
    UpdateMatrix();
}

void TRotateProjection::UpdateMatrix()
{
    const double a = FAngle * DegToRad;
    const double c = std::cos(a), s = std::sin(a);
    FP11 = c;
    FP12 = -s;
    FP21 = s;
    FP22 = c;
    // The shift terms go back to zero on each rebuild. At 30 degrees the fields are 0.866, -0.5,
    // 0.5, 0.866, 0, 0, 1.
    FP31 = FP32 = 0;
    FP33 = 1;
    ProjectionRememberedValues().Matrix = {FP11, FP12, FP21, FP22, FP31, FP32, FP33};
    UpdateInverseMatrix();
}

void TRotateProjection::SetProperty(std::int32_t id, double value)
{
    if (ProjectionPropertyIndex(id) == ppAngle) {
        RememberProjectionProperty(id, value);
        SetAngle(value * RadToDeg);
    } else {
        TCustomAffineProjection::SetProperty(id, value);
    }
}

void TRotateProjection::SaveTo(TPropertyStream& stream) const
{
    TCustomAffineProjection::SaveTo(stream);
    stream.WriteDouble("Angle", FAngle, 0);
}

void TRotateProjection::LoadFrom(TPropertyStream& stream)
{
    TCustomAffineProjection::LoadFrom(stream);
    // The angle comes after the matrix: one that differs from FAngle rebuilds the matrix over the
    // loaded elements.
    SetAngle(stream.ReadDouble("Angle", 0));
}

} // namespace ovl
