/*
 * Passes clicks, painting and delayed commits of a complex edit back to that edit. The child
 * widgets hold no value of their own and reach the edit through FEdit, which is also their parent.
 * The timer functions share one thread-local pointer, which Arm sets and which Modify, Flush and
 * Drop clear. A pending change is thus committed on expiry or by Flush, or loses its deadline
 * through Drop.
 */
#include "controls/edits/ComplexEditParts.h"

#include "controls/edits/ComplexEdit.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"

#include <QMouseEvent>

namespace ovl {

TComboSpeedButton::TComboSpeedButton(TCustomComplexEdit* edit) : QToolButton(edit), FEdit(edit)
{
    setFocusPolicy(Qt::NoFocus);
    setArrowType(Qt::DownArrow);
    setCursor(Qt::ArrowCursor);
    connect(this, &QToolButton::clicked, this, [this] { FEdit->ButtonClickWrapper(); });
}

TEditArrows::TEditArrows(TCustomComplexEdit* edit)
    : QWidget(edit), FEdit(edit), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    for (QToolButton* b : {FUp, FDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setArrowType(b == FUp ? Qt::UpArrow : Qt::DownArrow);
        // The filter sees a press before the button does, so FClickModifiers is set by the time
        // clicked fires. Auto-repeated clicks reuse the modifiers of the press that began them.
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, b] {
            FEdit->ArrowClick(b == FUp, FClickModifiers & Qt::ControlModifier,
                              FClickModifiers & Qt::ShiftModifier);
        });
    }
}

// The modifiers of the click being handled, not the keyboard's state when the
// click signal runs.
bool TEditArrows::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        FClickModifiers = static_cast<QMouseEvent*>(e)->modifiers();
    return QWidget::eventFilter(watched, e);
}

void TEditArrows::resizeEvent(QResizeEvent*)
{
    // The lower button takes the odd pixel: a height of 15 splits into 7 and 8.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}

TPostfixControl::TPostfixControl(TCustomComplexEdit* edit) : QWidget(edit), FEdit(edit)
{
    // Qt no longer clears the background first, so PaintPostfix has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void TPostfixControl::paintEvent(QPaintEvent*)
{
    TPainterDC dc(*this, TDeviceKind::dkDisplay);
    TCanvas canvas(&dc);
    FEdit->PaintPostfix(canvas, Rect(0, 0, width(), height()));
}

namespace {
// The one modify timer of the GUI thread.
thread_local QPointer<TModifyTimer> CurrentModifyTimer;
} // namespace

TModifyTimer::TModifyTimer(TCustomComplexEdit* edit) : QTimer(edit), FEdit(edit)
{
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &TModifyTimer::Modify);
}

void TModifyTimer::Modify()
{
    stop();
    // Cleared before the commit, so that an Arm called from CommitModify starts a new timer and
    // does not restart one already due for deletion.
    if (CurrentModifyTimer == this)
        CurrentModifyTimer = nullptr;
    // Deletion is deferred because this runs inside the timer's own timeout signal.
    deleteLater();
    if (FEdit->CanEdit())
        FEdit->CommitModify(mrTimeout);
}

TModifyTimer* TModifyTimer::Current()
{
    // The timer is a child of its edit, so destroying the edit destroys it too and the QPointer
    // reads null.
    return CurrentModifyTimer;
}

void TModifyTimer::Flush()
{
    TModifyTimer* timer = CurrentModifyTimer;
    if (!timer)
        return;
    CurrentModifyTimer = nullptr;
    // Must be read before stop(), after which isActive() is false and the change would go
    // uncommitted.
    const bool pending = timer->isActive();
    timer->stop();
    timer->deleteLater();
    if (pending && timer->FEdit->CanEdit())
        timer->FEdit->CommitModify(mrTimeout);
}

void TModifyTimer::Arm(TCustomComplexEdit* edit, int milliseconds)
{
    TModifyTimer* timer = CurrentModifyTimer;
    if (timer && timer->FEdit == edit && milliseconds > 0) {
        // A new change of the same edit only moves its deadline.
        timer->start(milliseconds);
        return;
    }
    // Reached with zero or fewer milliseconds for the same edit: its deadline is dropped without a
    // commit and no new timer starts.
    if (timer && timer->FEdit == edit)
        Drop(edit);
    else
        Flush();
    if (milliseconds > 0) {
        timer = new TModifyTimer(edit);
        CurrentModifyTimer = timer;
        timer->start(milliseconds);
    }
}

void TModifyTimer::Drop(TCustomComplexEdit* edit)
{
    TModifyTimer* timer = CurrentModifyTimer;
    // Another edit's timer keeps running.
    if (!timer || timer->FEdit != edit)
        return;
    CurrentModifyTimer = nullptr;
    timer->stop();
    timer->deleteLater();
}

} // namespace ovl
