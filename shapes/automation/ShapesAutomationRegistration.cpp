/*
 * Adds the shape twins unit and then the shape file twins unit to the program's unit list.
 */
#include "shapes/automation/ShapesAutomationRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "shapes/automation/ShapeFileTwins.h"
#include "shapes/automation/ShapeTwins.h"

namespace ovl {

void RegisterShapesAutomationUnits(TProgramUnits& Program)
{
    AddShapeTwinsUnit(Program.List());
    AddShapeFileTwinsUnit(Program.List());
}

} // namespace ovl
