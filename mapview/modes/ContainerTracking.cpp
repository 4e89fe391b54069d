// Rubber-band tracking: the view runs its own event loop until the figure a
// caller asked for is complete or cancelled, draws it as a rubber band and
// hands it back in flat or model coordinates. The loop waits for events
// (never polls), lets paints, timers and other windows go on, takes the keys
// and the right button itself, and ends when the view dies or is hidden.

#include "base/gui/KeyState.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/ScopeExit.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace ovl {

/// Takes the keys and the right button of every window while a track runs;
/// everything else goes on as usual.
class TCustomContainer::TTrackLoopFilter : public QObject {
public:
    /// Filters for view until the view lets it go (ViewGone) or it ends.
    explicit TTrackLoopFilter(TCustomContainer& view) : FView(&view)
    {
        // The view keeps a list of its filters so that ReleaseTrackFilters can cut this pointer if
        // the view dies while TrackPoints is still on the stack.
        view.FTrackFilters.push_back(this);
    }
    ~TTrackLoopFilter() override
    {
        // After ViewGone there is no view to unregister from; ReleaseTrackFilters has emptied the
        // list itself.
        if (FView)
            std::erase(FView->FTrackFilters, this);
    }
    TTrackLoopFilter(const TTrackLoopFilter&) = delete;
    TTrackLoopFilter& operator=(const TTrackLoopFilter&) = delete;
    /// The view is being destroyed: its events are no longer the loop's.
    void ViewGone() { FView = nullptr; }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The open point-input menu takes its own keys and clicks.
        if (!FView || !FView->FTrack->Tracking() || FView->FTrack->MenuOpen())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Keys reach the loop as presses, never as shortcuts.
            event->accept();
            return true;
        case QEvent::KeyPress:
            Guard([&] { FView->FTrack->KeyDown(static_cast<QKeyEvent*>(event)->key()); });
            return true;
        case QEvent::KeyRelease:
            Guard([&] {
                FView->UpdateCursor();
                FView->Invalidate();
            });
            return true;
        // The right press is swallowed without any action, so no window reacts to it; the track
        // acts on the release. A fast second press arrives as a double click and is swallowed the
        // same way. Other buttons pass on to their windows.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
                return false;
            Guard([&] { FView->FTrack->RightButtonUp(*static_cast<QMouseEvent*>(event)); });
            return true;
        default:
            (void)receiver;
            return false;
        }
    }

private:
    // Runs a handler and keeps its exception from leaving the event filter, since Qt does not
    // support exceptions thrown through its event dispatch. Fail stores the exception, and
    // TrackPoints throws it again with RethrowFailure once processEvents has returned.
    template <class F> void Guard(F action)
    {
        try {
            action();
        } catch (...) {
            // The action may have destroyed the view, in which case ViewGone has cleared FView and
            // there is no track left to record the failure.
            if (FView)
                FView->FTrack->Fail(std::current_exception());
        }
    }

    TCustomContainer* FView;
};

// ---- the loop ----------------------------------------------------------------------------

void TCustomContainer::ReleaseTrackFilters()
{
    // The filters live on the stack of TrackPoints and may outlast the view, so each is detached
    // before the list is dropped. Clearing the list first would leave them with a dangling
    // pointer.
    for (TTrackLoopFilter* filter : FTrackFilters)
        filter->ViewGone();
    FTrackFilters.clear();
    FTrack->SetTracking(false);
}

