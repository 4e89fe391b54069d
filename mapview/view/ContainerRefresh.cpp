/*
 * Keeps the record of a pending redraw and advances it in time-limited slices. Request gathers
 * rectangles and arms the state, RunSlice carries it through the phases, and the lock counter
 * decides whether a request takes effect now or waits for Unlock.
 */
#include "mapview/view/ContainerRefresh.h"

#include "geometry/primitives/RectMath.h"
#include "mapview/core/CompositionCache.h"
#include "mapview/view/ContentPhases.h"
#include "platform/rtl/Object.h"

#include <algorithm>

namespace ovl {

TContainerRefresh::TContainerRefresh(TColor background)
    : FDrawCache(std::make_unique<TCompositionCache>()), FBitmaps(background)
{
}

TContainerRefresh::~TContainerRefresh() = default;

bool TContainerRefresh::Request(const TRect& rect, const TRect& bounds, bool eraseBackground)
{
    TRect r = UnionRectEx(FUpdateRect, rect);
    // Clipping follows the merge, so an older pending area is cut to the current bounds too.
    r.Left = std::max(r.Left, bounds.Left);
    r.Top = std::max(r.Top, bounds.Top);
    r.Right = std::min(r.Right, bounds.Right);
    r.Bottom = std::min(r.Bottom, bounds.Bottom);
    FUpdateRect = r;
    // Under a lock the merged rectangle stays stored, which is how Unlock finds something pending.
    if (IsEmptyRect(r) || IsLocked())
        return false;
    FUpdateSmooth = INT_MAX;
    FUpdateEraseBackground = eraseBackground;
    FState = TContentState::Requested;
    return true;
}

void TContainerRefresh::Lock()
{
    // What a redraw under way (or one that failed on the way) has begun
    // stays pending.
    if (FRequestLocks == 0 && FState != TContentState::Drawing && FState != TContentState::Failed) {
        FUpdateRect = EmptyRect;
        FUpdateEraseBackground = false;
    }
    ++FRequestLocks;
}

bool TContainerRefresh::Unlock()
{
    if (FRequestLocks == 0)
        return false;
    // The decrement comes first, so the lock is released even with nothing pending; from two
    // locks, the first call returns false.
    return --FRequestLocks == 0 && !IsEmptyRect(FUpdateRect);
}

void TContainerRefresh::Validate()
{
    FUpdateRect = EmptyRect;
    FState = TContentState::Complete;
}

TContainerRefresh::TSliceResult TContainerRefresh::RunSlice(TContentPhases& phases,
                                                            TTickCount deadline)
{
    TSliceResult result;
    if (FState == TContentState::Requested) {
        ++FContentCount;
        phases.Start(FUpdateEraseBackground);
        FState = TContentState::Drawing;
        result.StartedNow = true;
    }
    if (phases.Draw(deadline)) {
        // Cleared before Finish runs; an incomplete Draw instead keeps the rectangle and the
        // Drawing state for the next slice.
        FUpdateRect = EmptyRect;
        phases.Finish();
        FState = TContentState::Complete;
        result.Finished = true;
    }
    return result;
}

void TContainerRefresh::Fail()
{
    // The rectangle is kept, so the next Request merges the unfinished area.
    FState = TContentState::Failed;
}

bool TContainerRefresh::ReleaseResize()
{
    if (FResizeHolds == 0)
        return false;
    return --FResizeHolds == 0;
}

} // namespace ovl
