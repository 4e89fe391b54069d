#include "shapes/gui/tests/ShapeGuiTestSupport.h"

#include "model/FigureStartup.h"
#include "platform/rtl/Startup.h"
#include "shapes/gui/ShapePropertyIds.h"

namespace ovl::test {

void StartShapeGuiUnits()
{
    static TStartupList List;
    static const bool Started = [] {
        AddFiguresUnit(List);
        AddShapesUnit(List);
        List.Initialize();
        return true;
    }();
    (void)Started;
}

} // namespace ovl::test
