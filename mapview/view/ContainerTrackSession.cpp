/*
 * Carries out the steps of rubber-band input on a map view and draws the bands. After Begin, moves
 * go through MovePos and Feed, clicks through Accept, and menu or key commands through
 * ExecuteCommand, until FTracking is false. PointPipeline adjusts the positions, and AcceptPoint
 * appends the accepted ones to FTrackState. Cancelling leaves by EEscapeAbort, while a failure
 * given to Fail waits in FTrackError, so RethrowFailure has to run before End drops it. Push and
 * Pop let another track run in between.
 */
#include "mapview/view/ContainerTrackSession.h"

#include "base/gui/KeyState.h"
#include "geometry/AngleSnap.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/modes/TrackHandler.h"
#include "mapview/modes/TrackPainter.h"
#include "mapview/view/CustomContainer.h"
#include "platform/rtl/ScopeExit.h"

#include <QMouseEvent>

#include <cmath>

namespace ovl {

namespace {

/// The angle step of tracking with Ctrl, degrees.
constexpr int CtrlAngleStep = 15;

/// The command of a key in the tracking loop; -1 for none.
int KeyCommand(int key)
{
    // The digits 1..9 and 0 choose the constructions in the menu's order.
    static constexpr int DigitCommands[10] = {18, 19, 11, 12, 13, 14, 20, 15, 16, 17};
    // The digit is the index itself: '0' gives 18, '2' gives 11 and '6' gives 20.
    if (key >= '0' && key <= '9')
        return DigitCommands[key - '0'];
    if (key == 0x20)
        return 21;
    if (key == 0x2D)
        return 10;
    return -1;
}

} // namespace

TContainerTrackSession::TContainerTrackSession(TCustomContainer& view)
    : FView(view), FTrackState(std::make_unique<TTrackState>(&view))
{
}

TContainerTrackSession::~TContainerTrackSession() = default;

// ---- the running track

void TContainerTrackSession::Begin()
{
    FTrackState->Clear();
    FTrackState->SetTrackPrevPos(UndefinedFlatPoint);
    FTrackMenuPos = UndefinedFlatPoint;
    FTracking = true;
    FLastSnapped = false;
    FTrackError = nullptr;
}

void TContainerTrackSession::End()
{
    FTracking = false;
    FTrackDownUsed = true;
    FTrackError = nullptr;
}

void TContainerTrackSession::Fail(std::exception_ptr error)
{
    if (!FTrackError)
        FTrackError = std::move(error);
    FTracking = false;
}

void TContainerTrackSession::RethrowFailure() const
{
    if (FTrackError)
        std::rethrow_exception(FTrackError);
}

bool TContainerTrackSession::Push()
{
    if (!FTracking)
        return false;
    // The contents are copied and FTrackState stays the same object, so a reference taken from
    // State() remains valid across Push and Pop.
    auto kept = std::make_unique<TTrackState>(&FView);
    kept->CopyFrom(FTrackState.get());
    FTrackStack.push_back(std::move(kept));
    // The track that runs next starts from nothing, not from the kept one's points.
    FTrackState->Clear();
    FTracking = false;
    return true;
}

bool TContainerTrackSession::Pop()
{
    if (FTrackStack.empty())
        return false;
    FTrackState->CopyFrom(FTrackStack.back().get());
    FTrackStack.pop_back();
    FTracking = true;
    return true;
}

bool TContainerTrackSession::ShowsFigures() const
{
    return FTracking || !FTrackStack.empty() || (FSnapTracking && FLastSnapped);
}

bool TContainerTrackSession::TakeMenuPos(TFlatPoint& pos)
{
    if (IsUndefinedPoint(FTrackMenuPos))
        return false;
    pos = FTrackMenuPos;
    FTrackMenuPos = UndefinedFlatPoint;
    return true;
}

void TContainerTrackSession::SetAspect(double width, double height)
{
    FTrackAspectWidth = width;
    FTrackAspectHeight = height;
}

// ---- the steps

void TContainerTrackSession::ExecuteCommand(TFlatPoint& p, const void* layer)
{
    const int command = FTrackPointsPopupMenuVariant;
    if (command == 0)
        throw EEscapeAbort();
    if (command == 1) {
        bool continueTracking = true;
        // The answer in continueTracking is not looked at: Finish ends the track either way.
        FView.AcceptTrackedPoint(p, continueTracking);
        Finish();
    } else if (command == 2) {
        // The first point cannot be deleted: with two points one is left, with one point the
        // command does nothing.
        if (FTrackState->Count() >= 2) {
            FTrackState->DeleteLastPoint();
            p = FView.CursorFlatPos();
            FTrackState->SetTrackPrevPos(p);
            FView.Invalidate();
        }
    } else if (command >= 10 && command <= 21) {
        // q is the commanded position after the snaps and goes to the handler. p is what the
        // caller gets back: once the track has a point, it returns to the cursor, so the band does
        // not stay at the place of the command.
        TFlatPoint q = p;
        PointPipeline(FTrackState->TrackPrevPos(), q);
        if (FTrackState->Count() > 0) {
            p = FView.CursorFlatPos();
            PointPipeline(FTrackState->TrackPrevPos(), p);
            FTrackState->SetTrackPrevPos(p);
        }
        FView.Invalidate();
        if (FTrackHandler)
            FTrackHandler->TrackConstruction(FView, q, layer);
    }
}

void TContainerTrackSession::Finish()
{
    // Cleared before the event, so a handler of OnTrackedObject already sees Tracking() false.
    FTracking = false;
    const TFlatPoint p = FView.CursorFlatPos();
    if (FView.InputEvents().OnTrackedObject)
        FView.InputEvents().OnTrackedObject(FView, p);
}

void TContainerTrackSession::KeyDown(int qtKey)
{
    const int key = QtKeyToVirtualKey(qtKey);
    if (key == 0x1B)
        throw EEscapeAbort();
    const TTrackFigure figure = FTrackState->Figure();
    // Command keys only leave a pending command for ExecuteCommand and work for every figure.
    // Enter and Backspace count only for open-ended figures, and Backspace needs at least one
    // point.
    if (const int command = KeyCommand(key); command >= 0)
        FTrackPointsPopupMenuVariant = command;
    else if (key == 0x0D && IsOpenEndedFigure(figure))
        Finish();
    else if (key == 0x08 && FTrackState->Count() > 0 && IsOpenEndedFigure(figure))
        FTrackPointsPopupMenuVariant = 2;
    FView.UpdateCursor();
    FView.Invalidate();
}

void TContainerTrackSession::RightButtonUp(const QMouseEvent& event)
{
    // The keys and buttons held as the release happened.
    if (event.modifiers().testFlag(Qt::ShiftModifier) &&
        !event.buttons().testFlag(Qt::LeftButton)) {
        const QPoint at = event.globalPosition().toPoint();
        const QPoint client = FView.viewport()->mapFromGlobal(at);
        // Stored before the menu shows, because the cursor moves away while an item is chosen.
        // TakeMenuPos hands the position out once.
        FTrackMenuPos =
            FView.CurrentTransformator(nullptr)->PointDeviceToFlat({client.x(), client.y()});
        FView.ShowTrackPointsMenu(at);
        return;
    }
    const TTrackFigure figure = FTrackState->Figure();
    if (figure == tfPoint)
        throw EEscapeAbort();
    // A fixed rectangle just stops, without OnTrackedObject; an open-ended figure ends through
    // Finish, which raises it. The remaining figures ignore the release.
    if (figure == tfFixedRectangle)
        FTracking = false;
    else if (IsOpenEndedFigure(figure))
        Finish();
}

TFlatPoint TContainerTrackSession::MovePos(int x, int y)
{
    TCoordinateTransformator* t = FView.CurrentTransformator(nullptr);
    // Without an aspect the rectangle follows the cursor freely: fitting to
    // none would squash it to a line, and every drag would become a click.
    if (FTrackState->Figure() == tfZoomRectangle && FTrackState->Count() == 1 &&
        FTrackAspectWidth > 0 && FTrackAspectHeight > 0) {
        // The fit is made in client pixels, so the aspect holds on the screen even when the view
        // is stretched vertically. The fitted right and bottom edges become the moving corner.
        const TPoint p0 = FTrackState->DevicePoint(0);
        const TRect fitted =
            FitRectToAspect({p0.X, p0.Y, x, y}, int(FTrackAspectWidth), int(FTrackAspectHeight));
        return t->PointDeviceToFlat({fitted.Right, fitted.Bottom});
    }
    return t->PointDeviceToFlat({x, y});
}

void TContainerTrackSession::Accept(TFlatPoint p)
{
    PointPipeline(FTrackState->TrackPrevPos(), p);
    FTrackState->SetTrackPrevPos(p);
    bool continueTracking = true;
    FView.AcceptTrackedPoint(p, continueTracking);
    // The flag is only ever cleared here, so a track that a handler has ended during the call is
    // not revived.
    if (!continueTracking)
        FTracking = false;
}

void TContainerTrackSession::Feed(const TFlatPoint& pos)
{
    TFlatPoint p = pos;
    PointPipeline(FTrackState->TrackPrevPos(), p);
    FTrackState->SetTrackPrevPos(p);
}

// The order matters, as each stage works on the result of the one before and the last one wins.
// The Ctrl angle step comes at the end, so it can take a point off the grid or off a snapped point
// again.
void TContainerTrackSession::PointPipeline(const TFlatPoint& previousPos, TFlatPoint& currentPos)
{
    const TTrackFigure figure = FTrackState->Figure();
    // A fill figure leaves the position as it came until the view's content is up to date.
    if (IsFillFigure(figure) && !FView.ContentUpdated())
        return;
    TFlatPoint previous = previousPos;
    if (TContainerModeHandler* mode = FView.ActiveMode())
        mode->DoTracking(previous, currentPos);
    if (FSnapTracking) {
        const TFlatPoint given = currentPos;
        SnapToGrid(currentPos);
        const TFlatPoint onGrid = currentPos;
        currentPos = FView.SnapToNearestPoint(currentPos, nullptr);
        MarkSnappedPoint(given, onGrid, currentPos);
    }
    if (FOnTracking)
        FOnTracking(&FView, previous, currentPos);
    if (figure == tfFixedRectangle && FTrackFixedRectShap) {
        // A raster of no size keeps what was snapped so far.
        const TFlatPoint size = FTrackState->TrackFixedRectSize();
        // Y is tried only when X could be snapped, so a size without a usable width leaves both
        // coordinates alone.
        if (SnapToOwnRaster(currentPos.X, size.X))
            SnapToOwnRaster(currentPos.Y, size.Y);
    }
    const int count = FTrackState->Count();
    if (count > 0 && IsKeyDown(VkControl, true) &&
        (IsAngleStepFigure(figure) || figure == tfLine)) {
        // One point gives an angle from that point alone. With more, the angle is relative to the
        // last segment: three points use Point(1) and Point(2) as its ends.
        if (count == 1)
            SnapToAngleStep(FTrackState->Point(0), currentPos, CtrlAngleStep);
        else
            SnapToRelativeAngleStep(FTrackState->Point(count - 2), FTrackState->Point(count - 1),
                                    currentPos, true, CtrlAngleStep);
    }
    // Painted once the caller has taken the position: a paint now would
    // show the band one position behind the cursor.
    FView.Invalidate();
}

void TContainerTrackSession::SnapToGrid(TFlatPoint& point)
{
    // Shift held turns the grid snapping the other way for this point.
    if (!IsShiftDown(true)) {
        FView.PointSnapToGrid(point, false);
        return;
    }
    const bool snap = FView.SnapToGrid();
    // PointSnapToGrid goes by the view's setting, so the setting is turned over for this one call.
    // The scope guard puts it back even when the call raises.
    FView.SetSnapToGrid(!snap);
    const TScopeExit restore([this, snap] { FView.SetSnapToGrid(snap); });
    FView.PointSnapToGrid(point, false);
}

void TContainerTrackSession::MarkSnappedPoint(const TFlatPoint& given, const TFlatPoint& onGrid,
                                              const TFlatPoint& snapped)
{
    // The user sees where a snap took the point: a square for the grid, a
    // circle for a point of a figure. A point that moved off the mark
    // unsnapped loses it; one that stays on it (an accepted point runs
    // through the snaps again) keeps it.
    TDrawSnapFigures figures = 0;
    // The two moves are judged separately. From given (10.2, 5) to grid (10, 5) sets dsCross; a
    // further move to (10.4, 5.1) adds dsCircle.
    if (onGrid.X != given.X || onGrid.Y != given.Y)
        figures |= dsCross;
    if (snapped.X != onGrid.X || snapped.Y != onGrid.Y)
        figures |= dsCircle;
    // The mark is kept and compared in whole pixels, so a flat difference too small to see does
    // not remove it.
    const TPoint device = FView.CurrentTransformator(nullptr)->PointFlatToDevice(snapped);
    if (figures != 0) {
        FLastSnapped = true;
        FLastSnappedTrackedPoint = device;
        FLastSnappedTrackedPointEllipse = figures;
    } else if (device != FLastSnappedTrackedPoint) {
        FLastSnapped = false;
    }
}

void TContainerTrackSession::AcceptPoint(TFlatPoint& point, bool& continueTracking)
{
    continueTracking = true;
    const TFlatPoint given = point;
    if (FSnapTracking)
        SnapToGrid(point);
    const TFlatPoint onGrid = point;
    point = FView.SnapToNearestPoint(point, nullptr);
    if (FSnapTracking)
        MarkSnappedPoint(given, onGrid, point);
    // The mode and then OnTracked can refuse the point: when either clears continueTracking, the
    // method returns before the point is appended.
    if (TContainerModeHandler* mode = FView.ActiveMode()) {
        mode->DoTrackedPos(point, continueTracking);
        if (!continueTracking)
            return;
    }
    if (FView.InputEvents().OnTracked)
        FView.InputEvents().OnTracked(FView, point, continueTracking);
    if (!continueTracking)
        return;
    // The mode or OnTracked may have moved the point, so it runs through the pipeline once more
    // before it is stored.
    PointPipeline(FTrackState->TrackPrevPos(), point);
    FTrackState->SetTrackPrevPos(point);
    FTrackState->AddPoint() = point;
    const int count = FTrackState->Count();
    // The count includes the point just added. A drag figure goes on after its first point (1 < 2)
    // and ends with its second; figures not handled here go on until something else ends them.
    switch (FTrackState->Figure()) {
    case tfPoint:
        continueTracking = count < 1;
        break;
    case tfFixedRectangle:
        continueTracking = false;
        break;
    default:
        if (IsDragFigure(FTrackState->Figure()))
            continueTracking = count < 2;
        break;
    }
}

// ---- drawing

void TContainerTrackSession::Draw(TCanvas& canvas)
{
    DrawSnapMark(canvas);
    DrawStates(canvas);
}

void TContainerTrackSession::DrawSnapMark(TCanvas& canvas)
{
    if (!FSnapTracking || !FLastSnapped)
        return;
    TTrackPainter::DrawSnapMark(canvas, FLastSnappedTrackedPoint, FLastSnappedTrackedPointEllipse);
}

void TContainerTrackSession::DrawStates(TCanvas& canvas)
{
    if (!FTracking && FTrackStack.empty())
        return;
    TTrackPainter painter(canvas, *FView.CurrentTransformator(nullptr), FMultipointTracker);
    for (auto it = FTrackStack.rbegin(); it != FTrackStack.rend(); ++it)
        painter.DrawState(**it);
    // Drawn last, so the running track lies over the suspended ones.
    if (FTracking)
        painter.DrawState(*FTrackState);
}

} // namespace ovl
