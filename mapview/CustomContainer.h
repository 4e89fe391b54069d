#pragma once
// The map view: a window that shows a document through a view transform. The
// document is drawn off screen, in slices that the shared refresher hands out,
// into the content bitmap; painting composes that bitmap with the overlays on
// the memory bitmap and copies the result to the window. Every change of the
// transform goes through ZoomToView. The active interaction mode sees the
// view's drawing steps first, then the published events, then the added
// event handlers.

#include "base/Colors.h"
#include "controls/ComplexEditTypes.h"
#include "controls/ContainerModes.h"
#include "controls/inspector/PropertyContainer.h"
#include "mapview/ContainerSurfaces.h"
#include "mapview/MapViewTypes.h"
#include "platform/rtl/ControlTypes.h"
#include "platform/rtl/Types.h"
#include "records/CurveRecords.h"
#include "records/RectRecords.h"

#include <QAbstractScrollArea>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class TBitmap;
class TCanvas;
class TCompositionCache;
class TContainerEventHandler;
class TContainerLayerTransformator;
class TContainerOutputTransformator;
class TContainerTaskResult;
class TMapViewUnit;
class TPaintFlatTransformator;
class TStream;
class TUndoManager;
class TViewComposition;

/// The status text of a measured distance (length, dX, dY, angle).
inline constexpr const char* SStatusDistances =
    "Длина = $i1%s$iw, $dX = $i1%s$iw, $dY = $i1%s$iw, угол = $i1%3.1f$iw°";

/// The map view control.
class TCustomContainer : public QAbstractScrollArea, public TModeContainer, public IContainer {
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

    TMapViewUnit& Unit() const { return FUnit; }
    /// The published events (each may be empty).
    TContainerEvents& Events() { return FEvents; }

    // ---- document
    /// The document shown (not owned), or null.
    TViewComposition* Composition() const { return FComposition; }
    /// Selects the default mode, moves the view to the new document and
    /// redraws.
    void SetComposition(TViewComposition* composition);
    /// The document is being destroyed: the view forgets it and redraws.
    void CompositionGone(TViewComposition* composition);
    /// The overview's main view (not owned), or null.
    TCustomContainer* MasterContainer() const { return FMasterContainer; }
    void SetMasterContainer(TCustomContainer* master);

    // ---- view transform
    /// Device pixels per flat unit, within [MinScale, MaxScale].
    double ViewScale() const { return FViewScale; }
    void SetViewScale(double value);
    /// The flat point at the client's top-left pixel.
    TFlatPoint ViewOrigin() const { return FViewOrigin; }
    void SetViewOrigin(const TFlatPoint& value);
    /// The stored vertical stretch, within [MinScaleXY, MaxScaleXY].
    double ScaleXY() const { return FScaleXY; }
    void SetScaleXY(double value);
    bool AllowScaleXY() const { return FAllowScaleXY; }
    void SetAllowScaleXY(bool value);
    /// ScaleXY when AllowScaleXY, else 1.
    double UsedScaleXY() const { return FAllowScaleXY ? FScaleXY : 1.0; }
    /// Limits of ViewScale, within [1e-33, 1e33].
    double MinScale() const { return FMinScale; }
    void SetMinScale(double value);
    double MaxScale() const { return FMaxScale; }
    void SetMaxScale(double value);
    /// Limits of ScaleXY, within [1e-5, 1e5].
    double MinScaleXY() const { return FMinScaleXY; }
    void SetMinScaleXY(double value);
    double MaxScaleXY() const { return FMaxScaleXY; }
    void SetMaxScaleXY(double value);
    /// value forced into the view's limits, the document's and OnValidateScale's.
    double ValidateScale(double value);
    /// 1 unless AllowScaleXY; else value within the limits and OnValidateScaleXY's.
    double ValidateScaleXY(double value);
    /// Factor of sign and text sizes handed to the transformators.
    double SizeFactor() const { return FSizeFactor; }
    void SetSizeFactor(double value) { FSizeFactor = value; }
    /// The view's single layer transformator bound to layer (null: flat
    /// coordinates); a caller uses it before asking for another layer.
    TCoordinateTransformator* CurrentTransformator(const void* layer) override;
    TContainerOutputTransformator& OutputTransformator() { return *FOutputTransformator; }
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
    TFlatRect VisibleFlatExtent();
    void SetVisibleFlatExtent(const TFlatRect& value);
    TFlatPoint VisibleFlatCenter();
    void SetVisibleFlatCenter(const TFlatPoint& value);
    /// The whole content bitmap in flat coordinates.
    TFlatRect ImageFlatExtent();
    /// (0, 0, client width, client height).
    TRect ClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    /// The background (a COLORREF; the window colour by default).
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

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
    TCanvas& Canvas();
    /// Makes the window anew: the screen surfaces are freed, the content is
    /// refreshed and the active mode told.
    void RecreateWnd();
    /// Schedules Paint; Repaint runs it at once.
    void Invalidate();
    void Repaint();
    /// Shows the window canvas on the screen at once (rect: a part only).
    void FlushWindow();
    void FlushWindow(const TRect& rect);
    /// The window canvas as an image (a copy).
    QImage WindowImage();
    /// False while the view must not be served by the refresher.
    bool CanBeServed() const;
    /// True while the view draws or flashes outside the refresher.
    bool IsBeingUpdated() const { return FUpdatingDepth > 0; }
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
    void DoBeforeLayerDraw(const void* layer, TCanvas& canvas, TCoordinateTransformator& t);
    void DoAfterLayerDraw(const void* layer, TCanvas& canvas, TCoordinateTransformator& t);

