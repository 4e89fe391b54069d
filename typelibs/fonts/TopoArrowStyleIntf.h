#pragma once
// The automation interfaces of arrow and dimension styles: the line's
// colour and width and the mark at its end. Without a style (gone) every
// read answers 0 and every write does nothing.

#include "platform/automation/DispatchTable.h"

#include <cstdint>

namespace ovl {

/// An arrow style.
class ITopoArrowStyle : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60170013, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Does nothing and succeeds (kept for callers that call it).
    virtual ComResult<void> Assign(const ComPtr<ITopoArrowStyle>& Source) = 0;
    /// Gives every setting its default, each changed value an undo step.
    virtual ComResult<void> Reset() = 0;
    /// The end mark's kind, 0 (none) to 15.
    virtual ComResult<std::int32_t> GetNotchKind() = 0;
    /// The low 8 bits of Value are stored.
    virtual ComResult<void> SetNotchKind(std::int32_t Value) = 0;
    /// The end mark's size in paper millimetres.
    virtual ComResult<double> GetNotchSize() = 0;
    virtual ComResult<void> SetNotchSize(double Value) = 0;
    /// The line width in paper millimetres.
    virtual ComResult<double> GetLineWidth() = 0;
    virtual ComResult<void> SetLineWidth(double Value) = 0;
    /// The line colour (red in the lowest byte).
    virtual ComResult<std::int32_t> GetLineColor() = 0;
    virtual ComResult<void> SetLineColor(std::int32_t Value) = 0;
};

/// A dimension style: what an arrow style offers (its jog and leaders are
/// not reachable here).
class ITopoDimensionStyle : public ITopoArrowStyle {
public:
    static constexpr TGUID IID{
        0x60170015, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITopoArrowStyle;
    static const TDispatchTable& DispatchTable();
};

} // namespace ovl
