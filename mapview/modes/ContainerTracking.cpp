// Rubber-band tracking: the view runs its own event loop until the figure a
// caller asked for is complete or cancelled, draws it as a rubber band and
// hands it back in flat or model coordinates. The loop waits for events
// (never polls), lets paints, timers and other windows go on, takes the keys
// and the right button itself, and ends when the view dies or is hidden.

#include "base/gui/KeyState.h"
#include "geometry/AngleSnap.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/modes/TrackHandler.h"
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

#include <climits>
#include <cmath>

namespace ovl {

namespace {

/// The angle step of tracking with Ctrl, degrees.
constexpr int CtrlAngleStep = 15;

bool IsFillFigure(TTrackFigure figure)
{
    return figure == tfFillRectangle || figure == tfFillCircle || figure == tfFillEllipse ||
           figure == tfFillPolygon;
}

/// c moved to n x s + s / 2 with n = round((c - s / 2) / s); false (c kept)
/// for a raster of no size.
bool SnapToOwnRaster(double& c, double s)
{
    const double r = std::round((c - s / 2) / s) * s + s / 2;
    if (!std::isfinite(r))
        return false;
    c = r;
    return true;
}

/// The command of a key in the tracking loop; -1 for none.
int KeyCommand(int key)
{
    // The digits 1..9 and 0 choose the constructions in the menu's order.
    static constexpr int DigitCommands[10] = {18, 19, 11, 12, 13, 14, 20, 15, 16, 17};
    if (key >= '0' && key <= '9')
        return DigitCommands[key - '0'];
    if (key == 0x20)
        return 21;
    if (key == 0x2D)
        return 10;
    return -1;
}

} // namespace

/// Takes the keys and the right button of every window while a track runs;
/// everything else goes on as usual.
class TCustomContainer::TTrackLoopFilter : public QObject {
public:
    /// Filters for view until the view lets it go (ViewGone) or it ends.
    explicit TTrackLoopFilter(TCustomContainer& view) : FView(&view)
    {
        view.FTrackFilters.push_back(this);
    }
    ~TTrackLoopFilter() override
    {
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
            Guard([&] { FView->TrackKeyDown(static_cast<QKeyEvent*>(event)->key()); });
            return true;
        case QEvent::KeyRelease:
            Guard([&] {
                FView->UpdateCursor();
                FView->Invalidate();
            });
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
                return false;
            Guard([&] { FView->TrackRightButtonUp(*static_cast<QMouseEvent*>(event)); });
            return true;
        default:
            (void)receiver;
            return false;
        }
    }

private:
    template <class F> void Guard(F action)
    {
        try {
            action();
        } catch (...) {
            if (FView)
                FView->FTrack->Fail(std::current_exception());
        }
    }

    TCustomContainer* FView;
};

// ---- the loop ----------------------------------------------------------------------------

void TCustomContainer::ReleaseTrackFilters()
{
    for (TTrackLoopFilter* filter : FTrackFilters)
        filter->ViewGone();
    FTrackFilters.clear();
    FTrack->SetTracking(false);
}

void TCustomContainer::TrackPoints(TTrackFigure figure, const void* layer)
{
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
    QPointer<TCustomContainer> alive(this);
    auto cleanUp = [&] {
        FTrack->End();
        Repaint();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    };
    TTrackLoopFilter filter(*this);
    QCoreApplication::instance()->installEventFilter(&filter);
    const TScopeExit ended([&] {
        if (alive)
            cleanUp();
    });
    TFlatPoint p = UndefinedFlatPoint;
    {
        if (IsKeyDown(VkLButton, true) && !FTrack->TrackDownUsed())
            TrackAccept(CurrentTransformator(nullptr)->PointDeviceToFlat(FLastMouseDownPos));
        while (FTrack->Tracking()) {
            ExecuteTrackCommand(p, layer);
            FTrack->SetPointsPopupMenuVariant(-1);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The view died inside: nothing of it may be touched any more.
            if (!alive)
                throw EAbort();
            FTrack->RethrowFailure();
            if (!isVisible())
                throw EAbort();
            // The menu's commands act where it was opened.
            if (!FTrack->TakeMenuPos(p) && !IsUndefinedPoint(TrackPrevPos())) {
                p = TrackPrevPos();
            }
        }
    }
}

