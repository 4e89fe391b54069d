// Dragging the edited figures (or the selected adjust points of the single
// edited figure) with the mouse, and the snapping that follows an edit. The
// drag shows the inverted image of what moves, combined by exclusive-or onto
// a copy of the content, so the content itself is never drawn over.

#include "base/gui/KeyState.h"
#include "documents/editing/DragFeedback.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "figures/UndoManager.h"
#include "geometry/AngleSnap.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/TrackingLoop.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace ovl {

namespace {

/// Runs a restoring action when the drag's scope ends, however it ends.
template <class TAction> class DragScopeExit {
public:
    explicit DragScopeExit(TAction action) : FAction(std::move(action)) {}
    // The action runs once, on a return and on a throw alike, since the guard cannot be copied. An
    // action must let no exception out: a destructor is noexcept by default, so a throw from here
    // would end the program.
    ~DragScopeExit() { FAction(); }
    DragScopeExit(const DragScopeExit&) = delete;
    DragScopeExit& operator=(const DragScopeExit&) = delete;

private:
    TAction FAction;
};

/// The screen cursor shown while figures are dragged.
constexpr int DragFiguresCursor = 101;

/// The angle step, degrees, of a point dragged with Ctrl.
constexpr int CtrlAngleStep = 15;

/// A drag of this many pixels (|dx| + |dy|) or less moves nothing.
constexpr int DragThreshold = 2;

/// The image of what a drag moves, inverted on a black ground: combined by
/// exclusive-or it shows the figures (or the selected adjust points) over
/// the content, and a second combination takes them away again.
TBitmap& MakeDragFeedback(TVectorContainer& view, TVectorLayer& layer, bool EditPointsMode)
{
    // In points mode no figure is listed, so the image holds just the selected adjust points.
    // Otherwise it holds the edited figures, with their adjust points drawn by the callback.
    if (EditPointsMode)
        return view.MakeFlashImage({}, [&view](TCoordinateTransformator&, TCanvas& canvas) {
            view.DrawSelectedAdjustPoints(canvas, true, true);
        });
    return view.MakeFlashImage({{&layer, view.EditedFigures()}},
                               [&view](TCoordinateTransformator&, TCanvas& canvas) {
                                   view.DrawAdjustPoints(canvas, true);
                               });
}

/// The feedback of a drag of the block's handles: every paint of the drag
/// shows the content with the feedback image taken, corner by corner,
/// through the drag's transformation so far.
class TBlockFeedback {
public:
    // Both the view and the image are kept by reference, so they must outlive this object. The
    // object must in turn outlive the block drag, which knows it by a bare pointer.
    TBlockFeedback(TVectorContainer& view, TBitmap& image)
        : FView(view), FImage(image), FFeedback(image)
    {
    }

    /// The callback of the view's block drag: draws before the outline.
    static void Draw(void* data, double A, double B, double C, double D, double E, double F,
                     TMoveBlockPointPaintPhase phase, TCanvas*& canvas)
    {
        // The data pointer is the TBlockFeedback that MoveBlockPoint handed over with this
        // callback. Painting in the pre-paint phase alone leaves the outline to be drawn on top of
        // the image.
        if (phase == mbpPrePaint && canvas != nullptr)
            static_cast<TBlockFeedback*>(data)->Show({A, B, C, D, E, F}, *canvas);
    }

private:
    // Maps x to A*x + B*y + C and y to D*x + E*y + F, in flat coordinates. With 1, 0, 10, 0, 1, 0
    // everything moves 10 along X. ApplyBlockTransform reads its six numbers in the same order.
    struct TAffine {
        double A, B, C, D, E, F;
    };

    void Show(const TAffine& m, TCanvas& window)
    {
        TCoordinateTransformator* t = FView.CurrentTransformator(nullptr);
        const int w = FImage.Width();
        const int h = FImage.Height();
        // The drag's matrix holds for flat coordinates while the image is measured in pixels, so
        // each corner goes from device to flat, through the matrix, and back to device.
        auto through = [&](int x, int y) {
            const TFlatPoint p = t->PointDeviceToFlat({x, y});
            return t->PointFlatToDevice({m.A * p.X + m.B * p.Y + m.C, m.D * p.X + m.E * p.Y + m.F});
        };
        // The order is top left, top right, bottom left. Three corners are enough for a
        // parallelogram: if they land on (0,0), (400,0) and (0,100), the fourth can only be
        // (400,100).
        std::array<TPoint, 3> corners;
        try {
            corners = {through(0, 0), through(w, 0), through(0, h)};
        } catch (const Exception&) {
            // A corner that cannot be converted: only the outline is shown.
            return;
        }
        FFeedback.ShowMapped(FView.Content(), window, corners);
    }

