/*
 * Maps the automation names of sign styles to their virtual accessors. The table of ITopoSignStyle
 * is the common base, and the point sign table extends it with turn, size and the calls that set
 * or copy a style.
 */
#include "typelibs/fonts/TopoStyleIntf.h"

namespace ovl {

const TDispatchTable& ITopoSignStyle::DispatchTable()
{
    using I = ITopoSignStyle;
    // Colors and Texts are indexed: the getter takes the index and the setter the index, then the
    // value. Color takes no index.
    static const TDispatchTable table{
        DispMethod("Reset", &I::Reset),
        DispProp("Sign", &I::GetSign, &I::SetSign),
        DispProp("SignName", &I::GetSignName),
        DispProp("ColorCount", &I::GetColorCount),
        DispProp("Colors", &I::GetColors, &I::SetColors),
        DispProp("Color", &I::GetColor, &I::SetColor),
        DispMethod("IsColorUsed", &I::IsColorUsed),
        DispProp("TextCount", &I::GetTextCount),
        DispProp("Texts", &I::GetTexts, &I::SetTexts),
    };
    return table;
}

const TDispatchTable& ITopoSymbolStyle::DispatchTable()
{
    using I = ITopoSymbolStyle;
    // Calling the parent's function here makes sure its table is built before this one uses it.
    static const TDispatchTable table{ITopoSignStyle::DispatchTable(),
                                      {
                                          DispMethod("Assign", &I::Assign),
                                          DispProp("Rotation", &I::GetRotation, &I::SetRotation),
                                          DispProp("Scale", &I::GetScale, &I::SetScale),
                                          DispMethod("SetStyle", &I::SetStyle),
                                      }};
    return table;
}

} // namespace ovl
