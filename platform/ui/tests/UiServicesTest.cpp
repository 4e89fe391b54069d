/*
 * Exercises the services that sit between the event loop and the windows: posted calls, idle
 * updates, mouse tracking, popups and message boxes. Work is queued first, then the event loop is
 * turned by ProcessUntil, by Drain or by the tracked loop itself, and the effects are read from
 * local counters and lists. Where a user's reply is needed, a TAnsweringDialogService is installed
 * for the length of a scope. The last test uses real message boxes and closes them from a timer.
 */
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/IdleService.h"
#include "platform/ui/PopupWindow.h"
#include "platform/ui/PostedCall.h"
#include "platform/ui/TrackingLoop.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Lets queued work run; bounded so that a fault cannot hang the run.
template <typename Pred> bool ProcessUntil(Pred done, int rounds = 2000)
{
    // With the default 2000 rounds and a sleep of 1 ms after each unsuccessful one, it gives up
    // after roughly two seconds plus the time the events take. The condition is evaluated several
    // times, so it must have no side effects.
    for (int i = 0; i < rounds && !done(); ++i) {
        QCoreApplication::processEvents();
        if (!done())
            QThread::msleep(1);
    }
    return done();
}

void Drain()
{
    // Several passes are made because handling one event can post another. There is no waiting
    // here, so a timer that is not yet due may stay pending.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(PostedCall, RunsAfterTheHandlerHasReturnedInPostingOrder)
{
    QObject target;
    std::vector<std::string> order;
    auto handler = [&] {
        PostCall(&target, [&] { order.push_back("first posted"); });
        PostCall(&target, [&] { order.push_back("second posted"); });
        order.push_back("handler done");
    };
    // Called directly, not through the event loop, so nothing posted can run until Drain.
    handler();
    order.push_back("caller goes on");
    Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"handler done", "caller goes on", "first posted",
                                               "second posted"}));
}

TEST(PostedCall, IsDroppedWhenItsTargetOrGuardDiedMeanwhile)
{
    bool ran = false;
    auto* target = new QObject;
    PostCall(target, [&] { ran = true; });
    // The target dies while its call is still queued.
    delete target;

    QObject alive;
    auto row = std::make_unique<TLifeGuard>();
    // Here the target lives on and the guard alone dies, as when a row goes away while its window
    // stays. Destroying either one is enough to drop the call.
    PostCall(&alive, row->Token(), [&] { ran = true; });
    row.reset();

    Drain();
    EXPECT_FALSE(ran);

    // With both alive the call does run, which shows that the false above came from the deaths and
    // not from calls never being delivered.
    TLifeGuard kept;
    PostCall(&alive, kept.Token(), [&] { ran = true; });
    Drain();
    EXPECT_TRUE(ran);
}

TEST(IdleService, QuietTimerTicksDoNotRunTheUpdatePassButAKeyPressDoes)
{
    // Clears events left by earlier tests before the service exists, so they cannot count as
    // activity and raise the number of updates.
    Drain();
    TIdleService idle;
    int updates = 0;
    idle.AddUpdateHandler([&] { ++updates; });

    QTimer quiet;
    quiet.setInterval(1);
    int ticks = 0;
    QObject::connect(&quiet, &QTimer::timeout, [&] { ++ticks; });
    idle.RegisterQuietTimer(&quiet);
    quiet.start();
    // Waiting for five real ticks makes the zero below meaningful: the timer did fire, and no
    // update pass followed.
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 5; }));
    quiet.stop();
    Drain();
    EXPECT_EQ(updates, 0);

    QWidget w;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // sendEvent delivers at once and returns after handling, so the first check sees the state
    // before the event loop has gone idle. The pass comes later, inside ProcessUntil.
    QCoreApplication::sendEvent(&w, &press);
    EXPECT_EQ(updates, 0); // not while the key is being handled
    ASSERT_TRUE(ProcessUntil([&] { return updates > 0; }));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(idle.UpdatePassCount(), 1);
}