    TVectorContainer& FView;
    TBitmap& FImage;
    TDragFeedback FFeedback;
};

} // namespace

// The two snaps are independent options and may both run, the second working on what the first
// left. The layer is marked modified even when neither is set, because the edit itself has changed
// it.
void TVectorContainer::SnapAfterEdit()
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return;
    const TFigureSnapOptions options = layer->FigureSnapOptions();
    if ((options & fsoSnapAfterEdit) != 0)
        layer->SnapFigures(FEditedFigures);
    if ((options & fsoSnapToSelfAfterEdit) != 0)
        layer->SnapToFigures(FEditedFigures);
    layer->SetModified(true);
}

// The counterpart of SnapAfterEdit for one dragged point: the first snap is given the index of
// that point, the second takes the whole figure. Without a figure the layer is still marked
// modified.
void TVectorContainer::AdjustPointMoved(TVectorLayer* Layer, TFigure* Figure, int Index)
{
    if (Layer == nullptr)
        return;
    if (Figure != nullptr) {
        const TFigureSnapOptions options = Layer->FigureSnapOptions();
        if ((options & fsoSnapAfterEdit) != 0)
            Layer->SnapFigureAdjustPoint(Figure, Index);
        if ((options & fsoSnapToSelfAfterEdit) != 0)
            Layer->SnapToFigure(Figure);
    }
    Layer->SetModified(true);
}

// Snaps the grid point next to the press instead of the cursor, so the figures keep their place
// under the mouse and move by whole steps. With a step of 10 and a press at 13, the offset is 3; a
// cursor at 27 gives 24, which snaps to 20 and returns as 23, a move of 10.
TPoint TVectorContainer::SnapDragPoint(const TPoint& Device, const TFlatPoint& GrabOffset,
                                       bool Snap)
{
    if (!Snap)
        return Device;
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    TFlatPoint p = t->PointDeviceToFlat(Device);
    p = {p.X - GrabOffset.X, p.Y - GrabOffset.Y};
    PointSnapToGrid(p, true);
    return t->PointFlatToDevice({p.X + GrabOffset.X, p.Y + GrabOffset.Y});
}

void TVectorContainer::SnapWithShift(TFlatPoint& Point, bool ShiftHeld)
{
    // Shift inverts the view's own setting for this single call. It has to be put back before the
    // next mouse move, or each move with Shift held would flip it again.
    const bool snap = SnapToGrid();
    if (ShiftHeld)
        SetSnapToGrid(!snap);
    DragScopeExit restore([this, snap, ShiftHeld] {
        if (ShiftHeld)
            SetSnapToGrid(snap);
    });
    PointSnapToGrid(Point, false);
}

