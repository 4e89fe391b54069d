/*
 * Adds the shapes unit to the program first, then the property pages unit, which also receives the
 * program's TPropertyIdTable object.
 */
#include "shapes/gui/ShapesGuiRegistration.h"

#include "controls/inspector/PropertyIdTable.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/gui/ShapeMultipartGui.h"
#include "shapes/gui/ShapePropertyIds.h"

namespace ovl {

void RegisterShapesGuiUnits(TProgramUnits& Program)
{
    AddShapesUnit(Program);
    AddShapePropertyPagesUnit(Program, Program.Object<TPropertyIdTable>());
}

} // namespace ovl
