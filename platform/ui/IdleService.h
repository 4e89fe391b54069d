#pragma once
// Application idle processing: after the events that ended idleness have been
// handled, the update pass (action updates and other idle handlers) runs, unless
// every such event was quiet: mouse moves and the ticks of timers registered as
// quiet (view refreshers and the like must not drive the update pass).

#include <functional>
#include <memory>

class QCoreApplication;
class QObject;
class QTimer;

namespace ovl {

class TIdleService {
public:
    /// Watches the events of app (the running application by default). One
    /// service per application; it stops watching when destroyed.
    explicit TIdleService(QCoreApplication* app = nullptr);
    ~TIdleService();
    TIdleService(const TIdleService&) = delete;
    TIdleService& operator=(const TIdleService&) = delete;

    /// Ticks of timer no longer end idleness. The timer is not owned; it is
    /// forgotten when destroyed.
    void RegisterQuietTimer(QTimer* timer);
    void UnregisterQuietTimer(QTimer* timer);
    bool IsQuietTimer(const QTimer* timer) const;
    /// Events of type `eventType` (a QEvent::Type) to `receiver` no longer end
    /// idleness; the receiver is not owned and is forgotten when destroyed.
    /// Adding a pair twice does nothing.
    void AddQuietMessage(QObject* receiver, int eventType);
    void RemoveQuietMessage(QObject* receiver, int eventType);
    /// Events of type `eventType` to any receiver no longer end idleness.
    void AddQuietMessageId(int eventType);
    /// Whether an event of this type to this receiver is quiet (a quiet type,
    /// a quiet pair, or a tick of a quiet timer).
    bool IsQuietMessage(const QObject* receiver, int eventType) const;

    /// Adds a handler of the update pass; returns its id for RemoveUpdateHandler.
    int AddUpdateHandler(std::function<void()> handler);
    void RemoveUpdateHandler(int id);

    /// Runs every update handler now (in the order they were added).
    void RunUpdatePass();
    /// How many update passes have run.
    int UpdatePassCount() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace ovl