// Returns true after a drop, and false when there was nothing to drag or the mouse hardly moved. A
// drag that ends in any way other than a release throws EAbort, on which MovePastedFigures relies
// to take the paste back. The left button must already be marked as down, which a paste does
// itself.
bool TVectorContainer::MoveEditedFigures(bool EditPointsMode, bool ImmediatelyStart)
{
    TVectorLayer* layer = EditedLayer();
    if (!LeftButtonDown() || layer == nullptr || FEditedFigures.empty())
        return false;
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    if (t == nullptr)
        return false;

    // Made once for the whole drag. That is enough because the figures themselves stay as they are
    // until DropEditedFigures.
    TBitmap& feedback = MakeDragFeedback(*this, *layer, EditPointsMode);
    TDragFeedback shown(feedback);

    const TPoint start = LastMouseDownPos();
    const bool snapBefore = SnapToGrid();
    // The grid point next to the press. Its distance from the press is the offset that
    // SnapDragPoint takes off before snapping and adds again afterwards.
    TFlatPoint grid = t->PointDeviceToFlat(start);
    const TFlatPoint startFlat = grid;
    PointSnapToGrid(grid, true);
    const TFlatPoint grabOffset{startFlat.X - grid.X, startFlat.Y - grid.Y};

    const int cursorBefore = ForceCursor();
    // The hint depends on the setting at the start: Shift turns snapping off where it is on, and
    // on where it is off.
    StatusMessage(snapBefore ? "Используйте клавишу $i1Shift$iw для отключения привязки к сетке"
                             : "Используйте клавишу $i1Shift$iw для включения привязки к сетке");
    // From here each way out, a drag too short to count and a cancel included, gives back the
    // cursor and the status line. Clearing the left button keeps a second call from starting a
    // drag without a new press.
    DragScopeExit restore([this, cursorBefore] {
        SetForceCursor(cursorBefore);
        StatusMessageClear();
        SetLeftButtonDown(false);
    });

    bool moved = false;
    bool shiftHeld = false;
    TPoint point = start;
    TPoint lastDrawn = ImmediatelyStart ? TPoint{INT_MIN, INT_MIN} : start;
    auto drawFeedback = [&] {
        SetForceCursor(DragFiguresCursor);
        // The shift is counted from the press, not from the last drawing, so errors do not add up
        // over a long drag. A press at (100,80) with the point now at (130,70) shows the image
        // moved by (30,-10).
        shown.ShowShifted(Content(), Canvas(), {point.X - start.X, point.Y - start.Y});
        FlushWindow();
        lastDrawn = point;
    };
    // A drag started by a command shows its figures before the first mouse event. An ordinary one
    // draws nothing until the point leaves the press.
    if (ImmediatelyStart)
        drawFeedback();

    TTrackingLoop loop(viewport());
    auto track = [&](QObject*, QEvent& event) {
        if (event.type() == QEvent::MouseMove) {
            auto& mouse = static_cast<QMouseEvent&>(event);
            // Taken from the global position, so it does not matter which object the event was
            // addressed to.
            const QPoint at = viewport()->mapFromGlobal(mouse.globalPosition().toPoint());
            shiftHeld = (mouse.modifiers() & Qt::ShiftModifier) != 0;
            // The inequality works as an exclusive-or: snapping on with Shift held gives no
            // snapping, snapping off with Shift held gives snapping.
            point = SnapDragPoint({at.x(), at.y()}, grabOffset, snapBefore != shiftHeld);
            // Compares snapped points, so mouse moves that stay within reach of the same grid
            // point cause no redrawing.
            if (point.X != lastDrawn.X || point.Y != lastDrawn.Y) {
                MouseMove(ShiftStateOf(mouse.modifiers(), mouse.buttons()), at.x(), at.y());
                drawFeedback();
            }
            // Once set, this stays set, even if the mouse comes back close to the press. An offset
            // of (1,1) adds up to 2 and does not count; (2,1) adds up to 3 and does.
            if (std::abs(point.X - start.X) + std::abs(point.Y - start.Y) > DragThreshold)
                moved = true;
        } else if (event.type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent&>(event).button() == Qt::LeftButton) {
            // The release position is not read: the drop uses the point and the Shift state of the
            // last mouse move.
            return TTrackAction::taFinish;
        }
        return TTrackAction::taContinue;
    };
    TTrackResult result = TTrackResult::trCancelled;
    try {
        result = loop.Run(track);
    } catch (...) {
        // The screen shows the content again before the failure is told.
        RefreshContent(true, false);
        throw;
    }
    // Nothing was changed in the figures yet, so cancelling needs just a redraw to remove the
    // inverted image.
    if (result != TTrackResult::trFinished) {
        RefreshContent(true, false);
        throw EAbort();
    }
    // The second test catches a drag that went away and came back exactly to the press. The
    // content has not changed, so repainting the window is enough.
    if (!moved || (point.X == start.X && point.Y == start.Y)) {
        Invalidate();
        return false;
    }

    DropEditedFigures(*layer, *t, startFlat, point, snapBefore != shiftHeld, EditPointsMode);
    return true;
}

