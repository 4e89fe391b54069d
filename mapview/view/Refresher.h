#pragma once
// The one timer that advances the drawing of every map view: each tick gives
// the visible views, in creation order, slices of drawing until their content
// is complete or the tick's budget is spent, and the timer stops itself once
// every drawing is complete.

#include "mapview/MapViewTypes.h"

#include <memory>
#include <unordered_set>

class QTimer;

namespace ovl {

class TMapViewUnit;

/// Owned by the map view unit; made on the first request.
class TRefresher {
public:
    /// The tick interval and the budget of one tick, in milliseconds.
    static constexpr int TimerInterval = 10;
    static constexpr TTickCount TickBudget = 1000;

    /// Starts enabled; its timer is quiet for the unit's idle service.
    explicit TRefresher(TMapViewUnit& unit);
    ~TRefresher();
    TRefresher(const TRefresher&) = delete;
    TRefresher& operator=(const TRefresher&) = delete;

    /// True while the timer is enabled.
    bool Refreshing() const;
    void StartRefresh();
    void StopRefresh();
    /// One tick: what the timer runs every TimerInterval ms.
    void Tick();
    /// The timer (owned).
    QTimer& RefreshTimer() { return *FRefreshTimer; }

private:
    TMapViewUnit& FUnit;
    std::unique_ptr<QTimer> FRefreshTimer;
    bool FNotInUse = true;
    // The views whose last update failed: a failure is logged when a view
    // starts failing, not at every tick it goes on failing.
    std::unordered_set<const TCustomContainer*> FFailingViews;
};

} // namespace ovl
