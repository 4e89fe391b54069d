/*
 * Carries automation calls to a fill style, turning the plain integers and doubles of
 * ITopoFillStyle into the style's own enums and single-precision scale. The calls go through
 * FStyle, inherited from the sign-style twin, which holds the style by its base type; DoAs narrows
 * it to TTopoFillStyle for puts and CallAs for reads. The first argument of CallAs is the answer
 * given once the style is gone. Kinds and scales pass through the two helpers on their way in.
 */
#include "exfonts/automation/TopoFillStyleTwin.h"

#include "exfonts/topo/TopoFillStyle.h"

#include <algorithm>

namespace ovl {

namespace topo_fill_style_twin {

// An automation size as the style's single, kept finite.
float SizeOf(double Value)
{
    // The clamp comes before the cast because converting a double beyond the range of float is
    // undefined. Both 1e300 and infinity become 1e9, -1e12 becomes -1e9, and 2.5 passes unchanged.
    return static_cast<float>(std::clamp(Value, -1e9, 1e9));
}

// An automation kind; an unknown one stays unknown so that the setter
// ignores it.
TTopoFillKind KindOf(std::int32_t Value)
{
    // The range test is made on the full integer, so a value such as 256 cannot wrap into a valid
    // kind in the cast. Both -1 and tfkSignOverSolid + 1 come out as 0xFF.
    return Value >= tfkNone && Value <= tfkSignOverSolid ? static_cast<TTopoFillKind>(Value)
                                                         : static_cast<TTopoFillKind>(0xFF);
}

} // namespace topo_fill_style_twin

// The base constructor does the attaching. Passing the pointer up needs the full definition of
// TTopoFillStyle, since it is converted to TTopoSignStyle*.
TCTopoFillStyle::TCTopoFillStyle(TTopoFillStyle* AStyle) : TCTopoSignStyleImpl(AStyle) {}

// Reads the source through its interface and not through its style, so the source need not be a
// TCTopoFillStyle. An empty Source leaves the target as it was.
ComResult<void> TCTopoFillStyle::Assign(const ComPtr<ITopoFillStyle>& Source)
{
    return FStyle.DoAs<TTopoFillStyle>([&](TTopoFillStyle& Target) {
        if (!Source)
            return;
        Target.SetKind(topo_fill_style_twin::KindOf(Source->GetKind().Value()));
        Target.SetSign(static_cast<TTopoSignCode>(Source->GetSign().Value()));
        // Colour slots 0 to 3 are all copied, whatever the source's GetColorCount answers.
        for (int i = 0; i < 4; ++i)
            Target.SetColors(i, Source->GetColors(i).Value());
        Target.SetBackColor(Source->GetBackColor().Value());
        Target.SetScale(topo_fill_style_twin::SizeOf(Source->GetScale().Value()));
    });
}

ComResult<std::int32_t> TCTopoFillStyle::GetKind()
{
    return FStyle.CallAs<TTopoFillStyle>(std::int32_t{0},
                                         [](TTopoFillStyle& s) { return std::int32_t(s.Kind()); });
}

ComResult<void> TCTopoFillStyle::SetKind(std::int32_t Value)
{
    return FStyle.DoAs<TTopoFillStyle>(
        [&](TTopoFillStyle& s) { s.SetKind(topo_fill_style_twin::KindOf(Value)); });
}

ComResult<std::int32_t> TCTopoFillStyle::GetBackColor()
{
    return FStyle.CallAs<TTopoFillStyle>(std::int32_t{0},
                                         [](TTopoFillStyle& s) { return s.BackColor(); });
}

ComResult<void> TCTopoFillStyle::SetBackColor(std::int32_t Value)
{
    return FStyle.DoAs<TTopoFillStyle>([&](TTopoFillStyle& s) { s.SetBackColor(Value); });
}

// The scale is widened from a single, so one kept as 0.1 reads back as about 0.1000000015.
ComResult<double> TCTopoFillStyle::GetScale()
{
    return FStyle.CallAs<TTopoFillStyle>(0.0, [](TTopoFillStyle& s) { return double(s.Scale()); });
}

ComResult<void> TCTopoFillStyle::SetScale(double Value)
{
    return FStyle.DoAs<TTopoFillStyle>(
        [&](TTopoFillStyle& s) { s.SetScale(topo_fill_style_twin::SizeOf(Value)); });
}

// Hands the five values to one SetStyle call of the style instead of making five separate puts. An
// unknown AKind arrives there as 0xFF.
ComResult<void> TCTopoFillStyle::SetStyle(std::int32_t AKind, std::int32_t ASign,
                                          std::int32_t ABackColor, std::int32_t ASignColor,
                                          double AScale)
{
    return FStyle.DoAs<TTopoFillStyle>([&](TTopoFillStyle& s) {
        s.SetStyle(topo_fill_style_twin::KindOf(AKind), static_cast<TTopoSignCode>(ASign),
                   ABackColor, ASignColor, topo_fill_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoFillStyle::SetSignStyle(std::int32_t ASign, std::int32_t ASignColor,
                                              double AScale)
{
    return FStyle.DoAs<TTopoFillStyle>([&](TTopoFillStyle& s) {
        s.SetSignStyle(static_cast<TTopoSignCode>(ASign), ASignColor,
                       topo_fill_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoFillStyle::SetSignOverSolidStyle(std::int32_t ASign, std::int32_t ABackColor,
                                                       std::int32_t ASignColor, double AScale)
{
    return FStyle.DoAs<TTopoFillStyle>([&](TTopoFillStyle& s) {
        s.SetSignOverSolidStyle(static_cast<TTopoSignCode>(ASign), ABackColor, ASignColor,
                                topo_fill_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoFillStyle::SetSolidStyle(std::int32_t ABackColor)
{
    return FStyle.DoAs<TTopoFillStyle>([&](TTopoFillStyle& s) { s.SetSolidStyle(ABackColor); });
}

ComPtr<ITopoFillStyle> Com(TTopoFillStyle& Style)
{
    return TwinOf<TCTopoFillStyle, ITopoFillStyle>(Style);
}

} // namespace ovl
