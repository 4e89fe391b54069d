// The twins of calculated fields and of their list: each property reaches
// its own field, positions outside the list fail and change nothing, the
// dialog, and twins whose object is gone.

#include "databases/automation/BrowserItemCalcFieldTwin.h"

#include "databases/automation/BrowserItemCalcFieldsTwin.h"
#include "databases/automation/BrowserItemTwin.h"
#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/automation/BrowserItemsTwin.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace calc_field_twin_test {

/// The fields' names in order.
std::vector<std::string> Names(const TCalcFields& Fields)
{
    std::vector<std::string> names;
    for (int i = 0; i < Fields.Count(); ++i)
        names.push_back(Fields.Items(i).FieldName());
    return names;
}

/// A list of the fields A, B and C.
void FillABC(TCalcFields& Fields)
{
    // Each Add returns the new field, so the names end up at positions 0, 1 and 2.
    for (const char* name : {"A", "B", "C"})
        Fields.Add().SetFieldName(name);
}

} // namespace calc_field_twin_test

using namespace calc_field_twin_test;

TEST(CalcFieldTwin, EachPropertyReachesItsOwnField)
{
    // Declared before the twin and so destroyed after it; the twin works on this object and not on
    // a copy.
    TCalcField field;
    field.SetFieldName("TOTAL");
    field.SetDataType(ftInteger);
    field.SetExpression("PRICE * 2");
    field.SetFieldSize(12);
    ComPtr<ICalcField> twin = Com(field);

    // The four values all differ, so a getter wired to the wrong property would show.
    EXPECT_EQ(twin->FieldName().Value(), "TOTAL");
    EXPECT_EQ(twin->DataType().Value(), ftInteger);
    EXPECT_EQ(twin->Expression().Value(), "PRICE * 2");
    EXPECT_EQ(twin->FieldSize().Value(), 12);

    // Writes by name go through the dispatch table, while the reads above call the interface
    // directly. New values are used so that a put without effect cannot pass.
    PutByName(*twin, "FieldName", {Variant("SUM")}).Check();
    PutByName(*twin, "DataType", {Variant(std::int32_t(ftFloat))}).Check();
    PutByName(*twin, "Expression", {Variant("A + B")}).Check();
    PutByName(*twin, "FieldSize", {Variant(40)}).Check();
    // Read from the model itself first, then by name through the twin, so that a fault in one
    // direction cannot hide one in the other.
    EXPECT_EQ(field.FieldName(), "SUM");
    EXPECT_EQ(field.DataType(), ftFloat);
    EXPECT_EQ(field.Expression(), "A + B");
    EXPECT_EQ(field.FieldSize(), 40);
    EXPECT_EQ(CallByName(*twin, "FieldName").Value().AsString(), "SUM");
    EXPECT_EQ(CallByName(*twin, "DataType").Value().AsInteger(), ftFloat);
    EXPECT_EQ(CallByName(*twin, "Expression").Value().AsString(), "A + B");
    EXPECT_EQ(CallByName(*twin, "FieldSize").Value().AsInteger(), 40);
}

