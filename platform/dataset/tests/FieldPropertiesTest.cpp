/*
 * Copies the settings of one field to another and checks which of them arrive. The source gets a
 * distinctive value for each setting, the copy is made between fields of two different datasets,
 * and the destination is then read back setting by setting. What identifies the destination, and a
 * few settings outside the copied list, must stay as they were. A second test covers the blob
 * case, where the source's data type becomes the blob type.
 */
#include "platform/dataset/FieldProperties.h"

#include "platform/dataset/Fields.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// A source field with every setting away from its default.
void SetEverything(TField& field, TDataSet& lookup)
{
    // Values of the same kind are kept different from each other, such as width 17 and size 33 or
    // the constraints "x > 0" and "y < 5", so a copy that swapped two settings would show.
    field.SetAlignment(taCenter);
    field.SetAttributeSet("Суммы");
    field.SetAutoGenerateValue(arDefault);
    field.SetCustomConstraint("x > 0");
    field.SetConstraintErrorMessage("больше нуля");
    field.SetDefaultExpression("1");
    field.SetDisplayLabel("Сумма");
    field.SetDisplayWidth(17);
    field.SetEditMask("999;0;_");
    field.SetFieldKind(fkLookup);
    field.SetImportedConstraint("y < 5");
    field.SetLookupDataSet(&lookup);
    field.SetLookupKeyFields("ID");
    field.SetLookupResultField("Name");
    field.SetKeyFields("RefID");
    field.SetLookupCache(true);
    field.SetProviderFlags(5);
    field.SetReadOnly(true);
    field.SetRequired(true);
    field.SetSize(33);
    field.SetValidChars("0123");
    field.SetVisible(false);
    // Not in the list: these stay on the destination.
    field.SetTag(7);
    field.SetOrigin("t.amount");
    field.SetDesignInfo(9);
}

TEST(FieldPropertiesTest, CopiesTheListAndNothingElse)
{
    // Declared first and so destroyed last, after the two datasets whose fields point at it
    // through their lookup setting.
    TMemoryDataSet lookup;
    TMemoryDataSet sourceSet;
    TMemoryDataSet destSet;
    // The dataset takes ownership of the new field and hands back a reference to it, which is good
    // only while the field exists.
    TField& source = sourceSet.AddField(std::make_unique<TStringField>());
    source.SetFieldName("Source");
    SetEverything(source, lookup);
    TField& dest = destSet.AddField(std::make_unique<TStringField>());
    dest.SetFieldName("Dest");

    CopyFieldProperties(&dest, &source);
    EXPECT_EQ(dest.Alignment(), taCenter);
    EXPECT_EQ(dest.AttributeSet(), "Суммы");
    EXPECT_EQ(dest.AutoGenerateValue(), arDefault);
    EXPECT_EQ(dest.CustomConstraint(), "x > 0");
    EXPECT_EQ(dest.ConstraintErrorMessage(), "больше нуля");
    EXPECT_EQ(dest.DefaultExpression(), "1");
    EXPECT_EQ(dest.DisplayLabel(), "Сумма");
    EXPECT_EQ(dest.DisplayWidth(), 17);
    EXPECT_EQ(dest.EditMask(), "999;0;_");
    EXPECT_EQ(dest.FieldKind(), fkLookup);
    EXPECT_EQ(dest.ImportedConstraint(), "y < 5");
    EXPECT_EQ(dest.LookupDataSet(), &lookup);
    EXPECT_EQ(dest.LookupKeyFields(), "ID");
    EXPECT_EQ(dest.LookupResultField(), "Name");
    EXPECT_EQ(dest.KeyFields(), "RefID");
    EXPECT_TRUE(dest.LookupCache());
    EXPECT_EQ(dest.ProviderFlags(), 5u);
    EXPECT_TRUE(dest.ReadOnly());
    EXPECT_TRUE(dest.Required());
    // A new string field has size 20, so 33 can only have come from the source.
    EXPECT_EQ(dest.Size(), 33);
    EXPECT_EQ(dest.ValidChars(), "0123");
    EXPECT_FALSE(dest.Visible());

    EXPECT_EQ(dest.FieldName(), "Dest");
    EXPECT_EQ(dest.DataType(), ftString);
    EXPECT_EQ(dest.DataSet(), &destSet);
    // The source holds 7, "t.amount" and 9 for these three, so any of them copied by mistake would
    // show here.
    EXPECT_EQ(dest.Tag(), 0);
    EXPECT_EQ(dest.Origin(), "");
    EXPECT_EQ(dest.DesignInfo(), 0);

    // A null on either side must be accepted quietly; an exception or a crash here would fail the
    // test.
    CopyFieldProperties(nullptr, &source);
    CopyFieldProperties(&dest, nullptr);
}

TEST(FieldPropertiesTest, ABlobTakesTheSourcesTypeAsItsBlobType)
{
    TMemoryDataSet sourceSet;
    TMemoryDataSet destSet;
    TField& source = sourceSet.AddField(std::make_unique<TMemoField>());
    source.SetFieldName("Memo");
    auto blob = std::make_unique<TBlobField>();
    blob->SetFieldName("Blob");
    // The cast down is valid because the object was made as a TBlobField just above; it is needed
    // to reach BlobType.
    TBlobField& dest = static_cast<TBlobField&>(destSet.AddField(std::move(blob)));
    CopyFieldProperties(&dest, &source);
    EXPECT_EQ(dest.BlobType(), ftMemo);
}

} // namespace
} // namespace ovl::test
