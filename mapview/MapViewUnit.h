#pragma once
// What the map views of a process share: the list of views in creation order,
// the refresher, the set of documents whose content update runs, the flash
// colour, the clock, the handler that shows drawing failures and the timing
// of the mouse handling. Made and freed by the ordered start-up list.

#include "base/values/Colors.h"
#include "mapview/MapViewTypes.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace ovl {

class TCustomContainer;
class TIdleService;
class TObjectPack;
class TRefresher;
class TStartupList;
class TTickClock;
class TTimeMeasureContext;

/// Shows an exception that a view caught while drawing.
using TShowExceptionEvent = std::function<void(const std::exception& error)>;

class TMapViewUnit {
public:
    /// The flash colour a unit starts with: blue.
    static constexpr TColor DefaultFlashColor = 0xFF0000;

    TMapViewUnit();
    ~TMapViewUnit();
    TMapViewUnit(const TMapViewUnit&) = delete;
    TMapViewUnit& operator=(const TMapViewUnit&) = delete;

    /// Makes the shared data; the idle service (not owned, may be null) gets
    /// the refresher's timer as a quiet timer.
    void Initialize(TIdleService* idle);
    /// Frees the refresher and the updating set; reports and frees the
    /// timing context.
    void Finalize();

    /// The clock of every view (the system's own unless a test set another,
    /// which it keeps alive while views use it).
    TTickClock& Clock() { return *FClock; }
    void SetClock(TTickClock* clock);
    TIdleService* IdleService() const { return FIdle; }

    /// The views in creation order (not owned).
    const std::vector<TCustomContainer*>& Views() const { return FViews; }
    void AddView(TCustomContainer* view);
    void RemoveView(TCustomContainer* view);
    /// Whether view is alive and listed.
    bool HasView(const TCustomContainer* view) const;

    /// The refresher, made (and started) on the first call.
    TRefresher& Refresher();
    /// The refresher when made, else null.
    TRefresher* ExistingRefresher() const { return FRefresher.get(); }

    /// The documents whose content update is running: a document in it skips
    /// a re-entrant update. Made on first use.
    TObjectPack& GetUpdatingObjects();

    /// The waits after each of the four passes that flash adjust points (ms).
    static constexpr std::array<TTickCount, 4> AdjustPointFlashTimes{50, 100, 50, 0};

    /// The colour of flashed points (a COLORREF).
    TColor FlashColor() const { return FFlashColor; }
    void SetFlashColor(TColor color) { FFlashColor = color; }

    /// While set, animated view changes are shown even when the content is
    /// still being drawn: it is finished first (pasted figures scrolled into
    /// view are followed by the eye).
    bool ForceAnimation() const { return FForceAnimation; }
    void SetForceAnimation(bool value) { FForceAnimation = value; }

    /// True while a view's context menu is open: a second one does not open.
    bool ContextMenuShown() const { return FContextMenuShown; }
    void SetContextMenuShown(bool value) { FContextMenuShown = value; }

    /// The code-timing context "ContainerMeasures" (shift 30) that the views'
    /// mouse handling feeds; null outside Initialize .. Finalize. Its report
    /// goes to the program's log at Finalize (level lpDetails).
    TTimeMeasureContext* Measures() const { return FMeasures.get(); }

    /// Shows a drawing failure: through the handler when set, else in the log.
    void ShowException(const std::exception& error);
    void SetOnShowException(TShowExceptionEvent handler) { FOnShowException = std::move(handler); }

private:
    std::unique_ptr<TTickClock> FOwnClock;
    TTickClock* FClock;
    TIdleService* FIdle = nullptr;
    std::vector<TCustomContainer*> FViews;
    std::unique_ptr<TRefresher> FRefresher;
    std::unique_ptr<TObjectPack> FUpdatingObjects;
    std::unique_ptr<TTimeMeasureContext> FMeasures;
    TColor FFlashColor = DefaultFlashColor;
    bool FContextMenuShown = false;
    bool FForceAnimation = false;
    TShowExceptionEvent FOnShowException;
};

/// Adds the map view unit: its initialisation makes the shared data of unit
/// (the idle service may be null), its finalisation frees it.
void AddMapViewUnit(TStartupList& list, TMapViewUnit& unit, TIdleService* idle);

} // namespace ovl
