#pragma once
// A layer's affine transform as a step of the model-to-flat chain.

#include "geometry/transforms/TransformationStep.h"

namespace ovl {

class TCompositionLayer;

/// Moves points by the layer's affine transform (FromModel), and back.
class TLayerAffineTransformationStep : public TTransformationStep {
public:
    explicit TLayerAffineTransformationStep(TCompositionLayer& layer) : FLayer(layer) {}
    TCompositionLayer& Layer() const { return FLayer; }
    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override;
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override;

private:
    TCompositionLayer& FLayer;
};

} // namespace ovl
