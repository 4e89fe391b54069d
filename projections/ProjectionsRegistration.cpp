/*
 * Adds the projections' start-up unit to a program by forwarding to AddProjectionsUnit.
 */
#include "projections/ProjectionsRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "projections/ProjectionRegistry.h"

namespace ovl {

void RegisterProjectionsUnits(TProgramUnits& Program)
{
    AddProjectionsUnit(Program);
}

} // namespace ovl
