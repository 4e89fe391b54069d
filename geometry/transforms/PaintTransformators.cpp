/*
 * Holds views given as plain values or copied from another transformator, for code that converts
 * coordinates with a view fixed beforehand. The flat kind stops there, while TPaintTransformator
 * also keeps a reference to a source and passes it each request for steps, flat unit or rotation.
 * A later change of the source's view is therefore not seen here, but a change of its steps is.
 * FCollecting is shared by the three forwarding methods and marks that one of them is already
 * waiting for the source.
 */
#include "geometry/transforms/PaintTransformators.h"

namespace ovl {

// ---- TPaintFlatTransformator

TPaintFlatTransformator::TPaintFlatTransformator() = default;

TPaintFlatTransformator::TPaintFlatTransformator(const TRect& deviceRect,
                                                 const TFlatPoint& viewOrigin, double viewScale,
                                                 double scaleXY, double sizeFactor,
                                                 TModelUnit flatUnit)
{
    Setup(deviceRect, viewOrigin, viewScale, scaleXY, sizeFactor, flatUnit);
}

TPaintFlatTransformator::TPaintFlatTransformator(const TFlatPoint& viewOrigin, double viewScale,
                                                 double scaleXY, double sizeFactor,
                                                 TModelUnit flatUnit)
{
    Setup(viewOrigin, viewScale, scaleXY, sizeFactor, flatUnit);
}

TPaintFlatTransformator::TPaintFlatTransformator(TCoordinateTransformator* main)
{
    Setup(main);
}

void TPaintFlatTransformator::Setup(const TRect& deviceRect, const TFlatPoint& viewOrigin,
                                    double viewScale, double scaleXY, double sizeFactor,
                                    TModelUnit flatUnit)
{
    FDeviceRect = deviceRect;
    FViewOrigin = viewOrigin;
    FViewScale = viewScale;
    FScaleXY = scaleXY;
    FSizeFactor = sizeFactor;
    FFlatUnit = flatUnit;
}

void TPaintFlatTransformator::Setup(const TFlatPoint& viewOrigin, double viewScale, double scaleXY,
                                    double sizeFactor, TModelUnit flatUnit)
{
    // A device rectangle from an earlier Setup is lost too, since the full form overwrites every
    // field.
    Setup(TRect{0, 0, 0, 0}, viewOrigin, viewScale, scaleXY, sizeFactor, flatUnit);
}

void TPaintFlatTransformator::Setup(TCoordinateTransformator* main)
{
    // With null the fields keep what they had: zeros after construction, the previous view after
    // an earlier Setup.
    if (!main)
        return;
    // All view values are read before any is stored, so a main that is this object, or whose
    // answers depend on it, is still read as one consistent view.
    const double scale = main->ViewScale();
    const double scaleXY = main->ScaleXY();
    const double sizeFactor = main->SizeFactor();
    const TFlatPoint origin = main->ViewOrigin();
    const TRect deviceRect = main->DeviceRect();
    Setup(deviceRect, origin, scale, scaleXY, sizeFactor, muUnknown);
    SetPrinting(main->Printing());
}

// ---- TCustomPaintTransformator

TCustomPaintTransformator::TCustomPaintTransformator() = default;

TCustomPaintTransformator::TCustomPaintTransformator(const TRect& deviceRect,
                                                     const TFlatPoint& viewOrigin, double viewScale,
                                                     double scaleXY, double sizeFactor)
{
    Setup(deviceRect, viewOrigin, viewScale, scaleXY, sizeFactor);
}

void TCustomPaintTransformator::Setup(const TRect& deviceRect, const TFlatPoint& viewOrigin,
                                      double viewScale, double scaleXY, double sizeFactor)
{
    FDeviceRect = deviceRect;
    FViewOrigin = viewOrigin;
    FViewScale = viewScale;
    FScaleXY = scaleXY;
    FSizeFactor = sizeFactor;
}

// Keeps no reference to main. A caller that also needs main's steps must store one itself, as
// TPaintTransformator::Setup does.
void TCustomPaintTransformator::CopyView(TCoordinateTransformator& main)
{
    const double scale = main.ViewScale();
    const double scaleXY = main.ScaleXY();
    const double sizeFactor = main.SizeFactor();
    const TFlatPoint origin = main.ViewOrigin();
    const TRect deviceRect = main.DeviceRect();
    TCustomPaintTransformator::Setup(deviceRect, origin, scale, scaleXY, sizeFactor);
    SetPrinting(main.Printing());
}

// ---- TPaintTransformator

TPaintTransformator::TPaintTransformator() = default;

TPaintTransformator::TPaintTransformator(const TRect& deviceRect, const TFlatPoint& viewOrigin,
                                         double viewScale, double scaleXY, double sizeFactor,
                                         TCoordinateTransformator* modelFlatTransformator)
{
    Setup(deviceRect, viewOrigin, viewScale, scaleXY, sizeFactor, modelFlatTransformator);
}

TPaintTransformator::TPaintTransformator(TCoordinateTransformator* main)
{
    Setup(main);
}

// Replaces view and source together, whereas the inherited five-argument Setup changes the view
// alone and leaves FModelFlat as it was.
void TPaintTransformator::Setup(const TRect& deviceRect, const TFlatPoint& viewOrigin,
                                double viewScale, double scaleXY, double sizeFactor,
                                TCoordinateTransformator* modelFlatTransformator)
{
    TCustomPaintTransformator::Setup(deviceRect, viewOrigin, viewScale, scaleXY, sizeFactor);
    // A null source also clears the reference from an earlier Setup, so the old steps do not stay
    // attached to the new view.
    FModelFlat = modelFlatTransformator ? modelFlatTransformator->Ref() : TTransformatorRef();
}

void TPaintTransformator::Setup(TCoordinateTransformator* main)
{
    if (!main)
        return;
    CopyView(*main);
    FModelFlat = main->Ref();
}

void TPaintTransformator::GetSteps(TTransformationSteps& list)
{
    TCoordinateTransformator* source = FModelFlat.Get();
    // A set flag means the source has called back into this object. If A reads B and B reads A, A
    // asks B, B asks A, and that second call returns with the list untouched instead of recursing
    // without end.
    if (!source || FCollecting)
        return;
    FCollecting = true;
    try {
        source->GetSteps(list);
    } catch (...) {
        // Left set, the flag would make each later call look nested, and the transformator would
        // convert without steps from then on.
        FCollecting = false;
        throw;
    }
    FCollecting = false;
}

TModelUnit TPaintTransformator::FlatUnit()
{
    TCoordinateTransformator* source = FModelFlat.Get();
    // A nested request gets the same answer as a missing source, also when it arrives while
    // GetSteps or RotationModelToDevice is the call in progress.
    if (!source || FCollecting)
        return muMeters;
    FCollecting = true;
    const TModelUnit unit = source->FlatUnit();
    FCollecting = false;
    return unit;
}

double TPaintTransformator::RotationModelToDevice(const TModelPoint& modelPoint, double rotation)
{
    TCoordinateTransformator* source = FModelFlat.Get();
    // Without a source, or when nested, the angle comes back unchanged, as if model and device
    // directions agreed.
    if (!source || FCollecting)
        return rotation;
    FCollecting = true;
    try {
        rotation = source->RotationModelToDevice(modelPoint, rotation);
    } catch (...) {
        FCollecting = false;
        throw;
    }
    FCollecting = false;
    return rotation;
}

} // namespace ovl
