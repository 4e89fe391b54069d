#pragma once
// The automation twins of topographic sign styles: TCTopoSignStyle answers
// ITopoSignStyle for any sign style, TCTopoSymbolStyle ITopoSymbolStyle for
// a point sign style. Every member goes through the style's own setters, so
// automation changes are undone and reported as the inspector's are.

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/TopoFillStyleIntf.h"
#include "typelibs/fonts/TopoLineStyleIntf.h"
#include "typelibs/fonts/TopoStyleIntf.h"

namespace ovl {

class TTopoSignStyle;
class TTopoSymbolStyle;

/// The members every sign-style twin shares, for a twin of interface I
/// (ITopoSignStyle or one derived from it). The style is not owned: the
/// twin answers neutral values once it is gone.
template <class I> class TCTopoSignStyleImpl : public TAutoImpl<TComAutoObject, I> {
public:
    explicit TCTopoSignStyleImpl(TTopoSignStyle* AStyle = nullptr);
    /// The style, or nullptr once it is gone.
    TTopoSignStyle* Style() const { return FStyle.get(); }

    ComResult<void> Reset() override;
    ComResult<std::int32_t> GetSign() override;
    ComResult<void> SetSign(std::int32_t Value) override;
    ComResult<std::string> GetSignName() override;
    ComResult<std::int32_t> GetColorCount() override;
    ComResult<std::int32_t> GetColors(std::int32_t Index) override;
    ComResult<void> SetColors(std::int32_t Index, std::int32_t Value) override;
    ComResult<std::int32_t> GetColor() override;
    ComResult<void> SetColor(std::int32_t Value) override;
    ComResult<bool> IsColorUsed(std::int32_t Index) override;
    ComResult<std::int32_t> GetTextCount() override;
    ComResult<std::string> GetTexts(std::int32_t Index) override;
    ComResult<void> SetTexts(std::int32_t Index, const std::string& Value) override;

protected:
    TTwinRef<TTopoSignStyle> FStyle{*this};
};

extern template class TCTopoSignStyleImpl<ITopoSignStyle>;
extern template class TCTopoSignStyleImpl<ITopoSymbolStyle>;
extern template class TCTopoSignStyleImpl<ITopoLineStyle>;
extern template class TCTopoSignStyleImpl<ITopoFillStyle>;

/// The twin of a sign style of a kind without a twin class of its own.
using TCTopoSignStyle = TCTopoSignStyleImpl<ITopoSignStyle>;

/// The twin of a point sign style.
class TCTopoSymbolStyle : public TCTopoSignStyleImpl<ITopoSymbolStyle> {
public:
    explicit TCTopoSymbolStyle(TTopoSymbolStyle* AStyle = nullptr);

    ComResult<void> Assign(const ComPtr<ITopoSymbolStyle>& Source) override;
    ComResult<double> GetRotation() override;
    ComResult<void> SetRotation(double Value) override;
    ComResult<double> GetScale() override;
    ComResult<void> SetScale(double Value) override;
    ComResult<void> SetStyle(std::int32_t ASign, std::int32_t AColor, double AAngle,
                             double AScale) override;
};

/// The point sign style's own twin, made on the first request (the style
/// does not own it; later requests give the same twin while it lives).
ComPtr<ITopoSymbolStyle> Com(TTopoSymbolStyle& Style);

} // namespace ovl
