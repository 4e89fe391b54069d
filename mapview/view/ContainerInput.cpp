// The map view's input: mouse, wheel and keys reach the active mode first,
// then the view's own behaviour (context menu, panning with the middle or
// right button, navigation with the wheel, points of a running track, the
// cursor and the hint).

#include "base/CodeTiming.h"
#include "base/gui/Cursors.h"
#include "base/gui/KeyState.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/modes/TrackHandler.h"
#include "mapview/view/CustomContainer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/BarItems.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

namespace ovl {

namespace {

/// The arrow cursor.
constexpr int CursorArrow = -2;
/// The format cursors: the plain one becomes the multiple one with Ctrl or Shift.
constexpr int CursorFormat = 119;
constexpr int CursorFormatMulti = 124;
/// A wheel notch in Qt's eighths of a degree.
constexpr int NotchDelta = 120;

/// Adds delta to the part of a notch kept from earlier turns and calls
/// notch(down) for every whole notch it makes, in turn; smooth wheels send
/// parts of a notch, which act once they are whole. Answers the notches.
template <class TNotch> int TakeWholeNotches(int& remainder, int delta, TNotch&& notch)
{
    // Each notch is taken off the remainder before notch runs. Deltas of 50, 50 and 50 give 50,
    // 100 and then 150, which makes one notch up and keeps 30; a delta of -240 makes two notches
    // down.
    remainder += delta;
    int notches = 0;
    while (remainder >= NotchDelta || remainder <= -NotchDelta) {
        const bool down = remainder < 0;
        remainder += down ? NotchDelta : -NotchDelta;
        notch(down);
        ++notches;
    }
    return notches;
}
/// Names of the mouse-move timings in the unit's timing context.
constexpr const char* SMeasureMouseMove = "TCustomContainer.MouseMove";
constexpr const char* SMeasureModeMouseMove = "TCustomContainer.MouseMove:ActiveMode.MouseMove";
constexpr const char* SMeasureUpdateCursor = "TCustomContainer.MouseMove:UpdateCursor";
constexpr const char* SMeasureWindowFromPoint = "TCustomContainer.UpdateCursor:WindowFromPoint";

// A button that is neither right nor middle, such as a side button, is reported as left.
TMouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

// Keeps the handlers' exceptions from passing through Qt's event dispatch. During a track the
// exception, EAbort included, is handed to the track; otherwise EAbort is dropped and a standard
// exception is shown through the unit.
template <class F> void TCustomContainer::GuardInput(F handler)
{
    try {
        handler();
    } catch (...) {
        if (FTrack->Tracking()) {
            FTrack->Fail(std::current_exception());
            return;
        }
        try {
            throw;
        } catch (const EAbort&) {
            // Swallowed: a cancelled track or pan ends quietly.
        } catch (const std::exception& error) {
            FUnit.ShowException(error);
        }
    }
}

// ---- Qt's events -------------------------------------------------------------------------

void TCustomContainer::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FLastMousePos = {at.x(), at.y()};
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton)
        FLeftButtonDown = true;
    // A handler may destroy the view, for example through the menu opened by a right press, so
    // alive is tested before going on.
    QPointer<TCustomContainer> alive(this);
    GuardInput([&] { MouseDown(ButtonOf(event->button()), shift, at.x(), at.y()); });
    if (alive)
        event->accept();
}

// Qt sends this event in place of the second press, so it goes through MouseDown as a press with
// ssDouble added.
void TCustomContainer::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FLastMousePos = {at.x(), at.y()};
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble;
    GuardInput([&] { MouseDown(ButtonOf(event->button()), shift, at.x(), at.y()); });
}

void TCustomContainer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FLastMousePos = {at.x(), at.y()};
    GuardInput(
        [&] { MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y()); });
}

