#include "figures/FigureStartup.h"

#include "base/streams/PropertyIdCounter.h"
#include "figures/Figure.h"
#include "figures/FigureGui.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

namespace {

// The program's table, an object of the figure unit (the array's type alone
// would not name it apart from other tables of the same size).
struct TFigureIdsObject {
    TFigurePropertyIds Ids{};
};

} // namespace

// Rows are made long after start-up by code that cannot be handed the table:
// it is found through the running program.
const TFigurePropertyIds& FigurePropertyIds()
{
    static const TFigurePropertyIds none{};
    const auto* found = TProgramUnits::FindRunning<TFigureIdsObject>();
    return found ? found->Ids : none;
}

void AddFiguresUnit(TProgramUnits& Program)
{
    Program.List().AddUnit("Figures", [&Program] {
        for (std::int32_t& Id : Program.Object<TFigureIdsObject>().Ids)
            Id = NewPropertyId();
        RegisterFigureGui(&TFigure::StaticClass(), &TFigureGui::StaticClass());
    });
}

} // namespace ovl