TEST(DialogService, GuardedHandlersShowFailuresButNotAborts)
{
    auto answering = std::make_unique<TAnsweringDialogService>();
    TAnsweringDialogService* service = answering.get();
    TScopedDialogService scoped(std::move(answering));
    // Abort leaves the handler by an exception that RunGuarded swallows without a message; the
    // converter's exception below turns into an error box carrying its text.
    RunGuarded([] { Abort(); });
    EXPECT_TRUE(service->Asked().empty());
    RunGuarded([] { throw EConvertError("Неверное значение"); });
    ASSERT_EQ(service->Asked().size(), 1u);
    EXPECT_EQ(service->Asked()[0].Text, "Неверное значение");
    EXPECT_EQ(service->Asked()[0].Type, mtError);
}

TEST(IdleService, QuietPairsAndQuietTypesKeepEventsFromEndingIdleness)
{
    Drain();
    TIdleService idle;
    int updates = 0;
    idle.AddUpdateHandler([&] { ++updates; });
    QWidget quiet, loud;
    // A quiet message is a pair of receiver and event type, so neither the same key press on
    // another widget nor another event on this widget is covered.
    idle.AddQuietMessage(&quiet, QEvent::KeyPress);
    idle.AddQuietMessage(&quiet, QEvent::KeyPress); // twice: once
    EXPECT_TRUE(idle.IsQuietMessage(&quiet, QEvent::KeyPress));
    EXPECT_FALSE(idle.IsQuietMessage(&loud, QEvent::KeyPress));
    EXPECT_FALSE(idle.IsQuietMessage(&quiet, QEvent::MouseButtonPress));

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&quiet, &press);
    Drain();
    EXPECT_EQ(updates, 0);
    QCoreApplication::sendEvent(&loud, &press);
    // The same event sent to the other widget does lead to an update, so the zero above is due to
    // the pair.
    ASSERT_TRUE(ProcessUntil([&] { return updates > 0; }));

    // Registering a type alone makes it quiet for every receiver: the key press on loud, which
    // caused an update a moment ago, now leaves the count at 1.
    idle.AddQuietMessageId(QEvent::KeyPress);
    QCoreApplication::sendEvent(&loud, &press);
    Drain();
    EXPECT_EQ(updates, 1);

    idle.RemoveQuietMessage(&quiet, QEvent::KeyPress);
    EXPECT_TRUE(idle.IsQuietMessage(&quiet, QEvent::KeyPress)); // the type stays quiet
    auto* gone = new QWidget;
    idle.AddQuietMessage(gone, QEvent::MouseButtonPress);
    delete gone;
    // MouseButtonPress is not quiet as a type, so only an entry left behind by the deleted widget
    // could make this true.
    EXPECT_FALSE(idle.IsQuietMessage(nullptr, QEvent::MouseButtonPress));
}

TEST(IdleService, TicksOfOrdinaryTimersEndIdleness)
{
    Drain();
    TIdleService idle;
    int updates = 0;
    idle.AddUpdateHandler([&] { ++updates; });
    QTimer loud;
    loud.setSingleShot(true);
    loud.start(0);
    ASSERT_TRUE(ProcessUntil([&] { return updates > 0; }));

    // A destroyed quiet timer is forgotten.
    auto* gone = new QTimer;
    idle.RegisterQuietTimer(gone);
    EXPECT_TRUE(idle.IsQuietTimer(gone));
    delete gone;
    EXPECT_FALSE(idle.IsQuietTimer(nullptr));
}

TEST(IdleService, HandlersCanBeRemovedDuringThePass)
{
    TIdleService idle;
    int a = 0, b = 0;
    // The first handler needs the number of the second, which is registered after it, so idB is
    // captured by reference and filled in later.
    int idB = 0;
    idle.AddUpdateHandler([&] {
        ++a;
        idle.RemoveUpdateHandler(idB);
    });
    idB = idle.AddUpdateHandler([&] { ++b; });
    // The first handler removes the second before its turn comes, so b stays 0 even in the first
    // pass. In the second pass it removes a number that is already gone, which must do no harm.
    idle.RunUpdatePass();
    idle.RunUpdatePass();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

// The event is allocated on the heap because postEvent takes ownership of it; do not use this with
// sendEvent, which does not. A release reports no buttons as held, since the button is already up
// by then, while a press reports its own.
QMouseEvent* Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::NoButton)
{
    return new QMouseEvent(type, QPointF(x, y), QPointF(x, y), button,
                           type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                              : Qt::MouseButtons(button),
                           Qt::NoModifier);
}