void TCustomContainer::ExecuteTrackCommand(TFlatPoint& p, const void* layer)
{
    const int command = FTrack->PointsPopupMenuVariant();
    if (command == 0)
        throw EEscapeAbort();
    if (command == 1) {
        bool continueTracking = true;
        AcceptTrackedPoint(p, continueTracking);
        FinishTrack();
    } else if (command == 2) {
        if (TrackedCount() >= 2) {
            FTrack->State().DeleteLastPoint();
            p = CursorFlatPos();
            SetTrackPrevPos(p);
            Invalidate();
        }
    } else if (command >= 10 && command <= 21) {
        TFlatPoint q = p;
        TrackPointPipeline(TrackPrevPos(), q);
        if (TrackedCount() > 0) {
            p = CursorFlatPos();
            TrackPointPipeline(TrackPrevPos(), p);
            SetTrackPrevPos(p);
        }
        Invalidate();
        if (FTrack->Handler())
            FTrack->Handler()->TrackConstruction(*this, q, layer);
    }
}

void TCustomContainer::FinishTrack()
{
    FTrack->SetTracking(false);
    const TFlatPoint p = CursorFlatPos();
    if (FInputEvents.OnTrackedObject)
        FInputEvents.OnTrackedObject(*this, p);
}

bool TCustomContainer::TrackKeyDown(int qtKey)
{
    const int key = QtKeyToVirtualKey(qtKey);
    if (key == 0x1B)
        throw EEscapeAbort();
    if (const int command = KeyCommand(key); command >= 0)
        FTrack->SetPointsPopupMenuVariant(command);
    else if (key == 0x0D && IsOpenEndedFigure(TrackFigure()))
        FinishTrack();
    else if (key == 0x08 && TrackedCount() > 0 && IsOpenEndedFigure(TrackFigure()))
        FTrack->SetPointsPopupMenuVariant(2);
    UpdateCursor();
    Invalidate();
    return true;
}

void TCustomContainer::TrackRightButtonUp(const QMouseEvent& event)
{
    // The keys and buttons held as the release happened.
    if (event.modifiers().testFlag(Qt::ShiftModifier) &&
        !event.buttons().testFlag(Qt::LeftButton)) {
        const QPoint at = event.globalPosition().toPoint();
        const QPoint client = viewport()->mapFromGlobal(at);
        FTrack->SetMenuPos(
            CurrentTransformator(nullptr)->PointDeviceToFlat({client.x(), client.y()}));
        ShowTrackPointsMenu(at);
        return;
    }
    const TTrackFigure figure = TrackFigure();
    if (figure == tfPoint)
        throw EEscapeAbort();
    if (figure == tfFixedRectangle)
        FTrack->SetTracking(false);
    else if (IsOpenEndedFigure(figure))
        FinishTrack();
}

TPoint TCustomContainer::CursorClientPos() const
{
    return FLastMousePos;
}

TFlatPoint TCustomContainer::CursorFlatPos()
{
    return CurrentTransformator(nullptr)->PointDeviceToFlat(CursorClientPos());
}

TFlatPoint TCustomContainer::TrackMovePos(int x, int y)
{
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    // Without an aspect the rectangle follows the cursor freely: fitting to
    // none would squash it to a line, and every drag would become a click.
    if (TrackFigure() == tfZoomRectangle && TrackedCount() == 1 && FTrack->AspectWidth() > 0 &&
        FTrack->AspectHeight() > 0) {
        const TPoint p0 = FTrack->State().DevicePoint(0);
        const TRect fitted = FitRectToAspect({p0.X, p0.Y, x, y}, int(FTrack->AspectWidth()),
                                             int(FTrack->AspectHeight()));
        return t->PointDeviceToFlat({fitted.Right, fitted.Bottom});
    }
    return t->PointDeviceToFlat({x, y});
}

