#pragma once
// The model-to-flat transformator of a layer of a layered composition.

#include "geometry/transforms/CoordinateTransformator.h"

namespace ovl {

class TCompositionLayer;
class TLayeredComposition;

/// Its steps are the composition's steps for its layer, asked anew on every
/// conversion.
class TCompositionModelFlatTransformator : public TCoordinateTransformator {
public:
    explicit TCompositionModelFlatTransformator(TLayeredComposition& composition)
        : FComposition(composition)
    {
    }
    /// The layer aimed at; null: the active page's root.
    TCompositionLayer* Layer() const { return FLayer; }
    void SetLayer(TCompositionLayer* layer) { FLayer = layer; }
    void GetSteps(TTransformationSteps& list) override;

private:
    TLayeredComposition& FComposition;
    TCompositionLayer* FLayer = nullptr;
};

} // namespace ovl
