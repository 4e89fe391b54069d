/*
 * Builds the list of transformation steps a layer is painted through. GetSteps asks the
 * composition for the steps of the chosen layer, then lets the output transformator, if there is
 * one, append its own. The constructors form two groups: one gets the view as plain values and
 * leaves the output transformator null, the other copies the view from an output transformator and
 * keeps a pointer to it. The stored pointers are borrowed, so their targets must outlive this
 * object.
 */
#include "documents/composition/CompositionPaintTransformator.h"

#include "documents/composition/LayeredComposition.h"

namespace ovl {

TCompositionPaintTransformator::TCompositionPaintTransformator(const TRect& ADeviceRect,
                                                               const TFlatPoint& AViewOrigin,
                                                               double AViewScale, double AScaleXY,
                                                               double ASizeFactor)
    : TCustomPaintTransformator(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor)
{
}

TCompositionPaintTransformator::TCompositionPaintTransformator(TLayeredComposition* AComposition,
                                                               const TRect& ADeviceRect,
                                                               const TFlatPoint& AViewOrigin,
                                                               double AViewScale, double AScaleXY,
                                                               double ASizeFactor)
    : TCompositionPaintTransformator(AComposition, nullptr, ADeviceRect, AViewOrigin, AViewScale,
                                     AScaleXY, ASizeFactor)
{
}

TCompositionPaintTransformator::TCompositionPaintTransformator(
    TLayeredComposition* AComposition, TCompositionLayer* ALayer, const TRect& ADeviceRect,
    const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY, double ASizeFactor)
    : TCustomPaintTransformator(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor),
      FComposition(AComposition), FCompositionLayer(ALayer)
{
}

TCompositionPaintTransformator::TCompositionPaintTransformator(
    TCoordinateTransformator& OutputTransformator)
    : TCompositionPaintTransformator(nullptr, nullptr, OutputTransformator)
{
}

TCompositionPaintTransformator::TCompositionPaintTransformator(
    TLayeredComposition* AComposition, TCoordinateTransformator& OutputTransformator)
    : TCompositionPaintTransformator(AComposition, nullptr, OutputTransformator)
{
}

TCompositionPaintTransformator::TCompositionPaintTransformator(
    TLayeredComposition* AComposition, TCompositionLayer* ALayer,
    TCoordinateTransformator& OutputTransformator)
    : FComposition(AComposition), FCompositionLayer(ALayer),
      FOutputTransformator(&OutputTransformator)
{
    // The base class gets no view values in this constructor, so they are taken over here. This
    // happens once: SetOutputTransformator later swaps only the pointer and leaves the view as it
    // is.
    CopyView(OutputTransformator);
}

void TCompositionPaintTransformator::GetSteps(TTransformationSteps& list)
{
    // A null layer is passed on as it is; the composition then picks the chain.
    if (FComposition != nullptr)
        FComposition->AddTransformationSteps(FCompositionLayer, list);
    // Runs last because steps are appended in the order they apply.
    if (FOutputTransformator != nullptr)
        FOutputTransformator->GetSteps(list);
}

} // namespace ovl