bool TCustomContainer::event(QEvent* event)
{
    // The scroll bars take their own presses; the frame's reach the view
    // only here.
    const bool press = event->type() == QEvent::MouseButtonPress;
    // While tracking, a left press or release on the frame is treated as one on the client area,
    // so a track can be fed from outside it; a press there also beeps. Other buttons and events
    // take the normal way.
    if (FTrack->Tracking() && (press || event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (press)
                QApplication::beep();
            // The position is rebuilt in viewport coordinates, which the handlers expect; it may
            // be negative or beyond the viewport's size.
            QMouseEvent client(event->type(), viewport()->mapFrom(this, mouse->position()),
                               mouse->globalPosition(), mouse->button(), mouse->buttons(),
                               mouse->modifiers(), mouse->pointingDevice());
            if (press)
                mousePressEvent(&client);
            else
                mouseReleaseEvent(&client);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TCustomContainer::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FLastMousePos = {at.x(), at.y()};
    // Cleared before MouseUp, so code run from there already finds the button released.
    if (event->button() == Qt::LeftButton)
        FLeftButtonDown = false;
    GuardInput([&] {
        MouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                at.x(), at.y());
    });
}

void TCustomContainer::wheelEvent(QWheelEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    // Accepted before the handlers run, since an ignored wheel event would go on to the parent
    // widget.
    event->accept();
    bool taken = false;
    QPointer<TCustomContainer> alive(this);
    GuardInput([&] {
        taken = MouseWheelTaken(shift, event->angleDelta().y(), {global.x(), global.y()});
    });
    // OnMouseWheel sees the raw turn first. When it takes the turn, the remainder is left as it
    // was; when it destroyed the view, FWheelRemainder is gone.
    if (taken || !alive)
        return;
    TakeWholeNotches(FWheelRemainder, event->angleDelta().y(), [&](bool down) {
        GuardInput([&] { WheelNotch(down, shift, {global.x(), global.y()}); });
    });
}

void TCustomContainer::keyPressEvent(QKeyEvent* event)
{
    int key = QtKeyToVirtualKey(event->key());
    const TShiftState shift = ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons());
    GuardInput([&] { KeyDown(key, shift); });
    // The text goes out after KeyDown as one KeyPress per code point; a key that yields no text
    // sends none.
    const std::u32string text = event->text().toStdU32String();
    for (char32_t c : text) {
        char32_t k = c;
        GuardInput([&] { KeyPress(k); });
    }
}

void TCustomContainer::keyReleaseEvent(QKeyEvent* event)
{
    int key = QtKeyToVirtualKey(event->key());
    GuardInput(
        [&] { KeyUp(key, ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons())); });
}

void TCustomContainer::enterEvent(QEnterEvent* event)
{
    QAbstractScrollArea::enterEvent(event);
    if (FActiveMode)
        GuardInput([&] { FActiveMode->MouseEnter(); });
}

void TCustomContainer::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (FActiveMode)
        GuardInput([&] { FActiveMode->MouseLeave(); });
}

void TCustomContainer::focusOutEvent(QFocusEvent* event)
{
    HideCrossCursor();
    QAbstractScrollArea::focusOutEvent(event);
}

void TCustomContainer::contextMenuEvent(QContextMenuEvent* event)
{
    // The context menu opens on the right press instead.
    event->accept();
}

// ---- the view's handlers ----------------------------------------------------------------

void TCustomContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A view being designed is a picture on a form: the mouse does nothing
    // to it, not even its events.
    if (FDesigning)
        return;
    FTrack->PressStarted();
    // Remembers which click the coming release will raise. The second press of a double click sets
    // the other flag, so a double click raises OnClick once and then OnDblClick.
    if (button == mbLeft) {
        FDblClickPending = (shift & ssDouble) != 0;
        FClickPending = !FDblClickPending;
    }
    if (FInputEvents.OnMouseDown)
        FInputEvents.OnMouseDown(*this, button, shift, x, y);
    FLastMouseDownPos = {x, y};
    // OnMouseDown has run by now, whatever AllowMouseEvents answers; a refusal stops the focus
    // change, the mode, the menu and the track.
    if (!AllowMouseEvents())
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // Without a track the mode gets the press first and may keep it. During a track the mode is
    // skipped, yet the right and middle buttons still open the menu and pan.
    if (!FTrack->Tracking() || button != mbLeft) {
        if (!FTrack->Tracking() && FActiveMode) {
            bool handled = false;
            FActiveMode->MouseDown(button, shift, x, y, handled);
            if (handled)
                return;
        }
        if (button == mbRight) {
            // ShowPopupMenu places the menu by this point, and a bar menu's mode is given it too.
            FCurrentPopupPoint = {x, y};
            ShowPopupMenu();
        } else if (button == mbMiddle) {
            TrackPan(true, mbMiddle);
        }
        return;
    }
    // A press while tracking feeds the track. A double click only ends it:
    // its first press has already added the point, and the track is not
    // finished at the cursor as Enter or the menu would.
    if ((shift & ssDouble) && !IsDragFigure(TrackFigure())) {
        FTrack->SetTracking(false);
        return;
    }
    FTrack->Accept(CurrentTransformator(nullptr)->PointDeviceToFlat({x, y}));
}