TEST(TrackingLoop, TakesInputUntilReleaseWhileTimersKeepRunning)
{
    QWidget view, other;
    bool otherGotInput = false;
    // Watches for presses reaching the other widget and returns false, so it does not hold any
    // event back.
    struct TSpy : QObject {
        bool* Flag;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                *Flag = true;
            return false;
        }
    } spy;
    spy.Flag = &otherGotInput;
    other.installEventFilter(&spy);

    QCoreApplication::postEvent(&view, Mouse(QEvent::MouseMove, 1, 1));
    QCoreApplication::postEvent(&other, Mouse(QEvent::MouseButtonPress, 5, 5, Qt::LeftButton));
    QCoreApplication::postEvent(&view, Mouse(QEvent::MouseMove, 2, 3));
    bool timerRan = false;
    // The release is posted by a timer that fires inside Run. If timers stood still during
    // tracking, the release would never come and the loop would not end.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        QCoreApplication::postEvent(&view, Mouse(QEvent::MouseButtonRelease, 4, 4, Qt::LeftButton));
    });

    std::vector<QPoint> moves;
    TTrackingLoop loop(&view);
    TTrackResult result = loop.Run([&](QObject*, QEvent& e) {
        if (e.type() == QEvent::MouseMove)
            moves.push_back(static_cast<QMouseEvent&>(e).position().toPoint());
        return e.type() == QEvent::MouseButtonRelease ? TTrackAction::taFinish
                                                      : TTrackAction::taContinue;
    });
    EXPECT_EQ(result, TTrackResult::trFinished);
    EXPECT_EQ(moves, (std::vector<QPoint>{{1, 1}, {2, 3}}));
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(otherGotInput); // input during tracking is the loop's only
}

