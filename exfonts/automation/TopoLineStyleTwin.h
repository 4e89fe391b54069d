#pragma once
// The automation twin of a line style. Every member goes through the
// style's own setters, so automation changes are undone and reported as the
// inspector's are.

#include "exfonts/automation/TopoStyleTwins.h"
#include "typelibs/fonts/TopoLineStyleIntf.h"

namespace ovl {

class TTopoLineStyle;

/// The twin of a line style; the style is not owned and the twin answers
/// neutral values once it is gone.
class TCTopoLineStyle : public TCTopoSignStyleImpl<ITopoLineStyle> {
public:
    explicit TCTopoLineStyle(TTopoLineStyle* AStyle = nullptr);

    ComResult<void> Assign(const ComPtr<ITopoLineStyle>& Source) override;
    ComResult<std::int32_t> GetKind() override;
    ComResult<void> SetKind(std::int32_t Value) override;
    ComResult<double> GetWidth() override;
    ComResult<void> SetWidth(double Value) override;
    ComResult<double> GetScale() override;
    ComResult<void> SetScale(double Value) override;
    ComResult<bool> GetDrawBySegments() override;
    ComResult<void> SetDrawBySegments(bool Value) override;
    ComResult<bool> GetReverseDraw() override;
    ComResult<void> SetReverseDraw(bool Value) override;
    ComResult<void> SetStyle(std::int32_t AKind, std::int32_t ASign, std::int32_t AColor,
                             double AWidth, double AScale) override;
    ComResult<void> SetSignStyle(std::int32_t ASign, std::int32_t AColor, double AScale) override;
    ComResult<void> SetSolidStyle(std::int32_t AColor, double AWidth) override;
};

/// The line style's own twin, made on the first request (the style does
/// not own it; later requests give the same twin while it lives).
ComPtr<ITopoLineStyle> Com(TTopoLineStyle& Style);

} // namespace ovl
