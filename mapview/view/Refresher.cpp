#include "mapview/view/Refresher.h"

#include "base/Log.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/view/CustomContainer.h"
#include "platform/rtl/Format.h"
#include "platform/ui/IdleService.h"

#include <QTimer>

namespace ovl {

namespace {

/// A map view whose update failed: the reason.
constexpr const char* SViewUpdateFailed = "Ошибка обновления изображения карты: %s";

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
        if (!FUnit.HasView(view) || !view->CanBeServed())
            continue;
        try {
            view->UpdateContent(deadline, finished);
            FFailingViews.erase(view);
        } catch (const std::exception& error) {
            // One view's failure must not stop the others; the log tells it.
            if (FFailingViews.insert(view).second)
                WriteToLog(Format(SViewUpdateFailed, error.what()), lpNone);
        }
    }
    // A view that went may leave its address to a new one, which starts
    // with a clean record.
    std::erase_if(FFailingViews,
                  [this](const TCustomContainer* view) { return !FUnit.HasView(view); });
    for (TCustomContainer* view : views) {
        if (clock.Ticks() >= deadline)
            break;
        if (FUnit.HasView(view) && !view->IsBeingUpdated())
            view->ResetSmoothUpdate();
    }
    if (finished && clock.Ticks() < deadline)
        StopRefresh();
}

} // namespace ovl
