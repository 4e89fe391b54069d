#pragma once
// The automation interface of a line style: its kind, pen width, sign size,
// segment-by-segment and reverse drawing, and the whole style at once.
// Without a style (gone) every read answers a neutral value and every write
// does nothing.

#include "typelibs/fonts/TopoStyleIntf.h"

namespace ovl {

/// A line style.
class ITopoLineStyle : public ITopoSignStyle {
public:
    static constexpr TGUID IID{
        0x6017000F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITopoSignStyle;
    static const TDispatchTable& DispatchTable();

    /// Takes Source's kind, sign, colours, width and size, each as its own
    /// undo step (not by-segments, reverse or texts); nothing for a null
    /// Source.
    virtual ComResult<void> Assign(const ComPtr<ITopoLineStyle>& Source) = 0;
    /// 0 no line, 1 a pen line, 2 a line sign; other values are ignored.
    virtual ComResult<std::int32_t> GetKind() = 0;
    virtual ComResult<void> SetKind(std::int32_t Value) = 0;
    /// Pen width in model units.
    virtual ComResult<double> GetWidth() = 0;
    virtual ComResult<void> SetWidth(double Value) = 0;
    /// Sign size in percent; the write is forced into 1 to 10000.
    virtual ComResult<double> GetScale() = 0;
    virtual ComResult<void> SetScale(double Value) = 0;
    /// Whether each segment is drawn on its own (-1 for true to late-bound
    /// callers).
    virtual ComResult<bool> GetDrawBySegments() = 0;
    virtual ComResult<void> SetDrawBySegments(bool Value) = 0;
    /// Whether the line runs from its last point to its first.
    virtual ComResult<bool> GetReverseDraw() = 0;
    virtual ComResult<void> SetReverseDraw(bool Value) = 0;
    /// Kind, sign, colour, width and size at once (one undo step).
    virtual ComResult<void> SetStyle(std::int32_t AKind, std::int32_t ASign, std::int32_t AColor,
                                     double AWidth, double AScale) = 0;
    /// A line sign in AColor at AScale percent (one undo step).
    virtual ComResult<void> SetSignStyle(std::int32_t ASign, std::int32_t AColor,
                                         double AScale) = 0;
    /// A pen line in AColor of AWidth model units (one undo step).
    virtual ComResult<void> SetSolidStyle(std::int32_t AColor, double AWidth) = 0;
};

} // namespace ovl
