/*
 * Checks what a grid column makes of the current record: the text and value behind a pick list,
 * the check box state, the glyph for a field type, and the joined text of a lookup. The tests
 * change a column's settings or the record and read the answer straight after, so no answer may be
 * left over from earlier settings. Where trial values are put into a record, it is taken into edit
 * first and cancelled afterwards, so the stored goods stay as the fixture made them.
 */
#include "databases/gui/grid/DBXGridColumn.h"

#include "databases/gui/grid/GridGlyphs.h"
#include "databases/gui/tests/XGridFixture.h"

#include <gtest/gtest.h>

namespace ovl {
namespace {

class DBXGridColumnTest : public ::testing::Test, public test::TGoodsGrid {};

TEST_F(DBXGridColumnTest, PickValuesStandBehindThePickListOnlyWhenCountsAgree)
{
    TColumn& unit = Col("Unit");
    unit.PickList().SetCommaText("A,B");
    // Lines and values pair by position: "2" is the second value and shows the second line, "B". A
    // third value without a line breaks the pairing, and the mapping is then dropped in both
    // directions.
    unit.PickValues().SetCommaText("1,2");
    EXPECT_TRUE(unit.PickValuesMapped());
    EXPECT_EQ(unit.PickText("2"), "B");
    EXPECT_EQ(unit.PickText("3"), "") << "a value outside PickValues shows nothing";
    EXPECT_EQ(unit.PickValue(1), "2");
    unit.PickValues().SetCommaText("1,2,3");
    EXPECT_FALSE(unit.PickValuesMapped());
    EXPECT_EQ(unit.PickText("2"), "2") << "unequal counts show as stored";
    EXPECT_EQ(unit.PickValue(1), "B") << "and write the chosen line";
    TColumn& name = Col("Name");
    EXPECT_EQ(name.PickText("Гвозди"), "Гвозди") << "no pick list: nothing maps";
}

TEST_F(DBXGridColumnTest, CheckStateComparesWholeEntries)
{
    TColumn& flag = Col("Flag");
    flag.SetValueChecked("Y;YES");
    flag.SetValueUnchecked("N");
    struct Case {
        const char* text; // nullptr: null
        TCheckBoxState state;
    };
    // "YE" and "ES" are parts of "YES" but no entries, so a plain substring search would wrongly
    // check them. Letter case does not count, and null, empty and unlisted texts give the grayed
    // state.
    const Case cases[] = {
        {"yes", cbChecked},  {"Y", cbChecked}, {"n", cbUnchecked}, {"maybe", cbGrayed},
        {nullptr, cbGrayed}, {"YE", cbGrayed}, {"ES", cbGrayed},   {"", cbGrayed},
    };
    Goods.Edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "null");
        if (c.text)
            Goods.FieldByName("Flag").SetAsString(c.text);
        else
            Goods.FieldByName("Flag").Clear();
        EXPECT_EQ(flag.CheckState(), c.state) << (c.text ? c.text : "null");
    }
    // "e" is an entry of its own, though it first occurs inside "YES".
    flag.SetValueChecked("YES;E");
    Goods.FieldByName("Flag").SetAsString("e");
    EXPECT_EQ(flag.CheckState(), cbChecked);
    flag.SetValueChecked("Да;Нет");
    Goods.FieldByName("Flag").SetAsString("НЕТ");
    EXPECT_EQ(flag.CheckState(), cbChecked) << "Cyrillic letter case aside";
    // Drops the trial texts before the record moves on below.
    Goods.Cancel();

    TColumn& active = Col("Active");
    EXPECT_EQ(active.CheckState(), cbChecked);
    Goods.Next();
    EXPECT_EQ(active.CheckState(), cbUnchecked);
}