void TCustomContainer::TrackAccept(TFlatPoint p)
{
    TrackPointPipeline(TrackPrevPos(), p);
    SetTrackPrevPos(p);
    bool continueTracking = true;
    AcceptTrackedPoint(p, continueTracking);
    if (!continueTracking)
        FTrack->SetTracking(false);
}

void TCustomContainer::TrackFeed(const TFlatPoint& pos)
{
    TFlatPoint p = pos;
    TrackPointPipeline(TrackPrevPos(), p);
    SetTrackPrevPos(p);
}

void TCustomContainer::TrackPointPipeline(const TFlatPoint& previousPos, TFlatPoint& currentPos)
{
    const TTrackFigure figure = TrackFigure();
    if (IsFillFigure(figure) && !ContentUpdated())
        return;
    TFlatPoint previous = previousPos;
    if (FActiveMode)
        FActiveMode->DoTracking(previous, currentPos);
    if (FTrack->SnapTracking()) {
        const TFlatPoint given = currentPos;
        SnapTrackedToGrid(currentPos);
        const TFlatPoint onGrid = currentPos;
        currentPos = SnapToNearestPoint(currentPos, nullptr);
        MarkSnappedPoint(given, onGrid, currentPos);
    }
    if (FTrack->OnTracking())
        FTrack->OnTracking()(this, previous, currentPos);
    if (figure == tfFixedRectangle && FTrack->FixedRectShap()) {
        // A raster of no size keeps what was snapped so far.
        const TFlatPoint size = TrackFixedRectSize();
        if (SnapToOwnRaster(currentPos.X, size.X))
            SnapToOwnRaster(currentPos.Y, size.Y);
    }
    const int count = TrackedCount();
    if (count > 0 && IsKeyDown(VkControl, true) &&
        (IsAngleStepFigure(figure) || figure == tfLine)) {
        if (count == 1)
            SnapToAngleStep(FTrack->State().Point(0), currentPos, CtrlAngleStep);
        else
            SnapToRelativeAngleStep(FTrack->State().Point(count - 2),
                                    FTrack->State().Point(count - 1), currentPos, true,
                                    CtrlAngleStep);
    }
    // Painted once the caller has taken the position: a paint now would
    // show the band one position behind the cursor.
    Invalidate();
}

void TCustomContainer::SnapTrackedToGrid(TFlatPoint& point)
{
    // Shift held turns the grid snapping the other way for this point.
    if (!IsShiftDown(true)) {
        PointSnapToGrid(point, false);
        return;
    }
    const bool snap = SnapToGrid();
    SetSnapToGrid(!snap);
    const TScopeExit restore([this, snap] { SetSnapToGrid(snap); });
    PointSnapToGrid(point, false);
}

void TCustomContainer::MarkSnappedPoint(const TFlatPoint& given, const TFlatPoint& onGrid,
                                        const TFlatPoint& snapped)
{
    // The user sees where a snap took the point: a square for the grid, a
    // circle for a point of a figure. A point that moved off the mark
    // unsnapped loses it; one that stays on it (an accepted point runs
    // through the snaps again) keeps it.
    // No snap here runs along a line, so the dotted lines to the X and Y
    // targets are never asked for.
    TDrawSnapFigures figures = 0;
    if (onGrid.X != given.X || onGrid.Y != given.Y)
        figures |= dsCross;
    if (snapped.X != onGrid.X || snapped.Y != onGrid.Y)
        figures |= dsCircle;
    const TPoint device = CurrentTransformator(nullptr)->PointFlatToDevice(snapped);
    if (figures != 0)
        FTrack->SetLastSnapped(device, figures);
    else if (device != FTrack->LastSnappedTrackedPoint())
        FTrack->ClearLastSnapped();
}