// Runs one track of the given figure and returns when tracking is over, leaving the points in the
// track's state for the callers below to read and check. Cancelling, a failed handler, a hidden
// view and a destroyed view all leave by exception, so code after a call runs only for a track
// that ended normally. Callers that must restore something do it in a scope exit and check first
// that the view is still alive.
void TCustomContainer::TrackPoints(TTrackFigure figure, const void* layer)
{
    // Taken before setFocus below moves the focus. The pointer clears itself if that widget is
    // deleted during the track, so the clean-up never focuses a dead widget.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // A track asked for while another runs is refused before it touches
    // anything: the running track keeps its kind and its pending command.
    if (FTrack->Tracking())
        Abort();
    setFocus(Qt::OtherFocusReason);
    SetTrackFigure(figure);
    FTrack->SetPointsPopupMenuVariant(-1);
    UpdateContentAll();
    Repaint();
    FTrack->Begin();
    // Events handled in the loop can delete this view. This pointer becomes null then, and both
    // the loop and the clean-up consult it before they touch a member.
    QPointer<TCustomContainer> alive(this);
    auto cleanUp = [&] {
        FTrack->End();
        Repaint();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    };
    // Installed on the application, the filter sees the events of every window, not just the
    // view's. Its QObject destructor removes it again, so no explicit removal is needed on any way
    // out.
    TTrackLoopFilter filter(*this);
    QCoreApplication::instance()->installEventFilter(&filter);
    const TScopeExit ended([&] {
        if (alive)
            cleanUp();
    });
    TFlatPoint p = UndefinedFlatPoint;
    {
        // A track may start while the left button is already down, for example from a mouse-down
        // handler. That press then becomes the first point, taken where the button went down and
        // not where the cursor is now, unless the press has been used already.
        if (IsKeyDown(VkLButton, true) && !FTrack->TrackDownUsed())
            FTrack->Accept(CurrentTransformator(nullptr)->PointDeviceToFlat(FLastMouseDownPos));
        while (FTrack->Tracking()) {
            // A command chosen during processEvents is run here at the next turn, outside any
            // event handler, and the variant is then reset to -1 so that it runs once. If tracking
            // has ended meanwhile, the loop stops before this line.
            FTrack->ExecuteCommand(p, layer);
            FTrack->SetPointsPopupMenuVariant(-1);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The view died inside: nothing of it may be touched any more.
            if (!alive)
                throw EAbort();
            // Comes after the check for a dead view, because FTrack belongs to the view, and
            // before the visibility check, so that a stored failure is reported rather than
            // replaced by a plain abort.
            FTrack->RethrowFailure();
            if (!isVisible())
                throw EAbort();
            // The menu's commands act where it was opened.
            if (!FTrack->TakeMenuPos(p) && !IsUndefinedPoint(TrackPrevPos())) {
                // Until a cursor position is known, p keeps its former value, which is the
                // undefined point at the start.
                p = TrackPrevPos();
            }
        }
    }
}

TPoint TCustomContainer::CursorClientPos() const
{
    return FLastMousePos;
}

TFlatPoint TCustomContainer::CursorFlatPos()
{
    return CurrentTransformator(nullptr)->PointDeviceToFlat(CursorClientPos());
}

void TCustomContainer::AcceptTrackedPoint(TFlatPoint& point, bool& continueTracking)
{
    FTrack->AcceptPoint(point, continueTracking);
}

void TCustomContainer::TrackPush()
{
    if (FTrack->Push())
        Invalidate();
}

void TCustomContainer::TrackPop()
{
    if (!FTrack->Pop())
        return;
    Invalidate();
}

TFlatPoint TCustomContainer::GetTrackedPoint(int index)
{
    // An index out of range gives the undefined point instead of an error, so callers can test the
    // result with IsUndefinedPoint.
    if (index < 0 || index >= TrackedCount())
        return UndefinedFlatPoint;
    return FTrack->State().Point(index);
}

// ---- drawing -----------------------------------------------------------------------------

void TCustomContainer::DrawTrackFigures(TCanvas& canvas)
{
    FTrack->Draw(canvas);
}

// ---- flat results ------------------------------------------------------------------------

void TCustomContainer::RequireTrackedCount(int atLeast, int atMost)
{
    // A negative atMost means no upper limit: (2, 2) asks for exactly two points, (3, -1) for
    // three or more. A track finished with any other count is aborted like a cancelled one.
    const int count = TrackedCount();
    if (count < atLeast || (atMost >= 0 && count > atMost))
        Abort();
}

// Builds a rectangle from the two points of a finished track, dragged in any direction. With
// checkClick, a drag too thin on screen raises EPointTracked; the points stay in the state, so the
// caller's handler can still get the click through TrackFlatPoint.
TFlatRect TCustomContainer::TwoPointRect(bool checkClick)
{
    RequireTrackedCount(2, 2);
    const TFlatPoint a = FTrack->State().Point(0);
    const TFlatPoint b = FTrack->State().Point(1);
    if (checkClick) {
        const TPoint da = FTrack->State().DevicePoint(0);
        const TPoint db = FTrack->State().DevicePoint(1);
        // Either side being small is enough: from (10, 10) to (12, 50) the width is 2 pixels, so
        // this counts as a click although the height is 40.
        if (std::abs(da.X - db.X) <= 2 || std::abs(da.Y - db.Y) <= 2)
            RaisePointTracked();
    }
    TFlatRect r{a.X, a.Y, b.X, b.Y};
    NormalizeFlatRect(r);
    return r;
}

