#pragma once
// The automation interface of regular grids: loading, cells, heights and the
// description.

#include "platform/automation/AutoObject.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A regular grid of values. Without a grid (it is gone) the getters answer
/// neutral values and the other members do nothing.
class ICustomGridData : public IDispatch {
public:
    static constexpr TGUID IID{
        0x600C0003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Reads the data file anew.
    virtual ComResult<void> Load() = 0;
    /// Frees the cells.
    virtual ComResult<void> Discard() = 0;
    /// The interpolated height at (X, Y) into Height; false (and 0) outside
    /// the grid.
    virtual ComResult<bool> GetHeight(double X, double Y, double& Height) = 0;
    /// The cells' address: no addresses pass here, it fails with E_NOTIMPL.
    virtual ComResult<std::int64_t> GetBuffer() = 0;
    /// Cell (Col, Row) scaled, rounded, and as a raw flag.
    virtual ComResult<double> GetValue(std::int32_t Col, std::int32_t Row) = 0;
    virtual ComResult<void> SetValue(std::int32_t Col, std::int32_t Row, double Value) = 0;
    virtual ComResult<std::int32_t> GetIntValue(std::int32_t Col, std::int32_t Row) = 0;
    virtual ComResult<void> SetIntValue(std::int32_t Col, std::int32_t Row, std::int32_t Value) = 0;
    virtual ComResult<bool> GetBoolValue(std::int32_t Col, std::int32_t Row) = 0;
    virtual ComResult<void> SetBoolValue(std::int32_t Col, std::int32_t Row, bool Value) = 0;
    /// The cell type's ordinal.
    virtual ComResult<std::int32_t> GetDataType() = 0;
    /// The data file; setting it loads nothing.
    virtual ComResult<std::string> GetFileName() = 0;
    virtual ComResult<void> SetFileName(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetCountX() = 0;
    virtual ComResult<std::int32_t> GetCountY() = 0;
    virtual ComResult<double> GetLeft() = 0;
    virtual ComResult<void> SetLeft(double Value) = 0;
    virtual ComResult<double> GetTop() = 0;
    virtual ComResult<void> SetTop(double Value) = 0;
    virtual ComResult<double> GetStepX() = 0;
    virtual ComResult<void> SetStepX(double Value) = 0;
    virtual ComResult<double> GetStepY() = 0;
    virtual ComResult<void> SetStepY(double Value) = 0;
    virtual ComResult<double> GetCellOffset() = 0;
    virtual ComResult<void> SetCellOffset(double Value) = 0;
    virtual ComResult<double> GetCellFactor() = 0;
    virtual ComResult<void> SetCellFactor(double Value) = 0;
    /// Bytes of the cells.
    virtual ComResult<std::int64_t> GetBufferSize() = 0;
};

} // namespace ovl