void TVectorContainer::DropEditedFigures(TVectorLayer& Layer, TCoordinateTransformator& T,
                                         const TFlatPoint& StartFlat, const TPoint& Point,
                                         bool Snap, bool EditPointsMode)
{
    // Checked before RunUndoable opens its step, so a read-only figure stops the drop with no undo
    // step begun.
    CheckFiguresReadOnly(Layer, FEditedFigures);
    TFlatPoint shift = T.PointDeviceToFlat(Point);
    shift = {shift.X - StartFlat.X, shift.Y - StartFlat.Y};
    // Snaps the shift itself as if it were a point. The drop point was rounded to whole pixels, so
    // a shift meant to be 20 may arrive as 19.8; on a grid of step 10 through zero this makes it
    // 20 again.
    if (Snap)
        PointSnapToGrid(shift, true);
    // The shift is converted as the difference of two points, since a conversion may carry an
    // offset. If model were 2 * flat + 100, a start of 10 and a shift of 5 would give 120 and 130,
    // so 10; converting the 5 alone would give 110.
    const TModelPoint m0 = T.PointFlatToModel(StartFlat);
    const TModelPoint m1 = T.PointFlatToModel({StartFlat.X + shift.X, StartFlat.Y + shift.Y});
    const TModelPoint delta{m1.X - m0.X, m1.Y - m0.Y};

    TFigure* single = GetEditedFigure();
    // Points mode needs a single edited figure to own the indexes; without one, the whole figures
    // are moved.
    const bool points = EditPointsMode && single != nullptr;
    RunUndoable(points ? "Перемещение точек фигур" : "Перемещение фигур", [&] {
        if (points) {
            for (int index : FEditedPoints) {
                TModelPoint p = Layer.GetAdjustPoint(single, index, &T).Position;
                p = {p.X + delta.X, p.Y + delta.Y};
                Layer.MoveAdjustPoint(single, index, p, &T);
            }
        } else {
            Layer.TransformFiguresCoordinatesAffine(FEditedFigures, 1, 0, delta.X, 0, 1, delta.Y);
        }
        // Inside the undoable step, so undoing the move takes the snapping back with it.
        SnapAfterEdit();
    });
    RefreshContent(true, true);
    UpdateBlockExtent();
    Layer.RefreshDatasets(false);
}

