/*
 * Keeps the cached inverse in step with the matrix: each route by which this class changes cells
 * ends in UpdateInverseMatrix, so Project can use the inverse at once.
 */
#include "projections/affine/AffineProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>

namespace ovl {

TAffineProjection::TAffineProjection()
{
    const auto& m = ProjectionRememberedValues().Matrix;
    SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5], m[6]);
}

TProjectionClass TAffineProjection::ClassType() const
{
    return ProjectionClassOf<TAffineProjection>();
}

void TAffineProjection::SetProperty(std::int32_t id, double value)
{
    // The base call stores the value first, because the inverse is computed from the stored cells.
    TCustomAffineProjection::SetProperty(id, value);
    UpdateInverseMatrix();
}

void TAffineProjection::LoadFrom(TPropertyStream& stream)
{
    TCustomAffineProjection::LoadFrom(stream);
    UpdateInverseMatrix();
}

} // namespace ovl
