#include "mapview/view/ContainerBitmaps.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

namespace ovl {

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

TBitmap& TContainerBitmaps::PaintSource(TBitmap& content)
{
    return FUseMemory ? *FMemory : content;
}

void TContainerBitmaps::BeginPaint()
{
    FUseMemory = false;
    ++FDrawCount;
}

void TContainerBitmaps::ReplaceScreen(std::unique_ptr<TBitmap> bitmap)
{
    FScreen = std::move(bitmap);
    if (FScreen)
        FPaintPending = true;
}

} // namespace ovl
