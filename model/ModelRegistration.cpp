#include "model/ModelRegistration.h"

#include "model/FigureStartup.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterModelUnits(TProgramUnits& Program)
{
    AddFiguresUnit(Program.List());
}

} // namespace ovl