void TCustomContainer::MouseMove(TShiftState shift, int x, int y)
{
    if (FDesigning || !AllowMouseEvents())
        return;
    TTimeMeasureContext* measures = FUnit.Measures();
    StartMeasure(measures, SMeasureMouseMove);
    // A scope exit, so that the timing also stops when the handler throws.
    const TScopeExit stop([measures] { StopMeasure(measures, SMeasureMouseMove); });
    TimedMouseMove(shift, x, y);
}

// Works in a fixed order: snapping first, then the cursor position event, the track, the mode, the
// cross cursor, the cursor shape, OnMouseMove and the hint. Snapping replaces x and y, so the
// later steps see the snapped position.
void TCustomContainer::TimedMouseMove(TShiftState shift, int x, int y)
{
    TTimeMeasureContext* measures = FUnit.Measures();
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    if (FSnapToPoints) {
        TFlatPoint flat = t->PointDeviceToFlat({x, y});
        TFlatPoint previous = TrackPrevPos();
        flat = SnapToNearestPoint(flat, nullptr);
        if (FTrack->Handler())
            FTrack->Handler()->SnapPosition(*this, previous, flat);
        // Going through device pixels rounds the snapped position to a whole pixel, which is what
        // the later steps receive.
        const TPoint snapped = t->PointFlatToDevice(flat);
        x = snapped.X;
        y = snapped.Y;
    }
    if (FInputEvents.OnCursorPosChange)
        FInputEvents.OnCursorPosChange(*this, t->PointDeviceToFlat({x, y}));
    if (FTrack->Tracking())
        FTrack->Feed(FTrack->MovePos(x, y));
    if (FActiveMode) {
        StartMeasure(measures, SMeasureModeMouseMove);
        FActiveMode->MouseMove(shift, x, y);
        StopMeasure(measures, SMeasureModeMouseMove);
    }
    // Redrawn when the pixel changed; the old cross is hidden before FCrossCursorPos takes the new
    // place.
    if (FCrossCursorVisible && (FCrossCursorPos.X != x || FCrossCursorPos.Y != y)) {
        HideCrossCursor();
        FCrossCursorPos = {x, y};
        DrawCrossCursor();
    }
    // Runs after the mode's MouseMove, so the cursor reflects the state the mode has just taken.
    StartMeasure(measures, SMeasureUpdateCursor);
    UpdateCursor();
    StopMeasure(measures, SMeasureUpdateCursor);
    if (FInputEvents.OnMouseMove)
        FInputEvents.OnMouseMove(*this, -1, shift, x, y);
    std::string hint;
    DoGetHint(x, y, hint);
    UpdateHint(hint);
}

void TCustomContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (FDesigning)
        return;
    // A drag figure can take a point at the release. It counts when the figure accepts every
    // release, when more than one point is tracked, or when the pointer is farther than
    // DeltaDevicePixels from the first point: a press at (100, 100) released at (103, 104) moved 5
    // pixels. A release that does not count adds no point and leaves the track as it is.
    if (FTrack->Tracking() && button == mbLeft && IsDragFigure(TrackFigure())) {
        const TPoint p0 = TrackedCount() > 0 ? FTrack->State().DevicePoint(0) : TPoint{x, y};
        const bool counts = IsReleaseAlwaysFigure(TrackFigure()) || TrackedCount() > 1 ||
                            std::hypot(double(x - p0.X), double(y - p0.Y)) >
                                TCoordinateTransformator::DeltaDevicePixels();
        if (counts && TrackedCount() > 0)
            FTrack->Accept(FTrack->MovePos(x, y));
    }
    bool handled = false;
    // The mode hears of releases during a track too, unlike presses.
    if (FActiveMode)
        FActiveMode->MouseUp(button, shift, x, y, handled);
    // A release the mode handled, or one of the right button, raises neither OnMouseUp nor a
    // click.
    if (handled || button == mbRight)
        return;
    // OnMouseUp may close the window that holds the view.
    QPointer<TCustomContainer> alive(this);
    if (FInputEvents.OnMouseUp)
        FInputEvents.OnMouseUp(*this, button, shift, x, y);
    if (alive && button == mbLeft)
        RaiseClicks(x, y);
}

