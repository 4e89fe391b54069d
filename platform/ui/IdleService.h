#pragma once
// Application idle processing: after the events that ended idleness have been
// handled, the update pass (action updates and other idle handlers) runs, unless
// every such event was quiet: mouse moves and the ticks of timers registered as
// quiet (view refreshers and the like must not drive the update pass).

#include <functional>
#include <memory>

class QCoreApplication;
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

    /// Adds a handler of the update pass; returns its id for RemoveUpdateHandler.
    int AddUpdateHandler(std::function<void()> handler);
    void RemoveUpdateHandler(int id);

    /// Runs every update handler now (in the order they were added).
    void RunUpdatePass();
    /// How many update passes have run.
    int UpdatePassCount() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

} // namespace ovl
