/*
 * Hands the program to the attribute clipboard's registration, its only step.
 */
#include "figures/gui/FiguresGuiRegistration.h"

#include "figures/gui/FigureAttrsForm.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterFiguresGuiUnits(TProgramUnits& Program)
{
    AddFigureAttrClipboardUnit(Program);
}

} // namespace ovl
