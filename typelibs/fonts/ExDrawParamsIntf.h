#pragma once
// The automation interface of the parameters with which a font's item is
// drawn: its code, state and scale entry, size, colours, texts, turn and
// mirror.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// The drawing parameters of one item of an extended font.
class IExDrawParams : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6701000D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The four replaceable colours (red in the lowest byte).
    virtual ComResult<std::int32_t> GetColor0() = 0;
    virtual ComResult<void> SetColor0(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetColor1() = 0;
    virtual ComResult<void> SetColor1(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetColor2() = 0;
    virtual ComResult<void> SetColor2(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetColor3() = 0;
    virtual ComResult<void> SetColor3(std::int32_t Value) = 0;
    /// The background colour of fills.
    virtual ComResult<std::int32_t> GetBackColor() = 0;
    virtual ComResult<void> SetBackColor(std::int32_t Value) = 0;
    /// The plain colour drawn where a pattern is too fine.
    virtual ComResult<std::int32_t> GetSmoothColor() = 0;
    virtual ComResult<void> SetSmoothColor(std::int32_t Value) = 0;
    /// The item's code within its font.
    virtual ComResult<std::int32_t> GetSignIndex() = 0;
    virtual ComResult<void> SetSignIndex(std::int32_t Value) = 0;
    /// The state to draw, 0 to 255; a put keeps the low 8 bits.
    virtual ComResult<std::int32_t> GetStateIndex() = 0;
    virtual ComResult<void> SetStateIndex(std::int32_t Value) = 0;
    /// Turn in degrees, counter-clockwise (kept in single precision).
    virtual ComResult<double> GetRotation() = 0;
    virtual ComResult<void> SetRotation(double Value) = 0;
    /// Mirror after the turn (-1 to late-bound callers for true).
    virtual ComResult<bool> GetMirror() = 0;
    virtual ComResult<void> SetMirror(bool Value) = 0;
    /// Size: one design unit is Size / 10 pixels (kept in single precision).
    virtual ComResult<double> GetSize() = 0;
    virtual ComResult<void> SetSize(double Value) = 0;
    /// The number of texts (1 for none).
    virtual ComResult<std::int32_t> GetTextCount() = 0;
    /// Cuts the texts to Count or appends empty ones up to it.
    virtual ComResult<void> SetTextCount(std::int32_t Count) = 0;
    /// Text Index (from 0); empty when there is none.
    virtual ComResult<std::string> GetTexts(std::int32_t Index) = 0;
    /// Replaces text Index, appending empty texts before it when needed.
    virtual ComResult<void> SetTexts(std::int32_t Index, const std::string& Value) = 0;
    /// The scale entry to draw, 0 to 255; a put keeps the low 8 bits.
    virtual ComResult<std::int32_t> GetScaleIndex() = 0;
    virtual ComResult<void> SetScaleIndex(std::int32_t Value) = 0;
};

} // namespace ovl
