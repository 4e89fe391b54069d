#include "mapview/view/ContainerRefresh.h"

#include "geometry/primitives/RectMath.h"
#include "mapview/view/CompositionCache.h"
#include "mapview/view/ContentPhases.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Object.h"

#include <algorithm>

namespace ovl {

TContainerRefresh::TContainerRefresh(TColor background)
    : FDrawCache(std::make_unique<TCompositionCache>()),
      FContent(std::make_unique<TBitmap>(InitialContentSize, InitialContentSize, pf32bit))
{
    TCanvas& canvas = FContent->Canvas();
    canvas.Brush().SetColor(ColorToRGB(background));
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect({0, 0, InitialContentSize, InitialContentSize});
}

TContainerRefresh::~TContainerRefresh() = default;

bool TContainerRefresh::Request(const TRect& rect, const TRect& bounds, bool eraseBackground)
{
    TRect r = UnionRectEx(FUpdateRect, rect);
    r.Left = std::max(r.Left, bounds.Left);
    r.Top = std::max(r.Top, bounds.Top);
    r.Right = std::min(r.Right, bounds.Right);
    r.Bottom = std::min(r.Bottom, bounds.Bottom);
    FUpdateRect = r;
    if (IsEmptyRect(r) || IsLocked())
        return false;
    FUpdateSmooth = INT_MAX;
    FUpdateEraseBackground = eraseBackground;
    FStartedDrawing = false;
    FFinishedDrawing = false;
    FContentFailed = false;
    return true;
}

void TContainerRefresh::Lock()
{
    if (FLockRefreshCount == 0 && !FStartedDrawing) {
        FUpdateRect = EmptyRect;
        FUpdateEraseBackground = false;
    }
    ++FLockRefreshCount;
}

bool TContainerRefresh::Unlock()
{
    if (FLockRefreshCount == 0)
        return false;
    return --FLockRefreshCount == 0 && !IsEmptyRect(FUpdateRect);
}

void TContainerRefresh::Validate()
{
    FUpdateRect = EmptyRect;
    FFinishedDrawing = true;
}

TContainerRefresh::TSliceResult TContainerRefresh::RunSlice(TContentPhases& phases,
                                                            TRect& updateRect, TTickCount deadline)
{
    TSliceResult result;
    if (!FStartedDrawing) {
        ++FContentCount;
        phases.Start(FUpdateEraseBackground);
        FStartedDrawing = true;
        result.StartedNow = true;
    }
    if (phases.Draw(deadline)) {
        updateRect = EmptyRect;
        phases.Finish();
        FFinishedDrawing = true;
        result.Finished = true;
    }
    return result;
}

void TContainerRefresh::Fail()
{
    FContentFailed = true;
}

bool TContainerRefresh::ReleaseResize()
{
    if (FRefreshLock == 0)
        return false;
    return --FRefreshLock == 0;
}

void TContainerRefresh::ReplaceContent(std::unique_ptr<TBitmap> bitmap)
{
    FContent = std::move(bitmap);
    FUseMemory = false;
}

TBitmap& TContainerRefresh::Memory(TBitmap& content, const std::function<void()>& beforeResize)
{
    if (!FMemory)
        FMemory = std::make_unique<TBitmap>(1, 1, pf32bit);
    if (!FUseMemory) {
        const int w = content.Width();
        const int h = content.Height();
        if (FMemory->Width() != w || FMemory->Height() != h) {
            if (beforeResize)
                beforeResize();
            FMemory->SetSize(w, h);
        }
        TCanvas& canvas = FMemory->Canvas();
        canvas.SetCopyMode(SRCCOPY);
        // Through the content's own canvas, so that it keeps its device
        // context (the view's surfaces hold it).
        if (w > 0 && h > 0)
            canvas.CopyRect({0, 0, w, h}, content.Canvas(), {0, 0, w, h});
        FUseMemory = true;
    }
    return *FMemory;
}

TBitmap& TContainerRefresh::PaintSource(TBitmap& content)
{
    return FUseMemory ? *FMemory : content;
}

void TContainerRefresh::BeginPaint()
{
    FUseMemory = false;
    ++FDrawCount;
}

void TContainerRefresh::ReplaceScreen(std::unique_ptr<TBitmap> bitmap)
{
    FScreen = std::move(bitmap);
    if (FScreen)
        FPaintPending = true;
}

} // namespace ovl