// Both flags are copied and cleared before an event runs, so a handler that opens a nested loop
// cannot raise the same click twice, and one that destroys the view leaves no member to be written
// afterwards.
void TCustomContainer::RaiseClicks(int x, int y)
{
    const bool click = FClickPending;
    const bool dblClick = FDblClickPending;
    FClickPending = false;
    FDblClickPending = false;
    // A press dragged off the view is no click; a double click is one
    // wherever its second release falls.
    if (dblClick) {
        if (FInputEvents.OnDblClick)
            FInputEvents.OnDblClick(*this);
    } else if (click && viewport()->rect().contains(x, y) && FInputEvents.OnClick) {
        FInputEvents.OnClick(*this);
    }
}

// Takes a wheel turn passed on by other code. Mouse events are locked meanwhile and released by
// the scope exit, also on an exception, which here goes to the caller. Answers true when
// OnMouseWheel took the turn or it completed a notch; a part of a notch is kept and answers false.
bool TCustomContainer::ForwardMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos)
{
    DisableMouseEvents();
    const TScopeExit enable([this] { EnableMouseEvents(); });
    if (MouseWheelTaken(shift, wheelDelta, mousePos))
        return true;
    return TakeWholeNotches(FWheelRemainder, wheelDelta,
                            [&](bool down) { WheelNotch(down, shift, mousePos); }) > 0;
}

