/*
 * Keeps a list of mode class references, looks them up by name, and adds a startup unit that
 * registers the built-in classes and takes them out again. The list holds plain pointers and owns
 * nothing, so a registered class must outlive its entry.
 */
#include "mapview/modes/ContainerModeClasses.h"

#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/modes/ContainerModeMeasureDistance.h"
#include "mapview/modes/ContainerModeMeasureSquare.h"
#include "mapview/modes/ContainerModePan.h"
#include "mapview/modes/ContainerModeZoomIn.h"
#include "mapview/modes/ContainerModeZoomOut.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <array>

namespace ovl {

void TContainerModeClasses::Register(const TContainerModeClass& modeClass)
{
    // Duplicates are judged by address, so registering a class twice leaves one entry.
    if (std::find(FClasses.begin(), FClasses.end(), &modeClass) == FClasses.end())
        FClasses.push_back(&modeClass);
}

void TContainerModeClasses::Unregister(const TContainerModeClass& modeClass)
{
    // Does nothing when the class is not in the list.
    std::erase(FClasses, &modeClass);
}

const TContainerModeClass* TContainerModeClasses::Find(const std::string& className) const
{
    // Two classes may share a name; the one registered first is found.
    for (const TContainerModeClass* modeClass : FClasses)
        if (SameText(modeClass->ClassName(), className))
            return modeClass;
    return nullptr;
}

namespace {

std::array<const TContainerModeClass*, 6> BuiltinModeClasses()
{
    return {&TContainerModeZoomIn::Class(),        &TContainerModeZoomOut::Class(),
            &TContainerModePan::Class(),           &TContainerModeMeasureDistance::Class(),
            &TContainerModeMeasureSquare::Class(), &TContainerModeCOM::Class()};
}

} // namespace

void AddContainerModesUnit(TStartupList& list, TContainerModeClasses& classes)
{
    // Both actions keep a reference to classes, which must therefore outlive their last run.
    list.AddUnit(
        "ContainerModes",
        [&classes] {
            for (const TContainerModeClass* modeClass : BuiltinModeClasses())
                classes.Register(*modeClass);
        },
        [&classes] {
            for (const TContainerModeClass* modeClass : BuiltinModeClasses())
                classes.Unregister(*modeClass);
        });
}

} // namespace ovl