TFlatCircle TCustomContainer::TwoPointCircle()
{
    RequireTrackedCount(2, 2);
    const TFlatPoint a = FTrack->State().Point(0);
    const TFlatPoint b = FTrack->State().Point(1);
    const double radius = std::hypot(b.X - a.X, b.Y - a.Y);
    // The radius is scaled to the screen before the test, so the limit between a click and a drag
    // does not depend on the zoom.
    if (radius * FScale->ViewScale() < 2)
        RaisePointTracked();
    return {a, radius};
}

std::unique_ptr<TShapeMultipart> TCustomContainer::OnePartShape(bool polygon, int shapeType)
{
    auto shape = polygon ? CreatePolygonByType(TShapeType(shapeType), nullptr)
                         : CreatePolylineByType(TShapeType(shapeType), nullptr);
    TModelPointDynArray points;
    // The flat coordinates are stored as they are, with no transformation to model coordinates, so
    // lengths taken from the shape are in flat units.
    for (const TFlatPoint& p : TrackedList())
        points.push_back({p.X, p.Y});
    shape->SetAllPoints(points);
    return shape;
}

TFlatPoint TCustomContainer::TrackFlatPoint(const void* layer)
{
    // A caller that caught a click where it asked for a drag gets that click.
    if (TrackedCount() > 0) {
        // Gives an exception only while the caller is inside a catch block. Called there after
        // EPointTracked, the method returns the first point of the failed drag without starting a
        // new track; called anywhere else it tracks as usual.
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const EPointTracked&) {
                return FTrack->State().Point(0);
            } catch (...) {
                // Swallowed: any other exception holds no click; tracking starts below.
            }
        }
    }
    TrackPoints(tfPoint, layer);
    RequireTrackedCount(1, -1);
    return FTrack->State().Point(0);
}

std::unique_ptr<TShapeMultipoint> TCustomContainer::TrackFlatMultipoint(int shapeType,
                                                                        const void* layer)
{
    TrackPoints(tfMultipoint, layer);
    RequireTrackedCount(1, -1);
    auto shape = CreateMultipointByType(TShapeType(shapeType), nullptr);
    // The shape must hold nothing but the tracked points, whatever the factory created it with.
    shape->Clear();
    for (const TFlatPoint& p : TrackedList())
        shape->AddPoint({p.X, p.Y});
    return shape;
}

TFlatRect TCustomContainer::TrackFlatRectangle(int internalLineCountX, int internalLineCountY,
                                               const void* layer)
{
    // The painter reads these counts from the track's state for select and zoom rectangles too, so
    // they are set before the track and put back to 0 after it, also when it ends by exception.
    FTrack->State().SetRectangleLineCountX(internalLineCountX);
    FTrack->State().SetRectangleLineCountY(internalLineCountY);
    {
        // The view may die inside the track: it is not touched then.
        QPointer<TCustomContainer> alive(this);
        const TScopeExit plain([&alive] {
            if (!alive)
                return;
            alive->FTrack->State().SetRectangleLineCountX(0);
            alive->FTrack->State().SetRectangleLineCountY(0);
        });
        TrackPoints(tfRectangle, layer);
    }
    return TwoPointRect(true);
}

TFlatRect TCustomContainer::TrackFlatSelectRectangle(const void* layer, bool* inverted,
                                                     TSelectModeCallback selectModeCallback)
{
    FTrack->State().SetSelectModeCallback(std::move(selectModeCallback));
    TrackPoints(tfSelectRectangle, layer);
    const TFlatRect r = TwoPointRect(true);
    // True when the drag went from right to left. It is written only after TwoPointRect has
    // accepted the track, so a cancelled track or a click leaves the caller's variable unchanged.
    if (inverted)
        *inverted = FTrack->State().Point(0).X > FTrack->State().Point(1).X;
    return r;
}

TFlatRect TCustomContainer::TrackFlatFillRectangle(const void* layer)
{
    TrackPoints(tfFillRectangle, layer);
    return TwoPointRect(true);
}

TFlatRect TCustomContainer::TrackZoomRect(double widthAspect, double heightAspect,
                                          const void* layer)
{
    FTrack->SetAspect(widthAspect, heightAspect);
    // Snapping is switched off for the zoom frame alone. The former setting is restored even if
    // the track is cancelled, provided the view still exists.
    const bool snap = FTrack->SnapTracking();
    FTrack->SetSnapTracking(false);
    {
        QPointer<TCustomContainer> alive(this);
        const TScopeExit restore([&alive, snap] {
            if (alive)
                alive->FTrack->SetSnapTracking(snap);
        });
        TrackPoints(tfZoomRectangle, layer);
    }
    return TwoPointRect(true);
}

