// Browser items and calculated fields: their stored and old compact forms,
// captions, effective lists, the items made for a dataset's fields, and
// what they apply to a dataset.

#include "databases/browser/BrowserItems.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/tests/BrowserItemsFakes.h"
#include "databases/tests/OldBrowserItemRecords.h"
#include "databases/tests/OldWriter.h"
#include "databases/tests/XmlRecord.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Fields.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

namespace ovl::test::browser_items_test {

// Joins Body in as it stands, with nothing escaped or indented. An expected document must
// therefore bring its own two-space indent and closing newline to equal the written text, while a
// document meant for reading may leave them out.
std::string Root(const std::string& Body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PropertyStream Version=\"1.0\" "
           "Vendor=\"Trelvanex\">\n" +
           Body + "</PropertyStream>\n";
}

// Used both as a stored identifier and as the default handed to the old-form reader. Its first
// part differs from the 0xBBBB and 0xCCCC ones set below, so an identifier copied into the wrong
// group changes the stored text.
const TGUID OwnInterface{0xAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Gives every stored value of Item one that differs from the initial one,
// so that a value a copy leaves behind shows in the stored form.
void SetEveryStoredValue(TBrowserItem& Item)
{
    Item.SetFieldView(fvLookupCombo);
    Item.SetFieldName("PRICE");
    Item.SetDisplayName("Цена");
    Item.SetColumnName("Цена, руб.");
    Item.SetDefaultValue("1 + 1");
    Item.SetRequired(true);
    Item.SetReadOnly(true);
    Item.SetVisible(false);
    Item.SetControlWidth(151);
    Item.SetControlHeight(152);
    Item.SetColumnWidth(81);
    Item.SetAutoDisplay(false);
    Item.SetFontName("Serif");
    Item.SetFontSize(9);
    Item.SetFontColor(0x102030);
    Item.SetFontStyle(3);
    Item.SetFontCharset(204);
    Item.SetButtonText("...");
    Item.SetButtonData(7);
    Item.SetEditMask("000");
    Item.SetAlignment(taRightJustify);
    Item.SetComboInterfaceID(OwnInterface);
    // The database and dataset numbers run from 2 to 7 over the combo, radio and lookup groups. No
    // two are alike, so a mix-up between groups shows.
    Item.SetComboDatabaseID(2);
    Item.SetComboDatasetID(3);
    Item.SetComboField("NAME");
    Item.SetComboItems({"a", "b"});
    Item.SetDisplayFormat("0.00");
    Item.SetEditFormat("0.0");
    Item.SetRangeCheck(true);
    Item.SetMinIntValue(-5);
    Item.SetMaxIntValue(5);
    Item.SetMaxFloatValue(2.5);
    Item.SetMinFloatValue(-2.5);
    Item.SetPrecision(6);
    Item.SetDateTimeStyle(dtDate);
    Item.SetTimeView(dtHourMin);
    Item.SetRadioInterfaceID(TGUID{0xBBBB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    Item.SetRadioDatabaseID(4);
    Item.SetRadioDatasetID(5);
    Item.SetRadioItemsField("TEXT");
    Item.SetRadioValuesField("CODE");
    Item.SetRadioItems({"да", "нет"});
    Item.SetRadioValues({"1", "0"});
    Item.SetValueChecked("Y;1");
    Item.SetValueUnchecked("N;0");
    Item.SetLookupInterfaceID(TGUID{0xCCCC, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    Item.SetLookupDatabaseID(6);
    Item.SetLookupDatasetID(7);
    Item.SetLookupKeyField("ID");
    Item.SetLookupListField("NAME;CODE");
    Item.SetLookupParams("P1");
    Item.SetDropDownAlign(LastDropDownAlign);
    Item.SetDropDownWidth(200);
    Item.SetImageCenter(false);
    Item.SetImageStretch(true);
    Item.SetMemoScrollBars(ssVertical);
    Item.SetMemoWordWrap(true);
    Item.SetRtfPlainText(true);
    Item.SetRtfHideScrollers(false);
    Item.SetBinaryBytePerRow(8);
    Item.SetBinaryOptions(bvoShowAddress);
    Item.SetSubMode(smDetailMTMForm);
    Item.SetSubStyle(bsList);
    // The braces fill the members by position, so reordering the link type could shift these
    // values without a compile error. The first string is the condition that CheckCurrentLink
    // evaluates.
    Item.DefaultLink() = {"", OwnInterface, 8, 9, "MASTER", "X > 0", 10, "M", "D"};
    Item.MultiLinks() = {{"KIND = 1", OwnInterface, 1, 2, "A", "", 0, "", ""},
                         {"KIND = 2", TGUID{}, 3, 4, "B", "F", 5, "IM", "ID"}};
}

// Compares items through their stored XML, which covers in one step whatever SetEveryStoredValue
// sets and SaveTo writes; the owner, index, current link and handler are checked one by one. A
// stored property added later needs a line in SetEveryStoredValue, or a copy that drops it still
// passes.
TEST(BrowserItems, AssignCopiesEveryStoredValueAndTheHandlerButNotThePlace)
{
    TBrowserItems Source;
    TBrowserItem& Item = Source.Add();
    SetEveryStoredValue(Item);
    int Clicks = 0;
    // Adds Data instead of counting calls, so the total of 7 shows both that the copied handler
    // ran once and that the button data came along.
    Item.SetOnButtonClick([&](const TRect&, TBrowserItem&, std::int32_t Data) { Clicks += Data; });
    const auto Stored = [](const TBrowserItem& I) {
        return XmlOf([&](TPropertyStream& P) { I.SaveTo(P); });
    };
    const std::string Xml = Stored(Item);

    TBrowserItems Target;
    // Pushes the copy to index 1, so that an Assign which took over the source's index, 0, would
    // show.
    Target.Add();
    TBrowserItem& Copy = Target.Add();
    Copy.Assign(Item);
    EXPECT_EQ(Stored(Copy), Xml);
    EXPECT_EQ(Copy.Owner(), &Target);
    EXPECT_EQ(Copy.Index(), 1);
    // No condition has been evaluated for the copy yet, which -2 tells apart from the -1 that
    // CheckCurrentLink gives when none is true.
    EXPECT_EQ(Copy.CurrentLinkIndex(), -2);
    ASSERT_TRUE(Copy.OnButtonClick());
    Copy.OnButtonClick()(TRect{}, Copy, Copy.ButtonData());
    EXPECT_EQ(Clicks, 7);

    // Back to a new item's values: nothing of the first copy may linger.
    const TBrowserItem Fresh(nullptr);
    // A fresh item stores hardly anything, so an Assign that carried over just the values present
    // in the stored form would leave the first copy's values behind.
    Copy.Assign(Fresh);
    EXPECT_EQ(Stored(Copy), Stored(Fresh));
    EXPECT_FALSE(Copy.OnButtonClick());
    EXPECT_EQ(Stored(Item), Xml) << "the source is left as it was";
}

// Values still at their initial state are left out, but the default link's two numbers and the
// three lists are written even when zero or empty. The whole text is compared, so the order and
// indentation of the elements count too.
TEST(BrowserItems, ANewItemStoresOnlyItsLinkAndEmptyLists)
{
    TBrowserItem Item(nullptr);
    EXPECT_EQ(XmlOf([&](TPropertyStream& P) { Item.SaveTo(P); }),
              Root("  <DefaultLink>\n    <LinkDatabaseID Value=\"0\"/>\n    <LinkDatasetID "
                   "Value=\"0\"/>\n  </DefaultLink>\n  <ComboItems/>\n  <RadioItems/>\n  "
                   "<RadioValues/>\n"));
}

// Saves, reads into a second list and saves again: equal texts mean that reading lost nothing that
// saving writes. The getters checked afterwards catch a value that is dropped on saving, since the
// two texts would then agree all the same.
TEST(BrowserItems, AListWithLinksAndCalculatedFieldsReadsBackAsWritten)
{
    TBrowserItems Source;
    TBrowserItem& Name = Source.Add();
    Name.SetFieldName("NAME");
    Name.SetFieldView(fvLink);
    Name.SetFontStyle(3);
    Name.SetComboItems({"x", "y"});
    Name.SetMaxFloatValue(2.5);
    Name.SetLookupInterfaceID(OwnInterface);
    Name.DefaultLink().LinkDatasetID = 4;
    Name.MultiLinks().push_back({"A > 1", OwnInterface, 2, 3, "F", "", 0, "", ""});
    Source.AddSeparator("Group");
    TCalcField& Calc = Source.CalcFields().Add();
    Calc.SetFieldName("TOTAL");
    Calc.SetDataType(ftFloat);
    Calc.SetExpression("PRICE * 2");
    const std::string Xml = XmlOf([&](TPropertyStream& P) { Source.SaveTo(P); });

    TBrowserItems Read;
    ReadXml(Xml, [&](TPropertyStream& P) { Read.LoadFrom(P); });
    EXPECT_EQ(XmlOf([&](TPropertyStream& P) { Read.SaveTo(P); }), Xml);
    ASSERT_EQ(Read.Count(), 2);
    EXPECT_EQ(Read.Items(0).FontStyle(), 3);
    EXPECT_EQ(Read.CalcFields().FindField("total")->Expression(), "PRICE * 2");

    TBrowserItems Copy;
    Copy.Assign(Source);
    EXPECT_EQ(Copy.Items(0).FontStyle(), 3) << "Assign copies through the stored form";
    EXPECT_EQ(Copy.Items(0).CurrentLinkIndex(), -2);
    EXPECT_EQ(Copy.CalcFields().Count(), 1);
}

// An Assign that emptied its target before copying would empty its own source here.
TEST(BrowserItems, AListGivenItselfKeepsItsItems)
{
    TBrowserItems List;
    List.Add().SetFieldName("A");
    List.AddSeparator("Group");
    List.CalcFields().Add().SetFieldName("TOTAL");
    List.Assign(List);
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Items(0).FieldName(), "A");
    EXPECT_EQ(List.CalcFields().Count(), 1);
    // The list grows while it is its own source, so the number of items to copy has to be settled
    // before the first is appended, or the copies would be copied in turn. Items 2 and 3 are the
    // copies of 0 and 1.
    List.AddItems(List);
    ASSERT_EQ(List.Count(), 4) << "a copy of each item is appended";
    EXPECT_EQ(List.Items(2).FieldName(), "A");
    EXPECT_EQ(List.Items(3).FieldView(), fvSeparator);
}

// The choice falls for each setting by itself: a number or field name comes from the old key when
// the new key is absent, a list also when the new one is present but empty.
TEST(BrowserItems, OlderListKeysFeedTheComboSourceUnlessTheNewOnesArePresent)
{
    struct Case {
        const char* What;
        std::string Body;
        std::int32_t DatasetId;
        std::string Field;
        std::vector<std::string> Items;
    };
    // Where both are given, ListDatasetID stands before its new counterpart but ListItems after
    // it. Neither "the last one read wins" nor "the first one wins" would give both 6 and "n".
    const Case Cases[] = {
        {"old keys only",
         "<ListDatasetID Value=\"5\"/><ListField Value=\"OLD\"/><ListItems><Count "
         "Value=\"1\"/><Value_0 Value=\"o\"/></ListItems>",
         5,
         "OLD",
         {"o"}},
        {"both: the new ones win",
         "<ListDatasetID Value=\"5\"/><ComboDatasetID Value=\"6\"/><ListField "
         "Value=\"OLD\"/><ComboField Value=\"NEW\"/><ComboItems><Count Value=\"1\"/><Value_0 "
         "Value=\"n\"/></ComboItems><ListItems><Count Value=\"1\"/><Value_0 "
         "Value=\"o\"/></ListItems>",
         6,
         "NEW",
         {"n"}},
        {"empty new list: the old list",
         "<ComboItems/><ListItems><Count Value=\"1\"/><Value_0 Value=\"o\"/></ListItems>",
         0,
         "",
         {"o"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TBrowserItem Item(nullptr);
        ReadXml(Root(C.Body), [&](TPropertyStream& P) { Item.LoadFrom(P); });
        EXPECT_EQ(Item.ComboDatasetID(), C.DatasetId) << C.What;
        EXPECT_EQ(Item.ComboField(), C.Field) << C.What;
        EXPECT_EQ(Item.ComboItems(), C.Items) << C.What;
    }
}

// Reads the same list with item records of version 1, 2 and 3. The button text arrives with
// version 2 and the button data with version 3; an older record leaves them at "" and 0. The other
// expectations hold for all three versions.
TEST(BrowserItems, TheOldCompactFormReadsEachVersion)
{
    for (std::int32_t Version = 1; Version <= 3; ++Version) {
        SCOPED_TRACE(Version);
        OldWriter W;
        W.Int(1).Int(2);
        W.Raw(OldBrowserItem(Version, "PRICE", fvFloat).Bytes());
        W.Raw(OldBrowserItem(Version, "KIND", fvListBox_Obsolete).Bytes());
        // The calculated fields follow the items with a list version and count of their own, and
        // each entry starts with its own version. Version 1 ends after the expression, so HALF
        // gets size 0; version 2 adds the size, 12 for NOTE.
        W.Int(1).Int(2);
        W.Int(1).Str("HALF").Byte(ftFloat).Str("PRICE / 2");
        W.Int(2).Str("NOTE").Byte(ftString).Str("'x'").Int(12);
        TBytesStream S(W.Bytes());
        TBrowserItems Items;
        Items.LoadFromOldStream(S, OwnInterface, 3);
        // Stopping exactly at the end shows that the records of each version were read at their
        // right length; a value too many or too few would shift what follows.
        EXPECT_EQ(S.Position(), S.Size());
        ASSERT_EQ(Items.Count(), 2);
        const TBrowserItem& Price = Items.Items(0);
        EXPECT_EQ(Price.FieldName(), "PRICE");
        EXPECT_EQ(Price.FieldView(), fvFloat);
        EXPECT_EQ(Price.ButtonText(), Version >= 2 ? "Go" : "");
        EXPECT_EQ(Price.ButtonData(), Version >= 3 ? 42 : 0);
        EXPECT_EQ(Price.ControlWidth(), 200);
        EXPECT_EQ(Price.DefaultLink().LinkInterfaceID, OwnInterface);
        EXPECT_EQ(Price.DefaultLink().LinkDatabaseID, 3);
        ASSERT_EQ(Price.MultiLinks().size(), 2u);
        EXPECT_EQ(Price.MultiLinks()[1].LinkFilter, "X > 0");
        EXPECT_EQ(Price.MultiLinks()[0].LinkFilter, "");
        EXPECT_EQ(Price.MaxIntValue(), 100);
        EXPECT_EQ(Price.MinIntValue(), -5);
        EXPECT_EQ(Price.MaxFloatValue(), 9.5);
        EXPECT_EQ(Price.Precision(), 6);
        EXPECT_EQ(Price.DateTimeStyle(), dtDate);
        EXPECT_EQ(Price.TimeView(), dtHourMinSec) << "not in the compact form";
        // The identifier and the 3 given to LoadFromOldStream stand for "the same source as the
        // list". The combo source ends up with both and the lookup's -1 becomes 3, while the radio
        // source keeps its own GUID and 4.
        EXPECT_EQ(Price.ComboInterfaceID(), OwnInterface);
        EXPECT_EQ(Price.ComboDatabaseID(), 3);
        EXPECT_NE(Price.RadioInterfaceID(), OwnInterface) << "a stored GUID stays";
        EXPECT_EQ(Price.RadioDatabaseID(), 4);
        EXPECT_EQ(Price.LookupDatabaseID(), 3) << "-1 takes the default";
        EXPECT_EQ(Price.LookupListField(), "NAME;CODE");
        EXPECT_EQ(Price.SubMode(), smManyToMany);
        EXPECT_EQ(Price.BinaryBytePerRow(), 8);
        // An item of the obsolete list-box view has its list carried over to the radio properties,
        // with the same strings as shown texts and as values. They keep their stored order, b
        // before a; sorting is left to GetRealListItems.
        const TBrowserItem& Kind = Items.Items(1);
        EXPECT_EQ(Kind.RadioItems(), (std::vector<std::string>{"b", "a"}));
        EXPECT_EQ(Kind.RadioValues(), Kind.ComboItems());
        EXPECT_EQ(Kind.RadioDatasetID(), 3);
        EXPECT_EQ(Kind.RadioItemsField(), "KIND");
        ASSERT_EQ(Items.CalcFields().Count(), 2);
        EXPECT_EQ(Items.CalcFields().Items(0).FieldSize(), 0);
        EXPECT_EQ(Items.CalcFields().Items(1).FieldSize(), 12);
        EXPECT_EQ(Items.CalcFields().Items(1).DataType(), ftString);
    }
}

// What the list holds after a throw is not checked, so nothing here lets a caller rely on its
// content then.
TEST(BrowserItems, DamagedCompactDataRaiseStreamErrors)
{
    OldWriter Good;
    Good.Int(1).Int(1).Raw(OldBrowserItem(3, "A", fvString).Bytes()).Int(1).Int(0);
    struct Case {
        const char* What;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<std::uint8_t> Cut = Good.Bytes();
    // Two integers stand before the item record and two after it, so half of the bytes ends inside
    // the record.
    Cut.resize(Cut.size() / 2);
    OldWriter Newer;
    Newer.Int(2).Int(0);
    OldWriter Huge;
    Huge.Int(1).Int(1000000);
    OldWriter NewerItem;
    NewerItem.Int(1).Int(1).Raw(OldBrowserItem(4, "A", fvString).Bytes());
    const Case Cases[] = {
        {"cut", Cut},
        {"a newer list", Newer.Bytes()},
        {"a count past the bytes", Huge.Bytes()},
        {"a newer item", NewerItem.Bytes()},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TBytesStream S(C.Bytes);
        TBrowserItems Items;
        EXPECT_THROW(Items.LoadFromOldStream(S, OwnInterface, 1), Exception) << C.What;
    }
    // The undamaged stream loads, which shows that the throws above come from the damage and not
    // from the way the streams are built.
    TBytesStream S(Good.Bytes());
    TBrowserItems Items;
    EXPECT_NO_THROW(Items.LoadFromOldStream(S, OwnInterface, 1));
}

TEST(BrowserItems, CaptionsFollowTheLabelStyle)
{
    struct Case {
        const char* Field;
        const char* Display;
        const char* Column;
        TDisplayLabelStyle Style;
        const char* Label;
        const char* Title;
    };
    // In the logical style a title takes the column name, then the display name, then the field
    // name with a capital: "Нас.", "Население", "Pop". The physical style gives the field name
    // unchanged. The combined ones put the second part in brackets, but with no field name the
    // display name stands alone.
    const Case Cases[] = {
        {"POP", "Население", "Нас.", lsLogical, "Население", "Нас."},
        {"POP", "Население", "", lsLogical, "Население", "Население"},
        {"POP", "", "", lsLogical, "Pop", "Pop"},
        {"POP", "Население", "", lsPhysical, "POP", "POP"},
        {"POP", "Население", "", lsLogicalPhysical, "Население (POP)", "Население (POP)"},
        {"POP", "Население", "", lsPhysicalLogical, "POP (Население)", "POP (Население)"},
        {"", "Группа", "", lsPhysicalLogical, "Группа", "Группа"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Field);
        TBrowserItem Item(nullptr);
        Item.SetFieldName(C.Field);
        Item.SetDisplayName(C.Display);
        Item.SetColumnName(C.Column);
        EXPECT_EQ(Item.GetLabelName(C.Style), C.Label);
        EXPECT_EQ(Item.GetColumnName(C.Style), C.Title);
    }
    // A name of letters alone gets a capital first letter and small ones after it, in Cyrillic
    // too. The underscore in my_field keeps that name as it is.
    const std::pair<const char*, const char*> Names[] = {
        {"NAME", "Name"},   {"name", "Name"},   {"Name", "Name"}, {"my_field", "my_field"},
        {"ГОРОД", "Город"}, {"город", "Город"}, {"", ""},         {"A1", "A1"},
        {"123", "123"},
    };
    for (const auto& [In, Out] : Names) {
        SCOPED_TRACE(In);
        EXPECT_EQ(CapitalizeFieldName(In), Out) << In;
    }
}

TEST(BrowserItems, EffectiveListsOfFixedValues)
{
    TBrowserItems Items;
    TBrowserItem& Item = Items.Add();
    Item.SetComboItems({"b", "a", "b"});
    EXPECT_EQ(Item.GetRealListItems(), (std::vector<std::string>{"a", "b"}));
    // As a sorted string list holds them: letter case neither orders nor
    // tells two entries apart (the first spelling stays).
    Item.SetComboItems({"b", "C", "A", "a", "Б", "а"});
    // Of "A" and "a" the earlier entry stays. The small "а" sorts before "Б" although its code is
    // higher (U+0430 against U+0411), so an order by plain character codes would fail here.
    EXPECT_EQ(Item.GetRealListItems(), (std::vector<std::string>{"A", "b", "C", "а", "Б"}));
    Item.SetRadioValues({"1", "2", "3"});
    Item.SetRadioItems({"One", "Two"});
    std::vector<std::string> Shown, Values;
    Item.GetRealRadioStrings(Shown, Values);
    EXPECT_EQ(Shown, (std::vector<std::string>{"One", "Two", "3"}));
    EXPECT_EQ(Values, (std::vector<std::string>{"1", "2", "3"}));

    // A list dataset needs a browser to be found in.
    Item.SetComboDatasetID(4);
    Item.SetRadioDatasetID(4);
    // The dataset number takes precedence over the fixed strings, which are still set. With no
    // owner to look the dataset up, the result is empty and does not fall back to them.
    EXPECT_TRUE(Item.GetRealListItems().empty());
    Item.GetRealRadioStrings(Shown, Values);
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(Values.empty());
}

TEST(BrowserItems, ItemsMadeForADatasetsFields)
{
    ThreeFields D;
    TBrowserItems Items;
    // Visible fields come first, in dataset order under a separator, and hidden ones follow under
    // a second. ID is the dataset's first field but hidden, so it moves to the end: two separators
    // and three fields make five items.
    Items.MakeDefault(&D);
    std::vector<std::pair<std::string, std::string>> Made;
    for (int I = 0; I < Items.Count(); ++I)
        Made.emplace_back(Items.Items(I).FieldName(), Items.Items(I).DisplayName());
    EXPECT_EQ(Made,
              (std::vector<std::pair<std::string, std::string>>{{"", "Основные атрибуты"},
                                                                {"NAME", "Name"},
                                                                {"PRICE", "Price"},
                                                                {"", "Дополнительные атрибуты"},
                                                                {"ID", "Id"}}));
    EXPECT_TRUE(Items.Items(4).Visible());
    EXPECT_EQ(Items.Items(2).FieldView(), fvFloat);
    EXPECT_EQ(Items.Items(4).FieldView(), fvInteger);

    for (int I = 0; I < D.FieldCount(); ++I)
        D.Fields(I).SetVisible(true);
    // Runs on a list that already holds five items; a count of 4, one separator and three fields,
    // shows that they are replaced and not added to.
    Items.MakeDefault(&D);
    EXPECT_EQ(Items.Count(), 4) << "no second separator when nothing is hidden";

    Items.Clear();
    Items.AddSeparator("Группа");
    Items.Add().SetFieldName("GONE");
    Items.Add().SetFieldName("name");
    // Drops GONE, which the dataset lacks, keeps the separator, and takes "name" as the item for
    // NAME without changing its spelling. The fields left without an item, ID and PRICE, are
    // appended in dataset order.
    Items.UpdateItemsByDataset(&D);
    std::vector<std::string> Fields;
    for (int I = 0; I < Items.Count(); ++I)
        Fields.push_back(Items.Items(I).FieldName());
    EXPECT_EQ(Fields, (std::vector<std::string>{"", "name", "ID", "PRICE"}));
    Items.ReplaceFieldName("name", "TITLE");
    Items.ReplaceFieldName("id", "X");
    EXPECT_EQ(Items.Items(1).FieldName(), "TITLE");
    EXPECT_EQ(Items.Items(2).FieldName(), "ID") << "names are replaced case-sensitively";
}

TEST(BrowserItems, TheFirstItemOfAFieldIsApplied)
{
    ThreeFields D;
    FakeBrowser Browser;
    TBrowserItems Items(&Browser);
    TBrowserItem& First = Items.Add();
    First.SetFieldName("price");
    First.SetDisplayName("Цена");
    First.SetFieldView(fvFloat);
    First.SetMaxFloatValue(100);
    First.SetPrecision(4);
    First.SetDisplayFormat("0.00");
    // Would relabel and hide PRICE if it were applied, and the label and visibility checks below
    // would fail. The earlier item counts although it spells the name in lower case.
    TBrowserItem& Second = Items.Add();
    Second.SetFieldName("PRICE");
    Second.SetDisplayName("Second");
    Second.SetVisible(false);
    TBrowserItem& Id = Items.Add();
    Id.SetFieldName("ID");
    Id.SetFieldView(fvInteger);
    Id.SetMinIntValue(1);
    Id.SetMaxIntValue(9);
    Items.Add().SetFieldName("MISSING");
    Items.Add().SetFieldName("NAME");
    // Has to be set before ApplyToDataset. No item here is read-only itself, so the flag on the
    // field can come from the browser alone.
    Browser.Locked = true;
    Items.ApplyToDataset(&D);
    // The casts rely on ThreeFields making PRICE an ftFloat and ID an ftInteger field. With other
    // types there they would still compile, but the getters would read an object of the wrong
    // class.
    auto& Price = static_cast<TFloatField&>(D.FieldByName("PRICE"));
    EXPECT_EQ(Price.DisplayLabel(), "Цена");
    EXPECT_TRUE(Price.Visible());
    EXPECT_EQ(Price.MaxValue(), 100);
    EXPECT_EQ(Price.Precision(), 4);
    EXPECT_EQ(Price.DisplayFormat(), "0.00");
    EXPECT_TRUE(Price.ReadOnly()) << "the browser is read-only";
    auto& Whole = static_cast<TIntegerField&>(D.FieldByName("ID"));
    EXPECT_EQ(Whole.MinValue(), 1);
    EXPECT_EQ(Whole.MaxValue(), 9);
    EXPECT_TRUE(D.FieldByName("NAME").Required()) << "the definition's flag wins";
}

TEST(BrowserItems, AddDialogOffersTheFieldsNoItemNames)
{
    ThreeFields D;
    TDataSource Source;
    FakeBrowser Browser;
    TBrowserItems Items(&Browser);
    const auto All = [](const std::vector<std::string>&, std::vector<bool>&) { return true; };
    EXPECT_EQ(ErrorOf([&] { Items.AddDialog(All); }), "Источник данных не подключен к TBrowser");
    Browser.Source = &Source;
    Source.SetDataSet(&D);
    Items.Add().SetFieldName("NAME");
    std::vector<std::string> Offered;
    // Names and flags run in parallel and the flags start out set: clearing the first drops ID,
    // while PRICE is added without its flag being touched.
    EXPECT_TRUE(Items.AddDialog([&](const std::vector<std::string>& Names, std::vector<bool>& S) {
        Offered = Names;
        S[0] = false;
        return true;
    }));
    EXPECT_EQ(Offered, (std::vector<std::string>{"ID", "PRICE"}));
    ASSERT_EQ(Items.Count(), 2);
    EXPECT_EQ(Items.Items(1).FieldName(), "PRICE");
    EXPECT_EQ(Browser.Rebuilds, 1);
    Items.Add().SetFieldName("ID");
    EXPECT_EQ(ErrorOf([&] { Items.AddDialog(All); }), "Все поля источника данных уже добавлены");
    // In a dataset without fields it is also true that no field lacks an item, so the test for an
    // empty dataset has to come before the one for "all added" to give this message.
    TMemoryDataSet Empty;
    Source.SetDataSet(&Empty);
    EXPECT_EQ(ErrorOf([&] { Items.AddDialog(All); }), "В источнике данных нет полей");
}

TEST(BrowserItems, CheckCurrentLinkTakesTheFirstConditionThatIsTrue)
{
    ThreeFields D;
    D.Open();
    D.Append();
    D.FieldByName("PRICE").SetAsFloat(5);
    D.Post();
    TDataSource Source;
    Source.SetDataSet(&D);
    FakeBrowser Browser;
    TBrowserItems Items(&Browser);
    TBrowserItem& Item = Items.Add();
    EXPECT_EQ(Item.CheckCurrentLink(), -1) << "no conditions";
    // With PRICE at 5 the first expression gives 6, a number, which does not count as true. 5 > 1
    // is the first true comparison, so the answer is 1; 5 > 2 is true as well but comes later.
    Item.MultiLinks() = {{"PRICE + 1", {}, 0, 0, "", "", 0, "", ""},
                         {"PRICE > 1", {}, 0, 0, "", "", 0, "", ""},
                         {"PRICE > 2", {}, 0, 0, "", "", 0, "", ""}};
    EXPECT_EQ(Item.CheckCurrentLink(), -1) << "no browser dataset";
    Browser.Source = &Source;
    EXPECT_EQ(Item.CheckCurrentLink(), 1);
    EXPECT_EQ(Item.CurrentLinkIndex(), 1);
    D.Edit();
    // At 0 the first expression still gives a number, 1, and both comparisons are false, so the
    // index found before must not be returned again.
    D.FieldByName("PRICE").SetAsFloat(0);
    D.Post();
    EXPECT_EQ(Item.CheckCurrentLink(), -1);
}

} // namespace ovl::test::browser_items_test
