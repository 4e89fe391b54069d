/*
 * Passes both directions on to the layer's affine transform, fetched at each call; the step keeps
 * only a reference, so the layer must outlive it.
 */
#include "documents/layers/LayerAffineTransformationStep.h"

#include "documents/layers/CompositionLayer.h"
#include "documents/layers/CompositionLayerAffine.h"

namespace ovl {

void TLayerAffineTransformationStep::ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out)
{
    FLayer.Affine().FromModel(n, in, out);
}

void TLayerAffineTransformationStep::FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out)
{
    FLayer.Affine().ToModel(n, in, out);
}

} // namespace ovl
