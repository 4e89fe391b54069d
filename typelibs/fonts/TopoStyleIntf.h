#pragma once
// The automation interfaces of topographic sign styles: what every sign
// style offers (sign, colours, texts) and what a point sign style adds
// (turn, size, the whole style at once). Without a style (gone) every read
// answers a neutral value and every write does nothing.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A sign style: a sign of a topographic sign font with its four colours
/// and its texts.
class ITopoSignStyle : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60170005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Gives every setting its default (one undo step).
    virtual ComResult<void> Reset() = 0;
    /// The sign code (-1 for no sign).
    virtual ComResult<std::int32_t> GetSign() = 0;
    virtual ComResult<void> SetSign(std::int32_t Value) = 0;
    virtual ComResult<std::string> GetSignName() = 0;
    /// The number of adjustable colours of the sign.
    virtual ComResult<std::int32_t> GetColorCount() = 0;
    /// Colour Index, forced into 0 to 3.
    virtual ComResult<std::int32_t> GetColors(std::int32_t Index) = 0;
    virtual ComResult<void> SetColors(std::int32_t Index, std::int32_t Value) = 0;
    /// Colour 0; the write sets all four as one undo step.
    virtual ComResult<std::int32_t> GetColor() = 0;
    virtual ComResult<void> SetColor(std::int32_t Value) = 0;
    /// Whether the sign uses colour Index (-1 for true to late-bound callers).
    virtual ComResult<bool> IsColorUsed(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetTextCount() = 0;
    /// Text Index; a write outside 0 to TextCount - 1 fails.
    virtual ComResult<std::string> GetTexts(std::int32_t Index) = 0;
    virtual ComResult<void> SetTexts(std::int32_t Index, const std::string& Value) = 0;
};

/// A point sign style.
class ITopoSymbolStyle : public ITopoSignStyle {
public:
    static constexpr TGUID IID{
        0x60170007, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITopoSignStyle;
    static const TDispatchTable& DispatchTable();

    /// Takes Source's sign, colours, turn and size, each as its own undo
    /// step; nothing for a null Source.
    virtual ComResult<void> Assign(const ComPtr<ITopoSymbolStyle>& Source) = 0;
    /// Turn in radians, counter-clockwise.
    virtual ComResult<double> GetRotation() = 0;
    virtual ComResult<void> SetRotation(double Value) = 0;
    /// Size in percent; the write is forced into 1 to 10000.
    virtual ComResult<double> GetScale() = 0;
    virtual ComResult<void> SetScale(double Value) = 0;
    /// Sign, colour, turn and size at once (one undo step).
    virtual ComResult<void> SetStyle(std::int32_t ASign, std::int32_t AColor, double AAngle,
                                     double AScale) = 0;
};

} // namespace ovl
