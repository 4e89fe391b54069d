#include "shapes/gui/ShapePropertyIds.h"

#include "base/streams/PropertyIdCounter.h"
#include "figures/FigureGui.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/gui/ShapeFigureGui.h"
#include "shapes/gui/ShapeMultipointGui.h"
#include "shapes/gui/ShapePointGui.h"

namespace ovl {

namespace {

// The program's table, an object of the shapes unit (the array's type alone
// would not name it apart from other tables of the same size).
struct TShapeIdsObject {
    TShapePropertyIds Ids{};
};

} // namespace

// Rows are made long after start-up by code that cannot be handed the table:
// it is found through the running program.
const TShapePropertyIds& ShapePropertyIds()
{
    static const TShapePropertyIds none{};
    const auto* found = TProgramUnits::FindRunning<TShapeIdsObject>();
    return found ? found->Ids : none;
}

void AddShapesUnit(TProgramUnits& Program)
{
    Program.List().AddUnit("Shapes", [&Program] {
        for (std::int32_t& Id : Program.Object<TShapeIdsObject>().Ids)
            Id = NewPropertyId();
        RegisterFigureGui(&TShapeFigure::StaticClass(), &TShapeFigureGui::StaticClass());
        RegisterFigureGui(&TShapePoint::StaticClass(), &TShapePointGui::StaticClass());
        RegisterFigureGui(&TShapeMultipoint::StaticClass(), &TShapeMultipointGui::StaticClass());
    });
}

} // namespace ovl
