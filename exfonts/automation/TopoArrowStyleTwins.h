#pragma once
// The automation twins of arrow and dimension styles. Every put goes
// through the style's own setters, so automation changes are undone and
// reported as the inspector's are.

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/TopoArrowStyleIntf.h"

namespace ovl {

class TTopoArrowStyle;
class TTopoDimensionStyle;

/// The members both twins share, for a twin of interface I. The style is
/// not owned: the twin answers 0 and ignores puts once it is gone.
template <class I> class TCTopoArrowStyleImpl : public TAutoImpl<TComAutoObject, I> {
public:
    explicit TCTopoArrowStyleImpl(TTopoArrowStyle* AStyle = nullptr);
    /// The style, or nullptr once it is gone.
    TTopoArrowStyle* Style() const { return FArrowStyle.get(); }

    ComResult<void> Assign(const ComPtr<ITopoArrowStyle>& Source) override;
    ComResult<void> Reset() override;
    ComResult<std::int32_t> GetNotchKind() override;
    ComResult<void> SetNotchKind(std::int32_t Value) override;
    ComResult<double> GetNotchSize() override;
    ComResult<void> SetNotchSize(double Value) override;
    ComResult<double> GetLineWidth() override;
    ComResult<void> SetLineWidth(double Value) override;
    ComResult<std::int32_t> GetLineColor() override;
    ComResult<void> SetLineColor(std::int32_t Value) override;

protected:
    TTwinRef<TTopoArrowStyle> FArrowStyle{*this};
};

extern template class TCTopoArrowStyleImpl<ITopoArrowStyle>;
extern template class TCTopoArrowStyleImpl<ITopoDimensionStyle>;

/// The twin of an arrow style.
using TCTopoArrowStyle = TCTopoArrowStyleImpl<ITopoArrowStyle>;
/// The twin of a dimension style.
using TCTopoDimensionStyle = TCTopoArrowStyleImpl<ITopoDimensionStyle>;

/// The arrow style's own twin, made on the first request (the style does
/// not own it; later requests give the same twin while it lives). A
/// dimension style answers its dimension twin.
ComPtr<ITopoArrowStyle> Com(TTopoArrowStyle& Style);
/// The dimension style's own twin.
ComPtr<ITopoDimensionStyle> Com(TTopoDimensionStyle& Style);

} // namespace ovl