void TCustomContainer::AcceptTrackedPoint(TFlatPoint& point, bool& continueTracking)
{
    continueTracking = true;
    const TFlatPoint given = point;
    if (FTrack->SnapTracking())
        SnapTrackedToGrid(point);
    const TFlatPoint onGrid = point;
    point = SnapToNearestPoint(point, nullptr);
    if (FTrack->SnapTracking())
        MarkSnappedPoint(given, onGrid, point);
    if (FActiveMode) {
        FActiveMode->DoTrackedPos(point, continueTracking);
        if (!continueTracking)
            return;
    }
    if (FInputEvents.OnTracked)
        FInputEvents.OnTracked(*this, point, continueTracking);
    if (!continueTracking)
        return;
    TrackPointPipeline(TrackPrevPos(), point);
    SetTrackPrevPos(point);
    FTrack->State().AddPoint() = point;
    const int count = TrackedCount();
    switch (TrackFigure()) {
    case tfPoint:
        continueTracking = count < 1;
        break;
    case tfFixedRectangle:
        continueTracking = false;
        break;
    default:
        if (IsDragFigure(TrackFigure()))
            continueTracking = count < 2;
        break;
    }
}

void TCustomContainer::TrackPush()
{
    if (FTrack->Push(this))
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
    if (index < 0 || index >= TrackedCount())
        return UndefinedFlatPoint;
    return FTrack->State().Point(index);
}

// ---- drawing -----------------------------------------------------------------------------

void TCustomContainer::DrawTrackFigures(TCanvas& canvas)
{
    DrawSnapMarks(canvas);
    DrawTrackStates(canvas);
}

void TCustomContainer::DrawTrackStates(TCanvas& canvas)
{
    const auto& stack = FTrack->Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        DrawTrackState(canvas, **it);
    if (FTrack->Tracking())
        DrawTrackState(canvas, FTrack->State());
}

void TCustomContainer::DrawSnapMarks(TCanvas& canvas)
{
    if (!FTrack->SnapTracking() || !FTrack->LastSnapped())
        return;
    const TPoint s = FTrack->LastSnappedTrackedPoint();
    canvas.Pen().SetMode(pmNotXor);
    canvas.Pen().SetColor(0);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetStyle(bsClear);
    if (FTrack->LastSnappedTrackedPointEllipse() & dsCircle)
        canvas.Ellipse(s.X - 5, s.Y - 5, s.X + 6, s.Y + 6);
    if (FTrack->LastSnappedTrackedPointEllipse() & dsCross)
        canvas.Rectangle(s.X - 3, s.Y - 3, s.X + 4, s.Y + 4);
    canvas.Pen().SetStyle(psDot);
    for (const auto& [flag, to] : {std::pair{dsLineX, FTrack->LastSnappedTrackedPointToX()},
                                   std::pair{dsLineY, FTrack->LastSnappedTrackedPointToY()}})
        if (FTrack->LastSnappedTrackedPointEllipse() & flag) {
            canvas.MoveTo(s.X, s.Y);
            canvas.LineTo(to.X, to.Y);
        }
    canvas.Pen().SetMode(pmCopy);
    canvas.Pen().SetStyle(psSolid);
}

namespace {

void DrawMarker(TCanvas& canvas, TMultipointTracker tracker, const TPoint& p)
{
    const int x = p.X;
    const int y = p.Y;
    switch (tracker) {
    case mtCircle1:
    case mtCircle2:
    case mtCircle3: {
        const int k = 2 + (tracker - mtCircle1);
        canvas.Ellipse(x - k, y - k, x + k + 1, y + k + 1);
        break;
    }
    case mtSquare1:
    case mtSquare2:
    case mtSquare3: {
        const int k = 2 + (tracker - mtSquare1);
        canvas.Rectangle(x - k, y - k, x + k + 1, y + k + 1);
        break;
    }
    case mtTriangle1:
    case mtTriangle2:
    case mtTriangle3: {
        const int k = 3 + (tracker - mtTriangle1);
        const TPoint points[] = {{x, y - k}, {x - k, y + k - 1}, {x + k, y + k - 1}};
        canvas.Polygon(points);
        break;
    }
    default:
        break;
    }
}

/// Inner lines of a rectangle p0..c: count lines across x (vertical) or y.
void DrawInnerLines(TCanvas& canvas, const TPoint& p0, const TPoint& c, int countX, int countY)
{
    if (c.X != p0.X)
        for (int k = 1; k <= countX; ++k) {
            const int x = p0.X + int(std::lround(double(c.X - p0.X) * k / (countX + 1)));
            canvas.MoveTo(x, p0.Y);
            canvas.LineTo(x, c.Y);
        }
    if (c.Y != p0.Y)
        for (int k = 1; k <= countY; ++k) {
            const int y = p0.Y + int(std::lround(double(c.Y - p0.Y) * k / (countY + 1)));
            canvas.MoveTo(p0.X, y);
            canvas.LineTo(c.X, y);
        }
}

} // namespace

