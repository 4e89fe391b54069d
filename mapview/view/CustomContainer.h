#pragma once
// The map view: a window that shows a document through a view transform. The
// document is drawn off screen, in slices that the shared refresher hands out,
// into the content bitmap; painting composes that bitmap with the overlays on
// the memory bitmap and copies the result to the window. Every change of the
// transform goes through ZoomToView. The active interaction mode sees the
// view's drawing steps first, then the published events, then the added
// event handlers.

#include "base/values/Colors.h"
#include "controls/ContainerModes.h"
#include "controls/TextPlacement.h"
#include "controls/edits/ComplexEditTypes.h"
#include "controls/inspector/PropertyContainer.h"
#include "mapview/MapViewTypes.h"
#include "mapview/core/MapView.h"
#include "mapview/modes/BlockHandles.h"
#include "mapview/modes/MeasureEvents.h"
#include "mapview/modes/TrackState.h"
#include "mapview/view/ContainerGridSettings.h"
#include "mapview/view/ContainerRefresh.h"
#include "mapview/view/ContainerScale.h"
#include "mapview/view/ContainerSurfaces.h"
#include "mapview/view/ContainerTrackSession.h"
#include "platform/automation/TwinSlot.h"
#include "platform/automation/Unknown.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/ControlTypes.h"
#include "platform/rtl/Types.h"
#include "platform/ui/TrackingLoop.h"
#include "raster/RasterKinds.h"
#include "records/CurveRecords.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QPointer>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QMenu;
class QMouseEvent;

