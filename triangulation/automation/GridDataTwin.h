#pragma once
// The automation twin of regular grids.

#include "base/automation/AutomationBase.h"
#include "typelibs/figures/GridDataIntf.h"

namespace ovl {

class TCustomGridData;

/// The twin of a regular grid: answers ICustomGridData while the grid lives
/// and neutral values once it is gone. It never owns the grid.
class TCCustomGridData : public TAutoImpl<TComAutoObject, ICustomGridData> {
public:
    explicit TCCustomGridData(TCustomGridData* AGridData);
    /// The grid, or nullptr once it is gone.
    TCustomGridData* GridData() const { return FGridData.get(); }

    ComResult<void> Load() override;
    ComResult<void> Discard() override;
    ComResult<bool> GetHeight(double X, double Y, double& Height) override;
    ComResult<std::int64_t> GetBuffer() override;
    ComResult<double> GetValue(std::int32_t Col, std::int32_t Row) override;
    ComResult<void> SetValue(std::int32_t Col, std::int32_t Row, double Value) override;
    ComResult<std::int32_t> GetIntValue(std::int32_t Col, std::int32_t Row) override;
    ComResult<void> SetIntValue(std::int32_t Col, std::int32_t Row, std::int32_t Value) override;
    ComResult<bool> GetBoolValue(std::int32_t Col, std::int32_t Row) override;
    ComResult<void> SetBoolValue(std::int32_t Col, std::int32_t Row, bool Value) override;
    ComResult<std::int32_t> GetDataType() override;
    ComResult<std::string> GetFileName() override;
    ComResult<void> SetFileName(const std::string& Value) override;
    ComResult<std::int32_t> GetCountX() override;
    ComResult<std::int32_t> GetCountY() override;
    ComResult<double> GetLeft() override;
    ComResult<void> SetLeft(double Value) override;
    ComResult<double> GetTop() override;
    ComResult<void> SetTop(double Value) override;
    ComResult<double> GetStepX() override;
    ComResult<void> SetStepX(double Value) override;
    ComResult<double> GetStepY() override;
    ComResult<void> SetStepY(double Value) override;
    ComResult<double> GetCellOffset() override;
    ComResult<void> SetCellOffset(double Value) override;
    ComResult<double> GetCellFactor() override;
    ComResult<void> SetCellFactor(double Value) override;
    ComResult<std::int64_t> GetBufferSize() override;

private:
    TTwinRef<TCustomGridData> FGridData{*this};
};

/// The grid's own twin, made on the first request; the grid does not own it.
ComPtr<ICustomGridData> GetCom(TCustomGridData& GridData);

} // namespace ovl
