#pragma once
// The transformator a page is painted through: a stored view over the
// coordinate chain of a layer of a layered composition, optionally followed
// by the steps of an output transformator.

#include "geometry/transforms/PaintTransformators.h"

namespace ovl {

class TCompositionLayer;
class TLayeredComposition;

class TCompositionPaintTransformator : public TCustomPaintTransformator {
public:
    /// No composition, no layer.
    TCompositionPaintTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
                                   double AViewScale, double AScaleXY, double ASizeFactor);
    /// The chain of the composition's active page root (composition may be
    /// null; it outlives the transformator).
    TCompositionPaintTransformator(TLayeredComposition* AComposition, const TRect& ADeviceRect,
                                   const TFlatPoint& AViewOrigin, double AViewScale,
                                   double AScaleXY, double ASizeFactor);
    /// The chain of ALayer (null: the active page root).
    TCompositionPaintTransformator(TLayeredComposition* AComposition, TCompositionLayer* ALayer,
                                   const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
                                   double AViewScale, double AScaleXY, double ASizeFactor);
    /// The view and printing flag of OutputTransformator, whose steps follow
    /// the chain's (not owned; outlives this one).
    explicit TCompositionPaintTransformator(TCoordinateTransformator& OutputTransformator);
    TCompositionPaintTransformator(TLayeredComposition* AComposition,
                                   TCoordinateTransformator& OutputTransformator);
    TCompositionPaintTransformator(TLayeredComposition* AComposition, TCompositionLayer* ALayer,
                                   TCoordinateTransformator& OutputTransformator);

    TLayeredComposition* Composition() const { return FComposition; }
    TCompositionLayer* CompositionLayer() const { return FCompositionLayer; }
    TCoordinateTransformator* OutputTransformator() const { return FOutputTransformator; }
    /// Aims the chain at ALayer (null: the active page root).
    void SetCompositionLayer(TCompositionLayer* ALayer) { FCompositionLayer = ALayer; }
    /// The transformator whose steps follow the chain's (not owned; null:
    /// none).
    void SetOutputTransformator(TCoordinateTransformator* value) { FOutputTransformator = value; }
    /// The composition's steps for the layer, then the output's.
    void GetSteps(TTransformationSteps& list) override;

private:
    TLayeredComposition* FComposition = nullptr;
    TCompositionLayer* FCompositionLayer = nullptr;
    TCoordinateTransformator* FOutputTransformator = nullptr;
};

} // namespace ovl