namespace ovl {

class TBitmap;
class TCanvas;
class TCompositionCache;
class TContainerEventHandler;
class TContainerLayerTransformator;
class TContainerModeCOM;
class IContainerModeApplicationAdapter;
class IContainerModeEvents;
class IContainerPlaceModeApplicationAdapter;
class TContainerOutputTransformator;
class TContainerTaskResult;
class TImageList;
class TMapViewUnit;
class TMetafile;
class TPrinter;
class TShapeMultipart;
class TShapeMultipoint;
class ITrackHandler;
class TPaintFlatTransformator;
class TStream;
class TUndoManager;
class TViewComposition;

/// The status text of a measured distance (length, dX, dY, angle).
inline constexpr const char* SStatusDistances =
    "Длина = $i1%s$iw, $dX = $i1%s$iw, $dY = $i1%s$iw, угол = $i1%3.1f$iw°";

/// The map view control.
class TCustomContainer : public QAbstractScrollArea,
                         public TModeContainer,
                         public IContainer,
                         public TMapView {
public:
    /// The range of both scroll bars.
    static constexpr int ScrollRange = 16000;
    /// Scroll codes beyond the system's: a fiftieth of a page forward and back.
    static constexpr int ScrollSmallForward = 126;
    static constexpr int ScrollSmallBack = 127;
    /// Saved views kept at most, and the least time between two saves (ms).
    static constexpr int MaxLastViews = 128;
    static constexpr TTickCount SaveViewInterval = 200;
    /// The destructor's marker for a deselection that must still run.
    static constexpr int DestroyMarker = int(0x80000001u);

    /// A view of the unit's views (the unit must outlive it).
    explicit TCustomContainer(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TCustomContainer() override;
    TCustomContainer(const TCustomContainer&) = delete;
    TCustomContainer& operator=(const TCustomContainer&) = delete;

    /// The view control view (a document's view, may be null) is; null for
    /// none or a view of another kind.
    static TCustomContainer* Of(TMapView* view);

    TMapViewUnit& Unit() const { return FUnit; }
    TTickClock& ViewClock() override;
    /// The published events (each may be empty).
    TContainerEvents& Events() { return FEvents; }

    // ---- document
    /// The document shown (not owned), or null.
    TViewComposition* Composition() const { return FComposition; }
    /// Selects the default mode, moves the view to the new document and
    /// redraws.
    void SetComposition(TViewComposition* composition);
    /// The document is being destroyed: the view forgets it and redraws.
    void CompositionGone(TViewComposition* composition) override;
    /// The overview's main view (not owned), or null.
    TCustomContainer* MasterContainer() const { return FMasterContainer; }
    void SetMasterContainer(TCustomContainer* master);

    // ---- view transform
    /// Device pixels per flat unit, within [MinScale, MaxScale].
    double ViewScale() const override { return FScale->ViewScale(); }
    void SetViewScale(double value);
    /// The flat point at the client's top-left pixel.
    TFlatPoint ViewOrigin() const { return FScale->ViewOrigin(); }
    void SetViewOrigin(const TFlatPoint& value);
    /// The stored vertical stretch, within [MinScaleXY, MaxScaleXY].
    double ScaleXY() const override { return FScale->ScaleXY(); }
    void SetScaleXY(double value);
    bool AllowScaleXY() const { return FScale->AllowScaleXY(); }
    void SetAllowScaleXY(bool value);
    /// ScaleXY when AllowScaleXY, else 1.
    double UsedScaleXY() const { return FScale->UsedScaleXY(); }
    /// Limits of ViewScale, within [1e-33, 1e33].
    double MinScale() const { return FScale->MinScale(); }
    void SetMinScale(double value);
    double MaxScale() const { return FScale->MaxScale(); }
    void SetMaxScale(double value);
    /// Limits of ScaleXY, within [1e-5, 1e5].
    double MinScaleXY() const { return FScale->MinScaleXY(); }
    void SetMinScaleXY(double value);
    double MaxScaleXY() const { return FScale->MaxScaleXY(); }
    void SetMaxScaleXY(double value);
    /// value forced into the view's limits, the document's and OnValidateScale's.
    double ValidateScale(double value);
    /// 1 unless AllowScaleXY; else value within the limits and OnValidateScaleXY's.
    double ValidateScaleXY(double value);
    /// Factor of sign and text sizes handed to the transformators.
    double SizeFactor() const { return FScale->SizeFactor(); }
    void SetSizeFactor(double value) { FScale->SetSizeFactor(value); }
    /// The view's single layer transformator bound to layer (null: flat
    /// coordinates); a caller uses it before asking for another layer.
    TCoordinateTransformator* CurrentTransformator(const void* layer) override;
    TContainerOutputTransformator& OutputTransformator() { return *FOutputTransformator; }
    TCoordinateTransformator& WindowTransformator() override;
    /// The document's units; muUnknown without one.
    virtual TModelUnit FlatUnit() const;
    virtual TModelUnit DistanceUnit() const;
    virtual TModelUnit SquareUnit() const;
    /// The current document layer (an opaque handle); none here.
    virtual const void* GetCurrentLayer() const { return nullptr; }

    // ---- extents
    /// The document's flat extent (empty without one), then OnGetFullExtent.
    virtual TFlatRect FullExtent();
    /// The client area in flat coordinates; a write zooms to the rectangle.
    TFlatRect VisibleFlatExtent() override;
    void SetVisibleFlatExtent(const TFlatRect& value);
    TFlatPoint VisibleFlatCenter() override;
    void SetVisibleFlatCenter(const TFlatPoint& value);
    /// The whole content bitmap in flat coordinates.
    TFlatRect ImageFlatExtent();
    /// (0, 0, client width, client height).
    TRect ClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    /// The background (a COLORREF; the window colour by default).
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;

    // ---- window
    /// Which scroll bars the view shows.
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    /// Dragging a thumb previews the scrolled picture.
    bool ScrollTracking() const { return FScrollTracking; }
    void SetScrollTracking(bool value) { FScrollTracking = value; }
    /// The window canvas: what the window shows, kept in a bitmap of the client
    /// size.
    TCanvas& Canvas() override;
    /// Makes the window anew: the screen surfaces are freed, the content is
    /// refreshed and the active mode told.
    void RecreateWnd();
    /// Schedules Paint; Repaint runs it at once.
    void Invalidate();
    void ScheduleWindowUpdate() override;
    void Repaint();
    /// Shows the window canvas on the screen at once (rect: a part only).
    void FlushWindow();
    void FlushWindow(const TRect& rect);
    /// The window canvas as an image (a copy).
    QImage WindowImage();
    /// False while the view must not be served by the refresher.
    bool CanBeServed() const;
    /// True while the view draws or flashes outside the refresher.
    bool IsBeingUpdated() const { return FRefresh->IsUpdating(); }
    virtual bool CanRefresh() const { return true; }

    // ---- surfaces
    TContainerSurface& ScreenDeviceSurface();
    TContainerSurface& ScreenModelSurface();
    TContainerSurface& ContentDeviceSurface();
    TContainerSurface& ContentModelSurface();
    TContainerSurface& MemoryDeviceSurface();
    TContainerSurface& MemoryModelSurface();
    /// The GDI+ flag of one surface.
    bool SurfaceGdiPlus(TContainerSurfaceKind kind) const { return FSurfaceGdiPlus[kind]; }
    void SetSurfaceGdiPlus(TContainerSurfaceKind kind, bool value)
    {
        FSurfaceGdiPlus[kind] = value;
    }
    /// Adds a listener (not owned; nil and a second add are ignored).
    void AddEventHandler(TContainerEventHandler* handler);
    void RemoveEventHandler(TContainerEventHandler* handler);
    int EventHandlerCount() const { return FEventHandlers ? int(FEventHandlers->size()) : 0; }
    bool HasEventHandlerList() const { return FEventHandlers != nullptr; }
    /// Runs the active mode's, then the handlers' layer hooks.
    void DoBeforeLayerDraw(const void* layer, TCanvas& canvas,
                           TCoordinateTransformator& t) override;
    void DoAfterLayerDraw(const void* layer, TCanvas& canvas, TCoordinateTransformator& t) override;
    /// Whether a mode is active or an event handler listens.
    bool HasLayerHooks() const override;

    // ---- content and painting
    /// The content bitmap with the drawn map.
    virtual TBitmap& Content();
    /// The memory bitmap: this paint's copy of the content under the overlays.
    TBitmap& Memory();
    TCompositionCache& DrawCache() { return FRefresh->DrawCache(); }
    /// Schedules a redraw of the whole content bitmap / of a device rectangle.
    void RefreshContent(bool eraseBackground, bool refreshScrollBars) override;
    void RefreshContent(const TRect& refreshRect, bool eraseBackground,
                        bool refreshScrollBars) override;
    void RefreshContent() override { RefreshContent(true, true); }
    void LockRefresh();
    void UnlockRefresh();
    bool IsLockedRefresh() const { return FRefresh->IsLocked(); }
    /// Declares the content complete without drawing.
    void ValidateContent();
    /// Hold and release the resizing of the content bitmap.
    void DisableRefresh() { FRefresh->HoldResize(); }
    void EnableRefresh();
    /// True while the shared refresher runs.
    bool NeedUpdateContent() const;
    /// One slice on the content bitmap until the deadline.
    void UpdateContent(TTickCount timeOverTick, bool& updateFinished);
    void UpdateContentTo(TCanvas& canvas, TRect& updateRect, TTickCount timeOverTick,
                         bool& updateFinished, bool drawGrid, bool smoothing);
    /// Draws what is pending to the end at once.
    void UpdateContentAll();
    /// One step of a phase: OnUpdateContent, else the document.
    virtual void UpdateContentStep(TCanvas& canvas, TCoordinateTransformator& flatTransformator,
                                   bool& updateFinished, TTickCount timeOverTick, TDrawPhase phase);
    /// Fills the transformator's device rectangle with the view's colour.
    void FillBackground(TCanvas& canvas, TCoordinateTransformator& transformator) override;
    /// Shows the view moved by offset pixels (picture drawn at -offset).
    virtual void DrawShiftedView(TBitmap& picture, const TPoint& offset, TCanvas* canvas);
    /// Draws over the memory bitmap in every paint; empty here.
    virtual void PaintOverlay() {}
    /// Sizes the content bitmap to the client area (steps of 64 pixels).
    void ResizeContent();
    /// The part's paint: overlays on a copy of the content, then the window.
    void Paint();
    /// The device rectangle still to redraw (EmptyRect when none).
    TRect UpdateRect() const { return FRefresh->UpdateRect(); }
    /// The content is complete.
    bool ContentUpdated() const { return FRefresh->Finished(); }
    /// The last drawing failed; nothing is drawn until the next refresh.
    bool ContentFailed() const { return FRefresh->Failed(); }
    int DrawCount() const { return FRefresh->Bitmaps().DrawCount(); }
    int ContentCount() const { return FRefresh->ContentCount(); }
    /// The smooth-redraw progress (MaxInt: start over; -1: none pending).
    int UpdateSmooth() const { return FRefresh->UpdateSmooth(); }
    void ResetSmoothUpdate() { FRefresh->SetUpdateSmooth(-1); }
    /// The result shown over the map (owned); a new one frees the old.
    TContainerTaskResult* TaskResult() const { return FTaskResult.get(); }
    void SetTaskResult(std::unique_ptr<TContainerTaskResult> result);
    /// The view's font: a task result draws its texts with it, whatever the
    /// memory bitmap's canvas was last given.
    TCanvasFont& Font() { return FFont; }
    const TCanvasFont& Font() const { return FFont; }

    // ---- anti-aliased redraw and design time
    /// Redraws the whole content anti-aliased (smoothFactor: 0 for the
    /// document's default, else 2, 4, 8 or 16) to its end, then repaints.
    void DrawContentSmooth(std::uint8_t smoothFactor);
    /// One part of the anti-aliased redraw into the content bitmap, from
    /// where UpdateSmooth says: done is false when the clock passed
    /// timeOverTick first. With showProgress the document shows the progress
    /// of the part. Refreshes requested meanwhile are merged and issued
    /// afterwards; without a document nothing happens (done). Failures of the
    /// document reach the caller.
    void UpdateContentSmooth(std::uint8_t smoothFactor, TTickCount timeOverTick, bool showProgress,
                             bool& done);
    // ---- view to picture (ContainerPicture.cpp)
    /// A new bitmap of the client size holding what the content bitmap shows
    /// there now, also while the drawing is unfinished; with smoothFactor
    /// (not 0) the content is first redrawn anti-aliased. Owned by the caller.
    std::unique_ptr<TBitmap> ScreenshotToBitmap(std::uint8_t smoothFactor);
    /// A metafile ("Screenshot", by MetafileCreatedBy) of the visible flat
    /// extent drawn by the document at the view's horizontal scale: the
    /// client width wide, without the view's vertical stretch, overlays, grid
    /// or background. Without a document it holds nothing. Owned by the caller.
    std::unique_ptr<TMetafile> ScreenshotToMetafile();
    /// Saves ScreenshotToBitmap(smoothFactor) as a raster to fileName in
    /// format (see TRaster::SaveToFileFormat); an empty fileName lets the
    /// user choose through the raster's save dialog.
    void ScreenshotToFile(const std::string& fileName, TFileFormat format,
                          std::uint8_t smoothFactor);
    /// Puts ScreenshotToBitmap(0) and an SVG of ScreenshotToMetafile on the
    /// clipboard, both made now: a later pan does not change what is pasted.
    void ScreenshotToClipboard();
    /// The SVG document of metafile (its size in pixels).
    static QByteArray MetafileToSvg(const TMetafile& metafile);
    /// Prints the visible flat extent through the document under title on
    /// the default printer / on printer; nothing without a document.
    void PrintView(const std::string& title);
    void PrintView(const std::string& title, TPrinter& printer);

    /// The view sits in a form designer: it shows its background and class
    /// name instead of a map, and draws, refreshes and resizes no content.
    bool Designing() const { return FDesigning; }
    /// Leaving the design state redraws the map.
    void SetDesigning(bool value);
    /// The class name shown at design time; descendants give theirs.
    virtual std::string ClassName() const { return "TCustomContainer"; }

    // ---- cross-hair, flashing, highlighting
    bool CrossCursorVisible() const { return FCrossCursorVisible; }
    void SetCrossCursorVisible(bool value) { FCrossCursorVisible = value; }
    /// Degrees.
    double CrossCursorAngle() const { return FCrossCursorAngle; }
    void SetCrossCursorAngle(double value) { FCrossCursorAngle = value; }
    /// Last drawn position ((-1, -1): not drawn).
    TPoint CrossCursorPos() const { return FCrossCursorPos; }
    void SetCrossCursorPos(const TPoint& value) { FCrossCursorPos = value; }
    void DrawCrossCursor();
    void HideCrossCursor();
    /// Flashes points in four not-xor passes (connect: 1 segments, 2 a polyline,
    /// 3 a polygon); input during a wait cuts the flash short after an even
    /// number of passes.
    void FlashDevicePoints(std::span<const TPoint> points, int connectKind, const void* data,
                           TFlashDrawProc drawProc, bool skipDuplicates);
    void FlashFlatPoints(std::span<const TFlatPoint> points, int connectKind, const void* data,
                         TFlashDrawProc drawProc, bool skipDuplicates);
    void FlashModelPoints(std::span<const TModelPoint> points, const void* layer,
                          bool removeDuplicates, TFlashDrawProc drawProc, const void* data,
                          TFlashPointsMode mode) override;
    /// Waits up to sleepTime ms; false as soon as the user presses a key or a
    /// button or turns the wheel (the input is delivered afterwards).
    bool SleepWhileFlash(TTickCount sleepTime);
    /// Brings the point into view, draws a shrinking circle around it, flashes it.
    void HighlightDevicePoint(const TPoint& point);
    void HighlightFlatPoint(const TFlatPoint& point);
    void HighlightModelPoint(const TModelPoint& point, const void* layer) override;

    // ---- IContainer's remaining members
    int Cursor() override { return FCursor; }
    void SetCursor(int cursor) override;
    /// Tracks a point and converts it for layer; a cancel raises EAbort.
    TModelPoint TrackModelPoint(const void* layer) override;
    TTrackingPosEvent OnTracking() override { return FTrack->OnTracking(); }
    void SetOnTracking(const TTrackingPosEvent& handler) override
    {
        FTrack->SetOnTracking(handler);
    }
    int GetTrackedCount() override { return TrackedCount(); }
    TFlatPoint GetTrackedPoint(int index) override;
    /// The points of a tracked polygon / polyline (mode: its shape type) in
    /// layer's model coordinates.
    TModelPointDynArray TrackModelPolygon(int mode, const void* layer) override;
    TModelPointDynArray TrackModelPolyline(int mode, const void* layer) override;

    // ---- input dispatch
    /// The view's handling of a press, move and release (client pixels); the
    /// active mode sees them first.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    /// One wheel notch towards the user / away from it at mousePos (screen
    /// pixels); always true.
    virtual bool DoMouseWheelDown(TShiftState shift, const TPoint& mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, const TPoint& mousePos);
    /// A wheel turn that another control passes on to the view (wheelDelta
    /// in 120ths of a notch, mousePos in screen pixels): handled as the
    /// view's own wheel, with mouse events disabled meanwhile; whether
    /// OnMouseWheel took the turn or a whole notch was handled.
    bool ForwardMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos);
    /// key: a virtual-key code; the mode may take it (set it to 0).
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyUp(int& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    /// The context menu at CurrentPopupPoint.
    virtual void ShowPopupMenu();
    void UpdateCursor();
    /// A cursor index that overrides the mode's (0: none).
    int ForceCursor() const { return FForceCursor; }
    void SetForceCursor(int value);
    /// The active mode's cursor at (x, y); the arrow without a mode.
    virtual int GetModeCursor(TShiftState shift, int x, int y);
    /// OnGetHint's text for (x, y).
    virtual void DoGetHint(int x, int y, std::string& hint);
    /// Shows hint after the hint pause unless it is the one shown and not
    /// yet expired.
    void UpdateHint(const std::string& hint);
    /// The hint shown last.
    const std::string& CurrentHint() const { return FCurrentHint; }
    void DisableMouseEvents() { ++FMouseEventsLock; }
    void EnableMouseEvents();
    bool AllowMouseEvents() const { return FMouseEventsLock == 0; }
    /// Client point of the last right press.
    TPoint CurrentPopupPoint() const { return FCurrentPopupPoint; }
    bool InsidePopupMenu() const { return FInsidePopupMenu; }
    /// The view's own context menu (not owned), or null.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    /// Client point of the last press.
    TPoint LastMouseDownPos() const { return FLastMouseDownPos; }
    /// Client point of the last mouse input over the view.
    TPoint LastMousePos() const { return FLastMousePos; }
    /// Whether the left button is held over the view: set by its presses
    /// and releases, and by code that starts a drag on the user's behalf.
    bool LeftButtonDown() const { return FLeftButtonDown; }
    void SetLeftButtonDown(bool value) { FLeftButtonDown = value; }
    /// Snapping of the plain mouse position.
    bool SnapToPoints() const { return FSnapToPoints; }
    void SetSnapToPoints(bool value) { FSnapToPoints = value; }
    /// The view's input events (each may be empty).
    TContainerInputEvents& InputEvents() { return FInputEvents; }

    // ---- rubber-band tracking
    /// A track runs; false ends the running loop at its next turn.
    bool Tracking() const { return FTrack->Tracking(); }
    void SetTracking(bool value) { FTrack->SetTracking(value); }
    TTrackState& TrackState() { return FTrack->State(); }
    TTrackFigure TrackFigure() const { return FTrack->State().Figure(); }
    void SetTrackFigure(TTrackFigure value) { FTrack->State().SetFigure(value); }
    int TrackedCount() const { return FTrack->State().Count(); }
    const std::vector<TFlatPoint>& TrackedList() const { return FTrack->State().PointList(); }
    TFlatPoint TrackPrevPos() const { return FTrack->State().TrackPrevPos(); }
    void SetTrackPrevPos(const TFlatPoint& value) { FTrack->State().SetTrackPrevPos(value); }
    TFlatPoint TrackFixedRectSize() const { return FTrack->State().TrackFixedRectSize(); }
    void SetTrackFixedRectSize(const TFlatPoint& v) { FTrack->State().SetTrackFixedRectSize(v); }
    /// The fixed rectangle's centre snaps to a raster of its own size.
    bool TrackFixedRectShap() const { return FTrack->FixedRectShap(); }
    void SetTrackFixedRectShap(bool value) { FTrack->SetFixedRectShap(value); }
    /// Aspect of the zoom rectangle (0: free).
    double TrackAspectWidth() const { return FTrack->AspectWidth(); }
    double TrackAspectHeight() const { return FTrack->AspectHeight(); }
    /// Grid and nearest-point snapping of tracked points.
    bool SnapTracking() const { return FTrack->SnapTracking(); }
    void SetSnapTracking(bool value) { FTrack->SetSnapTracking(value); }
    TMultipointTracker MultipointTracker() const { return FTrack->MultipointTracker(); }
    void SetMultipointTracker(TMultipointTracker value) { FTrack->SetMultipointTracker(value); }
    TTrackStopMode TrackStopMode() const { return FTrack->StopMode(); }
    void SetTrackStopMode(TTrackStopMode value) { FTrack->SetStopMode(value); }
    /// The pending command of the tracking loop (-1: none; 0 cancel, 1
    /// finish, 2 delete the last point, 10..21 point constructions).
    int TrackPointsPopupMenuVariant() const { return FTrack->PointsPopupMenuVariant(); }
    void SetTrackPointsPopupMenuVariant(int value) { FTrack->SetPointsPopupMenuVariant(value); }
    /// The client of point constructions (not owned), or null.
    ITrackHandler* TrackHandler() const { return FTrack->Handler(); }
    void SetTrackHandler(ITrackHandler* value) { FTrack->SetHandler(value); }
    /// Suspends the running track (kept and drawn) / brings the last one back.
    void TrackPush();
    void TrackPop();
    int TrackStackCount() const { return FTrack->StackCount(); }
    /// Forgets the last snapped track point (no snap mark is drawn).
    void ClearLastSnapped() { FTrack->ClearLastSnapped(); }
    /// A point for descendants that edit figures; false here.
    virtual bool AddTrackPoint(TFlatPoint& /*point*/) { return false; }
    /// Snaps and offers point to the mode and OnTracked, then appends it;
    /// continueTracking false ends the track.
    virtual void AcceptTrackedPoint(TFlatPoint& point, bool& continueTracking);
    /// Runs the tracking loop for a figure of kind figure.
    void TrackPoints(TTrackFigure figure, const void* layer);
    /// Draws the rubber bands of the suspended tracks and the running one.
    void DrawTrackFigures(TCanvas& canvas);

    // ---- tracked figures in flat coordinates (a wrong point count raises
    // EAbort, a click where a drag was asked EPointTracked)
    TFlatPoint TrackFlatPoint(const void* layer);
    std::unique_ptr<TShapeMultipoint> TrackFlatMultipoint(int shapeType, const void* layer);
    TFlatRect TrackFlatRectangle(int internalLineCountX, int internalLineCountY, const void* layer);
    /// inverted, when given, is set when point 0 lies right of point 1.
    TFlatRect TrackFlatSelectRectangle(const void* layer, bool* inverted,
                                       TSelectModeCallback selectModeCallback);
    TFlatRect TrackFlatFillRectangle(const void* layer);
    TFlatRect TrackZoomRect(double widthAspect, double heightAspect, const void* layer);
    /// TrackZoomRect with the client's aspect.
    TFlatRect TrackZoomRectangle(const void* layer);
    TFlatRect TrackFlatFixedRect(TFlatPoint& size, bool snap, const void* layer);
    TFlatCircle TrackFlatCircle(const void* layer);
    TFlatCircle TrackFlatSelectCircle(const void* layer, bool insideOnly,
                                      TSelectModeCallback selectModeCallback);
    TFlatCircle TrackFlatFillCircle(const void* layer);
    TFlatRect TrackFlatEllipse(const void* layer);
    TFlatRect TrackFlatFillEllipse(const void* layer);
    std::unique_ptr<TShapeMultipart> TrackFlatSegment(int shapeType, const void* layer);
    double TrackFlatSegmentLength(const void* layer);
    std::unique_ptr<TShapeMultipart> TrackFlatPolyline(int shapeType, const void* layer);
    double TrackFlatPolylineLength(const void* layer);
    std::unique_ptr<TShapeMultipart> TrackFlatPolygon(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackFlatSelectPolygon(int shapeType, const void* layer,
                                                            bool insideOnly,
                                                            TSelectModeCallback callback);
    std::unique_ptr<TShapeMultipart> TrackFlatFillPolygon(int shapeType, const void* layer);
    /// Tracked shapes in layer's model coordinates, densified first under a
    /// transformation that is not affine (caller owns them).
    std::unique_ptr<TShapeMultipart> TrackModelPolylineShape(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackModelPolygonShape(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackModelSegment(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackModelSelectPolygon(int shapeType, const void* layer,
                                                             bool insideOnly,
                                                             TSelectModeCallback callback);
    std::unique_ptr<TShapeMultipart> TrackModelFillPolygon(int shapeType, const void* layer);
    /// Model lengths of a tracked polyline and segment (plain shape type 3).
    double TrackModelPolylineLength(const void* layer);
    double TrackModelSegmentLength(const void* layer);
    /// The tracked points converted one by one (caller owns the shape).
    std::unique_ptr<TShapeMultipoint> TrackModelMultipoint(int shapeType, const void* layer);
    /// A tracked rectangle as a polygon or polyline of shapeType whose sides
    /// are each cut into 64 segments before conversion, so that they bend
    /// with the layer's transformation; the excess points of straight sides
    /// are then dropped (not for the fill rectangle). The line counts only
    /// shape the rubber band.
    std::unique_ptr<TShapeMultipart> TrackModelRectangle(int internalLineCountX,
                                                         int internalLineCountY, int shapeType,
                                                         const void* layer);
    /// inverted, when given, is set when the drag ran right to left.
    std::unique_ptr<TShapeMultipart> TrackModelSelectRectangle(int shapeType, const void* layer,
                                                               bool* inverted);
    std::unique_ptr<TShapeMultipart> TrackModelFillRectangle(int shapeType, const void* layer);
    /// Tracked circles and ellipses as ellipse shapes of shapeType with the
    /// default point count, converted to layer's model coordinates.
    std::unique_ptr<TShapeMultipart> TrackModelCircle(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackModelSelectCircle(int shapeType, const void* layer,
                                                            bool insideOnly);
    std::unique_ptr<TShapeMultipart> TrackModelFillCircle(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackModelEllipse(int shapeType, const void* layer);
    std::unique_ptr<TShapeMultipart> TrackModelFillEllipse(int shapeType, const void* layer);

    // ---- the point-input menu
    /// Opens the menu of track commands (Shift and a right click during a
    /// track) at the global position at; a chosen item becomes the pending
    /// command. Built on first use, owned by the view.
    void ShowTrackPointsMenu(const QPoint& at);
    /// The menu once it was opened; null before.
    QMenu* TrackPointsMenu() const { return FTrack->PointsMenu(); }

    // ---- interactive zoom and pan
    /// A click zooms in by 1.25 about the cursor, a drag to the rectangle.
    void TrackZoomIn();
    /// A drag shows the present view inside the rectangle; a click zooms
    /// out by 1.25 about the cursor.
    void TrackZoomOut();
    /// Drags the picture with dragButton from the last press; Escape leaves
    /// the view as it was.
    void TrackPan(bool forceDragging, TMouseButton dragButton);
    /// Waits for a press, then TrackPan.
    void Pan();
    /// On an overview: a zoom rectangle tracked here becomes the master's
    /// visible extent.
    void MasterSelect();
    /// On an overview: drags the master's frame while the left button is
    /// held, then moves the master there.
    void MasterPan();

    // ---- grid
    bool ShowGrid() const override { return FGrid->ShowGrid(); }
    void SetShowGrid(bool value);
    TContainerGridType GridType() const { return FGrid->GridType(); }
    void SetGridType(TContainerGridType value);
    /// Flat units.
    double GridSizeX() const { return FGrid->GridSizeX(); }
    void SetGridSizeX(double value);
    double GridSizeY() const { return FGrid->GridSizeY(); }
    void SetGridSizeY(double value);
    TColor GridColor() const { return FGrid->GridColor(); }
    void SetGridColor(TColor value);
    /// The grid values drawn; the properties here.
    virtual double UsedGridSizeX() { return FGrid->GridSizeX(); }
    virtual double UsedGridSizeY() { return FGrid->GridSizeY(); }
    virtual TContainerGridType UsedGridType() { return FGrid->GridType(); }
    virtual TColor UsedGridColor() { return FGrid->GridColor(); }
    /// Where the grid is drawn; empty (no limit) here.
    virtual void GridExtent(TFlatRect& extent) { extent = EmptyFlatRect; }
    /// Draws the beneath or the above grid types in rect (empty: the whole
    /// content bitmap); the canvas origin shows device point offset.
    void DrawGrid(TCanvas& canvas, const TRect& rect, bool beneath, int offsetX,
                  int offsetY) override;

    // ---- modes
    TContainerModeHandler* RegisterMode_(const TContainerModeClass* handlerClass, void* data);
    /// Appends handler (owned); duplicates are not checked.
    TContainerModeHandler* RegisterMode(std::unique_ptr<TContainerModeHandler> handler);
    TContainerModeHandler* GetRegisteredMode(const TContainerModeClass* handlerClass, void* data,
                                             bool forceCreate) override;
    TContainerModeHandler* GetRegisteredModeById(const std::string& modeIdString);
    bool ExistsMode(const TContainerModeClass* handlerClass, void* data);
    /// Deselects the handler when active, then frees it; false when none.
    bool UnregisterMode(const TContainerModeClass* handlerClass, void* data);
    /// The same by list index; false for an index out of range.
    bool UnregisterMode(int index);
    int RegisteredModeCount() const { return int(FRegisteredModes.size()); }
    TContainerModeHandler* RegisteredModes(int index) const;
    /// The list index of a registered handler; -1 when it is not registered.
    int GetRegisteredModeIndex(const TContainerModeHandler* mode) const;
    /// The idle update pass: every registered mode's Idle.
    void IdleModes();
    bool SelectMode(const TContainerModeClass* handlerClass, void* data, int subModeGroup,
                    int subModeIndex) override;
    bool SelectModeByName(const std::string& modeName, int subModeGroup, int subModeIndex);
    bool SelectModeById(const std::string& modeIdString, int subModeGroup, int subModeIndex);
    bool SelectModeDirect(TContainerModeHandler* handler, int subModeGroup, int subModeIndex);
    void SelectDefaultMode(bool forceDefaultSubMode) override;
    bool IsDefaultModeActive() const;
    const TContainerModeClass* DefaultMode() const override { return FDefaultMode; }
    void SetDefaultMode(const TContainerModeClass* value) { FDefaultMode = value; }
    TContainerModeHandler* ActiveMode() const override { return FActiveMode; }
    const TContainerModeClass* GetActiveModeClass() const override;
    /// The active mode's description; empty without one.
    std::string ModeDescription();
    void RefreshView() override { Invalidate(); }

    // ---- navigation
    void ZoomToView(double scale, double scaleXY, const TFlatPoint& viewOrigin,
                    TAnimationSpeed animate);
    void ZoomToScale(double scale, double scaleXY, TAnimationSpeed animate);
    void ZoomToPoint(double scale, double scaleXY, const TFlatPoint& flatPoint,
                     TAnimationSpeed animate) override;
    void ZoomToRect(const TFlatRect& flatRect, double scaleXY, TAnimationSpeed animate);
    void ZoomToScaledRect(const TFlatRect& flatRect, TAnimationSpeed animate);
    void ZoomToAll(TAnimationSpeed animate) override;
    void ZoomInCenter(const TPoint* center, TAnimationSpeed animate, bool smallStep);
    void ZoomOutCenter(const TPoint* center, TAnimationSpeed animate, bool smallStep);
    void ZoomXYCenter(bool decreaseXY, bool verticalRescale, const TPoint* center,
                      TAnimationSpeed animate, bool smallStep);
    void PanTo(TPanDirection direction, bool largeStep, TPoint* realOffset,
               TAnimationSpeed animate);
    void PanToDistance(double distanceX, double distanceY, TPoint* realOffset,
                       TAnimationSpeed animate);
    /// Pans towards a point outside the client area; false for a point inside.
    bool PanToPoint(const TPoint& point, TPoint* realOffset, TAnimationSpeed animate);
    bool CheckBoundsInView(const TFlatRect& rect, TAnimationSpeed animate);
    bool CheckBoundsInView(const TRect& rect, TAnimationSpeed animate);
    bool CheckPointInView(const TFlatPoint& point, TAnimationSpeed animate);
    bool CheckPointInView(const TPoint& point, TAnimationSpeed animate);
    void SaveCurrentView();
    void RestoreLastView();
    /// The newest saved view, or null.
    const TContainerView* LastView() const;
    const std::vector<TContainerView>& LastViews() const { return FLastViews; }
    /// Writes the visible extent: Xmin, Ymax, Xmax, Ymin as little-endian doubles.
    void StoreView(TStream& stream);
    /// Reads 32 bytes; unless skipInfoOnly or all zero, zooms to them.
    void RestoreView(TStream& stream, bool skipInfoOnly);
    void UpdateScrollBars();
    /// One scroll-bar action (the system's codes and 126, 127).
    void ScrollMessage(int scrollCode, bool horizontal, int pos);
    /// The page and position of a bar (0..16000; page -1 when none was set).
    TPoint ScrollPage() const { return FScrollPage; }
    TPoint ScrollPos() const { return FScrollPos; }
    /// A keyboard move step in model units: 100 px with Shift, 1 with Alt, else 10.
    double ManualMoveOffset(TShiftState shift);
    /// Called after every change of the transform.
    virtual void ViewChanged();

    // ---- hooks that descendants of the view override
    /// Grid snapping of tracked points; no view of the system snaps here.
    bool SnapToGrid() const override { return false; }
    void SetSnapToGrid(bool /*value*/) override {}
    /// The point snapped to the grid; unchanged here.
    void PointSnapToGrid(TFlatPoint& /*point*/, bool /*forceSnap*/) override {}
    /// The point snapped to the nearest figure point; unchanged here.
    virtual TFlatPoint SnapToNearestPoint(const TFlatPoint& point, const void* /*discardFigure*/)
    {
        return point;
    }
    /// Whether the current layer is shown; true here.
    virtual bool IsCurrentLayerVisible() const { return true; }
    /// After Composition changed; empty here.
    virtual void CompositionChanged() {}
    /// Before the scale change is announced; empty here.
    void UpdateBlockExtent() override {}
    /// The undo manager of the document shown; none here (not owned).
    virtual TUndoManager* GetCurrentUndoManager() const { return nullptr; }
    /// Open and close an undo group of that manager; nothing without one.
    void UndoManagerStart(const std::string& caption);
    void UndoManagerFinish();
    /// Among items (skipping hidden ones, and with onlySelectable the ones that
    /// are not selectable), the index of the one nearest to modelPos when it
    /// lies within the pick tolerance of the layer's transformator there; -1
    /// otherwise.
    int FindHotAdjustPointIndex(const void* layer, std::span<const TAdjustPoint> items,
                                bool onlySelectable, const TModelPoint& modelPos);
    /// Lets the user edit Text in place on the window canvas: drawn at
    /// Position (window pixels; the point TextPlacement names) in the canvas
    /// font, FontSize pixels high, turned by Angle (radians,
    /// counter-clockwise), over BackgroundColor (-1: the view's colour), with
    /// the view's cursor forced to EditCursor meanwhile. A change of the
    /// visible extent cancels; the content is refreshed at the end. True, with
    /// Text replaced, when the user confirmed. The anchor stays where it was
    /// given: the editor moves the text about it, not the anchor.
    bool EditRotatedText(const TSurfacePoint& Position, std::string& Text, double FontSize,
                         double Angle, TPointTextPlacement TextPlacement, TColor BackgroundColor,
                         int EditCursor);

    // ---- status
    void StatusMessage(const std::string& message);
    void StatusMessageClear() { StatusMessage(std::string()); }
    void StatusDistances(const TModelPoint& pos1, const TModelPoint& pos2);

    // ---- automation
    /// The automation twins (not owned; told when the view goes).
    TTwinSlot& ComSlot() { return FCom; }
    /// What the program offers its modes; the view only keeps them (may be
    /// null).
    const ComPtr<IContainerModeApplicationAdapter>& ModeApplicationAdapter() const
    {
        return FModeApplicationAdapter;
    }
    void SetModeApplicationAdapter(ComPtr<IContainerModeApplicationAdapter> value);
    const ComPtr<IContainerPlaceModeApplicationAdapter>& PlaceModeApplicationAdapter() const
    {
        return FPlaceModeApplicationAdapter;
    }
    void SetPlaceModeApplicationAdapter(ComPtr<IContainerPlaceModeApplicationAdapter> value);

    // ---- built-in modes, client modes, polyline continuation, block handles
    /// The events of the measuring modes (each may be empty).
    TContainerMeasureEvents& MeasureEvents() { return FMeasureEvents; }
    /// A new client mode calling Value (not registered); null for a null
    /// Value.
    std::unique_ptr<TContainerModeCOM> CreateModeCOM(const ComPtr<IContainerModeEvents>& Value);
    /// CreateModeCOM registered with the view, which owns it; null for a
    /// null Value.
    TContainerModeCOM* RegisterModeCOM(const ComPtr<IContainerModeEvents>& Value);
    /// The images of the view's popup menu, which the point-input menu shows
    /// too (not owned; null: none).
    const TImageList* PopupMenuImages() const { return FPopupMenuImages; }
    /// Takes images (not owned; the view hears of its destruction and
    /// forgets it).
    void SetPopupMenuImages(const TImageList* images);
    /// Lets the user add points to an end of Polyline: the end nearest to
    /// Pos (model coordinates; null: the last point of the last part). The
    /// points go in as one undo step; a cancel raises and leaves Polyline
    /// as it was. Nothing for a null or empty polyline.
    void ContinueInputPolyline(TShapeMultipart* Polyline, const TModelPoint* Pos);
    /// Drags a handle of the block LastBlockExtent (flat) from the press at
    /// client (X, Y) while the left button is held: a corner or side handle
    /// scales, the handle above rotates about the centre, a press elsewhere
    /// moves when AllowMovement. The outline follows as an overlay of the
    /// view, Callback (may be null) drawing with it. True when the block
    /// was moved, scaled or turned: A to F then hold the transformation to
    /// apply, and the value at BlockPointType (may be null) tells the kind.
    /// Escape, or the view's destruction, ends the drag with EAbort and the
    /// block untouched.
    bool CustomMoveBlockPoint(int X, int Y, TFlatRect& LastBlockExtent, bool AllowMovement,
                              double& A, double& B, double& C, double& D, double& E, double& F,
                              TMoveBlockPointCallback Callback, void* CallbackData,
                              PBlockPointType BlockPointType);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    /// Left presses and releases on the frame while tracking: a beep, then
    /// the track takes them as if they were the client's.
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class TFlashInputWatch;
    class TSlicePhases;
    class TTrackLoopFilter;
    friend class TTrackLoopFilter;
    // The steps of a track snap through the hooks above and read the cursor.
    friend class TContainerTrackSession;
    /// The steps of MouseMove, which times them as a whole.
    void TimedMouseMove(TShiftState shift, int x, int y);
    /// Runs an input handler: a failure during a track ends the track and
    /// is raised again from its loop; otherwise a silent abort is dropped
    /// and any other failure shown.
    template <class F> void GuardInput(F handler);
    /// Lets the running tracking loops go (the view is being destroyed).
    void ReleaseTrackFilters();
    TFlatPoint CursorFlatPos();
    TPoint CursorClientPos() const;
    /// Whether a paint draws rubber bands or snap marks over the content.
    bool ShowsTrackFigures() const;
    /// After a refresh: the mouse moves where the cursor rests over the view,
    /// with the keys and buttons held, so that cursor feedback follows.
    void FollowCursorAfterRefresh();
    void ShowBarOrPanMenu();
    void WheelNotch(bool down, TShiftState shift, const TPoint& mousePos);
    /// OnMouseWheel for a turn of wheelDelta; whether it took the turn.
    bool MouseWheelTaken(TShiftState shift, int wheelDelta, const TPoint& mousePos);
    /// OnClick or OnDblClick for a left release at client (x, y).
    void RaiseClicks(int x, int y);
    void WheelNavigate(bool down, TShiftState shift, const TPoint& mousePos);
    /// Zooms by 1.25 about the cursor after a click where a rectangle was asked.
    void ZoomAboutClick(bool zoomIn);
    TFlatRect TwoPointRect(bool checkClick);
    TFlatCircle TwoPointCircle();
    std::unique_ptr<TShapeMultipart> OnePartShape(bool polygon, int shapeType);
    std::unique_ptr<TShapeMultipart> ToModel(std::unique_ptr<TShapeMultipart> shape,
                                             const void* layer, double divisor, int maxPoints);
    std::unique_ptr<TShapeMultipart> RectToModel(const TFlatRect& rect, int shapeType,
                                                 const void* layer, bool dropExcess);
    std::unique_ptr<TShapeMultipart> EllipseToModel(const TFlatPoint& centre, double radiusX,
                                                    double radiusY, int shapeType,
                                                    const void* layer);
    void RequireTrackedCount(int atLeast, int atMost);
    bool CanZoomBy(double factor);
    /// Runs a drag from the last press until button is released: onMove gets
    /// the press position less the cursor's (client pixels).
    TTrackResult RunDrag(Qt::MouseButton button,
                         const std::function<void(const TPoint& delta)>& onMove);
    void DrawGridOf(TCanvas& canvas, TContainerGridType type, const TRect& target, int offsetX,
                    int offsetY);
    void DestroyWnd();
    void CreateWnd();
    TBitmap& ScreenBitmap();
    TContainerSurface& Surface(TContainerSurfaceKind kind);
    void DetachSurfaces(TContainerSurfaceKind device, TContainerSurfaceKind model);
    void ApplyScrollBarPolicy();
    void ApplyBorderStyle();
    void ConnectScrollBar(bool horizontal);
    void ScrollBarAction(bool horizontal, int action);
    void ApplyScrollBar(bool horizontal, int page, int pos);
    void ApplyScrollPosition(bool horizontal, double position, TAnimationSpeed animate);
    void PreviewScroll(bool horizontal, double position);
    TFlatRect ScrollFullExtent();
    void AnimateViewChange(TRect source, TRect start, TRect end, TAnimationSpeed animate);
    void DrawMasterFrame(TCanvas& canvas);
    /// Paint's two forms: the map with its overlays, or the design-time face.
    void PaintOverlaysAndWindow();
    void PaintDesignTime();
    void DrawCrossLines();
    /// Runs a drawing step's listeners: the active mode, the event, the handlers.
    void Dispatch(void (TContainerModeHandler::*modeHook)(), const TContainerNotifyEvent& event,
                  void (TContainerEventHandler::*handlerHook)());
    void DoBeforeContentDraw();
    void DoAfterContentDraw();
    void DoBeforePaint();
    void DoAfterPaint();
    void DoModeChange();
    /// One slice of the redraw on canvas, the listeners of its end included.
    TContainerRefresh::TSliceResult RunDrawingSlice(TCanvas& canvas, TRect& updateRect,
                                                    TTickCount timeOverTick, bool drawGrid);
    void AlignBrushOrigin(TCanvas& canvas);
    void DrawCircle(TCanvas& canvas, const TPoint& center, int radius);
    TFlatRect AreaForChecks();
    void ZoomStep(const TPoint* center, TAnimationSpeed animate, bool smallStep, bool zoomIn);
    TFlatRect ScrolledExtent(bool horizontal, double position);

    TMapViewUnit& FUnit;
    TContainerEvents FEvents;
    TViewComposition* FComposition = nullptr;
    TCustomContainer* FMasterContainer = nullptr;
    const TContainerModeClass* FDefaultMode = nullptr;
    std::vector<std::unique_ptr<TContainerModeHandler>> FRegisteredModes;
    TContainerModeHandler* FActiveMode = nullptr;
    bool FDestroying = false;

    // the content, its redraw and the bitmaps
    std::unique_ptr<TContainerRefresh> FRefresh;

    TPoint FCrossCursorPos{-1, -1};
    bool FCrossCursorVisible = false;
    double FCrossCursorAngle = 0;

    std::vector<TContainerView> FLastViews;
    TTickCount FLastViewTime = 0;
    bool FDontSaveScale = false;

    TFlashInputWatch* FFlashInput = nullptr;

    std::unique_ptr<TContainerLayerTransformator> FTransformator;
    std::unique_ptr<TContainerOutputTransformator> FOutputTransformator;
    std::array<std::unique_ptr<TContainerSurface>, 6> FSurfaces;
    std::array<bool, 6> FSurfaceGdiPlus{true, true, true, true, false, false};
    std::unique_ptr<std::vector<TContainerEventHandler*>> FEventHandlers;
    std::unique_ptr<TContainerTaskResult> FTaskResult;
    TCanvasFont FFont;

    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    TPoint FScrollPage{-1, -1};
    TPoint FScrollPos{0, 0};
    bool FScrollTracking = true;
    bool FSettingScrollBars = false;
    TColor FColor;
    int FCursor = 0;
    int FIdleHandler = -1;

    // input
    int FMouseEventsLock = 0;
    int FForceCursor = 0;
    TPoint FCurrentPopupPoint{0, 0};
    bool FInsidePopupMenu = false;
    TPoint FLastMouseDownPos{0, 0};
    TPoint FLastMousePos{0, 0};
    bool FLeftButtonDown = false;
    /// A left press / double click waits for its release to be a click.
    bool FClickPending = false;
    bool FDblClickPending = false;
    bool FSnapToPoints = false;
    /// A refresh is moving the mouse where the cursor rests.
    bool FFollowingCursor = false;
    std::string FCurrentHint;
    TTickCount FHintExpireTime = 0;
    QMenu* FPopupMenu = nullptr;
    TContainerInputEvents FInputEvents;
    int FWheelRemainder = 0;

    // design time
    bool FDesigning = false;

    // tracking: the session, and the event filters of the running loops
    std::unique_ptr<TContainerTrackSession> FTrack;
    std::vector<TTrackLoopFilter*> FTrackFilters;

    // grid
    std::unique_ptr<TContainerGridSettings> FGrid = std::make_unique<TContainerGridSettings>();

    // the view transform and its limits
    std::unique_ptr<TContainerScale> FScale = std::make_unique<TContainerScale>();

    // built-in modes, client modes, polyline continuation, block handles
    TContainerMeasureEvents FMeasureEvents;
    const TImageList* FPopupMenuImages = nullptr;

    // automation
    TTwinSlot FCom;
    ComPtr<IContainerModeApplicationAdapter> FModeApplicationAdapter;
    ComPtr<IContainerPlaceModeApplicationAdapter> FPlaceModeApplicationAdapter;
};

} // namespace ovl
