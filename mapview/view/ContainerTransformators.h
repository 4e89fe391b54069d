#pragma once
// The transformators through which all drawing code reads a map view's scale,
// origin and units: they hold no view of their own but read the view's at
// every call. The layer transformator adds the model-to-flat steps of the
// layer it is bound to.

#include "geometry/transforms/CoordinateTransformator.h"

namespace ovl {

class TCustomContainer;

/// Message of a transformator made without a view.
inline constexpr const char* SContainerTransformatorParams =
    "Неверные параметры при создании TContainerLayerTransformator";

/// Reads the view's transform; adds no steps.
class TContainerOutputTransformator : public TCoordinateTransformator {
public:
    /// Raises Exception (SContainerTransformatorParams) for a null view.
    explicit TContainerOutputTransformator(TCustomContainer* container);

    /// The view it reads (not owned).
    TCustomContainer* Container() const { return FContainer; }

    TFlatPoint ViewOrigin() override;
    double ViewScale() override;
    /// The view's stored ScaleXY, not the one in use.
    double ScaleXY() override;
    /// The view's pending update rectangle; its client rectangle when nothing
    /// is pending.
    TRect DeviceRect() override;
    double SizeFactor() override;
    TModelUnit ModelUnit() override;
    TModelUnit FlatUnit() override;
    TModelUnit DistanceUnit() override;
    TModelUnit SquareUnit() override;
    TSystemAxes SystemAxes() override;

private:
    TCustomContainer* FContainer;
};

/// Adds the steps of one document layer (or of the view's current layer).
class TContainerLayerTransformator : public TContainerOutputTransformator {
public:
    using TContainerOutputTransformator::TContainerOutputTransformator;

    /// The layer it is bound to (an opaque handle; null: the view's current
    /// layer).
    const void* Layer() const { return FLayer; }
    void SetLayer(const void* layer) { FLayer = layer; }

    void GetSteps(TTransformationSteps& list) override;

private:
    const void* FLayer = nullptr;
};

} // namespace ovl
