#include "mapview/view/ContainerBitmaps.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

namespace ovl {

namespace {

/// Copies source onto target from the top left, as much as both hold, in
/// plain copy mode (left so, as a paint always left the window canvas),
/// through source's own canvas, so that it keeps its device context (the
/// view's surfaces hold it).
void CopyWhole(TBitmap& target, TBitmap& source)
{
    const int w = std::min(source.Width(), target.Width());
    const int h = std::min(source.Height(), target.Height());
    TCanvas& canvas = target.Canvas();
    canvas.SetCopyMode(SRCCOPY);
    if (w > 0 && h > 0)
        canvas.CopyRect({0, 0, w, h}, source.Canvas(), {0, 0, w, h});
}

} // namespace

TContainerBitmaps::TContainerBitmaps(TColor background)
    : FContent(std::make_unique<TBitmap>(InitialContentSize, InitialContentSize, pf32bit))
{
    TCanvas& canvas = FContent->Canvas();
    canvas.Brush().SetColor(ColorToRGB(background));
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect({0, 0, InitialContentSize, InitialContentSize});
}

TContainerBitmaps::~TContainerBitmaps() = default;

void TContainerBitmaps::ReplaceContent(std::unique_ptr<TBitmap> bitmap)
{
    FContent = std::move(bitmap);
    FUseMemory = false;
}

TBitmap& TContainerBitmaps::Memory(TBitmap& content, const std::function<void()>& beforeResize)
{
    if (!FMemory)
        FMemory = std::make_unique<TBitmap>(1, 1, pf32bit);
    const int w = content.Width();
    const int h = content.Height();
    const bool resized = FMemory->Width() != w || FMemory->Height() != h;
    // Outside a paint the caller may draw on memory, which the window shows
    // while owed. Within one, the paint puts its own picture on the screen
    // at its end; only a memory resized, maybe smaller than the screen,
    // would leave part of the screen without the last picture.
    if (!FInPaint || (!FUseMemory && resized))
        SettleScreen();
    if (!FUseMemory) {
        if (resized) {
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

TBitmap& TContainerBitmaps::PaintSource(TBitmap& content)
{
    return FUseMemory ? *FMemory : content;
}

void TContainerBitmaps::BeginPaint()
{
    FUseMemory = false;
    FInPaint = true;
    ++FDrawCount;
}

void TContainerBitmaps::ShowPaint(TBitmap& content)
{
    TBitmap& source = PaintSource(content);
    TCanvas& screen = FScreen->Canvas();
    TRegion clip;
    if (&source == FMemory.get() && source.Width() >= FScreen->Width() &&
        source.Height() >= FScreen->Height() && screen.Handle().GetClipRgn(clip) == 0) {
        FScreenOwed = true;
        return;
    }
    SettleScreen();
    // The whole source, through the clip: the part the screen holds.
    screen.SetCopyMode(SRCCOPY);
    const int w = source.Width();
    const int h = source.Height();
    if (w > 0 && h > 0)
        screen.CopyRect({0, 0, w, h}, source.Canvas(), {0, 0, w, h});
}

void TContainerBitmaps::ShowContent(TBitmap& content, const TRect& rect)
{
    TCanvas& target = FScreenOwed ? FMemory->Canvas() : FScreen->Canvas();
    target.CopyRect(rect, content.Canvas(), rect);
}

void TContainerBitmaps::SettleScreen()
{
    if (!FScreenOwed)
        return;
    FScreenOwed = false;
    CopyWhole(*FScreen, *FMemory);
}

void TContainerBitmaps::ReplaceScreen(std::unique_ptr<TBitmap> bitmap)
{
    FScreen = std::move(bitmap);
    FScreenOwed = false;
    if (FScreen)
        FPaintPending = true;
}

} // namespace ovl
