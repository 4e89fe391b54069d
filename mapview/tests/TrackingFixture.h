#pragma once
// Driving a map view with real input while it tracks: stages of input run
// from the event loop one after the other, each once the loop turned.

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/tests/MapViewFixture.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QCursor>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace ovl::test {

/// Counts the mouse moves a widget receives.
class TMoveCounter : public QObject {
public:
    int Moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove)
            ++Moves;
        return false;
    }
};

struct TrackingFixture : MapViewFixture {
    std::deque<std::function<void()>> Stages;
    QObject Context;
    /// Each stage waits until the view tracks.
    bool AwaitTrack = false;

    /// Runs the stages in turn from the event loop: each stage after the
    /// loop that is running has handled what the one before did.
    void Script(std::deque<std::function<void()>> stages)
    {
        Stages = std::move(stages);
        ScheduleNext();
    }
    void ScheduleNext()
    {
        if (Stages.empty())
            return;
        // Timers of a test that ended go with its context.
        QTimer::singleShot(0, &Context, [this] {
            // A stage for a track that starts later waits for it.
            if (AwaitTrack && !View->Tracking()) {
                ScheduleNext();
                return;
            }
            auto stage = std::move(Stages.front());
            Stages.pop_front();
            stage();
            ScheduleNext();
        });
    }
    QWidget* Port() { return View->viewport(); }
    TFlatPoint Flat(int x, int y)
    {
        return View->CurrentTransformator(nullptr)->PointDeviceToFlat({x, y});
    }
    void Click(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, mods, QPoint(x, y));
    }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(Port(), b, Qt::NoModifier, QPoint(x, y));
    }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(Port(), b, Qt::NoModifier, QPoint(x, y));
    }
    /// Moves the mouse over the view. Without a button held it moves as a
    /// user's does: the cursor goes there (what the view reads of it agrees)
    /// and the view sees the move once, when the display server reports it,
    /// or from here when the cursor was there already or the report does not
    /// come. A drag moves by events alone, as the display server knows of no
    /// button held.
    void Move(int x, int y)
    {
        if (QTestPrivate::qtestMouseButtons != Qt::NoButton) {
            QTest::mouseMove(Port(), QPoint(x, y));
            return;
        }
        const QPoint global = Port()->mapToGlobal(QPoint(x, y));
        TMoveCounter counter;
        Port()->installEventFilter(&counter);
        if (QCursor::pos() != global) {
            QCursor::setPos(global);
            WaitUntil([&] { return counter.Moves > 0; }, 1000);
        }
        Port()->removeEventFilter(&counter);
        if (counter.Moves == 0)
            test::Mouse(Port(), QEvent::MouseMove, QPoint(x, y));
    }
    void Key(Qt::Key key) { QTest::keyClick(View.get(), key); }
};

} // namespace ovl::test
