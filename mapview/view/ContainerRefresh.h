#pragma once
// The state of a map view's content: what is still to be redrawn, where the
// redraw stands in its phases, the locks that hold requests back, and the
// bitmaps the map is drawn in and shown through. A redraw goes complete ->
// requested (Request) -> started (the first slice ran the starting phase) ->
// drawing (slices until the drawing reports completion) -> complete (the
// finishing phase ran); a failed slice stops the drawing until the next
// request. It knows no window: the view asks it and does the drawing.

#include "base/values/Colors.h"
#include "mapview/MapViewTypes.h"
#include "platform/rtl/CounterScope.h"
#include "records/RectRecords.h"

#include <climits>
#include <functional>
#include <memory>

namespace ovl {

class TBitmap;
class TCompositionCache;
class TContentPhases;
class TObject;

/// Owned by its view, one per view.
class TContainerRefresh {
public:
    /// What a slice did.
    struct TSliceResult {
        /// The slice ran the starting phase.
        bool StartedNow = false;
        /// The content is complete after it.
        bool Finished = false;
    };

    /// The side of the first content bitmap, in pixels.
    static constexpr int InitialContentSize = 64;

    /// A complete content in a first bitmap of InitialContentSize pixels
    /// square filled with background (a COLORREF).
    explicit TContainerRefresh(TColor background);
    ~TContainerRefresh();
    TContainerRefresh(const TContainerRefresh&) = delete;
    TContainerRefresh& operator=(const TContainerRefresh&) = delete;

    // ---- requests
    /// Merges rect (device pixels) into the pending rectangle, clipped to
    /// bounds; unless the result is empty or requests are locked, restarts
    /// the redraw from its starting phase (eraseBackground: the last request
    /// decides) and returns true: the caller then starts the refresher.
    bool Request(const TRect& rect, const TRect& bounds, bool eraseBackground);
    /// Holds requests; the outermost lock taken before a redraw started
    /// forgets what was pending.
    void Lock();
    /// Releases a lock (nothing without one); true when the last lock went
    /// with a rectangle pending, which the caller requests again.
    bool Unlock();
    bool IsLocked() const { return FLockRefreshCount > 0; }
    /// Declares the content complete without drawing.
    void Validate();
    /// The device rectangle still to redraw (EmptyRect: none pending or
    /// the whole view).
    const TRect& UpdateRect() const { return FUpdateRect; }
    TRect& UpdateRect() { return FUpdateRect; }
    /// The next redraw starts by filling the background.
    bool EraseBackground() const { return FUpdateEraseBackground; }

    // ---- the redraw
    /// Whether a slice has anything to do: the content is neither complete
    /// nor failed.
    bool NeedsDrawing() const { return !FFinishedDrawing && !FContentFailed; }
    /// One slice until deadline (a tick count): the starting phase when it
    /// has not run, a drawing step, and the finishing phase when that
    /// completed the content (updateRect is then emptied). A failure of the
    /// phases reaches the caller, who reports it through Fail.
    TSliceResult RunSlice(TContentPhases& phases, TRect& updateRect, TTickCount deadline);
    /// The last slice failed: nothing is drawn until the next request.
    void Fail();
    bool Started() const { return FStartedDrawing; }
    bool Finished() const { return FFinishedDrawing; }
    bool Failed() const { return FContentFailed; }
    /// Redraws started.
    int ContentCount() const { return FContentCount; }
    /// What the document keeps between slices (owned here).
    std::unique_ptr<TObject>& UpdateData() { return FUpdateData; }
    /// The paint cache handed to the document (owned here).
    TCompositionCache& DrawCache() { return *FDrawCache; }
    /// The anti-aliased redraw's progress (INT_MAX: start over; -1: none).
    int UpdateSmooth() const { return FUpdateSmooth; }
    int& UpdateSmoothRef() { return FUpdateSmooth; }
    void SetUpdateSmooth(int value) { FUpdateSmooth = value; }

    // ---- holds
    /// Holds the resizing of the content bitmap (nested).
    void HoldResize() { ++FRefreshLock; }
    /// Releases a hold (nothing without one); true when the last went.
    bool ReleaseResize();
    bool ResizeHeld() const { return FRefreshLock > 0; }
    /// Marks the view busy drawing or flashing outside the refresher for
    /// the scope of the returned object.
    [[nodiscard]] TCounterScope Updating() { return TCounterScope(FUpdatingDepth); }
    bool IsUpdating() const { return FUpdatingDepth > 0; }

    // ---- bitmaps
    /// The content bitmap: the drawn map.
    TBitmap& Content() { return *FContent; }
    /// Takes bitmap as the content bitmap; the memory copy is stale.
    void ReplaceContent(std::unique_ptr<TBitmap> bitmap);
    /// The memory bitmap holding this paint's copy of content (the bitmap the
    /// view shows, which may be another than Content()): the first call of
    /// a paint sizes it (calling beforeResize first when its size changes)
    /// and copies content into it; later calls return it unchanged.
    TBitmap& Memory(TBitmap& content, const std::function<void()>& beforeResize);
    /// The bitmap a paint shows: the memory bitmap when this paint used it,
    /// else content.
    TBitmap& PaintSource(TBitmap& content);
    /// The memory copy no longer holds the content.
    void DropMemoryCopy() { FUseMemory = false; }
    /// A paint begins: the memory copy is stale, and it is counted.
    void BeginPaint();
    /// Paints run.
    int DrawCount() const { return FDrawCount; }
    /// The window canvas's bitmap, or null before the first.
    TBitmap* Screen() const { return FScreen.get(); }
    /// Takes bitmap (may be null) as the window canvas's bitmap; a new one
    /// needs a paint.
    void ReplaceScreen(std::unique_ptr<TBitmap> bitmap);
    /// A paint is owed to the window.
    bool PaintPending() const { return FPaintPending; }
    void SetPaintPending(bool value) { FPaintPending = value; }
    /// True while the window's paint handler runs.
    bool InPaintEvent() const { return FInPaintEvent; }
    void SetInPaintEvent(bool value) { FInPaintEvent = value; }

private:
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
    std::unique_ptr<TCompositionCache> FDrawCache;
    std::unique_ptr<TBitmap> FContent;
    std::unique_ptr<TBitmap> FMemory;
    bool FUseMemory = false;
    std::unique_ptr<TBitmap> FScreen;
    bool FPaintPending = true;
    bool FInPaintEvent = false;
};

} // namespace ovl
