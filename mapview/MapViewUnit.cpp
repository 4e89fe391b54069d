/*
 * Holds what the map views share and ties its lifetime to the start-up list: Initialize makes the
 * updating set and the timing context, Refresher() makes the refresher on demand, and Finalize
 * frees all three. Views are kept as plain pointers that callers add and remove, and the refresher
 * walks that list on its ticks.
 */
#include "mapview/MapViewUnit.h"

#include "base/CodeTiming.h"
#include "base/Log.h"
#include "base/packs/ObjectPack.h"
#include "mapview/core/TickClock.h"
#include "mapview/view/Refresher.h"
#include "platform/rtl/Startup.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* UnitName = "MapViewContainers";
/// The timing context of the views' mouse handling and its right shift.
constexpr const char* MeasuresName = "ContainerMeasures";
constexpr int MeasuresShift = 30;

} // namespace

TMapViewUnit::TMapViewUnit()
    : FOwnClock(std::make_unique<TSteadyTickClock>()), FClock(FOwnClock.get())
{
}

TMapViewUnit::~TMapViewUnit()
{
    // Covers a unit that the list did not finalise; after an earlier Finalize nothing is left to
    // free, so no second report is written.
    Finalize();
}

void TMapViewUnit::Initialize(TIdleService* idle)
{
    FIdle = idle;
    FFlashColor = DefaultFlashColor;
    GetUpdatingObjects();
    if (!FMeasures)
        FMeasures = std::make_unique<TTimeMeasureContext>(MeasuresName, MeasuresShift);
}

void TMapViewUnit::Finalize()
{
    // FIdle stays set here, because the refresher's destructor asks this unit for the idle service
    // to unregister its timer.
    FRefresher.reset();
    FUpdatingObjects.reset();
    if (FMeasures) {
        FMeasures->SaveToLogs(MeasuresName, lpDetails, 0);
        FMeasures.reset();
    }
}

void TMapViewUnit::SetClock(TTickClock* clock)
{
    FClock = clock ? clock : FOwnClock.get();
}

void TMapViewUnit::AddView(TCustomContainer* view)
{
    if (view && !HasView(view))
        FViews.push_back(view);
}

void TMapViewUnit::RemoveView(TCustomContainer* view)
{
    std::erase(FViews, view);
}

bool TMapViewUnit::HasView(const TCustomContainer* view) const
{
    return std::find(FViews.begin(), FViews.end(), view) != FViews.end();
}

TRefresher& TMapViewUnit::Refresher()
{
    if (!FRefresher)
        FRefresher = std::make_unique<TRefresher>(*this);
    return *FRefresher;
}

TObjectPack& TMapViewUnit::GetUpdatingObjects()
{
    if (!FUpdatingObjects)
        FUpdatingObjects = std::make_unique<TObjectPack>(false, false, false);
    return *FUpdatingObjects;
}

void TMapViewUnit::ShowException(const std::exception& error)
{
    if (FOnShowException)
        FOnShowException(error);
    else
        WriteToLog(error.what(), lpMain);
}

void AddMapViewUnit(TStartupList& list, TMapViewUnit& unit, TIdleService* idle)
{
    // Both callbacks keep a reference to unit, so it must outlive the list's use of them.
    list.AddUnit(
        UnitName, [&unit, idle] { unit.Initialize(idle); }, [&unit] { unit.Finalize(); });
}

} // namespace ovl
