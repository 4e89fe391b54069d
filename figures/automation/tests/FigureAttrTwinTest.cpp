/*
 * Drives an attribute list and its attributes through their automation twins, by interface and by
 * name, and compares the results with the native objects. The first test covers normal use,
 * normalised values and bad indexes. The second removes the objects under their twins and expects
 * neutral answers.
 */
#include "figures/automation/FigureAttrTwin.h"

#include "figures/FigureAttrs.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

TEST(FigureAttrTwin, ForwardsByInterfaceAndByName)
{
    TFigureAttrs List;
    ComPtr<IFigureAttrs> Twin = Com(List);
    EXPECT_EQ(Com(List).get(), Twin.get()) << "the list's own twin";
    ComPtr<IFigureAttr> Attr = Twin->Add().Value();
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(Com(List.Item(0)).get(), Attr.get());

    Attr->SetFieldName("1st name").Check();
    Attr->SetSize(20000).Check();
    Attr->SetFieldType(ftCurrency).Check();
    PutByName(*Attr, "Visible", {Variant(false)}).Check();
    // The leading digit and the space each became an underscore, so "1st name" keeps its length.
    EXPECT_EQ(List.Item(0).FieldName(), "_st_name");
    // 20000 was cut to the upper limit of 10000.
    EXPECT_EQ(Attr->GetSize().Value(), 10000);
    // The currency type set above is not kept; the attribute answers string.
    EXPECT_EQ(CallByName(*Attr, "FieldType").Value().AsInteger(), ftString);
    EXPECT_FALSE(List.Item(0).Visible());

    CallByName(*Twin, "Add").Value();
    // Moving the new attribute from 1 to 0 pushes the renamed one to index 1.
    CallByName(*Twin, "Move", {Variant(1), Variant(0)}).Value();
    EXPECT_EQ(List.Item(1).FieldName(), "_st_name");
    EXPECT_EQ(CallByName(*Twin, "Count").Value().AsInteger(), 2);
    EXPECT_FALSE(Twin->GetItem(5).Succeeded());
    EXPECT_FALSE(Twin->Delete(-1).Succeeded());
}

TEST(FigureAttrTwin, NeutralOnceTheObjectIsGone)
{
    auto List = std::make_unique<TFigureAttrs>();
    ComPtr<IFigureAttrs> Twin = Com(*List);
    ComPtr<IFigureAttr> Attr = Twin->Add().Value();
    Attr->SetDefaultValue("x").Check();
    // Clear removes the attribute from the list while Attr still refers to its twin.
    Twin->Clear().Check();
    EXPECT_EQ(Attr->GetFieldType().Value(), ftString);
    EXPECT_EQ(Attr->GetDefaultValue().Value(), "");
    EXPECT_FALSE(Attr->GetVisible().Value());
    EXPECT_TRUE(Attr->SetSize(5).Succeeded());

    List.reset();
    EXPECT_EQ(Twin->GetCount().Value(), 0);
    EXPECT_EQ(Twin->Add().Value().get(), nullptr);
}

} // namespace ovl::test
