/*
 * Passes the program on to the kernel's start-up code, which adds the triangulation unit.
 */
#include "triangulation/TriangulationRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "triangulation/kernel/TrnStartup.h"

namespace ovl {

void RegisterTriangulationUnits(TProgramUnits& Program)
{
    AddTriangulationUnit(Program);
}

} // namespace ovl
