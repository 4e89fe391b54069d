#include "shapes/gui/tests/ShapeGuiTestSupport.h"

#include "controls/inspector/PropertyIdTable.h"
#include "model/FigureStartup.h"
#include "platform/rtl/Startup.h"
#include "shapes/gui/ShapeMultipartGui.h"
#include "shapes/gui/ShapePropertyIds.h"

namespace ovl::test {

void StartShapeGuiUnits()
{
    static TStartupList List;
    static TPropertyIdTable ControlIds;
    static const bool Started = [] {
        AddFolderDialogsUnit(List, ControlIds);
        AddFiguresUnit(List);
        AddShapesUnit(List);
        AddShapePropertyPagesUnit(List, ControlIds);
        List.Initialize();
        return true;
    }();
    (void)Started;
}

} // namespace ovl::test
