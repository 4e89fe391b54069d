/*
 * Answers the automation interface of a regular grid by forwarding each call to the grid behind
 * FGridData. Calls with a result go through Call, whose first argument is the answer once the grid
 * is gone; calls without one go through Do. The twin stores no grid values itself, so a read
 * reflects the grid as it stands at that moment. The buffer address is the one request that is
 * refused, while its size is answered.
 */
#include "triangulation/automation/GridDataTwin.h"

#include "geometry/automation/SurfaceTwin.h"
#include "triangulation/files/GridData.h"

namespace ovl {

TCCustomGridData::TCCustomGridData(TCustomGridData* AGridData)
{
    // The members below reach the grid through this reference, so none of them should keep a raw
    // pointer between calls.
    FGridData.Attach(AGridData, false);
}

ComResult<void> TCCustomGridData::Load()
{
    return FGridData.Do([](auto& g) { g.LoadData(true); });
}

ComResult<void> TCCustomGridData::Discard()
{
    return FGridData.Do([](auto& g) { g.DiscardData(); });
}

ComResult<bool> TCCustomGridData::GetHeight(double X, double Y, double& Height)
{
    // Set before the call because the lambda does not run once the grid is gone; the client then
    // gets false together with a defined height of 0.
    Height = 0;
    return FGridData.Call(false, [&](auto& g) { return g.GetHeight(X, Y, Height); });
}

ComResult<std::int64_t> TCCustomGridData::GetBuffer()
{
    // The cells move with every load and discard: their address would dangle.
    return TComError{E_NOTIMPL, SSurfaceNoAddress};
}

ComResult<double> TCCustomGridData::GetValue(std::int32_t Col, std::int32_t Row)
{
    // Col and Row go to the grid untested, here and in the other cell members, so what happens
    // outside the grid is decided by the grid's own accessors.
    return FGridData.Call(0.0, [&](auto& g) { return g.GetCellValue(Col, Row); });
}

ComResult<void> TCCustomGridData::SetValue(std::int32_t Col, std::int32_t Row, double Value)
{
    return FGridData.Do([&](auto& g) { g.SetCellValue(Col, Row, Value); });
}

ComResult<std::int32_t> TCCustomGridData::GetIntValue(std::int32_t Col, std::int32_t Row)
{
    return FGridData.Call(std::int32_t{0}, [&](auto& g) { return g.GetCellInt(Col, Row); });
}

ComResult<void> TCCustomGridData::SetIntValue(std::int32_t Col, std::int32_t Row,
                                              std::int32_t Value)
{
    return FGridData.Do([&](auto& g) { g.SetCellInt(Col, Row, Value); });
}

ComResult<bool> TCCustomGridData::GetBoolValue(std::int32_t Col, std::int32_t Row)
{
    return FGridData.Call(false, [&](auto& g) { return g.GetCellFlag(Col, Row); });
}

ComResult<void> TCCustomGridData::SetBoolValue(std::int32_t Col, std::int32_t Row, bool Value)
{
    return FGridData.Do([&](auto& g) { g.SetCellFlag(Col, Row, Value); });
}

ComResult<std::int32_t> TCCustomGridData::GetDataType()
{
    // The braces refuse a narrowing conversion at compile time, so the type code cannot lose bits
    // unnoticed if its type ever becomes wider.
    return FGridData.Call(std::int32_t{0}, [](auto& g) { return std::int32_t{g.DataType()}; });
}

ComResult<std::string> TCCustomGridData::GetFileName()
{
    return FGridData.Call(std::string(), [](auto& g) { return g.FileName(); });
}

ComResult<void> TCCustomGridData::SetFileName(const std::string& Value)
{
    return FGridData.Do([&](auto& g) { g.SetFileName(Value); });
}

ComResult<std::int32_t> TCCustomGridData::GetCountX()
{
    return FGridData.Call(std::int32_t{0}, [](auto& g) { return g.CountX(); });
}

ComResult<std::int32_t> TCCustomGridData::GetCountY()
{
    return FGridData.Call(std::int32_t{0}, [](auto& g) { return g.CountY(); });
}

ComResult<double> TCCustomGridData::GetLeft()
{
    return FGridData.Call(0.0, [](auto& g) { return g.Left(); });
}

ComResult<void> TCCustomGridData::SetLeft(double Value)
{
    return FGridData.Do([&](auto& g) { g.SetLeft(Value); });
}

ComResult<double> TCCustomGridData::GetTop()
{
    return FGridData.Call(0.0, [](auto& g) { return g.Top(); });
}

ComResult<void> TCCustomGridData::SetTop(double Value)
{
    return FGridData.Do([&](auto& g) { g.SetTop(Value); });
}

ComResult<double> TCCustomGridData::GetStepX()
{
    return FGridData.Call(0.0, [](auto& g) { return g.StepX(); });
}

ComResult<void> TCCustomGridData::SetStepX(double Value)
{
    return FGridData.Do([&](auto& g) { g.SetStepX(Value); });
}

ComResult<double> TCCustomGridData::GetStepY()
{
    return FGridData.Call(0.0, [](auto& g) { return g.StepY(); });
}

ComResult<void> TCCustomGridData::SetStepY(double Value)
{
    return FGridData.Do([&](auto& g) { g.SetStepY(Value); });
}

ComResult<double> TCCustomGridData::GetCellOffset()
{
    return FGridData.Call(0.0, [](auto& g) { return g.CellOffset(); });
}

ComResult<void> TCCustomGridData::SetCellOffset(double Value)
{
    return FGridData.Do([&](auto& g) { g.SetCellOffset(Value); });
}

ComResult<double> TCCustomGridData::GetCellFactor()
{
    // A missing grid answers 1, not 0 as the offset does, because 1 is the factor that leaves a
    // multiplied value unchanged.
    return FGridData.Call(1.0, [](auto& g) { return g.CellFactor(); });
}

ComResult<void> TCCustomGridData::SetCellFactor(double Value)
{
    return FGridData.Do([&](auto& g) { g.SetCellFactor(Value); });
}

ComResult<std::int64_t> TCCustomGridData::GetBufferSize()
{
    // The size is answered in 64 bits, as a large grid can exceed the 32-bit range.
    return FGridData.Call(std::int64_t{0}, [](auto& g) { return g.GetCellDataSize(); });
}

ComPtr<ICustomGridData> GetCom(TCustomGridData& GridData)
{
    return TwinOf<TCCustomGridData, ICustomGridData>(GridData);
}

} // namespace ovl
