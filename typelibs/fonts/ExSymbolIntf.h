#pragma once
// The automation interfaces of the states of extended-font items and of
// their figure lists. A twin whose object is gone answers neutral values and
// ignores puts.

#include "platform/automation/DispatchTable.h"
#include "typelibs/fonts/ExFigureIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// The figures of one state, in drawing order.
class IExSymbolFigures : public IDispatch {
public:
    static constexpr TGUID IID{
        0x67010017, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetCount() = 0;
    /// The twin of figure Index; fails outside the list.
    virtual ComResult<ComPtr<IExFigure>> GetItem(std::int32_t Index) = 0;
    /// Appends a new figure of FigureKind (0 to 16) after every figure and
    /// answers its twin; null when the font refuses changes.
    virtual ComResult<ComPtr<IExFigure>> Add(std::int32_t FigureKind) = 0;
    /// Frees figure Index; fails outside the list.
    virtual ComResult<void> Delete(std::int32_t Index) = 0;
    /// Moves figure CurIndex: Direction 0 one place toward the end, 1 one
    /// place toward the start, 2 to the end, 3 to the start; a move past an
    /// end or another Direction changes nothing.
    virtual ComResult<void> Move(std::int32_t CurIndex, std::int32_t Direction) = 0;
};

/// One state (drawing variant) of an item.
class IExSymbolState : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6701000F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> GetDescription() = 0;
    virtual ComResult<void> SetDescription(const std::string& Value) = 0;
    /// The state's first figure list (a line's period figures).
    virtual ComResult<ComPtr<IExSymbolFigures>> GetFigures() = 0;
    /// A free copy of the state, owned by the answered twin.
    virtual ComResult<ComPtr<IExSymbolState>> GetClone() = 0;
};

/// A state of a point symbol.
class IExPointState : public IExSymbolState {
public:
    static constexpr TGUID IID{
        0x67010011, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExSymbolState;
    static const TDispatchTable& DispatchTable();
};

/// A state of a line type.
class IExLineState : public IExSymbolState {
public:
    static constexpr TGUID IID{
        0x67010013, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExSymbolState;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<ComPtr<IExSymbolFigures>> GetBeginFigures() = 0;
    virtual ComResult<ComPtr<IExSymbolFigures>> GetEndFigures() = 0;
    /// Lengths in design units; a put keeps the low 16 bits.
    virtual ComResult<std::int32_t> GetPeriodLength() = 0;
    virtual ComResult<void> SetPeriodLength(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetBeginLength() = 0;
    virtual ComResult<void> SetBeginLength(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetEndLength() = 0;
    virtual ComResult<void> SetEndLength(std::int32_t Value) = 0;
    /// Whether the axis line is drawn under the figures.
    virtual ComResult<bool> GetAxisLine() = 0;
    virtual ComResult<void> SetAxisLine(bool Value) = 0;
    /// The length of the gap.
    virtual ComResult<std::int32_t> GetEmptyLength() = 0;
    virtual ComResult<void> SetEmptyLength(std::int32_t Value) = 0;
};

/// A state of a fill.
class IExPolygonState : public IExSymbolState {
public:
    static constexpr TGUID IID{
        0x67010015, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExSymbolState;
    static const TDispatchTable& DispatchTable();

    /// The tile's periods and row shift in design units; a put keeps the
    /// low 16 bits.
    virtual ComResult<std::int32_t> GetXPeriod() = 0;
    virtual ComResult<void> SetXPeriod(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetYPeriod() = 0;
    virtual ComResult<void> SetYPeriod(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetDX() = 0;
    virtual ComResult<void> SetDX(std::int32_t Value) = 0;
    /// Whether the fill paints its own background colour.
    virtual ComResult<bool> GetFixBkColor() = 0;
    virtual ComResult<void> SetFixBkColor(bool Value) = 0;
    /// The background colour; white once the state is gone.
    virtual ComResult<std::int32_t> GetBkColor() = 0;
    virtual ComResult<void> SetBkColor(std::int32_t Value) = 0;
};

} // namespace ovl
