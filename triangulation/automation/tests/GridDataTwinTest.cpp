/*
 * Drives a 2 by 2 grid of 16-bit cells through its automation twin, by interface and by member
 * name, and compares some answers with the grid itself. The steps share one grid and depend on
 * their order: describe, load, edit, discard, a load that fails, and last the grid's destruction
 * while the twin is still held.
 */
#include "triangulation/automation/GridDataTwin.h"

#include "testsupport/TestFolder.h"
#include "triangulation/files/GridData.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

TEST(GridDataTwin, AnswersByInterfaceAndByName)
{
    TestFolder Dir;
    const std::int16_t Cells[] = {1, 2, 3, 4};
    WriteText(Dir / "g.raw", std::string(reinterpret_cast<const char*>(Cells), sizeof Cells));
    auto Grid = std::make_unique<TCustomGridData>();
    Grid->SetDataType(gdSmallInt);
    Grid->SetCountX(2);
    Grid->SetCountY(2);

    ComPtr<ICustomGridData> Twin = GetCom(*Grid);
    EXPECT_EQ(GetCom(*Grid).get(), Twin.get());
    EXPECT_EQ(ComPtr<IUnknown>(Twin).As<ICustomGridData>().get(), Twin.get());

    // Described through the twin: nothing is read until Load.
    PutByName(*Twin, "FileName", {Variant::FromOleStr(Dir / "g.raw")}).Check();
    for (const char* Name : {"StepX", "StepY", "CellFactor"}) {
        SCOPED_TRACE(Name);
        PutByName(*Twin, Name, {Variant(2.0)}).Check();
    }
    Twin->SetLeft(10).Check();
    Twin->SetTop(20).Check();
    Twin->SetCellOffset(1).Check();
    EXPECT_EQ(Twin->GetValue(1, 1).Value(), 0);
    CallByName(*Twin, "Load").Check();
    // A cell answers raw value times CellFactor plus CellOffset: raw 4 gives 4 * 2 + 1 = 9. The
    // first index is the column, so (0, 1) is raw 3 and gives 7.
    EXPECT_EQ(Twin->GetValue(1, 1).Value(), 9);
    EXPECT_EQ(CallByName(*Twin, "GetValue", {Variant(0), Variant(1)}).Value().AsDouble(), 7);
    Twin->SetIntValue(0, 0, 11).Check();
    EXPECT_EQ(Twin->GetIntValue(0, 0).Value(), 11);
    Twin->SetBoolValue(1, 0, false).Check();
    EXPECT_FALSE(Twin->GetBoolValue(1, 0).Value());
    EXPECT_EQ(Twin->SetValue(0, 0, 3).Code(), S_OK);
    EXPECT_EQ(Grid->GetCellValue(0, 0), 3);
    double H = -1;
    EXPECT_TRUE(Twin->GetHeight(11, 19, H).Value());
    // With Left 10, Top 20 and steps of 2, the point (11, 19) lies midway between all four cells,
    // so each weighs a quarter: 20 / 4 = 5. The 1 is the cell set to false, raw 0 plus the offset.
    EXPECT_DOUBLE_EQ(H, 0.25 * (3 + 1 + 7 + 9));
    EXPECT_EQ(CallByName(*Twin, "DataType").Value().AsInteger(), gdSmallInt);
    EXPECT_EQ(CallByName(*Twin, "CountY").Value().AsInteger(), 2);
    EXPECT_EQ(CallByName(*Twin, "BufferSize").Value().AsInt64(), 8);
    EXPECT_EQ(Twin->GetFileName().Value(), Dir / "g.raw");
    EXPECT_EQ(Twin->GetBuffer().Code(), E_NOTIMPL);
    // The column count cannot be changed while the cells are loaded.
    EXPECT_EQ(PutByName(*Twin, "CountX", {Variant(3)}).Code() == S_OK, false);
    CallByName(*Twin, "Discard").Check();
    EXPECT_EQ(Grid->GetCellData(), nullptr);

    // Errors come back as results.
    Twin->SetFileName(Dir / "gone.raw").Check();
    EXPECT_NE(Twin->Load().Code(), S_OK);

    // Once the grid is gone: neutral values, nothing done.
    Grid.reset();
    EXPECT_EQ(Twin->GetValue(0, 0).Value(), 0);
    EXPECT_EQ(Twin->GetCellFactor().Value(), 1);
    EXPECT_EQ(Twin->GetFileName().Value(), "");
    EXPECT_FALSE(Twin->GetHeight(11, 19, H).Value());
    EXPECT_EQ(H, 0);
    EXPECT_EQ(Twin->Load().Code(), S_OK);
    EXPECT_EQ(Twin->GetBufferSize().Value(), 0);
}

} // namespace
} // namespace ovl::test
