/*
 * Implements the font members once for two interfaces, ITopoFontStyle and ITopoTextStyle, as a
 * template whose instantiations are made here. Reads go through FStyle.Call, which is given the
 * answer to use once the style is gone, and puts go through FStyle.Do. Assign is split so that the
 * text-style twin can reuse the font part, AssignFont, inside its own Assign. Com picks the twin
 * class by the real type of the style, not by the type of the reference.
 */
#include "exfonts/automation/TopoFontStyleTwin.h"

#include "exfonts/automation/TopoTextStyleTwin.h"
#include "exfonts/topo/TopoTextStyle.h"

namespace ovl {

// FStyle is already tied to this twin by its initialiser in the class, so only the style is left
// to attach here. AStyle may be null, as the default argument allows.
template <class I> TCTopoFontStyleImpl<I>::TCTopoFontStyleImpl(TTopoFontStyle* AStyle)
{
    FStyle.Attach(AStyle, false);
}

// Takes plain references, so the caller must have checked the source and must already be inside a
// Do or DoAs call, which supplies the live Target.
template <class I>
void TCTopoFontStyleImpl<I>::AssignFont(TTopoFontStyle& Target, ITopoFontStyle& Source)
{
    Target.SetFontName(Source.GetFontName().Value());
    Target.SetFontSize(Source.GetFontSize().Value());
    Target.SetFontColor(Source.GetFontColor().Value());
    Target.SetFontStyle(static_cast<TExtendedFontStyles>(Source.GetFontStyle().Value()));
    Target.SetFontCharset(static_cast<std::uint8_t>(Source.GetFontCharset().Value()));
}

// An empty Source leaves the style unchanged. Source is asked for through ITopoFontStyle in both
// instantiations, so a text style's twin is accepted as a source for a plain font style.
template <class I>
ComResult<void> TCTopoFontStyleImpl<I>::Assign(const ComPtr<ITopoFontStyle>& Source)
{
    return FStyle.Do([&](TTopoFontStyle& s) {
        if (Source)
            AssignFont(s, *Source);
    });
}

template <class I> ComResult<std::string> TCTopoFontStyleImpl<I>::GetFontName()
{
    return FStyle.Call(std::string(), [](auto& s) { return s.FontName(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetFontName(const std::string& Value)
{
    return FStyle.Do([&](auto& s) { s.SetFontName(Value); });
}

template <class I> ComResult<double> TCTopoFontStyleImpl<I>::GetFontSize()
{
    return FStyle.Call(0.0, [](auto& s) { return s.FontSize(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetFontSize(double Value)
{
    return FStyle.Do([&](auto& s) { s.SetFontSize(Value); });
}

template <class I> ComResult<std::int32_t> TCTopoFontStyleImpl<I>::GetFontColor()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return s.FontColor(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetFontColor(std::int32_t Value)
{
    return FStyle.Do([&](auto& s) { s.SetFontColor(Value); });
}

template <class I> ComResult<std::int32_t> TCTopoFontStyleImpl<I>::GetFontCharset()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return std::int32_t(s.FontCharset()); });
}

// Only the low eight bits of Value are kept: 204 stays 204, 260 becomes 4 and -1 becomes 255.
template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetFontCharset(std::int32_t Value)
{
    return FStyle.Do([&](auto& s) { s.SetFontCharset(static_cast<std::uint8_t>(Value)); });
}

template <class I> ComResult<std::int32_t> TCTopoFontStyleImpl<I>::GetFontStyle()
{
    return FStyle.Call(std::int32_t{0}, [](auto& s) { return std::int32_t(s.FontStyle()); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetFontStyle(std::int32_t Value)
{
    return FStyle.Do([&](auto& s) { s.SetFontStyle(static_cast<TExtendedFontStyles>(Value)); });
}

// False means either that the style is not bold or that it is gone. Style() tells the two apart,
// being nullptr in the second case; the same holds for the other flag getters below.
template <class I> ComResult<bool> TCTopoFontStyleImpl<I>::GetBold()
{
    return FStyle.Call(false, [](auto& s) { return s.Bold(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetBold(bool Value)
{
    return FStyle.Do([&](auto& s) { s.SetBold(Value); });
}

template <class I> ComResult<bool> TCTopoFontStyleImpl<I>::GetItalic()
{
    return FStyle.Call(false, [](auto& s) { return s.Italic(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetItalic(bool Value)
{
    return FStyle.Do([&](auto& s) { s.SetItalic(Value); });
}

template <class I> ComResult<bool> TCTopoFontStyleImpl<I>::GetUnderline()
{
    return FStyle.Call(false, [](auto& s) { return s.Underline(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetUnderline(bool Value)
{
    return FStyle.Do([&](auto& s) { s.SetUnderline(Value); });
}

template <class I> ComResult<bool> TCTopoFontStyleImpl<I>::GetStrikeOut()
{
    return FStyle.Call(false, [](auto& s) { return s.StrikeOut(); });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::SetStrikeOut(bool Value)
{
    return FStyle.Do([&](auto& s) { s.SetStrikeOut(Value); });
}

// Passes all five values to the style in one call, with the same casts as the single puts, so the
// charset is cut to eight bits here too.
template <class I>
ComResult<void> TCTopoFontStyleImpl<I>::SetFontParameters(const std::string& AFontName,
                                                          double ASize, std::int32_t AColor,
                                                          std::int32_t AFontStyle,
                                                          std::int32_t AFontCharset)
{
    return FStyle.Do([&](auto& s) {
        s.SetFontParameters(AFontName, ASize, AColor, static_cast<TExtendedFontStyles>(AFontStyle),
                            static_cast<std::uint8_t>(AFontCharset));
    });
}

template <class I> ComResult<void> TCTopoFontStyleImpl<I>::Reset()
{
    return FStyle.Do([](auto& s) { s.Reset(); });
}

// These stand after the member definitions because an explicit instantiation covers only the
// members defined before it. The header declares both as extern, so other sources rely on the code
// made here. A twin for a further interface needs a line in both places.
template class TCTopoFontStyleImpl<ITopoFontStyle>;
template class TCTopoFontStyleImpl<ITopoTextStyle>;

// The order matters: the text test has to come first, or a text style reached through a
// TTopoFontStyle reference would be given a plain font twin. The inner call does not recurse,
// because the overload for TTopoTextStyle, declared in TopoTextStyleTwin.h, is the closer match
// for *Text.
ComPtr<ITopoFontStyle> Com(TTopoFontStyle& Style)
{
    // A text style answers with its own twin, through its font interface.
    if (auto* Text = dynamic_cast<TTopoTextStyle*>(&Style))
        return Com(*Text).As<ITopoFontStyle>();
    return TwinOf<TCTopoFontStyle, ITopoFontStyle>(Style);
}

} // namespace ovl