TEST(TrackingLoop, EndsWhenTheViewIsDestroyedOrEscapeIsPressed)
{
    auto* view = new QWidget;
    // The handler in both halves answers taContinue throughout, so the end must come from the loop
    // itself noticing the deleted view or the Escape key.
    QTimer::singleShot(0, [&] { delete view; });
    TTrackingLoop loop(view);
    EXPECT_EQ(loop.Run([](QObject*, QEvent&) { return TTrackAction::taContinue; }),
              TTrackResult::trTargetDestroyed);

    QWidget kept;
    QCoreApplication::postEvent(&kept,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    TTrackingLoop escape(&kept);
    EXPECT_EQ(escape.Run([](QObject*, QEvent&) { return TTrackAction::taContinue; }),
              TTrackResult::trCancelled);
}

TEST(TrackingLoop, HandlerExceptionsArriveAfterTheLoop)
{
    QWidget view;
    // Gives the handler one event to throw on. The exception must come out of Run, since
    // exceptions may not pass through Qt's own event delivery.
    QCoreApplication::postEvent(&view, Mouse(QEvent::MouseMove, 1, 1));
    TTrackingLoop loop(&view);
    EXPECT_THROW(loop.Run([](QObject*, QEvent&) -> TTrackAction { throw EAbort(); }), EAbort);
}

TEST(PopupWindow, PlacementPrefersBelowThenAboveThenTheRoomierSide)
{
    const TRect screen{0, 0, 800, 600};
    struct TCase {
        const char* Name;
        TRect Control;
        TSize Popup;
        TPoint Expected;
    };
    // Rectangles are left, top, right, bottom. In "above" the popup would end at 520 + 200 = 720,
    // past 600, so its top goes to 500 - 200 = 300. In "pinned to the bottom" a height of 400 fits
    // on neither side; below there are 330 free and above 250, so the top is 600 - 400 = 200. With
    // 350 above and 230 below it is pinned to 0 instead.
    const TCase cases[] = {
        {"below", {100, 100, 200, 120}, {150, 200}, {100, 120}},
        {"above", {100, 500, 200, 520}, {150, 200}, {100, 300}},
        {"pinned to the bottom", {100, 250, 200, 270}, {150, 400}, {100, 200}},
        {"pinned to the top", {100, 350, 200, 370}, {150, 400}, {100, 0}},
        {"kept off the right edge", {700, 100, 790, 120}, {150, 100}, {650, 120}},
        {"kept off the left edge", {-50, 100, 40, 120}, {150, 100}, {0, 120}},
        {"taller than the screen", {100, 100, 200, 120}, {150, 900}, {100, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PlacePopup(c.Control, c.Popup, screen), c.Expected);
    }
}

TEST(PopupWindow, ShowingItLeavesTheFocusWhereItWas)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    Drain();
    // The focus must really be in the edit field first, or the check after showing the popup would
    // prove nothing.
    ASSERT_TRUE(edit->hasFocus());

    TPopupWindow popup;
    popup.resize(60, 40);
    popup.ShowNextTo(edit, Rect(0, 0, edit->width(), edit->height()));
    Drain();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_EQ(popup.focusPolicy(), Qt::NoFocus);
}

TEST(DialogService, ATestAnswersMessageBoxesInputAndDialogs)
{
    auto owned = std::make_unique<TAnsweringDialogService>();
    TAnsweringDialogService* answers = owned.get();
    // Button answers and input texts wait in separate queues: the second InputQuery below is
    // cancelled although mrOk is still queued, and ExecDialog then receives it.
    answers->QueueAnswer(mrYes);
    answers->QueueInput("новый текст");
    answers->QueueAnswer(mrOk);
    {
        TScopedDialogService scope(std::move(owned));
        EXPECT_EQ(MessageDlg("Удалить подключение \"база\"?", mtConfirmation, mbYes | mbNo), mrYes);
        std::string value = "старый";
        EXPECT_TRUE(InputQuery("Образец", "Текст:", value));
        EXPECT_EQ(value, "новый текст");
        EXPECT_FALSE(InputQuery("Образец", "Текст:", value)); // nothing left: cancelled
        EXPECT_EQ(value, "новый текст");

        QDialog dialog;
        EXPECT_EQ(DialogService().ExecDialog(dialog), mrOk);
        EXPECT_EQ(dialog.result(), mrOk);
        // With no answer left the result is mrCancel, even though the box offers only an OK
        // button.
        EXPECT_EQ(MessageDlg("Подключение успешно.", mtInformation, mbOK), mrCancel);

        // Two message boxes and two input queries make four; the QDialog is counted by DialogsRun
        // instead.
        ASSERT_EQ(answers->Asked().size(), 4u);
        EXPECT_EQ(answers->Asked()[0].Text, "Удалить подключение \"база\"?");
        EXPECT_EQ(answers->Asked()[0].Buttons, unsigned(mbYes | mbNo));
        EXPECT_EQ(answers->DialogsRun(), 1);
        EXPECT_EQ(&DialogService(), answers);
    }
    // Leaving the scope puts another service back. Only addresses are compared, because the scope
    // owned the object behind answers and it may be gone.
    EXPECT_NE(dynamic_cast<TAnsweringDialogService*>(&DialogService()), answers);
}

TEST(DialogService, RealBoxesTakeTheirKindsCaptionAndTheGivenDefault)
{
    struct Case {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default;
        const char* Caption;
        QMessageBox::StandardButton Expected; // the default button
    };
    // In the rows without a given default the button is not read from the box, so they check the
    // caption alone.
    const Case cases[] = {
        {mtConfirmation, mbYes | mbNo, mbNo, "Подтверждение", QMessageBox::No},
        {mtConfirmation, mbYes | mbNo, TMsgDlgBtn{}, "Подтверждение", QMessageBox::NoButton},
        {mtError, mbOK, TMsgDlgBtn{}, "Ошибка", QMessageBox::NoButton},
        {mtWarning, mbOK, TMsgDlgBtn{}, "Предупреждение", QMessageBox::NoButton},
        {mtInformation, mbOK, TMsgDlgBtn{}, "Информация", QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        std::string caption;
        QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
        // Set up before MessageDlg, which blocks; the timer fires in the box's own event loop,
        // reads the box and closes it. The locals captured by reference are still alive then, as
        // MessageDlg has not yet returned.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle().toStdString();
            if (c.Default)
                byDefault = box->standardButton(box->defaultButton());
            box->done(0);
        });
        MessageDlg("Текст", c.Type, c.Buttons, c.Default);
        EXPECT_EQ(caption, c.Caption);
        EXPECT_EQ(byDefault, c.Expected);
    }
}

} // namespace
} // namespace ovl::test
