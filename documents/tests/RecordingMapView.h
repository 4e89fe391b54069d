#pragma once
// A map view without a window for the model's tests: it keeps the transform
// it is told and counts what the document asks of it, so a test sees the
// document's side of the view interface alone.

#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/MapView.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"

#include <vector>

namespace ovl::test {

class RecordingMapView : public TMapView {
public:
    void CompositionGone(TViewComposition* /*composition*/) override { ++Gone; }
    void DoBeforeLayerDraw(const void* /*layer*/, TCanvas& /*canvas*/,
                           TCoordinateTransformator& /*transformator*/) override
    {
    }
    void DoAfterLayerDraw(const void* /*layer*/, TCanvas& /*canvas*/,
                          TCoordinateTransformator& /*transformator*/) override
    {
    }
    TTickClock& ViewClock() override { return Clock; }
    double ViewScale() const override { return Scale; }
    double ScaleXY() const override { return StretchXY; }
    TCoordinateTransformator* CurrentTransformator(const void* /*layer*/) override
    {
        return nullptr;
    }
    TCoordinateTransformator& WindowTransformator() override { return Window; }
    TFlatRect VisibleFlatExtent() override
    {
        return {Center.X - 1, Center.Y + 1, Center.X + 1, Center.Y - 1};
    }
    TFlatPoint VisibleFlatCenter() override { return Center; }
    void ZoomToPoint(double scale, double scaleXY, const TFlatPoint& flatPoint,
                     TAnimationSpeed /*animate*/) override
    {
        Scale = scale;
        StretchXY = scaleXY;
        Center = flatPoint;
    }
    void ZoomToAll(TAnimationSpeed /*animate*/) override { ++ZoomsToAll; }
    void RefreshContent(bool /*eraseBackground*/, bool /*refreshScrollBars*/) override
    {
        Refreshed.push_back({});
    }
    void RefreshContent(const TRect& refreshRect, bool /*eraseBackground*/,
                        bool /*refreshScrollBars*/) override
    {
        Refreshed.push_back(refreshRect);
    }
    TCanvas& Canvas() override { return Picture.Canvas(); }
    void ScheduleWindowUpdate() override {}
    void UpdateBlockExtent() override {}
    TColor Color() const override { return Background; }
    void SetColor(TColor value) override { Background = value; }
    void FillBackground(TCanvas& /*canvas*/, TCoordinateTransformator& /*transformator*/) override
    {
    }
    bool ShowGrid() const override { return false; }
    void DrawGrid(TCanvas& /*canvas*/, const TRect& /*rect*/, bool /*beneath*/, int /*offsetX*/,
                  int /*offsetY*/) override
    {
    }
    bool SnapToGrid() const override { return false; }
    void SetSnapToGrid(bool /*value*/) override {}
    void PointSnapToGrid(TFlatPoint& /*point*/, bool /*forceSnap*/) override {}

    double Scale = 1;
    double StretchXY = 1;
    TFlatPoint Center{0, 0};
    TColor Background = 0xFFFFFF;
    TSteadyTickClock Clock;
    TBitmap Picture{200, 100, pf32bit};
    TPaintFlatTransformator Window{{0, 0, 200, 100}, {0, 0}, 1, 1, 1, muUnknown};
    /// The rectangles asked to be refreshed; an empty one for the whole view.
    std::vector<TRect> Refreshed;
    int ZoomsToAll = 0;
    int Gone = 0;
};

} // namespace ovl::test
