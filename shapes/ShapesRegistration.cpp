#include "shapes/ShapesRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "shapes/files/ShapeFileCreator.h"

namespace ovl {

void RegisterShapesUnits(TProgramUnits& Program)
{
    AddShapeFileTypesUnit(Program);
}

} // namespace ovl
