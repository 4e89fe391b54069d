/*
 * Carries automation calls to a line style, converting interface integers to the style's kind and
 * sign enums and the scale to a single. FStyle comes from the shared sign-style twin and holds the
 * style by its base type, so the members here name TTopoLineStyle in DoAs and CallAs to reach what
 * only a line style has. The sign and colour members are inherited and not repeated. The helpers
 * sit in a namespace of their own, because the fill-style twin defines a SizeOf with the same
 * signature and the two would otherwise clash at link time.
 */
#include "exfonts/automation/TopoLineStyleTwin.h"

#include "exfonts/topo/TopoLineStyle.h"

#include <algorithm>

namespace ovl {

namespace topo_line_style_twin {

// An automation size as the style's single, kept finite.
float SizeOf(double Value)
{
    // Clamping first keeps the cast defined, as a double may exceed what a float can hold. An
    // input of 4e40 gives 1e9, which a float holds exactly; 0.5 gives 0.5.
    return static_cast<float>(std::clamp(Value, -1e9, 1e9));
}

// An automation kind; an unknown one stays unknown so that the setter
// ignores it.
TTopoLineKind KindOf(std::int32_t Value)
{
    // Values from tlkNone to tlkSign, both included, are cast as they are. Anything else, such as
    // -1 or tlkSign + 1, becomes 0xFF and so cannot be mistaken for a valid kind.
    return Value >= tlkNone && Value <= tlkSign ? static_cast<TTopoLineKind>(Value)
                                                : static_cast<TTopoLineKind>(0xFF);
}

} // namespace topo_line_style_twin

TCTopoLineStyle::TCTopoLineStyle(TTopoLineStyle* AStyle) : TCTopoSignStyleImpl(AStyle) {}

// Each value is read by the source's getter and put by the target's setter, so the source may be
// another implementation of ITopoLineStyle. With an empty Source no setter is called.
ComResult<void> TCTopoLineStyle::Assign(const ComPtr<ITopoLineStyle>& Source)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& Target) {
        if (!Source)
            return;
        Target.SetKind(topo_line_style_twin::KindOf(Source->GetKind().Value()));
        Target.SetSign(static_cast<TTopoSignCode>(Source->GetSign().Value()));
        // The loop covers the four slots 0 to 3 and does not depend on the source's colour count.
        for (int i = 0; i < 4; ++i)
            Target.SetColors(i, Source->GetColors(i).Value());
        Target.SetWidth(Source->GetWidth().Value());
        Target.SetScale(topo_line_style_twin::SizeOf(Source->GetScale().Value()));
    });
}

ComResult<std::int32_t> TCTopoLineStyle::GetKind()
{
    return FStyle.CallAs<TTopoLineStyle>(std::int32_t{0},
                                         [](TTopoLineStyle& s) { return std::int32_t(s.Kind()); });
}

ComResult<void> TCTopoLineStyle::SetKind(std::int32_t Value)
{
    return FStyle.DoAs<TTopoLineStyle>(
        [&](TTopoLineStyle& s) { s.SetKind(topo_line_style_twin::KindOf(Value)); });
}

ComResult<double> TCTopoLineStyle::GetWidth()
{
    return FStyle.CallAs<TTopoLineStyle>(0.0, [](TTopoLineStyle& s) { return s.Width(); });
}

// Unlike the scale, the width is handed on as a double, with no clamp and no narrowing here.
ComResult<void> TCTopoLineStyle::SetWidth(double Value)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& s) { s.SetWidth(Value); });
}

// Widening the single shows its rounding: a scale kept as 0.1 is answered as about 0.1000000015.
ComResult<double> TCTopoLineStyle::GetScale()
{
    return FStyle.CallAs<TTopoLineStyle>(0.0, [](TTopoLineStyle& s) { return double(s.Scale()); });
}

ComResult<void> TCTopoLineStyle::SetScale(double Value)
{
    return FStyle.DoAs<TTopoLineStyle>(
        [&](TTopoLineStyle& s) { s.SetScale(topo_line_style_twin::SizeOf(Value)); });
}

ComResult<bool> TCTopoLineStyle::GetDrawBySegments()
{
    return FStyle.CallAs<TTopoLineStyle>(false,
                                         [](TTopoLineStyle& s) { return s.DrawBySegments(); });
}

ComResult<void> TCTopoLineStyle::SetDrawBySegments(bool Value)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& s) { s.SetDrawBySegments(Value); });
}

ComResult<bool> TCTopoLineStyle::GetReverseDraw()
{
    return FStyle.CallAs<TTopoLineStyle>(false, [](TTopoLineStyle& s) { return s.ReverseDraw(); });
}

ComResult<void> TCTopoLineStyle::SetReverseDraw(bool Value)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& s) { s.SetReverseDraw(Value); });
}

// One call on the style takes all five values. AKind and AScale are converted as in SetKind and
// SetScale, while AWidth goes through as given.
ComResult<void> TCTopoLineStyle::SetStyle(std::int32_t AKind, std::int32_t ASign,
                                          std::int32_t AColor, double AWidth, double AScale)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& s) {
        s.SetStyle(topo_line_style_twin::KindOf(AKind), static_cast<TTopoSignCode>(ASign), AColor,
                   AWidth, topo_line_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoLineStyle::SetSignStyle(std::int32_t ASign, std::int32_t AColor,
                                              double AScale)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& s) {
        s.SetSignStyle(static_cast<TTopoSignCode>(ASign), AColor,
                       topo_line_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoLineStyle::SetSolidStyle(std::int32_t AColor, double AWidth)
{
    return FStyle.DoAs<TTopoLineStyle>([&](TTopoLineStyle& s) { s.SetSolidStyle(AColor, AWidth); });
}

ComPtr<ITopoLineStyle> Com(TTopoLineStyle& Style)
{
    return TwinOf<TCTopoLineStyle, ITopoLineStyle>(Style);
}

} // namespace ovl
