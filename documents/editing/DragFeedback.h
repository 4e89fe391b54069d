#pragma once
// What the editing view shows while figures are dragged: the content with
// the image of what moves combined onto it by exclusive-or. Each frame is
// built on a working copy of the content and then put on the window, so the
// content itself is never drawn over and the window never shows a frame half
// made.

#include "platform/gdi/Bitmap.h"
#include "records/PointRecords.h"

#include <array>

class QTransform;

namespace ovl {

class TCanvas;

class TDragFeedback {
public:
    /// Image: what moves, inverted on a black ground, of the content's size
    /// (kept by reference: it must outlive the feedback).
    explicit TDragFeedback(TBitmap& Image);

    /// Window shows Content with the image moved by Offset pixels.
    void ShowShifted(TBitmap& Content, TCanvas& Window, const TPoint& Offset);
    /// Window shows Content with the image drawn as the parallelogram whose
    /// corners Corners are the images of the image's top-left, top-right and
    /// bottom-left corners.
    void ShowMapped(TBitmap& Content, TCanvas& Window, const std::array<TPoint, 3>& Corners);

private:
    /// The working image made a copy of Content.
    void StartFrame(TBitmap& Content);
    /// The working image made a copy of Content with the image moved by
    /// Offset combined into it, in one pass over the rows; false, and nothing
    /// done, for pixels of another format than 32 bits or a smaller Content.
    bool StartShiftedFrame(const TBitmap& Content, const TPoint& Offset);
    /// The working image put on Window.
    void EndFrame(TCanvas& Window);
    /// The image combined into the working image through Map (image pixels
    /// to working pixels).
    void XorImage(const QTransform& Map);

    TBitmap& FImage;
    TBitmap FWorking;
};

} // namespace ovl
