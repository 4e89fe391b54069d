#pragma once
// The state of a map view's content: what is still to be redrawn, where the
// redraw stands in its phases, the locks that hold requests back, the holds
// of the content's size, and the bitmaps the map is drawn in and shown
// through (TContainerBitmaps). A redraw goes complete -> requested
// (Request) -> drawing (the first slice ran the starting phase; slices until
// the drawing reports completion) -> complete (the finishing phase ran); a
// failed slice stops the drawing until the next request. It knows no
// window: the view asks it and does the drawing.

#include "base/values/Colors.h"
#include "mapview/MapViewTypes.h"
#include "mapview/view/ContainerBitmaps.h"
#include "platform/rtl/CounterScope.h"
#include "records/RectRecords.h"

#include <climits>
#include <memory>

namespace ovl {

class TCompositionCache;
class TContentPhases;
class TObject;

/// Where the content's redraw stands.
enum class TContentState {
    /// Nothing to draw.
    Complete,
    /// A redraw is asked for and has not started.
    Requested,
    /// The starting phase ran; slices draw until the drawing completes.
    Drawing,
    /// A slice failed: nothing is drawn until the next request.
    Failed,
};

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
    static constexpr int InitialContentSize = TContainerBitmaps::InitialContentSize;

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
    bool IsLocked() const { return FRequestLocks > 0; }
    /// Declares the content complete without drawing.
    void Validate();
    /// The device rectangle still to redraw (EmptyRect: none pending or
    /// the whole view).
    const TRect& UpdateRect() const { return FUpdateRect; }
    /// The next redraw starts by filling the background.
    bool EraseBackground() const { return FUpdateEraseBackground; }

    // ---- the redraw
    /// Whether a slice has anything to do: the content is neither complete
    /// nor failed.
    bool NeedsDrawing() const
    {
        return FState == TContentState::Requested || FState == TContentState::Drawing;
    }
    /// One slice until deadline (a tick count): the starting phase when it
    /// has not run, a drawing step, and the finishing phase when that
    /// completed the content (nothing is pending then). A failure of the
    /// phases reaches the caller, who reports it through Fail.
    TSliceResult RunSlice(TContentPhases& phases, TTickCount deadline);
    /// The last slice failed: nothing is drawn until the next request.
    void Fail();
    TContentState State() const { return FState; }
    bool Started() const { return FState == TContentState::Drawing; }
    bool Finished() const { return FState == TContentState::Complete; }
    bool Failed() const { return FState == TContentState::Failed; }
    /// Redraws started.
    int ContentCount() const { return FContentCount; }
    /// What the document keeps between slices (owned here).
    std::unique_ptr<TObject>& UpdateData() { return FUpdateData; }
    /// The paint cache handed to the document (owned here).
    TCompositionCache& DrawCache() { return *FDrawCache; }
    /// The anti-aliased redraw's progress (INT_MAX: start over; -1: none).
    int UpdateSmooth() const { return FUpdateSmooth; }
    void SetUpdateSmooth(int value) { FUpdateSmooth = value; }

    // ---- holds
    /// Holds the resizing of the content bitmap (nested).
    void HoldResize() { ++FResizeHolds; }
    /// Releases a hold (nothing without one); true when the last went.
    bool ReleaseResize();
    bool ResizeHeld() const { return FResizeHolds > 0; }
    /// Marks the view busy drawing or flashing outside the refresher for
    /// the scope of the returned object.
    [[nodiscard]] TCounterScope Updating() { return TCounterScope(FUpdatingDepth); }
    bool IsUpdating() const { return FUpdatingDepth > 0; }

    // ---- bitmaps
    /// The bitmaps the map is drawn in and shown through.
    TContainerBitmaps& Bitmaps() { return FBitmaps; }

private:
    int FUpdateSmooth = -1;
    TRect FUpdateRect = EmptyRect;
    bool FUpdateEraseBackground = false;
    std::unique_ptr<TObject> FUpdateData;
    TContentState FState = TContentState::Complete;
    // Locks of requests (Lock) and holds of the content's size (HoldResize).
    int FRequestLocks = 0;
    int FResizeHolds = 0;
    int FUpdatingDepth = 0;
    int FContentCount = 0;
    std::unique_ptr<TCompositionCache> FDrawCache;
    TContainerBitmaps FBitmaps;
};

} // namespace ovl
