/*
 * Runs a drag from one control to another as a blocking call. BeginDrag puts a TDragSession on its
 * stack, and the session's tracking loop feeds mouse events to Track, which passes positions to
 * MoveTo. MoveTo finds the control under the mouse, sends it enter, move and leave messages
 * through DragMessage and keeps its answer in FAccepted, which decides both the cursor and whether
 * a release drops. Finish closes the drag with a drop or a cancel and then tells the source. Event
 * handlers may delete controls in the middle of a drag, so widgets are watched through QPointer
 * and checked again after calls.
 */
#include "controls/DragControl.h"

#include "base/gui/Cursors.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/TrackingLoop.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace ovl {

namespace {

TPoint FromQPoint(const QPoint& p)
{
    return {p.x(), p.y()};
}

// A window that lets the mouse through to what lies beneath it (the insert line).
bool PassesMouse(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowTransparentForInput) ||
           window->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// The widget under a screen point, looking through windows that let the mouse pass.
QWidget* WidgetUnder(const QPoint& global)
{
    QWidget* found = QApplication::widgetAt(global);
    // A hit inside a see-through window, such as the insert line, is no use as a target, so the
    // search goes on by hand over the visible top-level windows.
    if (found && !PassesMouse(found->window()))
        return found;
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || PassesMouse(w) || !w->geometry().contains(global))
            continue;
        // The list of windows promises no stacking order, so the active window wins when several
        // contain the point; otherwise the first match stays.
        if (!top || w == QApplication::activeWindow())
            top = w;
    }
    if (!top)
        return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    return child ? child : top;
}

