#pragma once
// Driving a map view with real input while it tracks: stages of input run
// from the event loop one after the other, each once the loop turned.

#include "geometry/CoordinateTransformator.h"
#include "mapview/tests/MapViewFixture.h"

#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace ovl::test {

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
    void Move(int x, int y) { QTest::mouseMove(Port(), QPoint(x, y)); }
    void Key(Qt::Key key) { QTest::keyClick(View.get(), key); }
};

} // namespace ovl::test
