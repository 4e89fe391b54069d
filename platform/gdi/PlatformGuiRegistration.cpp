#include "platform/gdi/PlatformGuiRegistration.h"

#include "platform/gdi/codecs/PictureRegistry.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterPlatformGuiUnits(TProgramUnits& program)
{
    AddPictureRegistryUnit(program);
}

} // namespace ovl
