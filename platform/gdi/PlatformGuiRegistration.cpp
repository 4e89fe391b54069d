/*
 * Adds the picture registry unit and then the dialog service unit to the program it is given.
 */
#include "platform/gdi/PlatformGuiRegistration.h"

#include "platform/gdi/codecs/PictureRegistry.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/DialogService.h"

namespace ovl {

void RegisterPlatformGuiUnits(TProgramUnits& program)
{
    AddPictureRegistryUnit(program);
    AddDialogServiceUnit(program);
}

} // namespace ovl