TFlatRect TCustomContainer::TrackZoomRectangle(const void* /*layer*/)
{
    // The client area's sides serve as the aspect of the frame. The caller's layer is ignored: the
    // track gets null.
    return TrackZoomRect(ClientWidth(), ClientHeight(), nullptr);
}

TFlatRect TCustomContainer::TrackFlatFixedRect(TFlatPoint& size, bool snap, const void* layer)
{
    FTrack->SetFixedRectShap(snap);
    SetTrackFixedRectSize(size);
    TrackPoints(tfFixedRectangle, layer);
    RequireTrackedCount(1, 1);
    TFlatPoint c = FTrack->State().Point(0);
    // Y is snapped only if snapping X succeeded; if X fails, Y stays as tracked.
    if (snap && SnapToOwnRaster(c.X, size.X))
        SnapToOwnRaster(c.Y, size.Y);
    // The tracked point is the centre, and the second value is the larger Y. A centre of (100, 50)
    // with size (20, 10) gives 90, 55, 110, 45.
    return {c.X - size.X / 2, c.Y + size.Y / 2, c.X + size.X / 2, c.Y - size.Y / 2};
}

TFlatCircle TCustomContainer::TrackFlatCircle(const void* layer)
{
    TrackPoints(tfCircle, layer);
    return TwoPointCircle();
}

TFlatCircle TCustomContainer::TrackFlatSelectCircle(const void* layer, bool insideOnly,
                                                    TSelectModeCallback selectModeCallback)
{
    FTrack->State().SetSelectModeCallback(std::move(selectModeCallback));
    TrackPoints(insideOnly ? tfSelectCircle : tfSelectCircle2, layer);
    return TwoPointCircle();
}

TFlatCircle TCustomContainer::TrackFlatFillCircle(const void* layer)
{
    TrackPoints(tfFillCircle, layer);
    return TwoPointCircle();
}

TFlatRect TCustomContainer::TrackFlatEllipse(const void* layer)
{
    TrackPoints(tfEllipse, layer);
    return TwoPointRect(true);
}

TFlatRect TCustomContainer::TrackFlatFillEllipse(const void* layer)
{
    TrackPoints(tfFillEllipse, layer);
    return TwoPointRect(true);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatSegment(int shapeType,
                                                                    const void* layer)
{
    TrackPoints(tfLine, layer);
    RequireTrackedCount(2, 2);
    const TPoint a = FTrack->State().DevicePoint(0);
    const TPoint b = FTrack->State().DevicePoint(1);
    // The pixel distances along both axes are added: an offset of (1, 1) gives 2 and is a click,
    // (2, 1) gives 3 and is a segment.
    if (std::abs(a.X - b.X) + std::abs(a.Y - b.Y) < 3)
        RaisePointTracked();
    return OnePartShape(false, shapeType);
}

double TCustomContainer::TrackFlatSegmentLength(const void* layer)
{
    return TrackFlatSegment(3, layer)->Length();
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatPolyline(int shapeType,
                                                                     const void* layer)
{
    TrackPoints(tfPolyline, layer);
    RequireTrackedCount(2, -1);
    return OnePartShape(false, shapeType);
}

double TCustomContainer::TrackFlatPolylineLength(const void* layer)
{
    return TrackFlatPolyline(3, layer)->Length();
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatPolygon(int shapeType,
                                                                    const void* layer)
{
    TrackPoints(tfPolygon, layer);
    RequireTrackedCount(3, -1);
    return OnePartShape(true, shapeType);
}

std::unique_ptr<TShapeMultipart>
TCustomContainer::TrackFlatSelectPolygon(int shapeType, const void* layer, bool insideOnly,
                                         TSelectModeCallback callback)
{
    FTrack->State().SetSelectModeCallback(std::move(callback));
    // The choice of figure also decides the look of the rubber band: TTrackPainter gives the two
    // kinds different default fills and frames.
    TrackPoints(insideOnly ? tfSelectPolygon : tfSelectPolygon2, layer);
    RequireTrackedCount(3, -1);
    return OnePartShape(true, shapeType);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatFillPolygon(int shapeType,
                                                                        const void* layer)
{
    TrackPoints(tfFillPolygon, layer);
    RequireTrackedCount(3, -1);
    return OnePartShape(true, shapeType);
}

} // namespace ovl
