/*
 * Implements the members shared by the sign, symbol, line and fill twins as one template, then the
 * twin of a point sign style on top of it. The template works on the style as a TTopoSignStyle
 * through FStyle.Do and FStyle.Call; the symbol twin needs rotation and scale, so it narrows the
 * style with DoAs and CallAs. Each read supplies the value to answer once the style is gone. The
 * line and fill twins link against the instantiations made here.
 */
#include "exfonts/automation/TopoStyleTwins.h"

#include "exfonts/topo/TopoSymbolStyle.h"

#include <algorithm>

namespace ovl {

// The derived twins pass their style up to this constructor, so this is the one place where a
// sign-style twin built with a style attaches it. A null AStyle is allowed by the default
// argument.
template <class I> TCTopoSignStyleImpl<I>::TCTopoSignStyleImpl(TTopoSignStyle* AStyle)
{
    FStyle.Attach(AStyle, false);
}

template <class I> ComResult<void> TCTopoSignStyleImpl<I>::Reset()
{
    return FStyle.Do([](auto& s) { s.Reset(); });
}

// Zero is also the answer once the style is gone, so a caller that must know the difference should
// test Style() for nullptr.
template <class I> ComResult<std::int32_t> TCTopoSignStyleImpl<I>::GetSign()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return std::int32_t(s.Sign()); });
}

template <class I> ComResult<void> TCTopoSignStyleImpl<I>::SetSign(std::int32_t Value)
{
    return FStyle.Do([&](auto& s) { s.SetSign(static_cast<TTopoSignCode>(Value)); });
}

template <class I> ComResult<std::string> TCTopoSignStyleImpl<I>::GetSignName()
{
    return FStyle.Call(std::string(), [](auto& s) { return s.SignName(); });
}

template <class I> ComResult<std::int32_t> TCTopoSignStyleImpl<I>::GetColorCount()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return s.ColorCount(); });
}

template <class I> ComResult<std::int32_t> TCTopoSignStyleImpl<I>::GetColors(std::int32_t Index)
{
    return FStyle.Call(std::int32_t{0}, [&](auto& s) { return s.Colors(Index); });
}

// Index goes to the style as given; no bounds are applied in the twin. The Assign members of the
// derived twins use slots 0 to 3.
template <class I>
ComResult<void> TCTopoSignStyleImpl<I>::SetColors(std::int32_t Index, std::int32_t Value)
{
    return FStyle.Do([&](auto& s) { s.SetColors(Index, Value); });
}

template <class I> ComResult<std::int32_t> TCTopoSignStyleImpl<I>::GetColor()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return s.Color(); });
}

template <class I> ComResult<void> TCTopoSignStyleImpl<I>::SetColor(std::int32_t Value)
{
    return FStyle.Do([&](auto& s) { s.SetColor(Value); });
}

template <class I> ComResult<bool> TCTopoSignStyleImpl<I>::IsColorUsed(std::int32_t Index)
{
    return FStyle.Call(false, [&](auto& s) { return s.IsColorUsed(Index); });
}

template <class I> ComResult<std::int32_t> TCTopoSignStyleImpl<I>::GetTextCount()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return s.TextCount(); });
}

template <class I> ComResult<std::string> TCTopoSignStyleImpl<I>::GetTexts(std::int32_t Index)
{
    return FStyle.Call(std::string(), [&](auto& s) { return s.Texts(Index); });
}

template <class I>
ComResult<void> TCTopoSignStyleImpl<I>::SetTexts(std::int32_t Index, const std::string& Value)
{
    return FStyle.Do([&](auto& s) { s.SetText(Index, Value); });
}

// One instantiation for each interface declared extern in the header. They must follow the member
// definitions above, since only members already defined are instantiated. A new sign-style twin
// with its own interface needs a line here and one in the header, or its base members will not
// link.
template class TCTopoSignStyleImpl<ITopoSignStyle>;
template class TCTopoSignStyleImpl<ITopoSymbolStyle>;
template class TCTopoSignStyleImpl<ITopoLineStyle>;
template class TCTopoSignStyleImpl<ITopoFillStyle>;

TCTopoSymbolStyle::TCTopoSymbolStyle(TTopoSymbolStyle* AStyle) : TCTopoSignStyleImpl(AStyle) {}

// An empty Source changes nothing. Otherwise the values are read through the interface, so the
// source need not be a twin of this class.
ComResult<void> TCTopoSymbolStyle::Assign(const ComPtr<ITopoSymbolStyle>& Source)
{
    return FStyle.DoAs<TTopoSymbolStyle>([&](TTopoSymbolStyle& Target) {
        if (!Source)
            return;
        // No twin here offers the interface of a kind, so the kind stays.
        Target.SetSign(static_cast<TTopoSignCode>(Source->GetSign().Value()));
        // All four colour slots are copied, without asking how many the source's sign uses.
        for (int i = 0; i < 4; ++i)
            Target.SetColors(i, Source->GetColors(i).Value());
        Target.SetRotation(Source->GetRotation().Value());
        Target.SetScale(static_cast<float>(Source->GetScale().Value()));
    });
}

ComResult<double> TCTopoSymbolStyle::GetRotation()
{
    return FStyle.CallAs<TTopoSymbolStyle>(0.0, [](TTopoSymbolStyle& s) { return s.Rotation(); });
}

ComResult<void> TCTopoSymbolStyle::SetRotation(double Value)
{
    return FStyle.DoAs<TTopoSymbolStyle>([&](TTopoSymbolStyle& s) { s.SetRotation(Value); });
}

ComResult<double> TCTopoSymbolStyle::GetScale()
{
    return FStyle.CallAs<TTopoSymbolStyle>(0.0,
                                           [](TTopoSymbolStyle& s) { return double(s.Scale()); });
}

// The clamp makes the narrowing to float defined for large input: 1e300 is put as 1e9 and -1e300
// as -1e9, while 1.5 is put as it is.
ComResult<void> TCTopoSymbolStyle::SetScale(double Value)
{
    return FStyle.DoAs<TTopoSymbolStyle>(
        [&](TTopoSymbolStyle& s) { s.SetScale(static_cast<float>(std::clamp(Value, -1e9, 1e9))); });
}

// Sign, colour, angle and scale reach the style in a single call. Only the scale is clamped and
// narrowed, as in SetScale; the angle stays a double.
ComResult<void> TCTopoSymbolStyle::SetStyle(std::int32_t ASign, std::int32_t AColor, double AAngle,
                                            double AScale)
{
    return FStyle.DoAs<TTopoSymbolStyle>([&](TTopoSymbolStyle& s) {
        s.SetStyle(static_cast<TTopoSignCode>(ASign), AColor, AAngle,
                   static_cast<float>(std::clamp(AScale, -1e9, 1e9)));
    });
}

ComPtr<ITopoSymbolStyle> Com(TTopoSymbolStyle& Style)
{
    return TwinOf<TCTopoSymbolStyle, ITopoSymbolStyle>(Style);
}

} // namespace ovl
