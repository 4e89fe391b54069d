/*
 * Maps the automation names of arrow and dimension styles to the virtual accessors of
 * ITopoArrowStyle, from which the dimension table takes all its entries.
 */
#include "typelibs/fonts/TopoArrowStyleIntf.h"

namespace ovl {

const TDispatchTable& ITopoArrowStyle::DispatchTable()
{
    using I = ITopoArrowStyle;
    static const TDispatchTable table{
        DispMethod("Assign", &I::Assign),
        DispMethod("Reset", &I::Reset),
        DispProp("NotchKind", &I::GetNotchKind, &I::SetNotchKind),
        DispProp("NotchSize", &I::GetNotchSize, &I::SetNotchSize),
        DispProp("LineWidth", &I::GetLineWidth, &I::SetLineWidth),
        DispProp("LineColor", &I::GetLineColor, &I::SetLineColor),
    };
    return table;
}

const TDispatchTable& ITopoDimensionStyle::DispatchTable()
{
    // The empty list means nothing is added, yet this is a separate table object from the arrow
    // style's.
    static const TDispatchTable table{ITopoArrowStyle::DispatchTable(), {}};
    return table;
}

} // namespace ovl
