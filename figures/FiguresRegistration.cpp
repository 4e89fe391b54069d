/*
 * Passes the given program to three registering functions in a fixed order: file types, figure
 * GUIs, then figures.
 */
#include "figures/FiguresRegistration.h"

#include "figures/DataClientCreator.h"
#include "figures/FigureGui.h"
#include "figures/FigureStartup.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterFiguresUnits(TProgramUnits& Program)
{
    AddFileTypesUnit(Program);
    AddFigureGuisUnit(Program);
    AddFiguresUnit(Program);
}

} // namespace ovl
