#pragma once
// A map view as a document sees it: what a document asks of a view that
// shows it (its transform, its refresh, its grid and background, the hooks
// around a layer's drawing). The map view control implements it; documents
// know views only through it, so they rest on no widget.

#include "base/values/Colors.h"
#include "mapview/core/ContentTypes.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TTickClock;
class TViewComposition;

class TMapView {
public:
    TMapView() = default;
    TMapView(const TMapView&) = delete;
    TMapView& operator=(const TMapView&) = delete;

    // ---- the document shown
    /// The document is being destroyed: the view forgets it and redraws.
    virtual void CompositionGone(TViewComposition* composition) = 0;
    /// Runs the view's layer hooks (its mode, then its event handlers)
    /// before and after one layer (an opaque handle) is drawn on canvas.
    virtual void DoBeforeLayerDraw(const void* layer, TCanvas& canvas,
                                   TCoordinateTransformator& transformator) = 0;
    virtual void DoAfterLayerDraw(const void* layer, TCanvas& canvas,
                                  TCoordinateTransformator& transformator) = 0;
    /// Whether the view has layer hooks at all (a mode or event handlers);
    /// true unless the view knows it has none.
    virtual bool HasLayerHooks() const { return true; }
    /// The clock every deadline of the view's drawing is counted on.
    virtual TTickClock& ViewClock() = 0;

    // ---- view transform
    /// Device pixels per flat unit.
    virtual double ViewScale() const = 0;
    /// The stored vertical stretch.
    virtual double ScaleXY() const = 0;
    /// The view's single layer transformator bound to layer (null: flat
    /// coordinates), owned by the view; a caller uses it before asking for
    /// another layer.
    virtual TCoordinateTransformator* CurrentTransformator(const void* layer) = 0;
    /// The transformator of the view's window (device = client pixels),
    /// owned by the view.
    virtual TCoordinateTransformator& WindowTransformator() = 0;
    /// The client area in flat coordinates and its centre.
    virtual TFlatRect VisibleFlatExtent() = 0;
    virtual TFlatPoint VisibleFlatCenter() = 0;
    /// Moves the view to scale (pixels per flat unit) and scaleXY, flatPoint
    /// in the middle; animate says how the change shows.
    virtual void ZoomToPoint(double scale, double scaleXY, const TFlatPoint& flatPoint,
                             TAnimationSpeed animate) = 0;
    /// Shows the document's whole extent.
    virtual void ZoomToAll(TAnimationSpeed animate) = 0;

    // ---- refresh
    /// Redraws the whole content (the background first when
    /// eraseBackground), or only refreshRect of it (client pixels).
    virtual void RefreshContent(bool eraseBackground, bool refreshScrollBars) = 0;
    virtual void RefreshContent(const TRect& refreshRect, bool eraseBackground,
                                bool refreshScrollBars) = 0;
    /// The window canvas: what the window shows (owned by the view); what
    /// is drawn on it shows until the next paint.
    virtual TCanvas& Canvas() = 0;
    /// Shows on the screen, later, what the view has drawn.
    virtual void ScheduleWindowUpdate() = 0;
    /// The extent of the handles of the selected figures changed.
    virtual void UpdateBlockExtent() = 0;

    // ---- background and grid
    /// The background (a COLORREF).
    virtual TColor Color() const = 0;
    virtual void SetColor(TColor value) = 0;
    /// Fills canvas with the view's background through transformator.
    virtual void FillBackground(TCanvas& canvas, TCoordinateTransformator& transformator) = 0;
    /// Whether the grid shows, and draws its part inside rect of canvas
    /// (beneath: the part drawn under the map; offsetX, offsetY: where rect
    /// lies in the client).
    virtual bool ShowGrid() const = 0;
    virtual void DrawGrid(TCanvas& canvas, const TRect& rect, bool beneath, int offsetX,
                          int offsetY) = 0;
    /// Whether points snap to the grid, and a point snapped to it (always
    /// with forceSnap).
    virtual bool SnapToGrid() const = 0;
    virtual void SetSnapToGrid(bool value) = 0;
    virtual void PointSnapToGrid(TFlatPoint& point, bool forceSnap) = 0;

protected:
    ~TMapView() = default;
};

} // namespace ovl
