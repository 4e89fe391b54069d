/*
 * Names the members of figure bases and figure sets for late-bound clients, who step from a base
 * to its sets and on to their figures.
 */
#include "typelibs/figures/FigureSetIntf.h"

namespace ovl {

const TDispatchTable& IFigureBase::DispatchTable()
{
    using I = IFigureBase;
    // Modified is the one property a client can write here.
    static const TDispatchTable table{
        DispProp("FigureSetCount", &I::GetFigureSetCount),
        DispProp("FigureSet", &I::GetFigureSet),
        DispProp("Bounds", &I::GetBounds),
        DispProp("Modified", &I::GetModified, &I::SetModified),
        DispProp("Caption", &I::GetCaption),
    };
    return table;
}

const TDispatchTable& IFigureSet::DispatchTable()
{
    using I = IFigureSet;
    // Item fails on a bad index where the base's FigureSet answers null, so a loop over figures
    // must keep within Count.
    static const TDispatchTable table{
        DispProp("FigureBase", &I::GetFigureBase),
        DispProp("Count", &I::GetCount),
        DispProp("Item", &I::GetItem),
        DispProp("Bounds", &I::GetBounds),
        DispProp("Visible", &I::GetVisible, &I::SetVisible),
        DispProp("Caption", &I::GetCaption),
        DispProp("FigureName", &I::GetFigureName),
    };
    return table;
}

} // namespace ovl
