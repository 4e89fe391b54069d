/*
 * Runs a nested event loop while an application-wide event filter hands input to a tracking
 * handler. The filter and Finish record an outcome through End, which also asks the loop to quit;
 * Run then removes the filter and turns the stored state into a result or an exception.
 */
#include "platform/ui/TrackingLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace ovl {

namespace {

// Both shortcut event types count as input, so a key pressed while tracking does not set off a
// shortcut elsewhere.
bool IsInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

struct TTrackingLoop::TImpl : QObject {
    QPointer<QWidget> Target;
    QEventLoop Loop;
    THandler Handler;
    // taContinue doubles as "not decided yet"; the first other value stays for the rest of the
    // run.
    TTrackAction Outcome = TTrackAction::taContinue;
    std::exception_ptr Error;
    bool Running = false;

    void End(TTrackAction how)
    {
        if (Outcome == TTrackAction::taContinue)
            Outcome = how;
        Loop.quit();
    }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (!Running || !IsInput(e->type()))
            return false;
        if (Outcome != TTrackAction::taContinue)
            return true; // swallow what comes after the end, until the loop returns
        try {
            // The handler sees Escape first; only when it answers taContinue does the key press
            // turn into a cancel.
            TTrackAction action = Handler(receiver, *e);
            if (action == TTrackAction::taContinue && e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                action = TTrackAction::taCancel;
            if (action != TTrackAction::taContinue)
                End(action);
        } catch (...) {
            Error = std::current_exception();
            End(TTrackAction::taCancel);
        }
        return true;
    }
};

TTrackingLoop::TTrackingLoop(QWidget* target) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Target = target;
}

TTrackingLoop::~TTrackingLoop() = default;

TTrackResult TTrackingLoop::Run(THandler handler)
{
    FImpl->Handler = std::move(handler);
    FImpl->Outcome = TTrackAction::taContinue;
    FImpl->Error = nullptr;
    if (!FImpl->Target)
        return TTrackResult::trTargetDestroyed;
    // Destruction of the target records no outcome, so this connection is what wakes the loop; the
    // QPointer, null by then, tells Run the reason.
    QObject::connect(FImpl->Target, &QObject::destroyed, &FImpl->Loop, &QEventLoop::quit);
    QCoreApplication::instance()->installEventFilter(FImpl.get());
    FImpl->Running = true;
    if (FImpl->Outcome == TTrackAction::taContinue)
        FImpl->Loop.exec();
    // The filter is taken off before the rethrow below, so it does not stay installed when the
    // handler has failed.
    FImpl->Running = false;
    QCoreApplication::instance()->removeEventFilter(FImpl.get());
    if (FImpl->Error)
        std::rethrow_exception(FImpl->Error);
    if (!FImpl->Target)
        return TTrackResult::trTargetDestroyed;
    // An outcome still at taContinue, as when the application quits, is reported as cancelled.
    return FImpl->Outcome == TTrackAction::taFinish ? TTrackResult::trFinished
                                                    : TTrackResult::trCancelled;
}

void TTrackingLoop::Finish(TTrackAction how)
{
    // taContinue is ignored: End would quit the loop without a decision.
    if (how != TTrackAction::taContinue)
        FImpl->End(how);
}

} // namespace ovl
