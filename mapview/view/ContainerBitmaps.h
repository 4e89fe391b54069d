#pragma once
// The bitmaps a map view draws in and shows through: the content (the drawn
// map), the memory copy a paint draws the overlays on, and the window
// canvas's bitmap, with what the window is owed.

#include "base/values/Colors.h"

#include <functional>
#include <memory>

namespace ovl {

class TBitmap;

/// Owned by its view's content refresh, one per view.
class TContainerBitmaps {
public:
    /// The side of the first content bitmap, in pixels.
    static constexpr int InitialContentSize = 64;

    /// A first content bitmap of InitialContentSize pixels square filled
    /// with background (a COLORREF).
    explicit TContainerBitmaps(TColor background);
    ~TContainerBitmaps();
    TContainerBitmaps(const TContainerBitmaps&) = delete;
    TContainerBitmaps& operator=(const TContainerBitmaps&) = delete;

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
    std::unique_ptr<TBitmap> FContent;
    std::unique_ptr<TBitmap> FMemory;
    bool FUseMemory = false;
    int FDrawCount = 0;
    std::unique_ptr<TBitmap> FScreen;
    bool FPaintPending = true;
    bool FInPaintEvent = false;
};

} // namespace ovl
