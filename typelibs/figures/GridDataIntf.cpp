/*
 * Lists what a late-bound client can do with a grid: load or free its cells, read and write them,
 * and query or change its description.
 */
#include "typelibs/figures/GridDataIntf.h"

namespace ovl {

const TDispatchTable& ICustomGridData::DispatchTable()
{
    using I = ICustomGridData;
    // Cell access goes through methods, so Get and Set stay in the client's names: GetValue(2, 5)
    // reads column 2, row 5. GetHeight answers a flag and hands the height back in its third
    // parameter.
    static const TDispatchTable table{
        DispMethod("Load", &I::Load),
        DispMethod("Discard", &I::Discard),
        DispMethod("GetHeight", &I::GetHeight),
        DispMethod("GetBuffer", &I::GetBuffer),
        DispMethod("GetValue", &I::GetValue),
        DispMethod("SetValue", &I::SetValue),
        DispMethod("GetIntValue", &I::GetIntValue),
        DispMethod("SetIntValue", &I::SetIntValue),
        DispMethod("GetBoolValue", &I::GetBoolValue),
        DispMethod("SetBoolValue", &I::SetBoolValue),
        DispProp("DataType", &I::GetDataType),
        DispProp("FileName", &I::GetFileName, &I::SetFileName),
        DispProp("CountX", &I::GetCountX),
        DispProp("CountY", &I::GetCountY),
        DispProp("Left", &I::GetLeft, &I::SetLeft),
        DispProp("Top", &I::GetTop, &I::SetTop),
        DispProp("StepX", &I::GetStepX, &I::SetStepX),
        DispProp("StepY", &I::GetStepY, &I::SetStepY),
        DispProp("CellOffset", &I::GetCellOffset, &I::SetCellOffset),
        DispProp("CellFactor", &I::GetCellFactor, &I::SetCellFactor),
        DispProp("BufferSize", &I::GetBufferSize),
    };
    return table;
}

} // namespace ovl
