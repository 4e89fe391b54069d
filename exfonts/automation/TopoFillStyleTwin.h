#pragma once
// The automation twin of a fill style. Every member goes through the
// style's own setters, so automation changes are undone and reported as the
// inspector's are.

#include "exfonts/automation/TopoStyleTwins.h"
#include "typelibs/fonts/TopoFillStyleIntf.h"

namespace ovl {

class TTopoFillStyle;

/// The twin of a fill style; the style is not owned and the twin answers
/// neutral values once it is gone.
class TCTopoFillStyle : public TCTopoSignStyleImpl<ITopoFillStyle> {
public:
    explicit TCTopoFillStyle(TTopoFillStyle* AStyle = nullptr);

    ComResult<void> Assign(const ComPtr<ITopoFillStyle>& Source) override;
    ComResult<std::int32_t> GetKind() override;
    ComResult<void> SetKind(std::int32_t Value) override;
    ComResult<std::int32_t> GetBackColor() override;
    ComResult<void> SetBackColor(std::int32_t Value) override;
    ComResult<double> GetScale() override;
    ComResult<void> SetScale(double Value) override;
    ComResult<void> SetStyle(std::int32_t AKind, std::int32_t ASign, std::int32_t ABackColor,
                             std::int32_t ASignColor, double AScale) override;
    ComResult<void> SetSignStyle(std::int32_t ASign, std::int32_t ASignColor,
                                 double AScale) override;
    ComResult<void> SetSignOverSolidStyle(std::int32_t ASign, std::int32_t ABackColor,
                                          std::int32_t ASignColor, double AScale) override;
    ComResult<void> SetSolidStyle(std::int32_t ABackColor) override;
};

/// The fill style's own twin, made on the first request (the style does
/// not own it; later requests give the same twin while it lives).
ComPtr<ITopoFillStyle> Com(TTopoFillStyle& Style);

} // namespace ovl
