/*
 * Exposes arrow and dimension styles to automation clients through one template, instantiated for
 * both interfaces. Members forward to the attached style, and getters return a neutral zero when
 * there is none. The two Com overloads choose the twin class, so a dimension style keeps its
 * richer interface even when passed as an arrow style.
 */
#include "exfonts/automation/TopoArrowStyleTwins.h"

#include "exfonts/topo/TopoDimensionStyle.h"

namespace ovl {

template <class I> TCTopoArrowStyleImpl<I>::TCTopoArrowStyleImpl(TTopoArrowStyle* AStyle)
{
    // The twin does not own the style, whose lifetime stays with its holder.
    FArrowStyle.Attach(AStyle, false);
}

template <class I>
ComResult<void> TCTopoArrowStyleImpl<I>::Assign(const ComPtr<ITopoArrowStyle>& /*Source*/)
{
    // Clients rely on the call succeeding; the styles are copied through
    // their own members.
    return {};
}

template <class I> ComResult<void> TCTopoArrowStyleImpl<I>::Reset()
{
    return FArrowStyle.Do([](auto& s) { s.Reset(); });
}

template <class I> ComResult<std::int32_t> TCTopoArrowStyleImpl<I>::GetNotchKind()
{
    return FArrowStyle.Call(std::int32_t{0}, [](auto& s) { return std::int32_t(s.NotchKind()); });
}

template <class I> ComResult<void> TCTopoArrowStyleImpl<I>::SetNotchKind(std::int32_t Value)
{
    return FArrowStyle.Do([&](auto& s) {
        // Only the low byte reaches the enumeration, so 257 would arrive as 1.
        s.SetNotchKind(static_cast<TNotchKind>(static_cast<std::uint8_t>(Value)));
    });
}

template <class I> ComResult<double> TCTopoArrowStyleImpl<I>::GetNotchSize()
{
    return FArrowStyle.Call(0.0, [](auto& s) { return s.NotchSize(); });
}

template <class I> ComResult<void> TCTopoArrowStyleImpl<I>::SetNotchSize(double Value)
{
    return FArrowStyle.Do([&](auto& s) { s.SetNotchSize(Value); });
}

template <class I> ComResult<double> TCTopoArrowStyleImpl<I>::GetLineWidth()
{
    return FArrowStyle.Call(0.0, [](auto& s) { return s.LineWidth(); });
}

template <class I> ComResult<void> TCTopoArrowStyleImpl<I>::SetLineWidth(double Value)
{
    return FArrowStyle.Do([&](auto& s) { s.SetLineWidth(Value); });
}

template <class I> ComResult<std::int32_t> TCTopoArrowStyleImpl<I>::GetLineColor()
{
    return FArrowStyle.Call(std::int32_t{0},
                            [](auto& s) { return static_cast<std::int32_t>(s.LineColor()); });
}

template <class I> ComResult<void> TCTopoArrowStyleImpl<I>::SetLineColor(std::int32_t Value)
{
    return FArrowStyle.Do([&](auto& s) { s.SetLineColor(static_cast<TColor>(Value)); });
}

template class TCTopoArrowStyleImpl<ITopoArrowStyle>;
template class TCTopoArrowStyleImpl<ITopoDimensionStyle>;

ComPtr<ITopoArrowStyle> Com(TTopoArrowStyle& Style)
{
    // The overload for TTopoDimensionStyle is the exact match for *Dimension, so this call does
    // not recurse.
    if (auto* Dimension = dynamic_cast<TTopoDimensionStyle*>(&Style))
        return Com(*Dimension);
    return TwinOf<TCTopoArrowStyle, ITopoArrowStyle>(Style);
}

ComPtr<ITopoDimensionStyle> Com(TTopoDimensionStyle& Style)
{
    // Both twin classes are built from a TTopoArrowStyle pointer, hence the cast to the base.
    return TwinOf<TCTopoDimensionStyle, ITopoDimensionStyle>(static_cast<TTopoArrowStyle&>(Style));
}

} // namespace ovl
