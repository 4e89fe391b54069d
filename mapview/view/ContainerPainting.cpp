// The map view's window, its bitmaps and surfaces, and the time-sliced
// drawing of its content.

#include "base/gui/KeyState.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/ViewComposition.h"
#include "mapview/modes/TrackHandler.h"
#include "mapview/view/ContainerEventHandler.h"
#include "mapview/view/ContainerTaskResult.h"
#include "mapview/view/ContentPhases.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/RefreshLockScope.h"
#include "mapview/view/Refresher.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/ValueScope.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>

namespace ovl {

namespace {

/// The content bitmap grows in steps of this many pixels.
constexpr int ContentStep = 64;

int RoundUpToStep(int value)
{
    // The max keeps an empty or minimised window from asking for a bitmap of no size: 0 gives 63 /
    // 64 = 0 steps and is lifted to 64. Otherwise the integer division rounds up: 64 stays 64, and
    // 100 becomes 163 / 64 = 2 steps, so 128.
    return std::max(ContentStep, (value + ContentStep - 1) / ContentStep * ContentStep);
}

/// Sets the document's updating view for a scope, cleared also on failure.
class TUpdateLink {
public:
    // A null composition is accepted and makes the link do nothing, so callers need not test for a
    // document first.
    TUpdateLink(TViewComposition* composition, TCustomContainer* view) : FComposition(composition)
    {
        if (FComposition)
            FComposition->SetUpdateContainer(view);
    }
    // The view is reset to null, not to what was set before. Where links nest, as in
    // UpdateContentAll around UpdateContentTo, the inner one already clears it, and the next slice
    // sets it again.
    ~TUpdateLink()
    {
        if (FComposition)
            FComposition->SetUpdateContainer(nullptr);
    }
    TUpdateLink(const TUpdateLink&) = delete;
    TUpdateLink& operator=(const TUpdateLink&) = delete;

private:
    TViewComposition* FComposition;
};

/// Restores a device context's saved state at the end of a scope.
class TSavedDC {
public:
    // FDC must stay declared before FLevel, the order in which both are initialised. A null
    // context saves nothing and restores nothing, which RunDrawingSlice relies on for a slice
    // without a clip.
    explicit TSavedDC(TDeviceContext* dc) : FDC(dc), FLevel(dc ? dc->SaveDC() : 0) {}
    ~TSavedDC()
    {
        if (FDC)
            FDC->RestoreDC(FLevel);
    }
    // A copy would restore the same saved level a second time.
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    TDeviceContext* FDC;
    int FLevel;
};

/// Copies the whole of bitmap onto canvas at `at`, through the bitmap's own
/// canvas, so that the bitmap keeps its device context (the view's surfaces
/// hold it).
void CopyBitmap(TCanvas& canvas, TBitmap& bitmap, const TPoint& at)
{
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    // Source and destination have the same size, so pixels are copied one to one. A bitmap without
    // width or height is skipped.
    if (w > 0 && h > 0)
        canvas.CopyRect({at.X, at.Y, at.X + w, at.Y + h}, bitmap.Canvas(), {0, 0, w, h});
}

/// The remainder with the sign of the dividend, as the brush origin needs.
int Remainder(int value, int divisor)
{
    // C++ division truncates toward zero, so -13 gives -5 here and not 3.
    return value % divisor;
}

} // namespace

// ---- window -------------------------------------------------------------------

TBitmap& TCustomContainer::ScreenBitmap()
{
    // A client area of zero size still gets a bitmap of one pixel, so callers can rely on a canvas
    // to draw on.
    const int w = std::max(1, ClientWidth());
    const int h = std::max(1, ClientHeight());
    TBitmap* screen = FRefresh->Bitmaps().Screen();
    if (!screen || screen->Width() != w || screen->Height() != h) {
        // The surfaces are bound to the old bitmap's device context and must let go before
        // ReplaceScreen takes that bitmap away. They attach to the new one at the next call of
        // Surface.
        DetachSurfaces(cskScreenDevice, cskScreenModel);
        auto made = std::make_unique<TBitmap>(w, h, pf32bit);
        TCanvas& c = made->Canvas();
        // The new bitmap starts in the view's own colour, because the window may show it before a
        // paint has filled it, for instance while the view is being updated.
        c.Brush().SetColor(ColorToRGB(FColor));
        c.Brush().SetStyle(bsSolid);
        c.FillRect({0, 0, w, h});
        screen = made.get();
        FRefresh->Bitmaps().ReplaceScreen(std::move(made));
    }
    return *screen;
}

TCanvas& TCustomContainer::Canvas()
{
    TBitmap& screen = ScreenBitmap();
    // Pixels of the last paint may not yet lie in the screen bitmap. They are brought in before
    // the canvas is handed out, or they would later land on top of what the caller draws. The
    // bitmap is fetched first because a changed size replaces it.
    FRefresh->Bitmaps().SettleScreen();
    return screen.Canvas();
}

void TCustomContainer::DestroyWnd()
{
    // The screen surfaces hold the old window's device context.
    DetachSurfaces(cskScreenDevice, cskScreenModel);
    FRefresh->Bitmaps().ReplaceScreen(nullptr);
}

void TCustomContainer::CreateWnd()
{
    // The new window has no screen bitmap yet; ScreenBitmap makes one on demand. What is requested
    // here is the redrawing of the content, and the active mode is told afterwards.
    RefreshContent(true, true);
    if (FActiveMode)
        FActiveMode->RecreateWindow();
}

void TCustomContainer::RecreateWnd()
{
    DestroyWnd();
    CreateWnd();
    Invalidate();
}

void TCustomContainer::Invalidate()
{
    // The pending flag decides what the next paint event does: with it, Paint composes the view
    // anew; without it, the event just copies the pixels composed earlier. ScheduleWindowUpdate
    // leaves the flag alone for that second case.
    FRefresh->Bitmaps().SetPaintPending(true);
    viewport()->update();
}

void TCustomContainer::ScheduleWindowUpdate()
{
    viewport()->update();
}

void TCustomContainer::Repaint()
{
    // The flag must be set before repaint, which runs paintEvent before it returns. On a hidden
    // viewport it stays set, and the composing happens at the first paint event after showing.
    FRefresh->Bitmaps().SetPaintPending(true);
    if (viewport()->isVisible())
        viewport()->repaint();
}

void TCustomContainer::FlushWindow()
{
    // Qt does not allow a repaint from within a paint event. Drawing code such as DrawCrossLines
    // calls this both from Paint inside paintEvent and from outside; in the first case the event
    // itself carries the pixels to the window.
    if (viewport()->isVisible() && !FRefresh->Bitmaps().InPaintEvent())
        viewport()->repaint();
}

void TCustomContainer::FlushWindow(const TRect& rect)
{
    if (viewport()->isVisible() && !FRefresh->Bitmaps().InPaintEvent() && !IsEmptyRect(rect))
        viewport()->repaint(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

QImage TCustomContainer::WindowImage()
{
    TBitmap& screen = ScreenBitmap();
    FRefresh->Bitmaps().SettleScreen();
    return screen.ToImage();
}

bool TCustomContainer::CanBeServed() const
{
    return isVisible() && !IsBeingUpdated() && !FDestroying;
}

void TCustomContainer::paintEvent(QPaintEvent* event)
{
    FRefresh->Bitmaps().SetInPaintEvent(true);
    try {
        // Called for its effect: the screen bitmap gets the current client size before Paint or
        // the copy below uses it.
        ScreenBitmap();
        // While the view is being updated the flag stays set, so the paint is put off and not
        // lost; the window meanwhile shows the last composed pixels.
        if (FRefresh->Bitmaps().PaintPending() && !IsBeingUpdated()) {
            // Cleared before Paint and not after, so that an Invalidate made by a listener during
            // the paint leads to another one.
            FRefresh->Bitmaps().SetPaintPending(false);
            Paint();
        }
        // Only the exposed part goes to the window, from wherever the
        // screen's pixels are.
        const QImage* image = FRefresh->Bitmaps().Shown()->Canvas().Handle().SourceImage();
        QPainter painter(viewport());
        if (image && image->depth() == 32) {
            // The window takes the pixels and not their alpha, as a blit to
            // a screen does; read so, they copy without a conversion.
            const QImage opaque(image->constBits(), image->width(), image->height(),
                                image->bytesPerLine(), QImage::Format_RGB32);
            painter.drawImage(event->rect().topLeft(), opaque, event->rect());
        } else if (image) {
            // Images of another depth cannot be reread as 32-bit pixels and go through the
            // painter's own conversion.
            painter.drawImage(event->rect().topLeft(), *image, event->rect());
        }
    } catch (const std::exception& error) {
        FUnit.ShowException(error);
    }
    FRefresh->Bitmaps().SetInPaintEvent(false);
}

void TCustomContainer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Exceptions must not travel through Qt's event loop, so a failure is shown to the user here.
    try {
        ResizeContent();
    } catch (const std::exception& error) {
        FUnit.ShowException(error);
    }
    // The flag alone is enough, as Qt sends a paint event after a resize.
    FRefresh->Bitmaps().SetPaintPending(true);
}

void TCustomContainer::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // The request may be turned down, for example when refreshing is not possible at the moment. A
    // refresher that already exists is therefore started again below, while none is created just
    // for this.
    RefreshContent(true, true);
    if (TRefresher* refresher = FUnit.ExistingRefresher())
        refresher->StartRefresh();
}

void TCustomContainer::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateScrollBars();
}