// The enabled drag control that holds the widget under a screen point.
TDragControl* FindDragTarget(const QPoint& global)
{
    for (QWidget* w = WidgetUnder(global); w; w = w->parentWidget()) {
        // The nearest drag control decides alone: if it is disabled there is no target, even when
        // an enabled one encloses it.
        if (auto* control = dynamic_cast<TDragControl*>(w))
            return w->isEnabled() ? control : nullptr;
        // Stops at the window's edge, so a dialog's owner does not receive drags meant for the
        // dialog.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

// ---- drag objects

TDragObject::~TDragObject() = default;

int TDragObject::GetDragCursor(bool accepted, int x, int y)
{
    (void)x;
    (void)y;
    return accepted ? crDrag : crNoDrop;
}

// TDragControl is no QObject and cannot be watched itself, so its widget is watched in its place
// and the raw pointer is used only while that widget lives.
struct TDragControlObject::TImpl {
    TDragControl* Control;
    QPointer<QWidget> Widget;
};

TDragControlObject::TDragControlObject(TDragControl* control)
    : FImpl(std::make_unique<TImpl>(TImpl{control, control ? control->DragWidget() : nullptr}))
{
}

TDragControlObject::~TDragControlObject() = default;

TDragControl* TDragControlObject::Control() const
{
    return FImpl->Widget ? FImpl->Control : nullptr;
}

int TDragControlObject::GetDragCursor(bool accepted, int x, int y)
{
    (void)x;
    (void)y;
    TDragControl* control = Control();
    return accepted && control ? control->DragCursor() : crNoDrop;
}

TDragSource TDragSource::Of(TDragObject& object)
{
    TDragSource source{&object, nullptr};
    // Only the Ex class is unwrapped; for a plain TDragControlObject Control stays nullptr and the
    // target has to look at Object.
    if (auto* ex = dynamic_cast<TDragControlObjectEx*>(&object))
        source.Control = ex->Control();
    return source;
}

// ---- the running drag

/// One drag from its start to its end: the tracking loop, the target under the
/// mouse and the cursor.
class TDragSession {
public:
    TDragSession(TDragControl& source, int threshold, const TPoint& start)
        : FSource(&source), FSourceWidget(source.DragWidget()), FThreshold(threshold),
          FStart(start), FPos(start), FLoop(source.DragWidget())
    {
    }

    ~TDragSession()
    {
        // The session pushes at most one override cursor, so a single restore balances it.
        if (FCursorSet)
            QApplication::restoreOverrideCursor();
    }

    TPoint Start() const { return FStart; }

    void Run(bool immediate)
    {
        // Called before the mouse has travelled the threshold, so a plain click also raises
        // OnStartDrag, and later OnEndDrag. The handler may delete the source, hence the check
        // that follows.
        FSource->DoStartDrag(FObject);
        if (!SourceAlive())
            return;
        if (!FObject)
            FObject = std::make_unique<TDragControlObjectEx>(FSource);
        if (immediate)
            MoveTo(FStart);
        TTrackResult result = TTrackResult::trCancelled;
        try {
            result = FLoop.Run([this](QObject*, QEvent& e) { return Track(e); });
        } catch (...) {
            // A handler failed: the drag still ends, dropping nothing.
            Finish(false);
            throw;
        }
        Finish(result == TTrackResult::trFinished);
    }

    // Only asks the loop to stop; the messages to target and source come from Finish, after the
    // loop has returned.
    void End(bool drop) { FLoop.Finish(drop ? TTrackAction::taFinish : TTrackAction::taCancel); }

private:
    bool SourceAlive() const { return !FSourceWidget.isNull(); }
    TDragControl* Target() const { return FTargetWidget ? FTarget : nullptr; }

    TTrackAction Track(QEvent& e)
    {
        if (e.type() == QEvent::MouseMove) {
            MoveTo(FromQPoint(static_cast<QMouseEvent&>(e).globalPosition().toPoint()));
            return TTrackAction::taContinue;
        }
        if (e.type() == QEvent::MouseButtonRelease) {
            // Moves first, so that the decision rests on the control under the release point and
            // not on the one of the last move event.
            MoveTo(FromQPoint(static_cast<QMouseEvent&>(e).globalPosition().toPoint()));
            return FActive && FAccepted ? TTrackAction::taFinish : TTrackAction::taCancel;
        }
        return TTrackAction::taContinue;
    }

    void MoveTo(const TPoint& pos)
    {
        if (!FActive) {
            const QPoint travel = ToQPoint(pos) - ToQPoint(FStart);
            // With a threshold of 10 and a start at (100, 100), the point (106, 103) has travelled
            // 6 + 3 = 9 and is ignored, while (106, 104) reaches 10 and starts the drag. FActive
            // then stays set, even if the mouse returns to the start.
            if (travel.manhattanLength() < FThreshold)
                return;
            FActive = true;
        }
        FPos = pos;
        FObject->FDragPos = pos;
        TDragControl* target = FindDragTarget(ToQPoint(pos));
        // Compares with Target(), which is nullptr once the old target's widget is gone, so a
        // deleted control gets no leave message.
        if (target != Target()) {
            if (TDragControl* old = Target())
                old->DragMessage(dmDragLeave, *FObject, pos);
            // Set before the enter message, so that the handler already finds the new control in
            // DragTarget.
            SetTarget(target);
            FAccepted = target && target->DragMessage(dmDragEnter, *FObject, pos);
        } else if (target)
            FAccepted = target->DragMessage(dmDragMove, *FObject, pos);
        else
            FAccepted = false;
        UpdateCursor();
    }

    void SetTarget(TDragControl* target)
    {
        FTarget = target;
        FTargetWidget = target ? target->DragWidget() : nullptr;
        FObject->FDragTarget = target;
    }

    QPoint ClientPos(TDragControl* control) const
    {
        return control->DragClient()->mapFromGlobal(ToQPoint(FPos));
    }

    void UpdateCursor()
    {
        TDragControl* target = Target();
        const QPoint p = target ? ClientPos(target) : QPoint();
        const QCursor cursor =
            ScreenCursors().Cursor(FObject->GetDragCursor(FAccepted, p.x(), p.y()));
        // The first call pushes an override cursor and later ones replace it; pushing each time
        // would leave cursors behind after the destructor's one restore.
        if (FCursorSet)
            QApplication::changeOverrideCursor(cursor);
        else
            QApplication::setOverrideCursor(cursor);
        FCursorSet = true;
    }

    // A drop reaches only a target that accepted; anything else is a cancel,
    // which tells the target and drops nothing.
    void Finish(bool drop)
    {
        TDragControl* target = Target();
        // Checked again here because EndDrag(true) finishes the loop without passing through the
        // test in Track.
        drop = drop && FActive && FAccepted && target;
        if (target) {
            if (drop)
                target->DragMessage(dmDragDrop, *FObject, FPos);
            else
                target->DragMessage(dmDragCancel, *FObject, FPos);
        }
        if (!SourceAlive())
            return;
        // The drop handler may have deleted the target, so it is read again; a target that is gone
        // is reported to the source as nullptr.
        target = Target();
        if (drop && target) {
            const QPoint p = ClientPos(target);
            FSource->DoEndDrag(target, p.x(), p.y());
        } else
            FSource->DoEndDrag(nullptr, 0, 0);
    }

    TDragControl* FSource;
    QPointer<QWidget> FSourceWidget;
    int FThreshold;
    TPoint FStart;
    TPoint FPos;
    TTrackingLoop FLoop;
    std::unique_ptr<TDragObject> FObject;
    TDragControl* FTarget = nullptr;
    QPointer<QWidget> FTargetWidget;
    bool FActive = false;
    bool FAccepted = false;
    bool FCursorSet = false;
};

// ---- drag controls

TDragControl::TDragControl(QWidget* widget) : FWidget(widget), FDragCursor(crDrag) {}

TDragControl::~TDragControl() = default;

void TDragControl::BeginDrag(bool immediate, int threshold, std::optional<TPoint> startPos)
{
    if (FSession)
        return;
    if (threshold < 0)
        threshold = QApplication::startDragDistance();
    TDragSession session(*this, threshold, startPos.value_or(FromQPoint(QCursor::pos())));
    // A handler may delete this control while Run is going on. FSession is a member, so after the
    // run it may be written only if the widget still exists.
    QPointer<QWidget> self = FWidget;
    // Points into this stack frame, so it has to be cleared on the normal way out and on an
    // exception alike; until then it also blocks a second BeginDrag.
    FSession = &session;
    try {
        session.Run(immediate);
    } catch (...) {
        if (self)
            FSession = nullptr;
        throw;
    }
    if (self)
        FSession = nullptr;
}

TPoint TDragControl::DragStartPos() const
{
    return FSession ? FSession->Start() : TPoint{};
}

void TDragControl::EndDrag(bool drop)
{
    if (FSession)
        FSession->End(drop);
}

bool TDragControl::DragMessage(TDragMessage message, TDragObject& object, const TPoint& screenPos)
{
    const TDragSource source = TDragSource::Of(object);
    const QPoint p = DragClient()->mapFromGlobal(ToQPoint(screenPos));
    switch (message) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        bool accept = true;
        // The cast relies on the first three messages having the same order as TDragState: enter
        // 0, leave 1, move 2. Accept starts as true, so an override of DragOver that leaves it
        // alone accepts.
        DragOver(source, p.x(), p.y(), TDragState(message), accept);
        return accept;
    }
    case dmDragDrop:
        DragDrop(source, p.x(), p.y());
        return true;
    case dmDragCancel:
        DragCanceled();
        return true;
    }
    return false;
}

void TDragControl::DragOver(const TDragSource& source, int x, int y, TDragState state, bool& accept)
{
    accept = false;
    if (OnDragOver) {
        // The handler starts from true and has to clear accept to refuse; without a handler the
        // answer is false.
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
}

void TDragControl::DragDrop(const TDragSource& source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, x, y);
}

void TDragControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, dragObject);
}

void TDragControl::DoEndDrag(TDragControl* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(this, target, x, y);
}

} // namespace ovl
