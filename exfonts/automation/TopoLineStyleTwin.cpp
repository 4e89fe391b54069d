#include "exfonts/automation/TopoLineStyleTwin.h"

#include "exfonts/topo/TopoLineStyle.h"

#include <algorithm>

namespace ovl {

namespace topo_line_style_twin {

// An automation size as the style's single, kept finite.
float SizeOf(double Value)
{
    return static_cast<float>(std::clamp(Value, -1e9, 1e9));
}

// An automation kind; an unknown one stays unknown so that the setter
// ignores it.
TTopoLineKind KindOf(std::int32_t Value)
{
    return Value >= tlkNone && Value <= tlkSign ? static_cast<TTopoLineKind>(Value)
                                                : static_cast<TTopoLineKind>(0xFF);
}

} // namespace topo_line_style_twin

TCTopoLineStyle::TCTopoLineStyle(TTopoLineStyle* AStyle) : TCTopoSignStyleImpl(AStyle) {}

template <class R, class F> ComResult<R> TCTopoLineStyle::CallLine(R Neutral, F&& Fn) const
{
    return FStyle.Call(Neutral,
                       [&](TTopoSignStyle& s) { return Fn(static_cast<TTopoLineStyle&>(s)); });
}

template <class F> ComResult<void> TCTopoLineStyle::DoLine(F&& Fn) const
{
    return FStyle.Do([&](TTopoSignStyle& s) { Fn(static_cast<TTopoLineStyle&>(s)); });
}

ComResult<void> TCTopoLineStyle::Assign(const ComPtr<ITopoLineStyle>& Source)
{
    return DoLine([&](TTopoLineStyle& Target) {
        if (!Source)
            return;
        Target.SetKind(topo_line_style_twin::KindOf(Source->GetKind().Value()));
        Target.SetSign(static_cast<TTopoSignCode>(Source->GetSign().Value()));
        for (int i = 0; i < 4; ++i)
            Target.SetColors(i, Source->GetColors(i).Value());
        Target.SetWidth(Source->GetWidth().Value());
        Target.SetScale(topo_line_style_twin::SizeOf(Source->GetScale().Value()));
    });
}

ComResult<std::int32_t> TCTopoLineStyle::GetKind()
{
    return CallLine(std::int32_t{0}, [](TTopoLineStyle& s) { return std::int32_t(s.Kind()); });
}

ComResult<void> TCTopoLineStyle::SetKind(std::int32_t Value)
{
    return DoLine([&](TTopoLineStyle& s) { s.SetKind(topo_line_style_twin::KindOf(Value)); });
}

ComResult<double> TCTopoLineStyle::GetWidth()
{
    return CallLine(0.0, [](TTopoLineStyle& s) { return s.Width(); });
}

ComResult<void> TCTopoLineStyle::SetWidth(double Value)
{
    return DoLine([&](TTopoLineStyle& s) { s.SetWidth(Value); });
}

ComResult<double> TCTopoLineStyle::GetScale()
{
    return CallLine(0.0, [](TTopoLineStyle& s) { return double(s.Scale()); });
}

ComResult<void> TCTopoLineStyle::SetScale(double Value)
{
    return DoLine([&](TTopoLineStyle& s) { s.SetScale(topo_line_style_twin::SizeOf(Value)); });
}

ComResult<bool> TCTopoLineStyle::GetDrawBySegments()
{
    return CallLine(false, [](TTopoLineStyle& s) { return s.DrawBySegments(); });
}

ComResult<void> TCTopoLineStyle::SetDrawBySegments(bool Value)
{
    return DoLine([&](TTopoLineStyle& s) { s.SetDrawBySegments(Value); });
}

ComResult<bool> TCTopoLineStyle::GetReverseDraw()
{
    return CallLine(false, [](TTopoLineStyle& s) { return s.ReverseDraw(); });
}

ComResult<void> TCTopoLineStyle::SetReverseDraw(bool Value)
{
    return DoLine([&](TTopoLineStyle& s) { s.SetReverseDraw(Value); });
}

ComResult<void> TCTopoLineStyle::SetStyle(std::int32_t AKind, std::int32_t ASign,
                                          std::int32_t AColor, double AWidth, double AScale)
{
    return DoLine([&](TTopoLineStyle& s) {
        s.SetStyle(topo_line_style_twin::KindOf(AKind), static_cast<TTopoSignCode>(ASign), AColor,
                   AWidth, topo_line_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoLineStyle::SetSignStyle(std::int32_t ASign, std::int32_t AColor,
                                              double AScale)
{
    return DoLine([&](TTopoLineStyle& s) {
        s.SetSignStyle(static_cast<TTopoSignCode>(ASign), AColor,
                       topo_line_style_twin::SizeOf(AScale));
    });
}

ComResult<void> TCTopoLineStyle::SetSolidStyle(std::int32_t AColor, double AWidth)
{
    return DoLine([&](TTopoLineStyle& s) { s.SetSolidStyle(AColor, AWidth); });
}

ComPtr<ITopoLineStyle> Com(TTopoLineStyle& Style)
{
    return TwinOf<TCTopoLineStyle, ITopoLineStyle>(Style);
}

} // namespace ovl
