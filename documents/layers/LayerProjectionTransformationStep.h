#pragma once
// A layer's projection as a step of its model-to-flat chain.

#include "geometry/transforms/TransformationStep.h"

namespace ovl {

class TCompositionLayer;

/// Projects through the layer's valid projection at the time of each
/// conversion; passes points through when the layer has none. Never affine.
class TLayerProjectionTransformationStep : public TTransformationStep {
public:
    explicit TLayerProjectionTransformationStep(TCompositionLayer& layer) : FLayer(layer) {}
    TCompositionLayer& Layer() const { return FLayer; }
    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override;
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override;
    bool IsAffine() override { return false; }

private:
    TCompositionLayer& FLayer;
};

} // namespace ovl
