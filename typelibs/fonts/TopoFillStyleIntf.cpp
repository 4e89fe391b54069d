/*
 * Maps the automation names of fill styles to their accessors, on top of the entries for signs,
 * colours and texts taken from ITopoSignStyle.
 */
#include "typelibs/fonts/TopoFillStyleIntf.h"

namespace ovl {

const TDispatchTable& ITopoFillStyle::DispatchTable()
{
    using I = ITopoFillStyle;
    // Reset is not listed because it comes with the parent's table.
    static const TDispatchTable table{
        ITopoSignStyle::DispatchTable(),
        {
            DispMethod("Assign", &I::Assign),
            DispProp("Kind", &I::GetKind, &I::SetKind),
            DispProp("BackColor", &I::GetBackColor, &I::SetBackColor),
            DispProp("Scale", &I::GetScale, &I::SetScale),
            DispMethod("SetStyle", &I::SetStyle),
            DispMethod("SetSignStyle", &I::SetSignStyle),
            DispMethod("SetSignOverSolidStyle", &I::SetSignOverSolidStyle),
            DispMethod("SetSolidStyle", &I::SetSolidStyle),
        }};
    return table;
}

} // namespace ovl