void TCustomContainer::DrawTrackState(TCanvas& canvas, const TTrackState& state)
{
    const TTrackFigure figure = state.Figure();
    const int count = state.Count();
    if (count == 0 && figure != tfPoint && figure != tfMultipoint && figure != tfFixedRectangle)
        return;
    // Before the cursor was seen only the markers of a multipoint have a place.
    if (IsUndefinedPoint(state.TrackPrevPos()) && figure != tfMultipoint)
        return;
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    const TPoint c = IsUndefinedPoint(state.TrackPrevPos())
                         ? TPoint{INT_MAX, INT_MAX}
                         : t->PointFlatToDevice(state.TrackPrevPos());
    std::vector<TPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(t->PointFlatToDevice(state.Point(i)));
    const TPoint p0 = count > 0 ? points[0] : c;
    TCanvasPen& pen = canvas.Pen();
    TCanvasBrush& brush = canvas.Brush();
    pen.SetMode(pmNotXor);
    pen.SetWidth(1);
    pen.SetColor(0);
    const TScopeExit copyPen([&pen] {
        pen.SetMode(pmCopy);
        pen.SetWidth(1);
        pen.SetStyle(psSolid);
    });
    {
        bool solidFrame = true;
        const bool leftOfStart = c.X < p0.X;
        switch (figure) {
        case tfSelectRectangle:
        case tfSelectCircle:
        case tfSelectCircle2:
        case tfSelectPolygon:
        case tfSelectPolygon2: {
            TColor fill = (figure == tfSelectCircle2 || figure == tfSelectPolygon2 ||
                           (figure == tfSelectRectangle && leftOfStart))
                              ? TColor(0xC0FFC0)
                              : TColor(0xFFE0C0);
            if (state.SelectModeCallback())
                state.SelectModeCallback()(fill, solidFrame);
            if (fill == clNoFill) {
                brush.SetStyle(bsClear);
            } else {
                brush.SetStyle(bsSolid);
                brush.SetColor(ColorToRGB(fill));
            }
            break;
        }
        case tfFillRectangle:
        case tfFillCircle:
        case tfFillEllipse:
        case tfFillPolygon:
            brush.SetStyle(bsSolid);
            brush.SetColor(ColorToRGB(clGray));
            break;
        default:
            brush.SetStyle(bsClear);
            break;
        }
        TPenStyle style = psDot;
        if (figure == tfPoint || figure == tfMultipoint || figure == tfPolyline ||
            figure == tfPolygon || (figure == tfFillPolygon && count == 1))
            style = psSolid;
        else if (IsFillFigure(figure))
            style = psClear;
        else if (figure == tfSelectCircle || figure == tfSelectPolygon ||
                 (figure == tfSelectRectangle && solidFrame && count == 1 && !leftOfStart))
            style = psSolid;
        pen.SetStyle(style);
        switch (figure) {
        case tfPoint:
            canvas.Ellipse(c.X - 2, c.Y - 2, c.X + 3, c.Y + 3);
            break;
        case tfMultipoint:
            brush.SetStyle(bsClear);
            for (const TPoint& p : points)
                DrawMarker(canvas, FTrack->MultipointTracker(), p);
            break;
        case tfRectangle:
        case tfSelectRectangle:
        case tfZoomRectangle:
            canvas.Rectangle(p0.X, p0.Y, c.X, c.Y);
            DrawInnerLines(canvas, p0, c, state.RectangleLineCountX(), state.RectangleLineCountY());
            if (figure == tfZoomRectangle) {
                pen.SetStyle(psSolid);
                pen.SetWidth(3);
                canvas.Rectangle(p0.X, p0.Y, c.X, c.Y);
                DrawInnerLines(canvas, p0, c, state.RectangleLineCountX(),
                               state.RectangleLineCountY());
            }
            break;
        case tfFillRectangle:
            canvas.Rectangle(p0.X, p0.Y, c.X, c.Y);
            break;
        case tfFixedRectangle: {
            const TFlatPoint size = state.TrackFixedRectSize();
            const int w = int(std::lround(t->DistanceFlatToDevice(size.X)));
            const int h = int(std::lround(t->DistanceFlatToDevice(size.Y)));
            canvas.Rectangle(c.X - w / 2, c.Y - h / 2, c.X - w / 2 + w, c.Y - h / 2 + h);
            break;
        }
        case tfCircle:
        case tfSelectCircle:
        case tfSelectCircle2:
        case tfFillCircle: {
            const int r = int(std::lround(std::hypot(double(c.X - p0.X), double(c.Y - p0.Y))));
            canvas.Ellipse(p0.X - r, p0.Y - r, p0.X + r, p0.Y + r);
            break;
        }
        case tfEllipse:
        case tfFillEllipse:
            canvas.Ellipse(p0.X, p0.Y, c.X, c.Y);
            break;
        case tfLine:
        case tfPolyline:
        case tfPolygon:
            points.push_back(c);
            if (figure == tfPolygon && count >= 2)
                points.push_back(p0);
            canvas.Polyline(points);
            break;
        case tfSelectPolygon:
        case tfSelectPolygon2:
        case tfFillPolygon:
            points.push_back(c);
            if (count == 1)
                canvas.Polyline(points);
            else
                canvas.Polygon(points);
            break;
        default:
            break;
        }
    }
}

