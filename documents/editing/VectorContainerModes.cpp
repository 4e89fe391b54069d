/*
 * Registers the vector modes through one start-up unit. Initialisation and finalisation walk the
 * same list, so a class added to it is both registered and dropped.
 */
#include "documents/editing/VectorContainerModes.h"

#include "documents/editing/ContainerModeDraw.h"
#include "documents/editing/ContainerModeEdit.h"
#include "documents/editing/ContainerModeEditPoints.h"
#include "mapview/modes/ContainerModeClasses.h"
#include "platform/rtl/Startup.h"

#include <array>

namespace ovl {

namespace {

std::array<const TContainerModeClass*, 3> VectorModeClasses()
{
    return {&TContainerModeEdit::Class(), &TContainerModeEditPoints::Class(),
            &TContainerModeDraw::Class()};
}

} // namespace

void AddVectorContainerModesUnit(TStartupList& list, TContainerModeClasses& classes)
{
    // Both actions hold classes by reference, so the registry has to live until the unit's
    // finalisation has run.
    list.AddUnit(
        "VectorContainerModes",
        [&classes] {
            for (const TContainerModeClass* modeClass : VectorModeClasses())
                classes.Register(*modeClass);
        },
        [&classes] {
            for (const TContainerModeClass* modeClass : VectorModeClasses())
                classes.Unregister(*modeClass);
        });
}

} // namespace ovl
