/*
 * Adds the figure attribute clipboard unit to the program it is given.
 */
#include "model/gui/ModelGuiRegistration.h"

#include "model/gui/FigureAttrsForm.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterModelGuiUnits(TProgramUnits& Program)
{
    AddFigureAttrClipboardUnit(Program);
}

} // namespace ovl
