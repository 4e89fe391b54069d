/*
 * Maps the automation names of line styles to their accessors, on top of the shared sign entries
 * from ITopoSignStyle.
 */
#include "typelibs/fonts/TopoLineStyleIntf.h"

namespace ovl {

const TDispatchTable& ITopoLineStyle::DispatchTable()
{
    using I = ITopoLineStyle;
    // Assign stands here and not in the parent's table because its source parameter is typed as
    // ITopoLineStyle, which the sign interface does not declare.
    static const TDispatchTable table{
        ITopoSignStyle::DispatchTable(),
        {
            DispMethod("Assign", &I::Assign),
            DispProp("Kind", &I::GetKind, &I::SetKind),
            DispProp("Width", &I::GetWidth, &I::SetWidth),
            DispProp("Scale", &I::GetScale, &I::SetScale),
            DispProp("DrawBySegments", &I::GetDrawBySegments, &I::SetDrawBySegments),
            DispProp("ReverseDraw", &I::GetReverseDraw, &I::SetReverseDraw),
            DispMethod("SetStyle", &I::SetStyle),
            DispMethod("SetSignStyle", &I::SetSignStyle),
            DispMethod("SetSolidStyle", &I::SetSolidStyle),
        }};
    return table;
}

} // namespace ovl
