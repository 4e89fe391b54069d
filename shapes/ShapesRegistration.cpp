/*
 * Start-up registration for shapes: passes the program to the file types unit, then to the
 * triangulation unit.
 */
#include "shapes/ShapesRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "shapes/files/ShapeFileCreator.h"
#include "shapes/overlay/PolygonTriangulation.h"

namespace ovl {

void RegisterShapesUnits(TProgramUnits& Program)
{
    AddShapeFileTypesUnit(Program);
    AddOverlayTriangulationUnit(Program);
}

} // namespace ovl
