/*
 * Maps the automation names of font and text styles to their virtual accessors. The text style
 * table is built from the font style table plus the members that only text styles declare, so an
 * entry added for fonts also appears for texts.
 */
#include "typelibs/fonts/TopoFontStyleIntf.h"

namespace ovl {

const TDispatchTable& ITopoFontStyle::DispatchTable()
{
    using I = ITopoFontStyle;
    // FontStyle carries all style bits in one number, while Bold to StrikeOut reach single bits: a
    // FontStyle of 3 is bold and italic.
    static const TDispatchTable table{
        DispMethod("Assign", &I::Assign),
        DispProp("FontName", &I::GetFontName, &I::SetFontName),
        DispProp("FontSize", &I::GetFontSize, &I::SetFontSize),
        DispProp("FontColor", &I::GetFontColor, &I::SetFontColor),
        DispProp("FontCharset", &I::GetFontCharset, &I::SetFontCharset),
        DispProp("FontStyle", &I::GetFontStyle, &I::SetFontStyle),
        DispProp("Bold", &I::GetBold, &I::SetBold),
        DispProp("Italic", &I::GetItalic, &I::SetItalic),
        DispProp("Underline", &I::GetUnderline, &I::SetUnderline),
        DispProp("StrikeOut", &I::GetStrikeOut, &I::SetStrikeOut),
        DispMethod("SetFontParameters", &I::SetFontParameters),
        DispMethod("Reset", &I::Reset),
    };
    return table;
}

const TDispatchTable& ITopoTextStyle::DispatchTable()
{
    using I = ITopoTextStyle;
    // Assign comes from the parent's table, so it takes an ITopoFontStyle as its source and covers
    // none of the properties added below.
    static const TDispatchTable table{
        ITopoFontStyle::DispatchTable(),
        {
            DispProp("Transparent", &I::GetTransparent, &I::SetTransparent),
            DispProp("BackColor", &I::GetBackColor, &I::SetBackColor),
            DispProp("TextPlacement", &I::GetTextPlacement, &I::SetTextPlacement),
            DispProp("Rotation", &I::GetRotation, &I::SetRotation),
            DispProp("Skew", &I::GetSkew, &I::SetSkew),
            DispProp("RatioXY", &I::GetRatioXY, &I::SetRatioXY),
        }};
    return table;
}

} // namespace ovl
