/*
 * Adds the text-only members, such as placement, rotation and skew, to the font twin for a text
 * style. The font members come from TCTopoFontStyleImpl, which holds the style as a
 * TTopoFontStyle, so the members here narrow it with DoAs and CallAs. Assign runs the inherited
 * AssignFont first and then copies the text part. The overload of Com for font styles also ends
 * here when its style proves to be a text style.
 */
#include "exfonts/automation/TopoTextStyleTwin.h"

#include "exfonts/topo/TopoTextStyle.h"

namespace ovl {

TCTopoTextStyle::TCTopoTextStyle(TTopoTextStyle* AStyle) : TCTopoFontStyleImpl(AStyle) {}

// Source arrives as a font interface because this overrides the font twin's Assign, so the text
// interface has to be asked for.
ComResult<void> TCTopoTextStyle::Assign(const ComPtr<ITopoFontStyle>& Source)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& Target) {
        // The test of Source keeps As from being called on an empty pointer. If there is no text
        // interface, nothing is copied, not even the font part.
        const ComPtr<ITopoTextStyle> Text = Source ? Source.As<ITopoTextStyle>() : nullptr;
        if (!Text)
            return;
        // AssignFont may be called directly here because DoAs has already supplied the live style.
        AssignFont(Target, *Text);
        Target.SetTransparent(Text->GetTransparent().Value());
        Target.SetBackColor(Text->GetBackColor().Value());
        Target.SetTextPlacement(static_cast<TPointTextPlacement>(Text->GetTextPlacement().Value()));
        Target.SetRotation(Text->GetRotation().Value());
        Target.SetSkew(Text->GetSkew().Value());
        Target.SetRatioXY(Text->GetRatioXY().Value());
    });
}

ComResult<bool> TCTopoTextStyle::GetTransparent()
{
    return FStyle.CallAs<TTopoTextStyle>(false, [](TTopoTextStyle& s) { return s.Transparent(); });
}

ComResult<void> TCTopoTextStyle::SetTransparent(bool Value)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& s) { s.SetTransparent(Value); });
}

ComResult<std::int32_t> TCTopoTextStyle::GetBackColor()
{
    return FStyle.CallAs<TTopoTextStyle>(std::int32_t{0},
                                         [](TTopoTextStyle& s) { return s.BackColor(); });
}

ComResult<void> TCTopoTextStyle::SetBackColor(std::int32_t Value)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& s) { s.SetBackColor(Value); });
}

ComResult<std::int32_t> TCTopoTextStyle::GetTextPlacement()
{
    return FStyle.CallAs<TTopoTextStyle>(
        std::int32_t{0}, [](TTopoTextStyle& s) { return std::int32_t(s.TextPlacement()); });
}

// The integer is tested before the cast, so ptpLeftTop + 1 or ptpRightBottom - 1 never becomes an
// enum value and the style's setter is not called at all.
ComResult<void> TCTopoTextStyle::SetTextPlacement(std::int32_t Value)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& s) {
        // The setter ignores a value outside the nine placements.
        if (Value >= ptpRightBottom && Value <= ptpLeftTop)
            s.SetTextPlacement(static_cast<TPointTextPlacement>(Value));
    });
}

ComResult<double> TCTopoTextStyle::GetRotation()
{
    return FStyle.CallAs<TTopoTextStyle>(0.0, [](TTopoTextStyle& s) { return s.Rotation(); });
}

ComResult<void> TCTopoTextStyle::SetRotation(double Value)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& s) { s.SetRotation(Value); });
}

ComResult<double> TCTopoTextStyle::GetSkew()
{
    return FStyle.CallAs<TTopoTextStyle>(0.0, [](TTopoTextStyle& s) { return s.Skew(); });
}

ComResult<void> TCTopoTextStyle::SetSkew(double Value)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& s) { s.SetSkew(Value); });
}

// The answer is 0.0 once the style is gone, so a caller that divides by the ratio should check
// Style() first.
ComResult<double> TCTopoTextStyle::GetRatioXY()
{
    return FStyle.CallAs<TTopoTextStyle>(0.0, [](TTopoTextStyle& s) { return s.RatioXY(); });
}

ComResult<void> TCTopoTextStyle::SetRatioXY(double Value)
{
    return FStyle.DoAs<TTopoTextStyle>([&](TTopoTextStyle& s) { s.SetRatioXY(Value); });
}

ComPtr<ITopoTextStyle> Com(TTopoTextStyle& Style)
{
    return TwinOf<TCTopoTextStyle, ITopoTextStyle>(Style);
}

} // namespace ovl
