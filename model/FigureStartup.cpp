/*
 * Gives the figures their property ids and ties TFigure to its GUI class when the start-up list
 * runs this unit; whoever reads the ids must come after that, as they hold just their initial
 * values before.
 */
#include "model/FigureStartup.h"

#include "base/streams/PropertyIdCounter.h"
#include "model/Figure.h"
#include "model/FigureGui.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

TFigurePropertyIds& MutableFigurePropertyIds()
{
    static TFigurePropertyIds Ids{};
    return Ids;
}

} // namespace

const TFigurePropertyIds& FigurePropertyIds()
{
    return MutableFigurePropertyIds();
}

void AddFiguresUnit(TStartupList& List)
{
    List.AddUnit("Figures", [] {
        for (std::int32_t& Id : MutableFigurePropertyIds())
            Id = NewPropertyId();
        RegisterFigureGui(&TFigure::StaticClass(), &TFigureGui::StaticClass());
    });
}

} // namespace ovl
