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

TTrackingLoop::TTrackingLoop(QWidget* target) : F(std::make_unique<TImpl>())
{
    F->Target = target;
}

TTrackingLoop::~TTrackingLoop() = default;

TTrackResult TTrackingLoop::Run(THandler handler)
{
    F->Handler = std::move(handler);
    F->Outcome = TTrackAction::taContinue;
    F->Error = nullptr;
    if (!F->Target)
        return TTrackResult::trTargetDestroyed;
    QObject::connect(F->Target, &QObject::destroyed, &F->Loop, &QEventLoop::quit);
    QCoreApplication::instance()->installEventFilter(F.get());
    F->Running = true;
    if (F->Outcome == TTrackAction::taContinue)
        F->Loop.exec();
    F->Running = false;
    QCoreApplication::instance()->removeEventFilter(F.get());
    if (F->Error)
        std::rethrow_exception(F->Error);
    if (!F->Target)
        return TTrackResult::trTargetDestroyed;
    return F->Outcome == TTrackAction::taFinish ? TTrackResult::trFinished
                                                : TTrackResult::trCancelled;
}

void TTrackingLoop::Finish(TTrackAction how)
{
    if (how != TTrackAction::taContinue)
        F->End(how);
}

} // namespace ovl
