/*
 * Centres windows on an owner, keeps them on the screen, and carries the application-wide hooks
 * for quiet timers and event waits. Placement goes through CenteredPosition, which is plain
 * arithmetic on the frame and usable screen area its callers supply. The hooks object filters the
 * application's events: when a modal dialog is shown, the window active at that moment is recorded
 * as its owner and the dialog is moved over it; hiding a modal dialog clears the record. Timer
 * calls are passed to the idle service once null is ruled out.
 */
#include "base/gui/FormHooks.h"

#include "platform/gdi/QtBridge.h"
#include "platform/ui/IdleService.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace ovl {

namespace {

QScreen* ScreenOf(const QWidget* w)
{
    QScreen* screen = w ? w->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

TRect UsableArea(const QWidget* w)
{
    QScreen* screen = ScreenOf(w);
    return screen ? FromQRect(screen->availableGeometry()) : TRect{};
}

} // namespace

TPoint CenteredPosition(const TRect& reference, TSize size, const TRect& screen)
{
    TPoint p{reference.Left + (reference.Width() - size.cx) / 2,
             reference.Top + (reference.Height() - size.cy) / 2};
    if (p.X + size.cx > screen.Right)
        p.X = screen.Right - size.cx;
    // The left edge is tested last so that it wins when the window is wider than the screen: 1200
    // on a screen from 0 to 1000 is first pushed to -200, then back to 0.
    if (p.X < screen.Left)
        p.X = screen.Left;
    if (p.Y + size.cy > screen.Bottom)
        p.Y = screen.Bottom - size.cy;
    if (p.Y < screen.Top)
        p.Y = screen.Top;
    return p;
}

void CenterOnWindow(QWidget& form, const QWidget* owner)
{
    const TRect screen = UsableArea(owner ? owner : &form);
    const TRect reference = owner ? FromQRect(owner->frameGeometry()) : screen;
    const QRect frame = form.frameGeometry();
    const TPoint p = CenteredPosition(reference, {frame.width(), frame.height()}, screen);
    form.move(p.X, p.Y);
}

// ---------------------------------------------------------------------------

TFormHooks::TFormHooks(TIdleService& idle) : FIdle(idle)
{
    // The application object must exist before the hooks are built, because without an instance no
    // filter is installed and no dialog gets centred.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TFormHooks::~TFormHooks() = default;

void TFormHooks::RegisterQuietTimer(QTimer* timer)
{
    if (timer)
        FIdle.RegisterQuietTimer(timer);
}

void TFormHooks::UnregisterQuietTimer(QTimer* timer)
{
    if (timer)
        FIdle.UnregisterQuietTimer(timer);
}

bool TFormHooks::IsQuietTimer(const QTimer* timer) const
{
    return timer && FIdle.IsQuietTimer(timer);
}

int TFormHooks::DoWaitMessage()
{
    if (FWaitHook)
        return FWaitHook();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

void TFormHooks::CenterOnModalOwner(int width, int height, int& left, int& top) const
{
    const QWidget* reference = FModalOwner ? FModalOwner.data() : QApplication::activeWindow();
    const TRect screen = UsableArea(reference);
    const TRect area = reference ? FromQRect(reference->frameGeometry()) : screen;
    const TPoint p = CenteredPosition(area, {width, height}, screen);
    left = p.X;
    top = p.Y;
}

bool TFormHooks::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not move an open dialog. Every branch returns false so that the dialog still receives the
    // event.
    if (event->spontaneous() || (event->type() != QEvent::Show && event->type() != QEvent::Hide))
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->isModal())
        return false;
    if (event->type() == QEvent::Hide) {
        FModalOwner = nullptr;
        return false;
    }
    // The window active now is the one the dialog was opened from.
    QWidget* active = QApplication::activeWindow();
    FModalOwner = active != dialog ? active : nullptr;
    // QWidget::move sets WA_Moved, so a dialog placed by its own code before showing keeps that
    // position.
    if (!dialog->testAttribute(Qt::WA_Moved)) {
        const QRect frame = dialog->frameGeometry();
        int left = 0, top = 0;
        CenterOnModalOwner(frame.width(), frame.height(), left, top);
        dialog->move(left, top);
        dialog->setAttribute(Qt::WA_Moved, false); // placed again at the next showing
    }
    return false;
}

} // namespace ovl
