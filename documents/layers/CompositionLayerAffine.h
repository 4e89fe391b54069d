#pragma once
// A layer's affine transform: every change marks the document modified.

#include "geometry/transforms/AffineTransformation.h"

namespace ovl {

class TCompositionLayer;

class TCompositionLayerAffine : public TAffineTransformation {
public:
    explicit TCompositionLayerAffine(TCompositionLayer& layer) : FLayer(layer) {}
    TCompositionLayer& Layer() const { return FLayer; }
    /// Marks the layer's composition modified.
    void Changed() override;

private:
    TCompositionLayer& FLayer;
};

} // namespace ovl
