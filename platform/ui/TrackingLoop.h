#pragma once
// A nested event loop for mouse tracking (rubber bands, drags, point picking).
// Input events go to the tracking handler and to no one else; paints, timers and
// every other event keep flowing. The loop ends when the handler says so, when
// the tracked widget is destroyed, or when the application quits.

#include <functional>
#include <memory>

class QEvent;
class QObject;
class QWidget;

namespace ovl {

enum class TTrackAction {
    taContinue, ///< keep tracking (the event is swallowed)
    taFinish,   ///< tracking is done
    taCancel,   ///< tracking was cancelled
};

enum class TTrackResult {
    trFinished,
    trCancelled,
    trTargetDestroyed, ///< the tracked widget went away during the loop
};

class TTrackingLoop {
public:
    /// receiver: the object the input event was meant for.
    using THandler = std::function<TTrackAction(QObject* receiver, QEvent& event)>;

    /// Tracks for target (not owned).
    explicit TTrackingLoop(QWidget* target);
    ~TTrackingLoop();
    TTrackingLoop(const TTrackingLoop&) = delete;
    TTrackingLoop& operator=(const TTrackingLoop&) = delete;

    /// Runs the loop until the handler finishes or cancels. An exception thrown
    /// by the handler ends the loop and is thrown again from here, never across
    /// Qt's event dispatch. Escape cancels unless the handler takes the key.
    TTrackResult Run(THandler handler);
    /// Ends a running loop from outside (a timer, say).
    void Finish(TTrackAction how = TTrackAction::taFinish);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace ovl
