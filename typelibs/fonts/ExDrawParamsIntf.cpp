/*
 * Binds the automation names of the drawing parameters to their accessors, in one table that is
 * built on the first call and shared by later ones.
 */
#include "typelibs/fonts/ExDrawParamsIntf.h"

namespace ovl {

const TDispatchTable& IExDrawParams::DispatchTable()
{
    using I = IExDrawParams;
    // No parent table is passed, so the list must name everything this table offers. Each entry
    // pairs a getter with a setter, making all the parameters readable and writable by name.
    static const TDispatchTable table{
        DispProp("Color0", &I::GetColor0, &I::SetColor0),
        DispProp("Color1", &I::GetColor1, &I::SetColor1),
        DispProp("Color2", &I::GetColor2, &I::SetColor2),
        DispProp("Color3", &I::GetColor3, &I::SetColor3),
        DispProp("BackColor", &I::GetBackColor, &I::SetBackColor),
        DispProp("SmoothColor", &I::GetSmoothColor, &I::SetSmoothColor),
        DispProp("SignIndex", &I::GetSignIndex, &I::SetSignIndex),
        DispProp("StateIndex", &I::GetStateIndex, &I::SetStateIndex),
        DispProp("Rotation", &I::GetRotation, &I::SetRotation),
        DispProp("Mirror", &I::GetMirror, &I::SetMirror),
        DispProp("Size", &I::GetSize, &I::SetSize),
        DispProp("TextCount", &I::GetTextCount, &I::SetTextCount),
        DispProp("Texts", &I::GetTexts, &I::SetTexts),
        DispProp("ScaleIndex", &I::GetScaleIndex, &I::SetScaleIndex),
    };
    return table;
}

} // namespace ovl
