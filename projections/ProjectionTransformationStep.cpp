/*
 * Lets a projection act as one step in a chain of coordinate transformations and puts that step at
 * the end of a paint transformator's list. Both directions hand the whole array to the projection,
 * or to the base step when there is none.
 */
#include "projections/ProjectionTransformationStep.h"

#include "projections/Projection.h"

#include <algorithm>
#include <vector>

namespace ovl {

TProjectionTransformationStep::TProjectionTransformationStep(TProjection* projection)
    : FProjection(projection)
{
}

// The casts reinterpret the arrays in place, so TDoublePoint, TModelPoint and TFlatPoint must keep
// the same layout.
void TProjectionTransformationStep::ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (!FProjection) {
        TTransformationStep::ModelToFlat(n, in, out);
        return;
    }
    // Projections read each point before writing it, so one array serves;
    // the base projection copies nothing when both are one, so give it two.
    if (in == out && n > 0) {
        // Only identical pointers are caught; arrays that overlap in part are passed on as they
        // are.
        const std::vector<TDoublePoint> source(in, in + n);
        FProjection->Project(n, reinterpret_cast<const TModelPoint*>(source.data()),
                             reinterpret_cast<TFlatPoint*>(out));
        return;
    }
    FProjection->Project(n, reinterpret_cast<const TModelPoint*>(in),
                         reinterpret_cast<TFlatPoint*>(out));
}

void TProjectionTransformationStep::FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out)
{
    if (!FProjection) {
        TTransformationStep::FlatToModel(n, in, out);
        return;
    }
    // The same copy as in ModelToFlat, for Unproject.
    if (in == out && n > 0) {
        const std::vector<TDoublePoint> source(in, in + n);
        FProjection->Unproject(n, reinterpret_cast<const TFlatPoint*>(source.data()),
                               reinterpret_cast<TModelPoint*>(out));
        return;
    }
    FProjection->Unproject(n, reinterpret_cast<const TFlatPoint*>(in),
                           reinterpret_cast<TModelPoint*>(out));
}

TGUID TProjectionTransformationStep::ModelFlatHash()
{
    return FProjection ? FProjection->CalcHash() : GUID_NULL;
}

void TProjectionTransformator::GetSteps(TTransformationSteps& list)
{
    // The base steps go first, so the projection receives their output.
    TPaintTransformator::GetSteps(list);
    if (ProjectionStep)
        list.push_back(ProjectionStep);
}

} // namespace ovl