void TVectorContainer::MoveAdjustPoint(int X, int Y)
{
    TVectorLayer* layer = EditedLayer();
    TFigure* figure = GetEditedFigure();
    if (!LeftButtonDown() || layer == nullptr || figure == nullptr || FEditPhase != epSelect)
        return;
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    if (t == nullptr)
        return;
    TModelPoint at = t->PointDeviceToModel({X, Y});
    const int index = FindHotAdjustPoint(layer, figure, at, false);
    // Until a point is found the layer has been told nothing and no state was changed, so plain
    // returns are enough.
    if (index < 0)
        return;
    // The point's own position, not that of the press. It is where a cancel returns the point and
    // where the Ctrl angle is measured from. The layer now follows the drag by phases: start, any
    // number of moves, then moved or cancel.
    const TModelPoint p0 = layer->GetAdjustPoint(figure, index, t).Position;
    layer->MoveAdjustPoint(figure, index, p0, p0, mppStart, &Canvas(), t);

    const int cursorBefore = ForceCursor();
    SetForceCursor(layer->GetAdjustPointCursor(figure, index, true));
    StatusMessage("Используйте клавиши: $i1Alt$iw - для привязки к узлам, $i1Ctrl$iw - для "
                  "выравнивания углов, $i1Shift$iw - для смены привязки к сетке");
    DragScopeExit restore([this, cursorBefore, layer] {
        SetForceCursor(cursorBefore);
        StatusMessageClear();
        SetLeftButtonDown(false);
        layer->RefreshDatasets(false);
    });

    const TFlatPoint startFlat = t->PointModelToFlat(p0);
    TFlatPoint lastFlat = startFlat;
    TModelPoint last = p0;
    TPoint lastDevice{X, Y};
    bool shiftAtRelease = false;
    // A failure inside the drag (a read-only figure, say) ends it as Escape
    // does, with the layer told, and is then reported.
    auto cancel = [&] {
        layer->MoveAdjustPoint(figure, index, p0, last, mppCancel, &Canvas(), t);
        RefreshContent(true, false);
    };
    TTrackingLoop loop(viewport());
    auto track = [&](QObject*, QEvent& event) {
        if (event.type() == QEvent::MouseMove) {
            auto& mouse = static_cast<QMouseEvent&>(event);
            const QPoint device = viewport()->mapFromGlobal(mouse.globalPosition().toPoint());
            // Events that repeat the same pixel are dropped. As lastDevice begins at the press, a
            // click without movement leaves the point alone instead of pulling it to the cursor.
            if (device.x() == lastDevice.X && device.y() == lastDevice.Y)
                return TTrackAction::taContinue;
            lastDevice = {device.x(), device.y()};
            // Checked at a real move, so a mere click on a point of a read-only figure raises
            // nothing. A failure here leaves the loop and ends in cancel.
            CheckFigureReadOnly(*layer, figure);
            MouseMove(ShiftStateOf(mouse.modifiers(), mouse.buttons()), device.x(), device.y());
            TFlatPoint flat = t->PointDeviceToFlat(lastDevice);
            // Each adjustment works on the result of the one before: grid, nearest point, tracking
            // handler, and last the Ctrl angle, which may therefore take the point off the grid
            // again.
            SnapWithShift(flat, (mouse.modifiers() & Qt::ShiftModifier) != 0);
            flat = SnapToNearestPoint(flat, figure);
            if (const TTrackingPosEvent& hook = OnTracking())
                hook(this, lastFlat, flat);
            // Ctrl keeps the point on a direction from where it started that
            // is a whole number of angle steps.
            if ((mouse.modifiers() & Qt::ControlModifier) != 0)
                SnapToAngleStep(startFlat, flat, CtrlAngleStep);
            lastFlat = flat;
            const TModelPoint model = t->PointFlatToModel(flat);
            if (model.X != last.X || model.Y != last.Y) {
                layer->MoveAdjustPoint(figure, index, last, model, mppMoving, &Canvas(), t);
                // Updated after the layer has accepted the move, so if that call throws, cancel
                // still names the last position the layer took.
                last = model;
            }
        } else if (event.type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent&>(event).button() == Qt::LeftButton) {
            auto& mouse = static_cast<QMouseEvent&>(event);
            const QPoint device = viewport()->mapFromGlobal(mouse.globalPosition().toPoint());
            // Kept to be compared with the press below. The point is not recalculated for it: the
            // drop takes last and lastFlat from the last move, and only Shift is read afresh.
            lastDevice = {device.x(), device.y()};
            shiftAtRelease = (mouse.modifiers() & Qt::ShiftModifier) != 0;
            return TTrackAction::taFinish;
        }
        return TTrackAction::taContinue;
    };
    TTrackResult result = TTrackResult::trCancelled;
    try {
        result = loop.Run(track);
    } catch (...) {
        cancel();
        throw;
    }
    if (result != TTrackResult::trFinished) {
        cancel();
        throw EAbort();
    }
    if (lastDevice.X == X && lastDevice.Y == Y) {
        // A point that followed the mouse away and back without a move at
        // the press point goes back to where it was, told as a cancel.
        if (last.X != p0.X || last.Y != p0.Y)
            layer->MoveAdjustPoint(figure, index, p0, last, mppCancel, &Canvas(), t);
        Invalidate();
        return;
    }
    DropAdjustPoint(*layer, figure, index, p0, last, lastFlat, shiftAtRelease, *t);
}

void TVectorContainer::DropAdjustPoint(TVectorLayer& Layer, TFigure* Figure, int Index,
                                       const TModelPoint& P0, TModelPoint Last, TFlatPoint LastFlat,
                                       bool ShiftAtRelease, TCoordinateTransformator& T)
{
    // Shift at the drop inverts grid snapping for whatever the layer snaps
    // while it takes the point.
    const bool snap = SnapToGrid();
    SetSnapToGrid(snap != ShiftAtRelease);
    DragScopeExit restoreSnap([this, snap] { SetSnapToGrid(snap); });
    RunUndoable("Перемещение точки настройки", [&] {
        // The handler may correct the final position, so it is converted to model coordinates
        // again afterwards. It runs within the undoable step, and a throw from it rolls the figure
        // back.
        if (const TContainerTrackedEvent& tracked = InputEvents().OnTracked) {
            bool continueTracking = true;
            tracked(*this, LastFlat, continueTracking);
            Last = T.PointFlatToModel(LastFlat);
        }
        // Reports the whole drag as one move from where the point began, not from the last interim
        // position.
        Layer.MoveAdjustPoint(Figure, Index, P0, Last, mppMoved, &Canvas(), &T);
        AdjustPointMoved(&Layer, Figure, Index);
    });
    RefreshContent(true, true);
}

