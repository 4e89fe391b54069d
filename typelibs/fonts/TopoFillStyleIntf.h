#pragma once
// The automation interface of a fill style: its kind, background colour,
// sign size, and the whole style at once. Without a style (gone) every read
// answers a neutral value and every write does nothing.

#include "typelibs/fonts/TopoStyleIntf.h"

namespace ovl {

/// A fill style.
class ITopoFillStyle : public ITopoSignStyle {
public:
    static constexpr TGUID IID{
        0x60170011, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITopoSignStyle;
    static const TDispatchTable& DispatchTable();

    /// Takes Source's kind, sign, colours, back colour and size, each as
    /// its own undo step (not the offset or texts); nothing for a null
    /// Source.
    virtual ComResult<void> Assign(const ComPtr<ITopoFillStyle>& Source) = 0;
    /// 0 no fill, 1 solid, 2 a sign alone, 3 a sign over solid; other
    /// values are ignored.
    virtual ComResult<std::int32_t> GetKind() = 0;
    virtual ComResult<void> SetKind(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetBackColor() = 0;
    virtual ComResult<void> SetBackColor(std::int32_t Value) = 0;
    /// Sign size in percent; the write is forced into 1 to 10000.
    virtual ComResult<double> GetScale() = 0;
    virtual ComResult<void> SetScale(double Value) = 0;
    /// Kind, sign, back colour, sign colour and size at once (one step).
    virtual ComResult<void> SetStyle(std::int32_t AKind, std::int32_t ASign,
                                     std::int32_t ABackColor, std::int32_t ASignColor,
                                     double AScale) = 0;
    /// A sign alone (one step).
    virtual ComResult<void> SetSignStyle(std::int32_t ASign, std::int32_t ASignColor,
                                         double AScale) = 0;
    /// A sign over ABackColor (one step).
    virtual ComResult<void> SetSignOverSolidStyle(std::int32_t ASign, std::int32_t ABackColor,
                                                  std::int32_t ASignColor, double AScale) = 0;
    /// A solid fill (one step).
    virtual ComResult<void> SetSolidStyle(std::int32_t ABackColor) = 0;
};

} // namespace ovl