    // ---- content and painting
    /// The content bitmap with the drawn map.
    virtual TBitmap& Content();
    /// The memory bitmap: this paint's copy of the content under the overlays.
    TBitmap& Memory();
    TCompositionCache& DrawCache() { return *FDrawCache; }
    /// Schedules a redraw of the whole content bitmap / of a device rectangle.
    void RefreshContent(bool eraseBackground, bool refreshScrollBars);
    void RefreshContent(const TRect& refreshRect, bool eraseBackground, bool refreshScrollBars);
    void RefreshContent() override { RefreshContent(true, true); }
    void LockRefresh();
    void UnlockRefresh();
    bool IsLockedRefresh() const { return FLockRefreshCount > 0; }
    /// Declares the content complete without drawing.
    void ValidateContent();
    /// Hold and release the resizing of the content bitmap.
    void DisableRefresh() { ++FRefreshLock; }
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
    virtual void FillBackground(TCanvas& canvas, TCoordinateTransformator& transformator);
    /// Shows the view moved by offset pixels (picture drawn at -offset).
    virtual void DrawShiftedView(TBitmap& picture, const TPoint& offset, TCanvas* canvas);
    /// Draws over the memory bitmap in every paint; empty here.
    virtual void PaintOverlay() {}
    /// Sizes the content bitmap to the client area (steps of 64 pixels).
    void ResizeContent();
    /// The part's paint: overlays on a copy of the content, then the window.
    void Paint();
    /// The device rectangle still to redraw (EmptyRect when none).
    TRect UpdateRect() const { return FUpdateRect; }
    /// The content is complete.
    bool ContentUpdated() const { return FFinishedDrawing; }
    /// The last drawing failed; nothing is drawn until the next refresh.
    bool ContentFailed() const { return FContentFailed; }
    int DrawCount() const { return FDrawCount; }
    int ContentCount() const { return FContentCount; }
    /// The smooth-redraw progress (MaxInt: start over; -1: none pending).
    int UpdateSmooth() const { return FUpdateSmooth; }
    void ResetSmoothUpdate() { FUpdateSmooth = -1; }
    /// The result shown over the map (owned); a new one frees the old.
    TContainerTaskResult* TaskResult() const { return FTaskResult.get(); }
    void SetTaskResult(std::unique_ptr<TContainerTaskResult> result);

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
    /// No interactive pick in this view yet: raises EAbort.
    TModelPoint TrackModelPoint(const void* layer) override;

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
                     TAnimationSpeed animate);
    void ZoomToRect(const TFlatRect& flatRect, double scaleXY, TAnimationSpeed animate);
    void ZoomToScaledRect(const TFlatRect& flatRect, TAnimationSpeed animate);
    void ZoomToAll(TAnimationSpeed animate);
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
    virtual bool SnapToGrid() const { return false; }
    virtual void SetSnapToGrid(bool /*value*/) {}
    /// The point snapped to the grid; unchanged here.
    virtual void PointSnapToGrid(TFlatPoint& /*point*/, bool /*forceSnap*/) {}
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
    virtual void UpdateBlockExtent() {}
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

    // ---- status
    void StatusMessage(const std::string& message);
    void StatusMessageClear() { StatusMessage(std::string()); }
    void StatusDistances(const TModelPoint& pos1, const TModelPoint& pos2);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class TFlashInputWatch;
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
    void DrawCrossLines();
    /// Runs a drawing step's listeners: the active mode, the event, the handlers.
    void Dispatch(void (TContainerModeHandler::*modeHook)(), const TContainerNotifyEvent& event,
                  void (TContainerEventHandler::*handlerHook)());
    void DoBeforeContentDraw();
    void DoAfterContentDraw();
    void DoBeforePaint();
    void DoAfterPaint();
    void DoModeChange();
    void RunDrawingSlice(TCanvas& canvas, TRect& updateRect, TTickCount timeOverTick,
                         bool& updateFinished, bool drawGrid, bool& startedNow);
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

    // content redraw
    int FUpdateSmooth = -1;
    TRect FUpdateRect = EmptyRect;
    bool FUpdateEraseBackground = false;
    std::unique_ptr<TObject> FUpdateData;
    bool FStartedDrawing = false;
    bool FFinishedDrawing = true;
    bool FContentFailed = false;
    int FLockRefreshCount = 0;
    int FRefreshLock = 0;
    int FUpdatingDepth = 0;
    int FDrawCount = 0;
    int FContentCount = 0;

    TPoint FCrossCursorPos{-1, -1};
    bool FCrossCursorVisible = false;
    double FCrossCursorAngle = 0;

    std::vector<TContainerView> FLastViews;
    TTickCount FLastViewTime = 0;
    bool FDontSaveScale = false;

    std::unique_ptr<TBitmap> FContent;
    std::unique_ptr<TBitmap> FMemory;
    bool FUseMemory = false;
    std::unique_ptr<TBitmap> FScreen;
    bool FPaintPending = true;
    bool FInPaintEvent = false;
    TFlashInputWatch* FFlashInput = nullptr;

    double FSizeFactor = 1.0;
    std::unique_ptr<TContainerLayerTransformator> FTransformator;
    std::unique_ptr<TContainerOutputTransformator> FOutputTransformator;
    std::unique_ptr<TCompositionCache> FDrawCache;
    std::array<std::unique_ptr<TContainerSurface>, 6> FSurfaces;
    std::array<bool, 6> FSurfaceGdiPlus{true, true, true, true, false, false};
    std::unique_ptr<std::vector<TContainerEventHandler*>> FEventHandlers;
    std::unique_ptr<TContainerTaskResult> FTaskResult;

    double FMinScale = 1e-10;
    double FMaxScale = 1e10;
    double FMinScaleXY = 0.1;
    double FMaxScaleXY = 10;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    TPoint FScrollPage{-1, -1};
    TPoint FScrollPos{0, 0};
    bool FScrollTracking = true;
    bool FSettingScrollBars = false;
    TColor FColor;
    int FCursor = 0;
    int FIdleHandler = -1;

    double FViewScale = 1.0;
    TFlatPoint FViewOrigin{0, 0};
    bool FAllowScaleXY = false;
    double FScaleXY = 1.0;
};

} // namespace ovl