TEST_F(DBXGridColumnTest, GlyphsFollowTheFieldTypeAndNullAddsFour)
{
    // A type without a glyph gives -1. Not every text type counts as a memo: ftOraClob shares
    // glyph 0 with the binary types.
    const std::pair<TFieldType, int> types[] = {
        {ftBytes, 0},    {ftVarBytes, 0},   {ftBlob, 0},      {ftTypedBinary, 0}, {ftADT, 0},
        {ftArray, 0},    {ftReference, 0},  {ftDataSet, 0},   {ftOraBlob, 0},     {ftOraClob, 0},
        {ftMemo, 1},     {ftFmtMemo, 1},    {ftWideMemo, 1},  {ftGraphic, 2},     {ftParadoxOle, 3},
        {ftDBaseOle, 3}, {ftInterface, 3},  {ftIDispatch, 3}, {ftString, -1},     {ftBoolean, -1},
        {ftInteger, -1}, {ftWideString, -1}};
    for (const auto& [type, glyph] : types) {
        SCOPED_TRACE(testing::Message() << "field type " << type);
        EXPECT_EQ(FieldTypeGlyphIndex(type), glyph) << int(type);
    }
    EXPECT_EQ(FieldGlyphIndex(Goods.FieldByName("Notes")), ggMemo);
    Goods.Next();
    EXPECT_EQ(FieldGlyphIndex(Goods.FieldByName("Notes")), ggMemoEmpty);
    EXPECT_EQ(FieldGlyphIndex(Goods.FieldByName("Name")), -1);
    for (int i = 0; i < GridGlyphCount; ++i) {
        SCOPED_TRACE(testing::Message() << "glyph " << i);
        EXPECT_EQ(GridGlyph(i).size(), QSize(GridGlyphWidth, GridGlyphHeight));
        // Compares with lower numbers alone, which meets every pair once. The pixels are compared,
        // so two indexes may not show the same picture.
        for (int j = 0; j < i; ++j) {
            SCOPED_TRACE(testing::Message() << "other glyph " << j);
            EXPECT_NE(GridGlyph(i).toImage(), GridGlyph(j).toImage()) << i << " and " << j;
        }
    }
}

TEST_F(DBXGridColumnTest, LookupTextJoinsTheListFieldsAndDropsEmptyOnes)
{
    TColumn& unit = Col("Unit");
    EXPECT_EQ(unit.LookupText(), "") << "no lookup source";
    unit.SetLookupDataSource(&UnitSource);
    unit.SetKeyField("CODE");
    // Field names are split at the semicolon and their texts joined with a comma and a space. An
    // empty text is dropped with its separator, so the third record gives "Штука" with no trailing
    // comma.
    unit.SetListField("NAME;SHORT");
    EXPECT_EQ(unit.LookupText(), "Килограмм, кг");
    Goods.MoveBy(2);
    EXPECT_EQ(unit.LookupText(), "Штука") << "an empty code is left out";
    Goods.Edit();
    Goods.FieldByName("Unit").SetAsInteger(9);
    EXPECT_EQ(unit.LookupText(), "") << "not found";
    Goods.FieldByName("Unit").Clear();
    EXPECT_EQ(unit.LookupText(), "");
    Goods.Cancel();
    unit.SetKeyField("NOSUCH");
    EXPECT_EQ(unit.LookupText(), "") << "a failure gives no text";
    Units.Close();
    // The valid key is put back after the source is closed, so the empty text can come from the
    // closed source alone and not from the wrong field name.
    unit.SetKeyField("CODE");
    EXPECT_EQ(unit.LookupText(), "") << "an inactive source";
}

TEST_F(DBXGridColumnTest, AssignCopiesTheLookupAndCheckSettings)
{
    TColumn& unit = Col("Unit");
    unit.SetLookupDataSource(&UnitSource);
    unit.SetKeyField("CODE");
    unit.SetListField("NAME");
    unit.SetDropDownAlign(daRight);
    unit.SetDropDownWidth(150);
    unit.SetValueChecked("1");
    unit.SetValueUnchecked("0");
    unit.SetTitleCaption("Единица");
    TColumn& other = Col("Name");
    // Assigning also takes over the field, so the column that stood for Name shows Unit from here
    // on.
    other.Assign(unit);
    EXPECT_EQ(other.LookupDataSource(), &UnitSource);
    EXPECT_EQ(other.KeyField(), "CODE");
    EXPECT_EQ(other.ListField(), "NAME");
    EXPECT_EQ(other.DropDownAlign(), daRight);
    EXPECT_EQ(other.DropDownWidth(), 150);
    EXPECT_EQ(other.ValueChecked(), "1");
    EXPECT_EQ(other.ValueUnchecked(), "0");
    EXPECT_EQ(other.TitleCaption(), "Единица");
    EXPECT_EQ(other.FieldName(), "Unit");
}

} // namespace
} // namespace ovl
