#pragma once
// The automation twin of a text style: the font twin's members and the
// text's background, placement, turn, slant and vertical scale.

#include "exfonts/automation/TopoFontStyleTwin.h"

namespace ovl {

class TTopoTextStyle;

/// The twin of a text style; the style is not owned and the twin answers
/// neutral values once it is gone.
class TCTopoTextStyle : public TCTopoFontStyleImpl<ITopoTextStyle> {
public:
    explicit TCTopoTextStyle(TTopoTextStyle* AStyle = nullptr);

    /// Nothing unless Source is a text style too; then the font and the
    /// background, placement, turn, slant and vertical scale (not the
    /// offset or the mirroring).
    ComResult<void> Assign(const ComPtr<ITopoFontStyle>& Source) override;
    ComResult<bool> GetTransparent() override;
    ComResult<void> SetTransparent(bool Value) override;
    ComResult<std::int32_t> GetBackColor() override;
    ComResult<void> SetBackColor(std::int32_t Value) override;
    ComResult<std::int32_t> GetTextPlacement() override;
    ComResult<void> SetTextPlacement(std::int32_t Value) override;
    ComResult<double> GetRotation() override;
    ComResult<void> SetRotation(double Value) override;
    ComResult<double> GetSkew() override;
    ComResult<void> SetSkew(double Value) override;
    ComResult<double> GetRatioXY() override;
    ComResult<void> SetRatioXY(double Value) override;
};

/// The text style's own twin, made on the first request.
ComPtr<ITopoTextStyle> Com(TTopoTextStyle& Style);

} // namespace ovl
