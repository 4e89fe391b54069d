// Interactive navigation: zoom in and out by a tracked rectangle or a click,
// dragging the picture, and steering a main view from its overview. The drag
// loops take the input and let paints and timers go on.

#include "base/gui/Cursors.h"
#include "base/gui/KeyState.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/TrackingLoop.h"

#include <QMouseEvent>

#include <cmath>

namespace ovl {

namespace {

/// The overview's frame while it is dragged.
constexpr int CursorMasterPanning = 108;

// Any value other than right and middle counts as left, so RunDrag gets a button whose release can
// end the drag.
Qt::MouseButton QtButton(TMouseButton button)
{
    switch (button) {
    case mbRight:
        return Qt::RightButton;
    case mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

/// Sets the view's forced cursor for a scope and puts the old one back,
/// unless the view is gone.
class TForcedCursor {
public:
    // The old cursor is read in the initialiser list, before the body replaces it. Scopes can
    // therefore nest: Pan forces crPan, TrackPan forces crPanning inside it, and each puts back
    // what it found.
    TForcedCursor(TCustomContainer& view, int cursor) : FView(&view), FOld(view.ForceCursor())
    {
        view.SetForceCursor(cursor);
    }
    ~TForcedCursor()
    {
        if (FView)
            FView->SetForceCursor(FOld);
    }
    TForcedCursor(const TForcedCursor&) = delete;
    TForcedCursor& operator=(const TForcedCursor&) = delete;

private:
    // Turns null when the view is destroyed, which can happen while a tracking loop dispatches
    // events.
    QPointer<TCustomContainer> FView;
    int FOld;
};

} // namespace

// Reports each mouse move as the whole distance from the press, start minus present position: a
// drag 30 pixels to the right gives X = -30. Callers redraw from their starting state each time,
// so no error adds up. Releasing another button does not end the drag.
TTrackResult TCustomContainer::RunDrag(Qt::MouseButton button,
                                       const std::function<void(const TPoint& delta)>& onMove)
{
    const TPoint start = FLastMouseDownPos;
    TTrackingLoop loop(viewport());
    return loop.Run([&](QObject*, QEvent& event) {
        if (event.type() == QEvent::MouseMove) {
            // The event's receiver is ignored, so its local position could belong to another
            // widget; the global one is mapped to the viewport instead.
            const QPoint at = viewport()->mapFromGlobal(
                static_cast<QMouseEvent&>(event).globalPosition().toPoint());
            FLastMousePos = {at.x(), at.y()};
            onMove({start.X - at.x(), start.Y - at.y()});
        } else if (event.type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent&>(event).button() == button) {
            return TTrackAction::taFinish;
        }
        return TTrackAction::taContinue;
    });
}

// True if ValidateScale leaves the scaled value as it is, within a relative 1e-10 for rounding.
// Callers probe with a factor close to 1, so tracking does not start when the scale is already at
// its limit.
bool TCustomContainer::CanZoomBy(double factor)
{
    const double s = FScale->ViewScale();
    return std::fabs(ValidateScale(s * factor) - s * factor) <= s * 1e-10;
}

void TCustomContainer::ZoomAboutClick(bool zoomIn)
{
    const TPoint p = CursorClientPos();
    try {
        if (zoomIn)
            ZoomInCenter(&p, asNormal, false);
        else
            ZoomOutCenter(&p, asNormal, false);
    } catch (...) {
        // Not an undo: a zoom that failed halfway may have drawn its
        // animation on the window, which is painted again from the content.
        Invalidate();
        throw;
    }
}

// A dragged rectangle comes back as the return value, a mere click as EPointTracked; the click
// then zooms one step about the cursor.
void TCustomContainer::TrackZoomIn()
{
    if (!CanZoomBy(1.001))
        return;
    QPointer<TCustomContainer> alive(this);
    try {
        // Lives inside the try block, so unwinding restores the cursor before the handler starts
        // its own zoom.
        TForcedCursor cursor(*this, crZoomIn);
        SetVisibleFlatExtent(TrackZoomRectangle(nullptr));
    } catch (const EPointTracked&) {
        if (!alive)
            throw;
        ZoomAboutClick(true);
    }
}

void TCustomContainer::TrackZoomOut()
{
    if (!CanZoomBy(0.999))
        return;
    QPointer<TCustomContainer> alive(this);
    try {
        TFlatRect r;
        {
            TForcedCursor cursor(*this, crZoomOut);
            r = TrackZoomRectangle(nullptr);
        }
        HideCrossCursor();
        if (FMasterContainer)
            DrawMasterFrame(Content().Canvas());
        const TFlatRect v = VisibleFlatExtent();
        // The widths alone set the factor: with 1000 units visible and a rectangle 250 wide, k is
        // 0.25 and the scale falls to a quarter.
        const double k = (r.Xmax - r.Xmin) / (v.Xmax - v.Xmin);
        const double s = FScale->ViewScale();
        const double scale = ValidateScale(s * k);
        if (std::fabs(scale - s * k) <= s * 1e-10) {
            // The present view shrinks into the rectangle.
            const TFlatPoint o = FScale->ViewOrigin();
            // Puts the old left edge where the rectangle's left edge was on screen. With origin 0,
            // r.Xmin 100 and k 0.25 the new origin is -400, and 400 units at the quarter scale
            // cover the pixels that 100 covered before.
            ZoomToView(scale, UsedScaleXY(), {o.X - (r.Xmin - o.X) / k, o.Y - (r.Ymax - o.Y) / k},
                       asNormal);
        } else {
            // The limits changed the scale, so the old view cannot fit the rectangle; the zoom
            // keeps the centre instead.
            ZoomToScale(scale, FScale->ScaleXY(), asNormal);
        }
    } catch (const EPointTracked&) {
        if (!alive)
            throw;
        ZoomAboutClick(false);
    }
}

// Previews the drag by shifting the finished content and changes the transform once, after the
// release. A cancelled drag or a destroyed view ends in EAbort, so callers must not count on code
// after this call.
void TCustomContainer::TrackPan(bool forceDragging, TMouseButton dragButton)
{
    if (!forceDragging && !IsKeyDown(VkLButton, true) && dragButton == mbLeft)
        return;
    QPointer<TCustomContainer> alive(this);
    TPoint offset{0, 0};
    TTrackResult result = TTrackResult::trCancelled;
    {
        TForcedCursor cursor(*this, crPanning);
        if (FMasterContainer)
            DrawMasterFrame(Content().Canvas());
        // The rubber bands move with the picture.
        DrawTrackFigures(Content().Canvas());
        try {
            result = RunDrag(QtButton(dragButton), [&](const TPoint& delta) {
                offset = delta;
                DrawShiftedView(Content(), offset, nullptr);
            });
        } catch (...) {
            // Not an undo: the window shows the shifted preview, painted
            // again from the content (on success only after the checks
            // below).
            if (alive)
                Invalidate();
            throw;
        }
        // Must come before Invalidate: once the view is destroyed no member may be touched.
        if (result == TTrackResult::trTargetDestroyed || !alive)
            throw EAbort();
    }
    Invalidate();
    if (result != TTrackResult::trFinished)
        throw EAbort();
    {
        // The content follows the picture until it is drawn anew.
        TBitmap& content = Content();
        // Source and target overlap within one bitmap, so the pixels go through a copy.
        TBitmap copy(content.Width(), content.Height(), pf32bit);
        copy.Canvas().CopyRect({0, 0, content.Width(), content.Height()}, content.Canvas(),
                               {0, 0, content.Width(), content.Height()});
        content.Canvas().CopyRect(
            {-offset.X, -offset.Y, content.Width() - offset.X, content.Height() - offset.Y},
            copy.Canvas(), {0, 0, content.Width(), content.Height()});
    }
    SaveCurrentView();
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    // Subtracting the converted zero point leaves a pure distance: at 2 pixels per unit an offset
    // of -30 pixels moves the origin by -15 units.
    const TFlatPoint zero = t->PointDeviceToFlat({0, 0});
    const TFlatPoint moved = t->PointDeviceToFlat(offset);
    ZoomToView(
        FScale->ViewScale(), FScale->ScaleXY(),
        {FScale->ViewOrigin().X + moved.X - zero.X, FScale->ViewOrigin().Y + moved.Y - zero.Y},
        asNone);
    // ZoomToView returns before its own refresh if the origin did not change, as after a press
    // without movement.
    RefreshContent(true, true);
}

void TCustomContainer::Pan()
{
    // TrackPan is forced below because the left button may be up again once the point is tracked,
    // and it would then return without dragging.
    TForcedCursor cursor(*this, crPan);
    TrackFlatPoint(nullptr);
    TrackPan(true, mbLeft);
}

void TCustomContainer::MasterSelect()
{
    if (!FMasterContainer)
        return;
    TCustomContainer* master = FMasterContainer;
    const TFlatRect r = TrackZoomRect(master->ClientWidth(), master->ClientHeight(), nullptr);
    master->SetVisibleFlatExtent(r);
    Invalidate();
}

// Drags the frame that marks the main view's extent. The main view follows as a shifted picture,
// and its transform changes after the release.
void TCustomContainer::MasterPan()
{
    if (!FMasterContainer || !IsKeyDown(VkLButton, true))
        return;
    QPointer<TCustomContainer> master = FMasterContainer;
    const TFlatRect extent = master->VisibleFlatExtent();
    if (IsEmptyModelRect(extent))
        return;
    const TRect frame = CurrentTransformator(nullptr)->RectFlatToDevice(extent);
    // A frame narrower than a pixel may round to 0, and both sizes are divisors below.
    const int frameW = std::max(1, frame.Width());
    const int frameH = std::max(1, frame.Height());
    QPointer<TCustomContainer> alive(this);
    TRect current = frame;
    TTrackResult result = TTrackResult::trCancelled;
    {
        TForcedCursor cursor(*this, CursorMasterPanning);
        TCanvas& window = Canvas();
        window.Brush().SetStyle(bsClear);
        window.Pen().SetStyle(psSolid);
        window.Pen().SetWidth(2);
        window.Pen().SetMode(pmXor);
        window.Pen().SetColor(0x7F7FFF);
        const TScopeExit copyPen([this, &alive] {
            if (!alive)
                return;
            Canvas().Pen().SetMode(pmCopy);
            Canvas().Pen().SetWidth(1);
        });
        {
            result = RunDrag(Qt::LeftButton, [&](const TPoint& delta) {
                const int dx = delta.X;
                const int dy = delta.Y;
                // Converts overview pixels to main view pixels. With a main view 800 wide and a
                // frame 100 wide, dragging 10 to the right gives dx = -10 and an offset of 80: the
                // picture moves left as the frame moves right.
                if (master)
                    master->DrawShiftedView(
                        master->Content(),
                        {-int(std::floor(double(master->ClientWidth()) * dx / frameW)),
                         -int(std::floor(double(master->ClientHeight()) * dy / frameH))},
                        nullptr);
                // Asked for again: a paint meanwhile may have left the window
                // canvas owing its pixels, which asking settles.
                TCanvas& canvas = Canvas();
                // From the second move on this repeats the last rectangle in its own colour, and
                // drawing twice in XOR mode brings the pixels back.
                canvas.Rectangle(current);
                canvas.Pen().SetColor(0xFFFF7F);
                current = {frame.Left - dx, frame.Top - dy, frame.Right - dx, frame.Bottom - dy};
                canvas.Rectangle(current);
                FlushWindow();
            });
        }
        if (result == TTrackResult::trTargetDestroyed || !alive)
            throw EAbort();
    }
    Invalidate();
    if (result != TTrackResult::trFinished || !master)
        throw EAbort();
    // The frame's top left corner becomes the main view's origin; scale and ratio stay.
    const TFlatRect moved = CurrentTransformator(nullptr)->RectDeviceToFlat(current);
    master->ZoomToView(master->ViewScale(), master->UsedScaleXY(), {moved.Xmin, moved.Ymax},
                       asNone);
    master->RefreshContent(true, true);
}

} // namespace ovl
