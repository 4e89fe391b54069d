#include "shapes/automation/ShapeFileTwins.h"

#include "shapes/ShapeField.h"
#include "shapes/ShapeFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

// A point file of one figure with the columns ID (numeric 10), NAME
// (string 8), N (numeric 6.2), DAY (date) and OK (logical).
std::unique_ptr<TShapeFile> Sample()
{
    auto File = TShapeFile::CreateInMemory(stPoint, true);
    File->CreateNewField("NAME", fkString, 8, 0);
    File->CreateNewField("N", fkNumeric, 6, 2);
    File->CreateNewField("DAY", fkDate, 8, 0);
    File->CreateNewField("OK", fkBoolean, 1, 0);
    File->Shapes().Add();
    File->SetCurrent(0);
    return File;
}

TEST(ShapeFieldTwin, MembersByInterfaceAndByName)
{
    auto File = Sample();
    ComPtr<IShapeField> Name = Com(*File->FieldByName("NAME"));
    EXPECT_EQ(Com(*File->FieldByName("NAME")), Name) << "one twin per column";
    Name->SetAsString("Мост").Check();
    EXPECT_EQ(File->FieldByName("NAME")->AsString(), "Мост");
    EXPECT_EQ(CallByName(*Name, "AsString").Value().AsString(), "Мост");
    PutByName(*Name, "AsRaw", {Variant(std::string("ab"))}).Check();
    EXPECT_EQ(Name->GetAsRaw().Value(), "ab");
    EXPECT_EQ(Name->GetFieldKind().Value(), fkString);
    EXPECT_EQ(CallByName(*Name, "Name").Value().AsString(), "NAME");
    EXPECT_EQ(Name->GetOffset().Value(), File->FieldByName("NAME")->Offset());
    EXPECT_GT(Name->GetOffset().Value(), 1);
    EXPECT_EQ(CallByName(*Name, "Size").Value().AsInteger(), 8);

    ComPtr<IShapeField> N = Com(*File->FieldByName("N"));
    N->SetAsDouble(12.345).Check();
    EXPECT_DOUBLE_EQ(N->GetAsDouble().Value(), 12.35);
    EXPECT_EQ(CallByName(*N, "Scale").Value().AsInteger(), 2);
    PutByName(*N, "AsInteger", {Variant(7)}).Check();
    EXPECT_EQ(N->GetAsInteger().Value(), 7);

    ComPtr<IShapeField> Day = Com(*File->FieldByName("DAY"));
    Day->SetAsDate(EncodeDate(2026, 12, 12)).Check();
    EXPECT_EQ(File->FieldByName("DAY")->AsRaw(), "20261212");
    EXPECT_EQ(Day->GetAsDate().Value(), EncodeDate(2026, 12, 12));

    ComPtr<IShapeField> Ok = Com(*File->FieldByName("OK"));
    PutByName(*Ok, "AsBoolean", {Variant(true)}).Check();
    EXPECT_EQ(File->FieldByName("OK")->AsRaw(), "Y");
    EXPECT_TRUE(Ok->GetAsBoolean().Value());
    EXPECT_EQ(CallByName(*Ok, "FieldKind").Value().AsInteger(), fkBoolean);
}

TEST(ShapeFieldTwin, NeutralOnceTheFileIsClosed)
{
    auto File = Sample();
    ComPtr<IShapeField> Name = Com(*File->FieldByName("NAME"));
    Name->SetAsString("x").Check();
    File->Close();
    EXPECT_EQ(Name->GetAsString().Value(), "");
    EXPECT_EQ(Name->GetName().Value(), "");
    EXPECT_EQ(Name->GetSize().Value(), 0);
    EXPECT_EQ(CallByName(*Name, "AsInteger").Value().AsInteger(), 0);
    EXPECT_TRUE(Name->SetAsString("y").Succeeded());
}

} // namespace
} // namespace ovl::test