// ---- flat results ------------------------------------------------------------------------

void TCustomContainer::RequireTrackedCount(int atLeast, int atMost)
{
    const int count = TrackedCount();
    if (count < atLeast || (atMost >= 0 && count > atMost))
        Abort();
}

TFlatRect TCustomContainer::TwoPointRect(bool checkClick)
{
    RequireTrackedCount(2, 2);
    const TFlatPoint a = FTrack->State().Point(0);
    const TFlatPoint b = FTrack->State().Point(1);
    if (checkClick) {
        const TPoint da = FTrack->State().DevicePoint(0);
        const TPoint db = FTrack->State().DevicePoint(1);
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
    if (radius * FScale->ViewScale() < 2)
        RaisePointTracked();
    return {a, radius};
}

std::unique_ptr<TShapeMultipart> TCustomContainer::OnePartShape(bool polygon, int shapeType)
{
    auto shape = polygon ? CreatePolygonByType(TShapeType(shapeType), nullptr)
                         : CreatePolylineByType(TShapeType(shapeType), nullptr);
    TModelPointDynArray points;
    for (const TFlatPoint& p : TrackedList())
        points.push_back({p.X, p.Y});
    shape->SetAllPoints(points);
    return shape;
}

TFlatPoint TCustomContainer::TrackFlatPoint(const void* layer)
{
    // A caller that caught a click where it asked for a drag gets that click.
    if (TrackedCount() > 0) {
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
    shape->Clear();
    for (const TFlatPoint& p : TrackedList())
        shape->AddPoint({p.X, p.Y});
    return shape;
}

TFlatRect TCustomContainer::TrackFlatRectangle(int internalLineCountX, int internalLineCountY,
                                               const void* layer)
{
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
    return TrackZoomRect(ClientWidth(), ClientHeight(), nullptr);
}

TFlatRect TCustomContainer::TrackFlatFixedRect(TFlatPoint& size, bool snap, const void* layer)
{
    FTrack->SetFixedRectShap(snap);
    SetTrackFixedRectSize(size);
    TrackPoints(tfFixedRectangle, layer);
    RequireTrackedCount(1, 1);
    TFlatPoint c = FTrack->State().Point(0);
    if (snap && SnapToOwnRaster(c.X, size.X))
        SnapToOwnRaster(c.Y, size.Y);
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
