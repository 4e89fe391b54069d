#pragma once
// The bitmaps a map view draws in and shows through: the content (the drawn
// map), the memory copy a paint draws the overlays on, and the window
// canvas's bitmap, with what the window is owed.
//
// A paint leaves its picture in the memory bitmap and the screen bitmap owes
// it: the window takes its pixels straight from memory, and only a reader
// or painter of the window canvas has them copied there first. A paint then
// copies the view once into memory and once into the window, as any double-
// buffered widget does, instead of a third time into the screen bitmap. The
// cost is none in memory: the three bitmaps stay (4 bytes a pixel each, the
// content's and memory's rounded up to 64 pixels, the screen's the window's
// size).

#include "base/values/Colors.h"
#include "platform/rtl/Types.h"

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
    /// and copies content into it; later calls return it unchanged. Called
    /// outside a paint, it settles the screen first (the caller may draw).
    TBitmap& Memory(TBitmap& content, const std::function<void()>& beforeResize);
    /// The bitmap a paint shows: the memory bitmap when this paint used it,
    /// else content.
    TBitmap& PaintSource(TBitmap& content);
    /// The memory copy no longer holds the content.
    void DropMemoryCopy() { FUseMemory = false; }
    /// A paint begins: the memory copy is stale, and it is counted.
    void BeginPaint();
    /// The paint ends (also when it failed).
    void EndPaint() { FInPaint = false; }
    /// Puts this paint's picture (PaintSource) on the screen bitmap, which
    /// must exist: owed from memory when the paint drew there, memory covers
    /// the screen and no clip is selected into the screen's device context;
    /// else copied, through that clip.
    void ShowPaint(TBitmap& content);
    /// Copies rect of content onto what the window shows: the memory bitmap
    /// while the screen owes it, else the screen bitmap.
    void ShowContent(TBitmap& content, const TRect& rect);
    /// True while the screen bitmap's pixels are the memory bitmap's.
    bool ScreenOwed() const { return FScreenOwed; }
    /// Copies what the screen bitmap is owed into it, if anything; called
    /// before anyone but the window reads or draws on it.
    void SettleScreen();
    /// The bitmap whose top left the window shows: memory while the screen
    /// owes it, else the screen bitmap (null before the first).
    TBitmap* Shown() const { return FScreenOwed ? FMemory.get() : FScreen.get(); }
    /// Paints run.
    int DrawCount() const { return FDrawCount; }
    /// The window canvas's bitmap, or null before the first; its pixels may
    /// be owed (see SettleScreen).
    TBitmap* Screen() const { return FScreen.get(); }
    /// Takes bitmap (may be null) as the window canvas's bitmap, owed
    /// nothing; a new one needs a paint.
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
    bool FInPaint = false;
    bool FScreenOwed = false;
    int FDrawCount = 0;
    std::unique_ptr<TBitmap> FScreen;
    bool FPaintPending = true;
    bool FInPaintEvent = false;
};

} // namespace ovl
