/*
 * Builds the tables that tie the automation names of extended-font states and figure lists to the
 * C++ accessors behind them. The line and polygon tables start from the table of IExSymbolState
 * and add their own entries, so a change there reaches them as well. The entries point to pure
 * virtual methods, so a call through one runs the override of the actual object.
 */
#include "typelibs/fonts/ExSymbolIntf.h"

namespace ovl {

const TDispatchTable& IExSymbolFigures::DispatchTable()
{
    using I = IExSymbolFigures;
    // Built on the first call and shared by every later one, so the returned reference stays
    // valid. Count and Item are given a getter alone.
    static const TDispatchTable table{
        DispProp("Count", &I::GetCount),  DispProp("Item", &I::GetItem), DispMethod("Add", &I::Add),
        DispMethod("Delete", &I::Delete), DispMethod("Move", &I::Move),
    };
    return table;
}

const TDispatchTable& IExSymbolState::DispatchTable()
{
    using I = IExSymbolState;
    // Figures and Clone get no setter; Description is the one entry here with both accessors.
    static const TDispatchTable table{
        DispProp("Description", &I::GetDescription, &I::SetDescription),
        DispProp("Figures", &I::GetFigures),
        DispProp("Clone", &I::GetClone),
    };
    return table;
}

const TDispatchTable& IExPointState::DispatchTable()
{
    // A point state declares no members of its own, so it shares the parent's table object instead
    // of building another.
    return IExSymbolState::DispatchTable();
}

const TDispatchTable& IExLineState::DispatchTable()
{
    using I = IExLineState;
    static const TDispatchTable table{
        IExSymbolState::DispatchTable(),
        {
            DispProp("BeginFigures", &I::GetBeginFigures),
            DispProp("EndFigures", &I::GetEndFigures),
            DispProp("PeriodLength", &I::GetPeriodLength, &I::SetPeriodLength),
            DispProp("BeginLength", &I::GetBeginLength, &I::SetBeginLength),
            DispProp("EndLength", &I::GetEndLength, &I::SetEndLength),
            DispProp("AxisLine", &I::GetAxisLine, &I::SetAxisLine),
            DispProp("EmptyLength", &I::GetEmptyLength, &I::SetEmptyLength),
        }};
    return table;
}

const TDispatchTable& IExPolygonState::DispatchTable()
{
    using I = IExPolygonState;
    static const TDispatchTable table{
        IExSymbolState::DispatchTable(),
        {
            DispProp("XPeriod", &I::GetXPeriod, &I::SetXPeriod),
            DispProp("YPeriod", &I::GetYPeriod, &I::SetYPeriod),
            DispProp("DX", &I::GetDX, &I::SetDX),
            DispProp("FixBkColor", &I::GetFixBkColor, &I::SetFixBkColor),
            DispProp("BkColor", &I::GetBkColor, &I::SetBkColor),
        }};
    return table;
}

} // namespace ovl
