/*
 * Both convertors read the shared link anew on each call and use the projection's single-point
 * methods; the link holds a bare pointer, so a convertor does not keep its projection alive.
 */
#include "projections/ProjectionConvertors.h"

#include "projections/Projection.h"

namespace ovl {

TCProjectionProjectConvertor::TCProjectionProjectConvertor(TProjectionLink projection)
    : FProjection(std::move(projection))
{
}

TModelPoint TCProjectionProjectConvertor::Convert(const TModelPoint& point)
{
    TProjection* projection = *FProjection;
    if (!projection)
        return point;
    const TFlatPoint flat = projection->PointProject(point);
    // Convert has one point type for both directions, so flat coordinates travel in a model point.
    return {flat.X, flat.Y};
}

TCProjectionUnprojectConvertor::TCProjectionUnprojectConvertor(TProjectionLink projection)
    : FProjection(std::move(projection))
{
}

TModelPoint TCProjectionUnprojectConvertor::Convert(const TModelPoint& point)
{
    TProjection* projection = *FProjection;
    if (!projection)
        return point;
    return projection->PointUnproject({point.X, point.Y});
}

} // namespace ovl
