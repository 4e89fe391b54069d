/*
 * Adds the model's units to the program's start-up list: file types, then figure GUIs, then
 * figures.
 */
#include "model/ModelRegistration.h"

#include "model/DataClientCreator.h"
#include "model/FigureGui.h"
#include "model/FigureStartup.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterModelUnits(TProgramUnits& Program)
{
    AddFileTypesUnit(Program);
    AddFigureGuisUnit(Program);
    AddFiguresUnit(Program);
}

} // namespace ovl
