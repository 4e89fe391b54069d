/*
 * Checks on a live Qt event loop which events lead to an idle update, that a wait hook takes over
 * DoWaitMessage, and where modal dialogs are placed. Tests that need TFormHooks build a
 * TIdleService first and pass it in, so the service outlives the hooks. ProcessUntil waits for a
 * condition, and Drain lets pending work settle before a count is read. Placement is checked both
 * as plain arithmetic on CenteredPosition and with real windows.
 */
#include "base/gui/FormHooks.h"

#include "platform/ui/IdleService.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

// Runs event passes until done holds or ms milliseconds have gone by. The result is done evaluated
// once more, so a condition met in the last pass still counts even if the time ran out.
bool ProcessUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Handling one event may post another, so several passes are made before a caller reads its
// counters.
void Drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(FormHooksTest, QuietTimerAndMouseMovesLeaveTheIdleUpdateAlone)
{
    // Events left over from earlier tests are handled before the hooks exist, so they cannot add
    // to updates.
    Drain();
    TIdleService idle;
    TFormHooks hooks(idle);
    int updates = 0;
    idle.AddUpdateHandler([&] { ++updates; });

    QTimer quiet;
    quiet.setInterval(10);
    int ticks = 0;
    QObject::connect(&quiet, &QTimer::timeout, [&] { ++ticks; });
    hooks.RegisterQuietTimer(&quiet);
    hooks.RegisterQuietTimer(nullptr); // nothing for no timer
    EXPECT_TRUE(hooks.IsQuietTimer(&quiet));
    quiet.start();
    QWidget w;
    for (int i = 0; i < 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(i, i), QPointF(i, i), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
    }
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 5; }));
    Drain();
    EXPECT_EQ(updates, 0);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&w, &press);
    ASSERT_TRUE(ProcessUntil([&] { return updates > 0; }));
    // With the timer stopped, the drain shows whether the key press causes further updates; one
    // press has to give exactly one.
    quiet.stop();
    Drain();
    EXPECT_EQ(updates, 1);

    hooks.UnregisterQuietTimer(&quiet);
    EXPECT_FALSE(hooks.IsQuietTimer(&quiet));
}

TEST(FormHooksTest, WaitHookReplacesTheWait)
{
    TIdleService idle;
    TFormHooks hooks(idle);
    int waits = 0;
    hooks.SetWaitHook([&] { return ++waits; });
    EXPECT_EQ(hooks.DoWaitMessage(), 1);
    EXPECT_EQ(waits, 1);
}

TEST(FormHooksTest, CenteredPositionIsKeptOnTheScreen)
{
    const TRect screen{0, 0, 1000, 800};
    struct Case {
        TRect Reference;
        TSize Size;
        TPoint Expected;
    };
    // In the third case the centred left is 800 + (200 - 400) / 2 = 700, which would end at 1100,
    // so it becomes 1000 - 400 = 600. In the second, (399 - 200) / 2 gives 99, and 101 + 99 = 200.
    const Case cases[] = {
        {{100, 100, 500, 400}, {200, 100}, {200, 200}},
        {{101, 100, 500, 400}, {200, 101}, {200, 199}},  // halves toward zero
        {{800, 100, 1000, 300}, {400, 100}, {600, 150}}, // pushed left off the right edge
        {{0, 0, 100, 100}, {400, 300}, {0, 0}},          // pushed right and down
        {{0, 700, 200, 800}, {100, 200}, {50, 600}},     // pushed up
        {{0, 0, 1000, 800}, {1200, 900}, {0, 0}},        // larger than the screen
    };
    for (int caseIndex = 0; const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        const TPoint p = CenteredPosition(c.Reference, c.Size, screen);
        EXPECT_EQ(p, c.Expected) << c.Reference.Left << "," << c.Reference.Top;
    }
}

TEST(FormHooksTest, ModalDialogIsCentredOnTheActiveToolWindowAndKeptOnScreen)
{
    TIdleService idle;
    TFormHooks hooks(idle);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget tool(nullptr, Qt::Tool);
    tool.setGeometry(area.left() + 100, area.top() + 100, 300, 200);
    tool.show();
    QApplication::setActiveWindow(&tool);
    Drain();

    QDialog dialog(&tool);
    dialog.setFixedSize(100, 60);
    QPoint shownAt;
    QWidget* owner = nullptr;
    // exec() blocks in its own event loop, so position and owner are read from a zero timer that
    // fires inside it. Without the reject() the test would hang there.
    QTimer::singleShot(0, &dialog, [&] {
        shownAt = dialog.frameGeometry().topLeft();
        owner = hooks.ModalOwnerWindow();
        dialog.reject();
    });
    dialog.exec();
    const QRect frame = tool.frameGeometry();
    EXPECT_EQ(owner, &tool);
    EXPECT_EQ(shownAt.x(), frame.left() + (frame.width() - dialog.frameGeometry().width()) / 2);
    EXPECT_EQ(shownAt.y(), frame.top() + (frame.height() - dialog.frameGeometry().height()) / 2);
    EXPECT_EQ(hooks.ModalOwnerWindow(), nullptr);

    // Near the right edge of the screen the dialog is pushed left.
    tool.move(area.right() - 50, area.top() + 100);
    Drain();
    QDialog wide(&tool);
    wide.setFixedSize(400, 60);
    QTimer::singleShot(0, &wide, [&] {
        shownAt = wide.frameGeometry().topLeft();
        wide.reject();
    });
    wide.exec();
    // With a tool frame 300 wide starting at area.right() - 50, centring gives area.right() - 100,
    // and a 400 wide dialog would run well past the edge.
    const int centred = tool.frameGeometry().left() + (tool.frameGeometry().width() - 400) / 2;
    EXPECT_LT(shownAt.x(), centred);
    EXPECT_LE(wide.geometry().right(), area.right());
}

} // namespace
} // namespace ovl::test
