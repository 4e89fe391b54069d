/*
 * Adds a startup unit that registers the edit, edit points and draw modes, and unregisters them in
 * its second callback. Both callbacks walk one list, so a mode added there is covered by both.
 */
#include "documents/view/VectorContainerModes.h"

#include "documents/view/ContainerModeDraw.h"
#include "documents/view/ContainerModeEdit.h"
#include "documents/view/ContainerModeEditPoints.h"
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
    // The callbacks hold classes by reference, so it must outlive their last call.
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
