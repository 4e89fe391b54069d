#include "documents/layers/LayerProjectionTransformationStep.h"

#include "documents/layers/CompositionLayer.h"
#include "projections/ProjectionTransformationStep.h"

namespace ovl {

// The projection is looked up on every conversion: a change of the layer's
// or its folder's projection takes effect at once.

void TLayerProjectionTransformationStep::ModelToFlat(int n, const TDoublePoint* in,
                                                     TDoublePoint* out)
{
    TProjectionTransformationStep(FLayer.GetValidProjection()).ModelToFlat(n, in, out);
}

void TLayerProjectionTransformationStep::FlatToModel(int n, const TDoublePoint* in,
                                                     TDoublePoint* out)
{
    TProjectionTransformationStep(FLayer.GetValidProjection()).FlatToModel(n, in, out);
}

} // namespace ovl
