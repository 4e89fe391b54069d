#pragma once
// The automation interfaces of font and text styles: the font of map texts
// and what a text style adds (background, placement, turn, slant, vertical
// scale). Without a style (gone) every read answers a neutral value and
// every write does nothing.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A font style.
class ITopoFontStyle : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6017000B, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Takes Source's name, size, colour, styles and character set, each as
    /// its own undo step; nothing for a null Source.
    virtual ComResult<void> Assign(const ComPtr<ITopoFontStyle>& Source) = 0;
    virtual ComResult<std::string> GetFontName() = 0;
    virtual ComResult<void> SetFontName(const std::string& Value) = 0;
    /// Character height in model units.
    virtual ComResult<double> GetFontSize() = 0;
    virtual ComResult<void> SetFontSize(double Value) = 0;
    virtual ComResult<std::int32_t> GetFontColor() = 0;
    virtual ComResult<void> SetFontColor(std::int32_t Value) = 0;
    /// Windows character set, 0 to 255 (other values are cut to a byte).
    virtual ComResult<std::int32_t> GetFontCharset() = 0;
    virtual ComResult<void> SetFontCharset(std::int32_t Value) = 0;
    /// The style bits: 1 bold, 2 italic, 4 underline, 8 strike-out, 16
    /// outline.
    virtual ComResult<std::int32_t> GetFontStyle() = 0;
    virtual ComResult<void> SetFontStyle(std::int32_t Value) = 0;
    /// The style bits one by one (-1 for true to late-bound callers).
    virtual ComResult<bool> GetBold() = 0;
    virtual ComResult<void> SetBold(bool Value) = 0;
    virtual ComResult<bool> GetItalic() = 0;
    virtual ComResult<void> SetItalic(bool Value) = 0;
    virtual ComResult<bool> GetUnderline() = 0;
    virtual ComResult<void> SetUnderline(bool Value) = 0;
    virtual ComResult<bool> GetStrikeOut() = 0;
    virtual ComResult<void> SetStrikeOut(bool Value) = 0;
    /// Name, size, colour, styles and character set at once (one step).
    virtual ComResult<void> SetFontParameters(const std::string& AFontName, double ASize,
                                              std::int32_t AColor, std::int32_t AFontStyle,
                                              std::int32_t AFontCharset) = 0;
    /// Gives every setting its default (one undo step).
    virtual ComResult<void> Reset() = 0;
};

/// A text style.
class ITopoTextStyle : public ITopoFontStyle {
public:
    static constexpr TGUID IID{
        0x6017000D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITopoFontStyle;
    static const TDispatchTable& DispatchTable();

    /// No background box.
    virtual ComResult<bool> GetTransparent() = 0;
    virtual ComResult<void> SetTransparent(bool Value) = 0;
    virtual ComResult<std::int32_t> GetBackColor() = 0;
    virtual ComResult<void> SetBackColor(std::int32_t Value) = 0;
    /// Where the base point lies on the text, 0 (right bottom) to 8 (left
    /// top); another value keeps the old one.
    virtual ComResult<std::int32_t> GetTextPlacement() = 0;
    virtual ComResult<void> SetTextPlacement(std::int32_t Value) = 0;
    /// Turn in radians, counter-clockwise.
    virtual ComResult<double> GetRotation() = 0;
    virtual ComResult<void> SetRotation(double Value) = 0;
    /// Slant in radians, kept in (-π, π].
    virtual ComResult<double> GetSkew() = 0;
    virtual ComResult<void> SetSkew(double Value) = 0;
    /// Vertical scale, not below 0.
    virtual ComResult<double> GetRatioXY() = 0;
    virtual ComResult<void> SetRatioXY(double Value) = 0;
};

} // namespace ovl
