#pragma once
// Transformators with a stored view, handed to drawing code that produces a
// picture of a given device rectangle at a given scale (printing, previews,
// pictures of a page, symbol samples).

#include "geometry/transforms/CoordinateTransformator.h"

namespace ovl {

/// A stored view with no steps: model and flat coincide.
class TPaintFlatTransformator : public TCoordinateTransformator {
public:
    /// Everything zero (view scale 0 until Setup).
    TPaintFlatTransformator();
    TPaintFlatTransformator(const TRect& deviceRect, const TFlatPoint& viewOrigin, double viewScale,
                            double scaleXY, double sizeFactor, TModelUnit flatUnit);
    /// The device rectangle becomes (0, 0, 0, 0).
    TPaintFlatTransformator(const TFlatPoint& viewOrigin, double viewScale, double scaleXY,
                            double sizeFactor, TModelUnit flatUnit);
    /// A frozen copy of main's view (see Setup).
    explicit TPaintFlatTransformator(TCoordinateTransformator* main);

    /// Stores the values unchanged; nothing is checked.
    void Setup(const TRect& deviceRect, const TFlatPoint& viewOrigin, double viewScale,
               double scaleXY, double sizeFactor, TModelUnit flatUnit);
    void Setup(const TFlatPoint& viewOrigin, double viewScale, double scaleXY, double sizeFactor,
               TModelUnit flatUnit);
    /// Copies main's view and printing flag; the flat unit becomes muUnknown.
    /// Nothing for a null main.
    void Setup(TCoordinateTransformator* main);

    TFlatPoint ViewOrigin() override { return FViewOrigin; }
    double ViewScale() override { return FViewScale; }
    double ScaleXY() override { return FScaleXY; }
    TRect DeviceRect() override { return FDeviceRect; }
    double SizeFactor() override { return FSizeFactor; }
    TModelUnit FlatUnit() override { return FFlatUnit; }

private:
    TRect FDeviceRect;
    TFlatPoint FViewOrigin;
    double FViewScale = 0;
    double FScaleXY = 0;
    double FSizeFactor = 0;
    TModelUnit FFlatUnit = muUnknown;
};

/// A stored view; no steps of its own. Base of the page transformators.
class TCustomPaintTransformator : public TCoordinateTransformator {
public:
    TCustomPaintTransformator();
    TCustomPaintTransformator(const TRect& deviceRect, const TFlatPoint& viewOrigin,
                              double viewScale, double scaleXY, double sizeFactor);

    /// Stores the values unchanged; nothing is checked.
    void Setup(const TRect& deviceRect, const TFlatPoint& viewOrigin, double viewScale,
               double scaleXY, double sizeFactor);
    /// Replaces the device rectangle only.
    void SetDeviceRect(const TRect& r) { FDeviceRect = r; }

    TFlatPoint ViewOrigin() override { return FViewOrigin; }
    double ViewScale() override { return FViewScale; }
    double ScaleXY() override { return FScaleXY; }
    TRect DeviceRect() override { return FDeviceRect; }
    double SizeFactor() override { return FSizeFactor; }

protected:
    /// Copies main's view through its virtual operations, and its printing flag.
    void CopyView(TCoordinateTransformator& main);

private:
    TRect FDeviceRect;
    TFlatPoint FViewOrigin;
    double FViewScale = 0;
    double FScaleXY = 0;
    double FSizeFactor = 0;
};

/// A stored view whose steps, flat unit and directions come from a
/// model-to-flat transformator, asked afresh on every conversion. That
/// transformator is not owned; once it is destroyed this one behaves as if
/// none had been given.
class TPaintTransformator : public TCustomPaintTransformator {
public:
    TPaintTransformator();
    TPaintTransformator(const TRect& deviceRect, const TFlatPoint& viewOrigin, double viewScale,
                        double scaleXY, double sizeFactor,
                        TCoordinateTransformator* modelFlatTransformator);
    /// A frozen copy of main's view that converts through main's steps.
    explicit TPaintTransformator(TCoordinateTransformator* main);

    using TCustomPaintTransformator::Setup;
    void Setup(const TRect& deviceRect, const TFlatPoint& viewOrigin, double viewScale,
               double scaleXY, double sizeFactor, TCoordinateTransformator* modelFlatTransformator);
    /// Copies main's view and printing flag and takes main as the model-to-flat
    /// transformator. Nothing for a null main.
    void Setup(TCoordinateTransformator* main);

    /// The model-to-flat transformator, or nullptr (none given, or gone).
    TCoordinateTransformator* ModelFlatTransformator() const { return FModelFlat.Get(); }

    void GetSteps(TTransformationSteps& list) override;
    /// The model-to-flat transformator's flat unit; muMeters without one.
    TModelUnit FlatUnit() override;
    double RotationModelToDevice(const TModelPoint& modelPoint, double rotation) override;

private:
    TTransformatorRef FModelFlat;
    bool FCollecting = false; ///< breaks cycles of transformators reading each other
};

} // namespace ovl
