/*
 * Drives the views' content drawing from a repeating Qt timer, sharing one time budget among the
 * views on each tick. The timer starts with the object and is stopped by a tick that ends before
 * its deadline with nothing reported unfinished; StartRefresh sets it going again.
 */
#include "mapview/Refresher.h"

#include "mapview/CustomContainer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/TickClock.h"
#include "platform/ui/IdleService.h"

#include <QTimer>

namespace ovl {

namespace {

/// Restores the not-in-use flag at the end of a tick, also on failure.
class TInUseScope {
public:
    explicit TInUseScope(bool& notInUse) : FNotInUse(notInUse) { FNotInUse = false; }
    ~TInUseScope() { FNotInUse = true; }
    TInUseScope(const TInUseScope&) = delete;
    TInUseScope& operator=(const TInUseScope&) = delete;

private:
    bool& FNotInUse;
};

} // namespace

TRefresher::TRefresher(TMapViewUnit& unit) : FUnit(unit), FRefreshTimer(std::make_unique<QTimer>())
{
    FRefreshTimer->setObjectName("ContainerRefresherTimer");
    FRefreshTimer->setInterval(TimerInterval);
    QObject::connect(FRefreshTimer.get(), &QTimer::timeout, [this] { Tick(); });
    if (TIdleService* idle = FUnit.IdleService())
        idle->RegisterQuietTimer(FRefreshTimer.get());
    FRefreshTimer->start();
}

TRefresher::~TRefresher()
{
    // The timer still exists in this body, so the service is told to drop it before it is freed.
    if (TIdleService* idle = FUnit.IdleService())
        idle->UnregisterQuietTimer(FRefreshTimer.get());
}

bool TRefresher::Refreshing() const
{
    return FRefreshTimer->isActive();
}

void TRefresher::StartRefresh()
{
    FRefreshTimer->start();
}

void TRefresher::StopRefresh()
{
    FRefreshTimer->stop();
}

void TRefresher::Tick()
{
    // A view that runs a nested event loop while drawing can let the timer fire again; that inner
    // tick returns here.
    if (!Refreshing() || !FNotInUse)
        return;
    TInUseScope scope(FNotInUse);
    TTickClock& clock = FUnit.Clock();
    const TTickCount deadline = clock.Ticks() + TickBudget;
    bool finished = true;
    // A copy: a view may be made or freed while another one draws.
    const std::vector<TCustomContainer*> views = FUnit.Views();
    for (TCustomContainer* view : views) {
        if (clock.Ticks() >= deadline)
            break;
        // HasView only compares pointers, so it must come before the first dereference: an earlier
        // view's drawing may have freed this one.
        if (!FUnit.HasView(view) || !view->CanBeServed())
            continue;
        try {
            view->UpdateContent(deadline, finished);
        } catch (...) {
            // One view's failure must not stop the others.
        }
    }
    for (TCustomContainer* view : views) {
        if (clock.Ticks() >= deadline)
            break;
        if (FUnit.HasView(view) && !view->IsBeingUpdated())
            view->ResetSmoothUpdate();
    }
    // Views not reached in time leave finished true, so the clock decides too: with a deadline of
    // 1050, ending at 1050 keeps the timer running.
    if (finished && clock.Ticks() < deadline)
        StopRefresh();
}

} // namespace ovl
