#include "shapes/gui/ShapePropertyIds.h"

#include "base/streams/PropertyIdCounter.h"
#include "model/FigureGui.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/gui/ShapeFigureGui.h"
#include "shapes/gui/ShapeMultipointGui.h"
#include "shapes/gui/ShapePointGui.h"

namespace ovl {

namespace {

TShapePropertyIds& MutableShapePropertyIds()
{
    static TShapePropertyIds Ids{};
    return Ids;
}

} // namespace

const TShapePropertyIds& ShapePropertyIds()
{
    return MutableShapePropertyIds();
}

void AddShapesUnit(TStartupList& List)
{
    List.AddUnit("Shapes", [] {
        for (std::int32_t& Id : MutableShapePropertyIds())
            Id = NewPropertyId();
        RegisterFigureGui(&TShapeFigure::StaticClass(), &TShapeFigureGui::StaticClass());
        RegisterFigureGui(&TShapePoint::StaticClass(), &TShapePointGui::StaticClass());
        RegisterFigureGui(&TShapeMultipoint::StaticClass(), &TShapeMultipointGui::StaticClass());
    });
}

} // namespace ovl