void TVectorContainer::MoveBlockPoint(int X, int Y, bool EditPointsMode)
{
    TVectorLayer* layer = EditedLayer();
    // Whole figures need the group phase, while points mode does without it. An empty block extent
    // leaves nothing to stretch or turn.
    if (!LeftButtonDown() || layer == nullptr || FEditedFigures.empty() ||
        (!EditPointsMode && FEditPhase != epGroup) || IsEmptyModelRect(FLastBlockExtent))
        return;
    CheckFiguresReadOnly(*layer, FEditedFigures);
    TBlockFeedback feedback(*this, MakeDragFeedback(*this, *layer, EditPointsMode));
    // Starts as the identity, with a and e equal to 1, and receives the drag's result.
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    TBlockPointType kind = bptNone;
    TFlatRect extent = FLastBlockExtent;
    DragScopeExit release([this] { SetLeftButtonDown(false); });
    const bool accepted = CustomMoveBlockPoint(X, Y, extent, false, a, b, c, d, e, f,
                                               &TBlockFeedback::Draw, &feedback, &kind);
    // During the drag only the image was transformed, so a drag that is not accepted has nothing
    // to undo.
    if (accepted)
        ApplyBlockTransform(kind, a, b, c, d, e, f, EditPointsMode);
    layer->RefreshDatasets(false);
}

std::string TVectorContainer::BlockTransformCaption(TBlockPointType Kind, bool EditPointsMode) const
{
    // Any kind other than scaling and rotation takes the third column. Rotating three whole
    // figures gives row 2, column 1: "Вращение фигур".
    const int column = Kind == bptScale ? 0 : Kind == bptRotation ? 1 : 2;
    static constexpr const char* captions[3][3] = {
        {"Растяжение точек фигуры", "Вращение точек фигуры", "Наклон блока точек фигуры"},
        {"Растяжение фигуры", "Вращение фигуры", "Наклон фигуры"},
        {"Растяжение фигур", "Вращение фигур", "Наклон фигур"},
    };
    const int row = EditPointsMode ? 0 : FEditedFigures.size() == 1 ? 1 : 2;
    return captions[row][column];
}

void TVectorContainer::ApplyBlockTransform(TBlockPointType Kind, double A, double B, double C,
                                           double D, double E, double F, bool EditPointsMode)
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr || FEditedFigures.empty())
        return;
    CheckFiguresReadOnly(*layer, FEditedFigures);
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    TFigure* single = GetEditedFigure();
    const bool points = EditPointsMode && single != nullptr;
    RunUndoable(BlockTransformCaption(Kind, points), [&] {
        if (points) {
            // From the last index, as a layer may renumber the points after
            // the one moved.
            for (auto it = FEditedPoints.rbegin(); it != FEditedPoints.rend(); ++it) {
                // The matrix applies to flat coordinates, so the model position is converted there
                // and back. With A = 2, B = 0 and C = -10, an X of 15 becomes 20, while an X of 10
                // stays where it is.
                const TFlatPoint p =
                    t->PointModelToFlat(layer->GetAdjustPoint(single, *it, t).Position);
                TModelPoint moved =
                    t->PointFlatToModel({A * p.X + B * p.Y + C, D * p.X + E * p.Y + F});
                layer->MoveAdjustPoint(single, *it, moved, t);
            }
        } else {
            layer->TransformFiguresCoordinatesAffineFlat(FEditedFigures, A, B, C, D, E, F, *this);
        }
    });
    SnapAfterEdit();
    RefreshContent(true, true);
    UpdateBlockExtent();
}

void TVectorContainer::RunUndoable(const std::string& Caption, const std::function<void()>& Edit)
{
    // Opened before the guard is set up, so if opening fails there is no rollback of a step that
    // never began.
    UndoManagerStart(Caption);
    // The figures go back as they were, and the screen shows them so,
    // before the failure is told.
    TScopeExit rollback([this] {
        // Without a current undo manager there is nothing to roll back, and only the screen is
        // redrawn. The exception itself is not caught here and goes on to the caller.
        if (TUndoManager* undo = GetCurrentUndoManager())
            undo->Finish(ufmRollback);
        RefreshContent(true, false);
    });
    Edit();
    // Released before the step is finished, so a step that was handed over for finishing is not
    // rolled back as well.
    rollback.Release();
    UndoManagerFinish();
}

} // namespace ovl