bool TCustomContainer::MouseWheelTaken(TShiftState shift, int wheelDelta, const TPoint& mousePos)
{
    bool handled = false;
    if (!FDesigning && FInputEvents.OnMouseWheel)
        FInputEvents.OnMouseWheel(*this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TCustomContainer::WheelNotch(bool down, TShiftState shift, const TPoint& mousePos)
{
    // The modes and descendants see the wheel with the modifiers held now.
    const TShiftState now = (IsShiftDown(true) ? TShiftState(ssShift) : 0) |
                            (IsAltDown(true) ? TShiftState(ssAlt) : 0) |
                            (IsCtrlDown(true) ? TShiftState(ssCtrl) : 0) |
                            (shift & (ssLeft | ssRight | ssMiddle));
    if (down)
        DoMouseWheelDown(now, mousePos);
    else
        DoMouseWheelUp(now, mousePos);
}

namespace {

/// The wheel's action for the modifiers held: none, Shift, Shift+Alt, Ctrl,
/// Ctrl+Alt; -1 for other combinations.
int WheelAction(TShiftState shift)
{
    // The mask drops mouse buttons, so a button held during the turn does not change the action.
    switch (shift & (ssShift | ssAlt | ssCtrl)) {
    case 0:
        return 0;
    case ssShift:
        return 1;
    case ssShift | ssAlt:
        return 2;
    case ssCtrl:
        return 3;
    case ssCtrl | ssAlt:
        return 4;
    default:
        return -1;
    }
}

} // namespace

bool TCustomContainer::DoMouseWheelDown(TShiftState shift, const TPoint& mousePos)
{
    if (!FDesigning)
        WheelNavigate(true, shift, mousePos);
    return true;
}

bool TCustomContainer::DoMouseWheelUp(TShiftState shift, const TPoint& mousePos)
{
    if (!FDesigning)
        WheelNavigate(false, shift, mousePos);
    return true;
}

// Offers the notch to the mode, then to the event for its direction, and navigates itself when
// neither handled it.
void TCustomContainer::WheelNavigate(bool down, TShiftState shift, const TPoint& mousePos)
{
    if (FActiveMode) {
        bool handled = false;
        FActiveMode->MouseWheel(shift, mousePos, down, handled);
        if (handled)
            return;
    }
    if (const TContainerMouseWheelUpDownEvent& notch =
            down ? FInputEvents.OnMouseWheelDown : FInputEvents.OnMouseWheelUp) {
        bool handled = false;
        notch(*this, shift, mousePos, handled);
        if (handled)
            return;
    }
    // The wheel position comes in screen coordinates; zooming needs the point in the viewport.
    const QPoint local = viewport()->mapFromGlobal(QPoint(mousePos.X, mousePos.Y));
    const TPoint p{local.x(), local.y()};
    // The pan steps are shares of this extent: with 3 scroll lines step is 120 / 3 / 3000, or
    // 1/75, so a view 1500 units high pans by 20. The maximum with 1 keeps a setting of 0 from
    // dividing by zero.
    const TFlatRect v = VisibleFlatExtent();
    // A notch moves a 3000th of the view per scroll line the system sets.
    const double step = (down ? -NotchDelta : NotchDelta) /
                        double(std::max(1, QApplication::wheelScrollLines())) / 3000;
    switch (WheelAction(shift)) {
    case 0:
        if (down)
            ZoomOutCenter(&p, asQuick, true);
        else
            ZoomInCenter(&p, asQuick, true);
        break;
    case 1:
        PanToDistance(0, step * (v.Ymax - v.Ymin), nullptr, asQuick);
        break;
    case 2:
        PanToDistance(-step * (v.Xmax - v.Xmin), 0, nullptr, asQuick);
        break;
    case 3:
        ZoomXYCenter(down, true, &p, asQuick, true);
        break;
    case 4:
        ZoomXYCenter(down, false, &p, asQuick, true);
        break;
    default:
        break;
    }
}

void TCustomContainer::KeyDown(int& key, TShiftState shift)
{
    if (FActiveMode)
        FActiveMode->KeyDown(key, shift);
    if (FInputEvents.OnKeyDown)
        FInputEvents.OnKeyDown(*this, key, shift);
    // Tested last, on the value key has by then, so the mode and OnKeyDown see Escape before the
    // default mode is selected.
    if (key == TContainerModeHandler::VkEscape)
        SelectDefaultMode(false);
}

void TCustomContainer::KeyUp(int& key, TShiftState shift)
{
    if (FActiveMode)
        FActiveMode->KeyUp(key, shift);
    if (FInputEvents.OnKeyUp)
        FInputEvents.OnKeyUp(*this, key, shift);
}

void TCustomContainer::KeyPress(char32_t& key)
{
    if (FActiveMode)
        FActiveMode->KeyPress(key);
    if (FInputEvents.OnKeyPress)
        FInputEvents.OnKeyPress(*this, key);
}

// ---- context menu -------------------------------------------------------------------------

void TCustomContainer::ShowPopupMenu()
{
    // The flag is the unit's, so one context menu at a time is open across the views that share
    // it.
    if (FUnit.ContextMenuShown())
        return;
    FUnit.SetContextMenuShown(true);
    // The unit outlives the view, which a menu's command may destroy.
    TMapViewUnit& unit = FUnit;
    QPointer<TCustomContainer> alive(this);
    // Captures the unit and alive rather than this, because it runs after the view may have been
    // destroyed.
    const TScopeExit shown([&unit, &alive] {
        unit.SetContextMenuShown(false);
        if (alive)
            alive->FInsidePopupMenu = false;
    });
    {
        // OnPopupMenu or a set FPopupMenu rules out the bar menu, even when no menu then shows.
        // With none of the three set, a right press opens nothing and does not pan.
        if (FInputEvents.OnPopupMenu || FPopupMenu) {
            QMenu* menu = FPopupMenu;
            bool handled = false;
            if (FInputEvents.OnPopupMenu)
                FInputEvents.OnPopupMenu(*this, menu, handled);
            if (!handled && menu) {
                FInsidePopupMenu = true;
                if (FInputEvents.OnBeforePopupMenu)
                    FInputEvents.OnBeforePopupMenu(*this);
                // Below and right of the press, keeping the 30 x 30 square
                // round it free.
                const QPoint at = viewport()->mapToGlobal(
                    QPoint(FCurrentPopupPoint.X + 15, FCurrentPopupPoint.Y + 15));
                // exec returns when the menu has closed; a chosen command may have destroyed the
                // view by then, so alive is tested before the events that follow.
                menu->exec(at);
                if (alive) {
                    QCoreApplication::processEvents();
                    if (FInputEvents.OnAfterPopupMenu)
                        FInputEvents.OnAfterPopupMenu(*this);
                }
            }
        } else if (FInputEvents.OnBarPopupMenu) {
            ShowBarOrPanMenu();
        }
    }
}

// Needs OnBarPopupMenu to be set, which ShowPopupMenu has tested. Without a menu from the event
// the right button pans instead.
void TCustomContainer::ShowBarOrPanMenu()
{
    TBarPopupMenu* menu = nullptr;
    TBarContainerItem* localItems = nullptr;
    FInputEvents.OnBarPopupMenu(*this, menu, localItems);
    if (!menu) {
        // The pan is no menu: another view's menu may open meanwhile.
        FUnit.SetContextMenuShown(false);
        TrackPan(true, mbRight);
        return;
    }
    FInsidePopupMenu = true;
    if (FActiveMode) {
        // The mode can prepare the menu before it opens and cancel it through handled; then
        // neither OnBeforePopupMenu nor AfterMenuPopup runs.
        bool handled = false;
        if (localItems) {
            // The local items are the mode's: what it put there for the
            // last menu goes before it fills them again.
            TBarItemLinks& links = localItems->ItemLinks();
            links.BeginUpdate();
            // Balances BeginUpdate on each way out, including an exception from the mode.
            const TScopeExit endUpdate([&links] { links.EndUpdate(); });
            links.Clear();
            localItems->DestroyComponents();
            FActiveMode->BeforeMenuPopup(FCurrentPopupPoint.X, FCurrentPopupPoint.Y, menu,
                                         localItems, handled);
        } else {
            FActiveMode->BeforeMenuPopup(FCurrentPopupPoint.X, FCurrentPopupPoint.Y, menu, nullptr,
                                         handled);
        }
        if (handled)
            return;
    }
    if (FInputEvents.OnBeforePopupMenu)
        FInputEvents.OnBeforePopupMenu(*this);
    QPointer<TCustomContainer> alive(this);
    const QPoint at =
        viewport()->mapToGlobal(QPoint(FCurrentPopupPoint.X + 15, FCurrentPopupPoint.Y + 15));
    menu->Popup(at.x(), at.y());
    if (!alive)
        return;
    QCoreApplication::processEvents();
    if (FInputEvents.OnAfterPopupMenu)
        FInputEvents.OnAfterPopupMenu(*this);
    if (FActiveMode)
        FActiveMode->AfterMenuPopup();
}

// ---- cursor and hint ------------------------------------------------------------------------

void TCustomContainer::SetForceCursor(int value)
{
    if (value == FForceCursor)
        return;
    FForceCursor = value;
    UpdateCursor();
}

void TCustomContainer::UpdateCursor()
{
    if (!isVisible())
        return;
    StartMeasure(FUnit.Measures(), SMeasureWindowFromPoint);
    const QPoint global = QCursor::pos();
    // Three tests are joined, since a grabbed mouse belongs to the viewport even when the pointer
    // is outside it.
    const bool over = viewport()->rect().contains(viewport()->mapFromGlobal(global)) ||
                      viewport()->underMouse() || QWidget::mouseGrabber() == viewport();
    StopMeasure(FUnit.Measures(), SMeasureWindowFromPoint);
    if (!over && !FTrack->Tracking())
        return;
    // A forced cursor wins over the mode's, and 0 leaves the choice to the mode. A forced 119
    // turns into 124 while Ctrl or Shift is held.
    int id = FForceCursor;
    if (id == CursorFormat && (IsCtrlDown(true) || IsShiftDown(true)))
        id = CursorFormatMulti;
    if (id == 0)
        id = GetModeCursor(GetCurrentShiftState(), FLastMousePos.X, FLastMousePos.Y);
    SetCursor(id);
}

int TCustomContainer::GetModeCursor(TShiftState shift, int x, int y)
{
    return FActiveMode ? FActiveMode->GetCursor(shift, x, y) : CursorArrow;
}

void TCustomContainer::DoGetHint(int x, int y, std::string& hint)
{
    // Without a handler the hint stays empty, which removes the tool tip.
    hint.clear();
    if (FInputEvents.OnGetHint)
        FInputEvents.OnGetHint(*this, x, y, hint);
}

void TCustomContainer::UpdateHint(const std::string& hint)
{
    const TTickCount now = FUnit.Clock().Ticks();
    // The same text is left alone until its time has run out: set at tick 1000 it expires at 1700,
    // and is applied again from 1701 on.
    if (hint == FCurrentHint && now <= FHintExpireTime)
        return;
    FCurrentHint = hint;
    // Qt shows a tool tip after its own wake-up pause; the hint pause is that.
    constexpr TTickCount HintPause = 700;
    FHintExpireTime = now + HintPause;
    QToolTip::hideText();
    viewport()->setToolTip(QString::fromStdString(hint));
}

void TCustomContainer::EnableMouseEvents()
{
    // A count, so nested locks need as many releases; one too many is ignored and cannot drive it
    // below zero.
    if (FMouseEventsLock > 0)
        --FMouseEventsLock;
}

} // namespace ovl
