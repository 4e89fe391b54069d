#pragma once
// The automation twin of font styles. Every member goes through the
// style's own setters, so automation changes are undone and reported as the
// inspector's are.

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/TopoFontStyleIntf.h"

namespace ovl {

class TTopoFontStyle;

/// The members of a font-style twin of interface I (ITopoFontStyle or one
/// derived from it). The style is not owned: the twin answers neutral
/// values once it is gone.
template <class I> class TCTopoFontStyleImpl : public TAutoImpl<TComAutoObject, I> {
public:
    explicit TCTopoFontStyleImpl(TTopoFontStyle* AStyle = nullptr);
    /// The style, or nullptr once it is gone.
    TTopoFontStyle* Style() const { return FStyle.get(); }

    ComResult<void> Assign(const ComPtr<ITopoFontStyle>& Source) override;
    ComResult<std::string> GetFontName() override;
    ComResult<void> SetFontName(const std::string& Value) override;
    ComResult<double> GetFontSize() override;
    ComResult<void> SetFontSize(double Value) override;
    ComResult<std::int32_t> GetFontColor() override;
    ComResult<void> SetFontColor(std::int32_t Value) override;
    ComResult<std::int32_t> GetFontCharset() override;
    ComResult<void> SetFontCharset(std::int32_t Value) override;
    ComResult<std::int32_t> GetFontStyle() override;
    ComResult<void> SetFontStyle(std::int32_t Value) override;
    ComResult<bool> GetBold() override;
    ComResult<void> SetBold(bool Value) override;
    ComResult<bool> GetItalic() override;
    ComResult<void> SetItalic(bool Value) override;
    ComResult<bool> GetUnderline() override;
    ComResult<void> SetUnderline(bool Value) override;
    ComResult<bool> GetStrikeOut() override;
    ComResult<void> SetStrikeOut(bool Value) override;
    ComResult<void> SetFontParameters(const std::string& AFontName, double ASize,
                                      std::int32_t AColor, std::int32_t AFontStyle,
                                      std::int32_t AFontCharset) override;
    ComResult<void> Reset() override;

protected:
    /// The font part of Assign, without the failure wrapping.
    void AssignFont(TTopoFontStyle& Target, ITopoFontStyle& Source);

    TTwinRef<TTopoFontStyle> FStyle{*this};
};

extern template class TCTopoFontStyleImpl<ITopoFontStyle>;
extern template class TCTopoFontStyleImpl<ITopoTextStyle>;

/// The twin of a font style.
using TCTopoFontStyle = TCTopoFontStyleImpl<ITopoFontStyle>;

/// The font style's own twin, made on the first request (the style does
/// not own it; later requests give the same twin while it lives). A text
/// style's twin is a text-style twin.
ComPtr<ITopoFontStyle> Com(TTopoFontStyle& Style);

} // namespace ovl
