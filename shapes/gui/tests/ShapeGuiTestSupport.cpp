/*
 * Starts the units for the shape tests through StartLinkedUnits.
 */
#include "shapes/gui/tests/ShapeGuiTestSupport.h"

#include "testsupport/units/LinkedUnits.h"

namespace ovl::test {

void StartShapeGuiUnits()
{
    StartLinkedUnits();
}

} // namespace ovl::test