TEST(CalcFieldTwin, ATypeOutsideTheFieldTypesIsRefused)
{
    // Both ends of the range and their outer neighbours. The last case, 256 + ftString, would turn
    // into a valid ftString if the number were cut to eight bits before the check.
    const struct {
        std::int32_t Value;
        bool Takes;
    } cases[] = {{ftUnknown, true},
                 {FieldTypeCount - 1, true},
                 {FieldTypeCount, false},
                 {-1, false},
                 {256 + ftString, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        TCalcField field;
        // A start value other than ftString, so a refused put that still wrote something would be
        // seen.
        field.SetDataType(ftDate);
        const ComResult<void> put = Com(field)->SetDataType(c.Value);
        EXPECT_EQ(put.Succeeded(), c.Takes);
        EXPECT_EQ(field.DataType(), c.Takes ? static_cast<TFieldType>(c.Value) : ftDate);
        if (!c.Takes) {
            // The message names the refused number and the highest one allowed, FieldTypeCount -
            // 1.
            EXPECT_EQ(put.Message(), Format(SBrowserItemBadOrdinal, c.Value, FieldTypeCount - 1));
        }
    }
}

TEST(CalcFieldTwin, EditPropertiesAnswersTheDialog)
{
    TBrowserItemDialogs dialogs;
    // The dialog captures this by reference, so changing it later changes the next answer without
    // installing a new dialog.
    bool answer = true;
    dialogs.SetCalcFieldDialog([&](TCalcField& Field) {
        Field.SetExpression("1");
        return answer;
    });
    TCalcField field;
    ComPtr<ICalcField> twin = Com(field);
    {
        // The dialogs are in force only inside this block.
        TScopedBrowserItemTwinDialogs scope({&dialogs});
        EXPECT_TRUE(twin->EditProperties().Value());
        answer = false;
        EXPECT_FALSE(CallByName(*twin, "EditProperties").Value().AsBoolean());
        EXPECT_EQ(field.Expression(), "1");
    }
    // With no dialogs in force the call fails, which a client can tell from the false of a dialog
    // that was cancelled.
    TScopedBrowserItemTwinDialogs none({});
    EXPECT_TRUE(twin->EditProperties().Failed());
}

TEST(CalcFieldsTwin, AddItemCountClearAndDelete)
{
    TCalcFields fields;
    ComPtr<ICalcFields> twin = Com(fields);
    ComPtr<ICalcField> added = twin->Add().Value();
    ASSERT_EQ(fields.Count(), 1);
    // Asking for the twin of the same field again gives the same object, so the interface returned
    // by Add can be compared directly.
    EXPECT_EQ(added, Com(fields.Items(0)));
    EXPECT_EQ(fields.Items(0).DataType(), ftString) << "a new field has the initial values";
    // By name, the new field comes back as an interface inside a Variant and has to be taken out
    // before use.
    InterfaceFromVariant<ICalcField>(CallByName(*twin, "Add").Value())->SetFieldName("B").Check();
    EXPECT_EQ(Names(fields), (std::vector<std::string>{"", "B"}));
    EXPECT_EQ(twin->Count().Value(), 2);
    EXPECT_EQ(InterfaceFromVariant<ICalcField>(CallByName(*twin, "Item", {Variant(1)}).Value()),
              Com(fields.Items(1)));

    // Removes the unnamed field at position 0, so B moves down from 1 to 0.
    CallByName(*twin, "Delete", {Variant(0)}).Value();
    EXPECT_EQ(Names(fields), std::vector<std::string>{"B"});
    EXPECT_EQ(added->FieldName().Value(), "") << "the deleted field's twin is detached";
    CallByName(*twin, "Clear").Value();
    EXPECT_EQ(fields.Count(), 0);
}

TEST(CalcFieldsTwin, PositionsOutsideTheListFailAndChangeNothing)
{
    // One below the first position, the position just past the last of three fields, and one far
    // beyond.
    for (const std::int32_t index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        // A fresh list for each index, so one failing case cannot disturb the next.
        TCalcFields fields;
        FillABC(fields);
        ComPtr<ICalcFields> twin = Com(fields);
        const ComResult<void> deleted = twin->Delete(index);
        ASSERT_TRUE(deleted.Failed());
        EXPECT_EQ(deleted.Message(), Format(SBrowserItemIndex, index));
        EXPECT_EQ(Names(fields), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(twin->Item(index).Message(), Format(SBrowserItemIndex, index));
    }
}

TEST(CalcFieldsTwinLife, NeutralOnceTheListIsGone)
{
    // Held by pointer so that the list can be destroyed while its twins are still referenced.
    auto items = std::make_unique<TBrowserItems>();
    FillABC(items->CalcFields());
    ComPtr<ICalcFields> twin = Com(*items)->CalcFields().Value();
    ComPtr<ICalcField> field = twin->Item(1).Value();
    // Destroys the items together with their calculated fields; both twins stay alive through the
    // pointers held here.
    items.reset();

    EXPECT_EQ(twin->Count().Value(), 0);
    const ComResult<ComPtr<ICalcField>> item = twin->Item(0);
    // Success with a null interface, not the index error that a live list gives for a bad
    // position.
    ASSERT_TRUE(item.Succeeded());
    EXPECT_FALSE(item.Value());
    EXPECT_FALSE(twin->Add().Value());
    // Position 5 never existed, yet the call succeeds: without a list the index is not judged.
    EXPECT_TRUE(twin->Delete(5).Succeeded());
    EXPECT_TRUE(twin->Clear().Succeeded());

    EXPECT_EQ(field->FieldName().Value(), "");
    EXPECT_EQ(field->DataType().Value(), 0);
    EXPECT_EQ(field->Expression().Value(), "");
    EXPECT_EQ(field->FieldSize().Value(), 0);
    // False and not a failure, unlike a live field for which no dialogs are in force.
    EXPECT_FALSE(field->EditProperties().Value());
    EXPECT_TRUE(field->SetFieldName("X").Succeeded());
    // A live field refuses -1; a detached twin accepts it and does nothing.
    EXPECT_TRUE(field->SetDataType(-1).Succeeded());
}

} // namespace ovl::test