bool TCustomContainer::viewportEvent(QEvent* event)
{
    // The active mode sees viewport events before the view does. One it reports as handled does
    // not reach the base class, which is what passes mouse, paint and resize events on to the
    // view's handlers; a mode that claims a paint event thus keeps paintEvent from running.
    if (FActiveMode) {
        bool handled = false;
        FActiveMode->WndProc(event, handled);
        if (handled)
            return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TCustomContainer::scrollContentsBy(int, int)
{
    // The view scrolls by changing its transform, never by moving pixels.
}

// ---- surfaces and listeners ----------------------------------------------------

void TCustomContainer::DetachSurfaces(TContainerSurfaceKind device, TContainerSurfaceKind model)
{
    // Detached rather than freed: callers may hold the surfaces, and the next
    // read attaches them to the new target.
    for (TContainerSurfaceKind kind : {device, model})
        if (FSurfaces[kind])
            FSurfaces[kind]->Detach();
}

TContainerSurface& TCustomContainer::Surface(TContainerSurfaceKind kind)
{
    // A reference to the slot, so that a surface made below is stored in the view. Surfaces are
    // made at first use and then kept, which lets callers hold on to them while bitmaps come and
    // go.
    std::unique_ptr<TContainerSurface>& surface = FSurfaces[kind];
    if (!surface) {
        switch (kind) {
        case cskScreenDevice:
            surface = std::make_unique<TContainerScreenDeviceSurface>(this);
            break;
        case cskScreenModel:
            surface = std::make_unique<TContainerScreenModelSurface>(this);
            break;
        case cskContentDevice:
            surface = std::make_unique<TContainerContentDeviceSurface>(this);
            break;
        case cskContentModel:
            surface = std::make_unique<TContainerContentModelSurface>(this);
            break;
        case cskMemoryDevice:
            surface = std::make_unique<TContainerMemoryDeviceSurface>(this);
            break;
        case cskMemoryModel:
            surface = std::make_unique<TContainerMemoryModelSurface>(this);
            break;
        }
    }
    // Attached at each call and not just at creation, since DetachSurfaces may have cut the
    // surface off from its bitmap. Code that holds a surface over a resize has to fetch it again
    // through these getters before drawing.
    surface->AttachTarget(FSurfaceGdiPlus[kind]);
    return *surface;
}

TContainerSurface& TCustomContainer::ScreenDeviceSurface()
{
    return Surface(cskScreenDevice);
}

TContainerSurface& TCustomContainer::ScreenModelSurface()
{
    return Surface(cskScreenModel);
}

TContainerSurface& TCustomContainer::ContentDeviceSurface()
{
    return Surface(cskContentDevice);
}

TContainerSurface& TCustomContainer::ContentModelSurface()
{
    return Surface(cskContentModel);
}

TContainerSurface& TCustomContainer::MemoryDeviceSurface()
{
    return Surface(cskMemoryDevice);
}

TContainerSurface& TCustomContainer::MemoryModelSurface()
{
    return Surface(cskMemoryModel);
}

void TCustomContainer::AddEventHandler(TContainerEventHandler* handler)
{
    if (!handler)
        return;
    if (!FEventHandlers)
        FEventHandlers = std::make_unique<std::vector<TContainerEventHandler*>>();
    // A handler added twice would otherwise be called twice for each hook.
    if (std::find(FEventHandlers->begin(), FEventHandlers->end(), handler) != FEventHandlers->end())
        return;
    // A handler belongs to one view at a time. It leaves the old view first, because
    // RemoveEventHandler sets its container to null and would undo the assignment below if it came
    // later. The list holds plain pointers and does not own the handlers.
    if (handler->FContainer && handler->FContainer != this)
        handler->FContainer->RemoveEventHandler(handler);
    handler->FContainer = this;
    FEventHandlers->push_back(handler);
}

void TCustomContainer::RemoveEventHandler(TContainerEventHandler* handler)
{
    if (!handler || !FEventHandlers)
        return;
    std::erase(*FEventHandlers, handler);
    if (handler->FContainer == this)
        handler->FContainer = nullptr;
    // An empty list is dropped, so a non-null list means there is at least one handler;
    // DoAfterPaint tests just the pointer.
    if (FEventHandlers->empty())
        FEventHandlers.reset();
}

namespace {

/// Calls hook on a copy of the list, skipping handlers removed meanwhile.
template <class Hook>
void ForEachHandler(TCustomContainer& view,
                    const std::unique_ptr<std::vector<TContainerEventHandler*>>& list, Hook hook)
{
    if (!list)
        return;
    // Hooks may add or remove handlers while the loop runs, which would break iteration over the
    // live vector. Those added meanwhile are first called in the next round. The live list is
    // tested again before each call, as removing the last handler resets it to null.
    const std::vector<TContainerEventHandler*> handlers = *list;
    for (TContainerEventHandler* handler : handlers)
        if (list && handler->Container() == &view)
            hook(*handler);
}

} // namespace

void TCustomContainer::Dispatch(void (TContainerModeHandler::*modeHook)(),
                                const TContainerNotifyEvent& event,
                                void (TContainerEventHandler::*handlerHook)())
{
    // Listeners are told in a fixed order: the active mode, the view's event, then the handlers in
    // the order they were added. Where they draw, a later one lies above an earlier one.
    if (FActiveMode)
        (FActiveMode->*modeHook)();
    if (event)
        event(*this);
    ForEachHandler(*this, FEventHandlers,
                   [handlerHook](TContainerEventHandler& h) { (h.*handlerHook)(); });
}

void TCustomContainer::DoBeforeContentDraw()
{
    Dispatch(&TContainerModeHandler::BeforeContentDraw, FEvents.OnBeforeContentDraw,
             &TContainerEventHandler::BeforeContentDraw);
}

void TCustomContainer::DoAfterContentDraw()
{
    Dispatch(&TContainerModeHandler::AfterContentDraw, FEvents.OnAfterContentDraw,
             &TContainerEventHandler::AfterContentDraw);
}

void TCustomContainer::DoBeforePaint()
{
    Dispatch(&TContainerModeHandler::BeforePaint, FEvents.OnBeforePaint,
             &TContainerEventHandler::BeforePaint);
}

void TCustomContainer::DoAfterPaint()
{
    // A mode, a handler or the event may draw over the paint with a window
    // canvas or surface it holds, which asks nothing first: the pixels owed
    // go there now.
    if (FActiveMode || FEvents.OnAfterPaint || FEventHandlers)
        FRefresh->Bitmaps().SettleScreen();
    Dispatch(&TContainerModeHandler::AfterPaint, FEvents.OnAfterPaint,
             &TContainerEventHandler::AfterPaint);
    // The track handler comes last, after the mode and the listeners, so what it draws lies above
    // theirs.
    if (ITrackHandler* handler = FTrack->Handler())
        handler->AfterPaint(*this);
}

void TCustomContainer::DoBeforeLayerDraw(const void* layer, TCanvas& canvas,
                                         TCoordinateTransformator& t)
{
    if (FActiveMode)
        FActiveMode->BeforeLayerDraw(layer, canvas, t);
    ForEachHandler(*this, FEventHandlers,
                   [&](TContainerEventHandler& h) { h.BeforeLayerDraw(layer, canvas, t); });
}

bool TCustomContainer::HasLayerHooks() const
{
    // The condition covers the same receivers as DoBeforeLayerDraw and DoAfterLayerDraw, and has
    // to be extended along with them.
    return FActiveMode != nullptr || (FEventHandlers && !FEventHandlers->empty());
}

void TCustomContainer::DoAfterLayerDraw(const void* layer, TCanvas& canvas,
                                        TCoordinateTransformator& t)
{
    if (FActiveMode)
        FActiveMode->AfterLayerDraw(layer, canvas, t);
    ForEachHandler(*this, FEventHandlers,
                   [&](TContainerEventHandler& h) { h.AfterLayerDraw(layer, canvas, t); });
}

// ---- bitmaps --------------------------------------------------------------------

TBitmap& TCustomContainer::Content()
{
    return FRefresh->Bitmaps().Content();
}

TBitmap& TCustomContainer::Memory()
{
    return FRefresh->Bitmaps().Memory(Content(),
                                      [this] { DetachSurfaces(cskMemoryDevice, cskMemoryModel); });
}

void TCustomContainer::SetTaskResult(std::unique_ptr<TContainerTaskResult> result)
{
    if (result && result.get() == FTaskResult.get()) {
        // The view owns it already: handed in again, it must not be freed
        // by the handle that brought it.
        (void)result.release();
        return;
    }
    // The previous result is freed here, and null simply removes it. The new one appears through
    // PaintOverlaysAndWindow at the paint requested below.
    FTaskResult = std::move(result);
    Invalidate();
}

void TCustomContainer::ResizeContent()
{
    // Scroll bars follow the window size even when the bitmap may not be resized now.
    UpdateScrollBars();
    if (FRefresh->ResizeHeld() || FDesigning)
        return;
    TBitmap& content = FRefresh->Bitmaps().Content();
    // Because of the steps, small changes of the window cost nothing: widths of 600 and 610 both
    // give 640, and the method ends at the comparison below.
    const int w = RoundUpToStep(ClientWidth());
    const int h = RoundUpToStep(ClientHeight());
    // The sizes are noted now because content refers to the old bitmap, which is gone after
    // ReplaceContent, while the growth test at the end still needs them.
    const int oldW = content.Width();
    const int oldH = content.Height();
    if (w == oldW && h == oldH)
        return;
    try {
        auto grown = std::make_unique<TBitmap>(w, h, pf32bit);
        TCanvas& canvas = grown->Canvas();
        canvas.Brush().SetColor(ColorToRGB(FColor));
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect({0, 0, w, h});
        TPaintFlatTransformator t({0, 0, w, h}, FScale->ViewOrigin(), FScale->ViewScale(),
                                  FScale->ScaleXY(), 1, muUnknown);
        // The whole new bitmap gets the background first and the old picture on top, so the window
        // shows the familiar map with plain margins until the refresh has drawn the rest.
        FillBackground(canvas, t);
        CopyBitmap(canvas, content, {0, 0});
        // The content surfaces hold the old bitmap's device context.
        DetachSurfaces(cskContentDevice, cskContentModel);
        FRefresh->Bitmaps().ReplaceContent(std::move(grown));
    } catch (...) {
        // A bitmap that cannot grow keeps its old size and is drawn anew at the next paint.
        DetachSurfaces(cskContentDevice, cskContentModel);
        content.SetSize(w, h);
        FRefresh->Bitmaps().DropMemoryCopy();
    }
    // A smaller bitmap keeps valid pixels and needs no redraw. After growth, the background has
    // been laid above, so it is erased again just when an earlier refresh was still unfinished and
    // its half-drawn picture has to go. Going from 640 by 448 to 704 by 448 after a finished
    // refresh redraws without erasing.
    if (w > oldW || h > oldH)
        RefreshContent(!FRefresh->Finished(), true);
}

// ---- refresh ----------------------------------------------------------------------

void TCustomContainer::RefreshContent(bool eraseBackground, bool refreshScrollBars)
{
    TBitmap& content = Content();
    RefreshContent({0, 0, content.Width(), content.Height()}, eraseBackground, refreshScrollBars);
}

void TCustomContainer::RefreshContent(const TRect& refreshRect, bool eraseBackground,
                                      bool refreshScrollBars)
{
    if (FDestroying || FDesigning || !CanRefresh())
        return;
    TBitmap& content = Content();
    // The request is recorded first, clipped against the content's bounds given here. If it
    // reports that there is nothing to start, neither the scroll bars nor the refresher are
    // touched. The drawing itself happens later, in slices through UpdateContent.
    if (!FRefresh->Request(refreshRect, {0, 0, content.Width(), content.Height()}, eraseBackground))
        return;
    if (refreshScrollBars)
        UpdateScrollBars();
    FUnit.Refresher().StartRefresh();
    if (refreshScrollBars)
        FollowCursorAfterRefresh();
}

void TCustomContainer::FollowCursorAfterRefresh()
{
    // A mouse-move handler that asks for a refresh is not moved again from
    // within itself.
    if (FFollowingCursor || !viewport()->isVisible())
        return;
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(at))
        return;
    // The guard is reset when the scope ends, also if the mouse handler throws.
    const TValueScope<bool> following(FFollowingCursor, true);
    FLastMousePos = {at.x(), at.y()};
    // The map may have moved under a resting mouse, for which Qt sends no event. A move to the
    // same window position lets the handlers work out again what lies beneath the cursor.
    MouseMove(GetCurrentShiftState(), at.x(), at.y());
}

void TCustomContainer::LockRefresh()
{
    FRefresh->Lock();
}

void TCustomContainer::UnlockRefresh()
{
    // Requests made under the lock were gathered in the refresh object. When it reports that they
    // are due, they are issued as one request with the gathered rectangle and erase flag.
    if (FRefresh->Unlock())
        RefreshContent(FRefresh->UpdateRect(), FRefresh->EraseBackground(), true);
}

void TCustomContainer::ValidateContent()
{
    FRefresh->Validate();
}

void TCustomContainer::EnableRefresh()
{
    if (FRefresh->ReleaseResize()) {
        try {
            ResizeContent();
        } catch (...) {
            // Swallowed: the content keeps its size; the next resize tries again.
        }
    }
}

bool TCustomContainer::NeedUpdateContent() const
{
    TRefresher* refresher = FUnit.ExistingRefresher();
    return refresher && refresher->Refreshing();
}

void TCustomContainer::UpdateContent(TTickCount timeOverTick, bool& updateFinished)
{
    // A copy: the refresh empties its own when the content completes.
    TRect pending = FRefresh->UpdateRect();
    UpdateContentTo(Content().Canvas(), pending, timeOverTick, updateFinished, true, false);
}

void TCustomContainer::UpdateContentAll()
{
    TUpdateLink link(FComposition, this);
    bool finished = false;
    // The loop ends also when drawing fails, since UpdateContentTo reports a failed refresh as
    // finished.
    do {
        UpdateContent(NoTimeLimit, finished);
    } while (!finished);
}

void TCustomContainer::UpdateContentTo(TCanvas& canvas, TRect& updateRect, TTickCount timeOverTick,
                                       bool& updateFinished, bool drawGrid, bool smoothing)
{
    // With nothing to draw the work counts as finished, so that loops waiting for this flag come
    // to an end.
    updateFinished = true;
    if (!FRefresh->NeedsDrawing())
        return;
    // A driver or plug-in may have left another rounding mode or traps on:
    // the drawing runs in the program's own floating-point environment.
    std::fesetenv(FE_DFL_ENV);
    TContainerRefresh::TSliceResult slice;
    try {
        TUpdateLink link(FComposition, this);
        slice = RunDrawingSlice(canvas, updateRect, timeOverTick, drawGrid);
        updateFinished = slice.Finished;
    } catch (const std::exception& error) {
        // Shown once; the view waits for the next refresh instead of failing
        // again at every tick.
        FRefresh->Fail();
        updateFinished = true;
        FUnit.ShowException(error);
        Invalidate();
        return;
    } catch (...) {
        FRefresh->Fail();
        updateFinished = true;
        FUnit.ShowException(Exception("Ошибка при отрисовке"));
        Invalidate();
        return;
    }
    // Drawing onto another canvas than the content's concerns just that canvas, so the window is
    // left as it is.
    if (smoothing || &canvas != &Content().Canvas())
        return;
    // The first slice may have replaced the whole background and the last one completes the
    // picture, so both compose the full view. Slices between them update just their rectangle,
    // which is cheaper. On completion updateRect has been emptied, so the finished case must be
    // tested first.
    if (slice.StartedNow || FRefresh->Finished()) {
        Repaint();
    } else if (!IsEmptyRect(updateRect)) {
        if (ShowsTrackFigures()) {
            TCanvas& window = Canvas();
            // A bare copy would wipe the rubber bands off the slice: it is
            // painted as the whole view is, within its rectangle.
            TDeviceContext& dc = window.Handle();
            TSavedDC saved(&dc);
            dc.IntersectClipRect(updateRect.Left, updateRect.Top, updateRect.Right,
                                 updateRect.Bottom);
            Paint();
        } else {
            // The screen bitmap has to match the window before the slice's part of the content is
            // shown in it.
            ScreenBitmap();
            FRefresh->Bitmaps().ShowContent(Content(), updateRect);
        }
        FlushWindow(updateRect);
    }
}

void TCustomContainer::UpdateContentSmooth(std::uint8_t smoothFactor, TTickCount timeOverTick,
                                           bool showProgress, bool& done)
{
    // Without a document the smoothing is reported as done, which ends the loop in
    // DrawContentSmooth.
    done = true;
    if (!FComposition)
        return;
    // Refreshes requested while the document draws are held back until the scope ends, so they
    // cannot start over the picture being smoothed.
    const TRefreshLockScope lock(*this);
    TUpdateLink link(FComposition, this);
    // The progress is kept in the refresh object between calls: read here, advanced by the
    // document and stored again below, so the next call goes on where this one stopped at its time
    // limit.
    int progress = FRefresh->UpdateSmooth();
    FComposition->UpdateContentSmooth(Content().Canvas(), *CurrentTransformator(nullptr),
                                      FUnit.Clock(), timeOverTick, smoothFactor, progress, done,
                                      showProgress, this);
    FRefresh->SetUpdateSmooth(progress);
}

void TCustomContainer::DrawContentSmooth(std::uint8_t smoothFactor)
{
    // Sets the progress to its starting value, so that a pass left half done by
    // UpdateContentSmooth is not continued.
    FRefresh->SetUpdateSmooth(INT_MAX);
    bool done = false;
    do {
        UpdateContentSmooth(smoothFactor, NoTimeLimit, true, done);
    } while (!done);
    Repaint();
}

void TCustomContainer::SetDesigning(bool value)
{
    if (value == FDesigning)
        return;
    // The flag must change before the calls below, as ResizeContent and RefreshContent both return
    // early in design mode. Resizes skipped during that mode are caught up here, and the refresh
    // is requested separately because an unchanged size would not cause one.
    FDesigning = value;
    if (!FDesigning) {
        ResizeContent();
        RefreshContent(true, true);
    }
    Invalidate();
}

/// The view's phases of one slice: the background, the grid beneath and the
/// listeners before the document's start; the document's steps; its finish
/// and the grid above.
class TCustomContainer::TSlicePhases : public TContentPhases {
public:
    // Canvas and transformator are held by reference, so the object must not outlive the slice;
    // RunDrawingSlice keeps it on its stack.
    TSlicePhases(TCustomContainer& view, TCanvas& canvas, TCoordinateTransformator& t,
                 const TRect& gridRect, bool grid)
        : FView(view), FCanvas(canvas), FTransformator(t), FGridRect(gridRect), FDrawGrid(grid)
    {
    }

    void Start(bool eraseBackground) override
    {
        // The order makes the layers: background, lower grid, whatever the listeners draw, then
        // the document. Erasing later would wipe out what came before it.
        if (eraseBackground)
            FView.FillBackground(FCanvas, FTransformator);
        if (FDrawGrid)
            FView.DrawGrid(FCanvas, FGridRect, true, 0, 0);
        FView.DoBeforeContentDraw();
        // Starting is not divided by time: it runs without a limit, and its finished flag has no
        // meaning here. The same holds for Finish.
        bool ignored = true;
        FView.UpdateContentStep(FCanvas, FTransformator, ignored, NoTimeLimit, dpStarting);
    }

    bool Draw(TTickCount deadline) override
    {
        // Returns false when the deadline passed before the document was through; the drawing
        // phase then goes on in a later slice.
        bool finished = true;
        FView.UpdateContentStep(FCanvas, FTransformator, finished, deadline, dpDrawing);
        return finished;
    }

    void Finish() override
    {
        bool ignored = true;
        FView.UpdateContentStep(FCanvas, FTransformator, ignored, NoTimeLimit, dpFinishing);
        if (FDrawGrid)
            FView.DrawGrid(FCanvas, FGridRect, false, 0, 0);
    }

private:
    TCustomContainer& FView;
    TCanvas& FCanvas;
    TCoordinateTransformator& FTransformator;
    TRect FGridRect;
    bool FDrawGrid;
};

TContainerRefresh::TSliceResult TCustomContainer::RunDrawingSlice(TCanvas& canvas,
                                                                  TRect& updateRect,
                                                                  TTickCount timeOverTick,
                                                                  bool drawGrid)
{
    const TRect gridRect = updateRect;
    AlignBrushOrigin(canvas);
    // An empty rectangle stands for no restriction: nothing is clipped, no state is saved, and the
    // transformator covers the client area instead.
    const bool clipped = !IsEmptyRect(updateRect);
    TDeviceContext& dc = canvas.Handle();
    TSavedDC saved(clipped ? &dc : nullptr);
    if (clipped)
        dc.IntersectClipRect(updateRect.Left, updateRect.Top, updateRect.Right, updateRect.Bottom);
    TPaintFlatTransformator t(clipped ? updateRect : ClientRect(), FScale->ViewOrigin(),
                              FScale->ViewScale(), FScale->ScaleXY(), FScale->SizeFactor(),
                              FlatUnit());
    TSlicePhases phases(*this, canvas, t, gridRect, drawGrid && FGrid->ShowGrid());
    const TContainerRefresh::TSliceResult slice = FRefresh->RunSlice(phases, timeOverTick);
    if (slice.Finished) {
        // The empty rectangle tells UpdateContentTo that no part is left to show. The listeners
        // are told once per completed refresh and not per slice, and they still draw within the
        // clip, which is lifted when saved goes out of scope.
        updateRect = EmptyRect;
        DoAfterContentDraw();
    }
    return slice;
}

void TCustomContainer::AlignBrushOrigin(TCanvas& canvas)
{
    try {
        const TPoint zero = CurrentTransformator(nullptr)->PointFlatToDevice({0, 0});
        canvas.Handle().SetBrushOrgEx(Remainder(-zero.X, 8), Remainder(-zero.Y, 8));
        canvas.SelectedHandle();
    } catch (...) {
        // Swallowed: a hatched brush slightly off the map is no reason to stop drawing.
    }
}

void TCustomContainer::UpdateContentStep(TCanvas& canvas,
                                         TCoordinateTransformator& flatTransformator,
                                         bool& updateFinished, TTickCount timeOverTick,
                                         TDrawPhase phase)
{
    // Preset, because a view with neither an event nor a document has no one to set it, and the
    // step must then count as finished. An assigned event takes the place of the document's
    // drawing and does not add to it.
    updateFinished = true;
    if (FEvents.OnUpdateContent)
        FEvents.OnUpdateContent(*this, canvas, flatTransformator, phase, timeOverTick,
                                FRefresh->UpdateData(), updateFinished);
    else if (FComposition)
        FComposition->UpdateContent(canvas, &FRefresh->DrawCache(), flatTransformator, phase,
                                    timeOverTick, FRefresh->UpdateData(), updateFinished);
}

void TCustomContainer::FillBackground(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    canvas.Pen().SetMode(pmCopy);
    canvas.Brush().SetColor(ColorToRGB(FColor));
    canvas.Brush().SetStyle(bsSolid);
    // The area comes from the transformator, so the caller chooses it: the whole new bitmap in
    // ResizeContent, the slice's rectangle in a clipped slice.
    canvas.FillRect(transformator.DeviceRect());
}

// ---- paint --------------------------------------------------------------------------

bool TCustomContainer::ShowsTrackFigures() const
{
    return FTrack->ShowsFigures();
}

void TCustomContainer::Paint()
{
    FRefresh->Bitmaps().BeginPaint();
    // The paint is closed also when a listener or the task result throws.
    const TScopeExit ended([this] { FRefresh->Bitmaps().EndPaint(); });
    if (FDesigning) {
        PaintDesignTime();
    } else {
        PaintOverlaysAndWindow();
    }
    // The frame and the cross-hair go straight onto the window canvas, after the view has been
    // composed. The cross-hair comes last because it inverts the pixels it finds, so drawing
    // beneath it afterwards would spoil its removal.
    if (FMasterContainer)
        DrawMasterFrame(Canvas());
    DrawCrossCursor();
}

void TCustomContainer::PaintDesignTime()
{
    TCanvas& window = Canvas();
    TPaintFlatTransformator t(ClientRect(), FScale->ViewOrigin(), FScale->ViewScale(),
                              FScale->ScaleXY(), FScale->SizeFactor(), FlatUnit());
    FillBackground(window, t);
    TCanvasFont& font = window.Font();
    font.SetName("Arial");
    font.SetSize(10);
    font.SetStyle(fsBold);
    window.TextOut(7, 7, ClassName());
}

void TCustomContainer::PaintOverlaysAndWindow()
{
    // The snap mark goes first and the rubber bands before the overlay, so
    // that what the mode, the listeners and a descendant draw lies above them.
    FTrack->DrawSnapMark(Memory().Canvas());
    DoBeforePaint();
    if (FTaskResult) {
        TCanvas& memory = Memory().Canvas();
        memory.Font() = FFont;
        TContainerTaskResult& result = *FTaskResult;
        // The result knows its view just while it draws; the link is undone at the end of the
        // scope, also on failure.
        result.SetContainer(this);
        const TScopeExit unlink([&result] { result.SetContainer(nullptr); });
        result.Draw(memory, *CurrentTransformator(nullptr));
    }
    FTrack->DrawStates(Memory().Canvas());
    PaintOverlay();
    // Sizes the screen bitmap to the window before ShowPaint brings the content and the overlays
    // drawn in memory onto it.
    ScreenBitmap();
    FRefresh->Bitmaps().ShowPaint(Content());
    DoAfterPaint();
}

void TCustomContainer::DrawMasterFrame(TCanvas& canvas)
{
    const TFlatRect extent = FMasterContainer->VisibleFlatExtent();
    if (IsEmptyModelRect(extent))
        return;
    const TRect r = CurrentTransformator(nullptr)->RectFlatToDevice(extent);
    // A clear brush leaves the map inside the frame visible; just the outline is drawn.
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetColor(ColorToRGB(clMaroon));
    canvas.Pen().SetWidth(2);
    canvas.Pen().SetMode(pmCopy);
    canvas.SetCopyMode(SRCCOPY);
    canvas.Rectangle(r);
}

void TCustomContainer::DrawShiftedView(TBitmap& picture, const TPoint& offset, TCanvas* canvas)
{
    TCanvas& target = canvas ? *canvas : Canvas();
    target.SetCopyMode(SRCCOPY);
    target.Pen().SetMode(pmCopy);
    target.Brush().SetStyle(bsSolid);
    target.Brush().SetColor(ColorToRGB(FColor));
    TBitmap& content = Content();
    // The transform is moved along with the picture. With an offset of (30, 10) and a scale of 2,
    // the origin's X grows by 15 and its Y falls by 5, as the two axes take the offset with
    // opposite signs.
    TPaintFlatTransformator t({0, 0, content.Width(), content.Height()},
                              {FScale->ViewOrigin().X + offset.X / FScale->ViewScale(),
                               FScale->ViewOrigin().Y - offset.Y / FScale->ViewScale()},
                              FScale->ViewScale(), FScale->ScaleXY(), 1, muUnknown);
    // The window shows its canvas only when flushed, so the picture goes
    // straight onto the target, once; only a target that is the picture
    // itself needs the memory bitmap between.
    const bool direct = &target != &picture.Canvas();
    TCanvas& m = direct ? target : Memory().Canvas();
    // The picture is shifted against the offset: a 640 by 448 picture with offset (30, 10) covers
    // -30, -10 to 610, 438, leaving strips at the right and bottom to be filled.
    const TRect covered{-offset.X, -offset.Y, picture.Width() - offset.X,
                        picture.Height() - offset.Y};
    {
        // The block limits the life of the saved state. The exclusion must be lifted before
        // CopyBitmap, or the picture would be clipped out of the very rectangle it is meant for.
        // Without a grid the excluded part is not filled first, which spares the window a needless
        // fill.
        TDeviceContext& dc = m.Handle();
        TSavedDC saved(&dc);
        if (!direct)
            dc.SelectClipRgn(nullptr);
        // The grid goes on where the picture leaves the view uncovered.
        if (!FGrid->ShowGrid())
            dc.ExcludeClipRect(covered.Left, covered.Top, covered.Right, covered.Bottom);
        FillBackground(m, t);
        if (FGrid->ShowGrid())
            DrawGrid(m, EmptyRect, true, offset.X, offset.Y);
    }
    m.SetCopyMode(SRCCOPY);
    CopyBitmap(m, picture, {covered.Left, covered.Top});
    // The upper grid is drawn after the picture, which would otherwise cover it; the lower one was
    // drawn before.
    if (FGrid->ShowGrid())
        DrawGrid(m, EmptyRect, false, offset.X, offset.Y);
    if (!direct)
        CopyBitmap(target, Memory(), {0, 0});
    // Another target canvas is the caller's own, and the window has nothing new to show.
    if (&target == &Canvas())
        FlushWindow();
}

// ---- cross-hair -------------------------------------------------------------------------

void TCustomContainer::DrawCrossLines()
{
    const int x = FCrossCursorPos.X;
    const int y = FCrossCursorPos.Y;
    const double a = FCrossCursorAngle * M_PI / 180;
    // Twice the sum of width and height exceeds the window's diagonal, so the arms reach past the
    // edges from a position anywhere inside it. An 800 by 600 window gives 2800.
    const double l = 2.0 * (ClientWidth() + ClientHeight());
    // The lines run along (s, c) and (-c, s), which are at right angles. At angle 0, s is 0 and c
    // is the full length, so the first line is vertical and the second horizontal.
    const int s = int(std::lround(std::sin(a) * l));
    const int c = int(std::lround(std::cos(a) * l));
    TCanvas& canvas = Canvas();
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    // Inverting the pixels beneath means that drawing the same lines again restores them, which
    // HideCrossCursor uses. The mode is set back to copy below, since the canvas is shared with
    // other drawing.
    canvas.Pen().SetMode(pmNot);
    canvas.MoveTo(x + s, y + c);
    canvas.LineTo(x - s, y - c);
    canvas.MoveTo(x - c, y + s);
    canvas.LineTo(x + c, y - s);
    canvas.Pen().SetMode(pmCopy);
    FlushWindow();
}

void TCustomContainer::DrawCrossCursor()
{
    // A negative X means that the cross-hair has no position; HideCrossCursor sets it so.
    if (isEnabled() && FCrossCursorVisible && FCrossCursorPos.X >= 0)
        DrawCrossLines();
}

void TCustomContainer::HideCrossCursor()
{
    // This second drawing removes the lines, provided that the position, the angle and the window
    // size are those of the first. The position is therefore cleared afterwards, and a repeated
    // call then draws nothing.
    if (isEnabled() && FCrossCursorVisible && FCrossCursorPos.X >= 0)
        DrawCrossLines();
    FCrossCursorPos = {-1, -1};
}

} // namespace ovl
