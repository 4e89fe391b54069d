// The browser item's twin: every property reaches its own field of the item
// and nothing else, by name and through the interface; the value
// conventions (GUID texts, line lists, option bits, ordinals); the dialog;
// and a twin whose item is gone.

#include "databases/automation/BrowserItemTwin.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Guid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {
namespace browser_item_twin_test {

/// The stored form of Item as XML text: two items with equal texts hold
/// equal values.
std::string StoredForm(const TBrowserItem& Item)
{
    // S is declared outside the inner block because the writer only borrows it. The block destroys
    // the writer before the bytes are read, so the text taken from S is the finished document,
    // whatever CloseAll or the writer's destructor still had to put out.
    TBytesStream S;
    {
        auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
        Item.SaveTo(*P);
        P->CloseAll();
    }
    return std::string(S.Bytes().begin(), S.Bytes().end());
}

// The sample GUID shared by the table and the GUID tests. Its parts are all different, so a
// swapped group or byte shows in the text: the first three numbers give the first three groups,
// bytes 1 and 2 give "0102", and the other six give "030405060708".
const TGUID SomeGuid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
// The text a twin gives for SomeGuid: braces, hyphens and upper-case hex digits. A lower-case text
// is accepted on a put as well, but this is the form that is read back.
const char* const SomeGuidText = "{12345678-9ABC-DEF0-0102-030405060708}";

/// One property: the value put, the same change made on the item itself,
/// and the text read back when it differs from the value's.
struct PropertyCase {
    // The automation name handed to PutByName and CallByName. It also labels the trace of a
    // failing case.
    const char* Name;
    Variant Value;
    // Makes the expected change directly on a second item, without any twin, so the expected state
    // does not depend on the code under test.
    std::function<void(TBrowserItem&)> Same;
    // Null means that the property reads back as the text of Value. ComboItems is the row that
    // needs its own text: "a\r\nб" goes in without a closing line break and comes back with one.
    const char* ReadBack = nullptr;
};

using I = TBrowserItem;

// Every value differs from the initial one, so that a put that lands in
// the wrong field shows in the stored form.
const std::vector<PropertyCase>& PropertyCases()
{
    // Built once, on the first call, and shared by the put test and the test of a twin whose item
    // is gone. Enumerated properties are put as plain ordinals while the lambda uses the named
    // constant, so a row such as Alignment, 2 against taCenter also pins the numbering. The three
    // Binary rows switch one option off, and their lambdas therefore set the two that must remain.
    static const std::vector<PropertyCase> cases{
        {"FieldName", Variant("PRICE"), [](I& i) { i.SetFieldName("PRICE"); }},
        {"FieldView", Variant(std::int32_t(fvMemo)), [](I& i) { i.SetFieldView(fvMemo); }},
        {"DisplayName", Variant("Цена"), [](I& i) { i.SetDisplayName("Цена"); }},
        {"DefaultValue", Variant("1 + 1"), [](I& i) { i.SetDefaultValue("1 + 1"); }},
        {"Required", Variant(true), [](I& i) { i.SetRequired(true); }},
        {"ReadOnly", Variant(true), [](I& i) { i.SetReadOnly(true); }},
        {"Visible", Variant(false), [](I& i) { i.SetVisible(false); }},
        {"ColumnName", Variant("Цена, руб."), [](I& i) { i.SetColumnName("Цена, руб."); }},
        {"ControlWidth", Variant(151), [](I& i) { i.SetControlWidth(151); }},
        {"ControlHeight", Variant(152), [](I& i) { i.SetControlHeight(152); }},
        {"ColumnWidth", Variant(81), [](I& i) { i.SetColumnWidth(81); }},
        {"FontName", Variant("Arial"), [](I& i) { i.SetFontName("Arial"); }},
        {"FontSize", Variant(11), [](I& i) { i.SetFontSize(11); }},
        {"FontColor", Variant(0x00FF00), [](I& i) { i.SetFontColor(0x00FF00); }},
        {"FontStyle", Variant(5), [](I& i) { i.SetFontStyle(5); }},
        {"FontCharset", Variant(204), [](I& i) { i.SetFontCharset(204); }},
        {"ButtonText", Variant("..."), [](I& i) { i.SetButtonText("..."); }},
        {"Alignment", Variant(2), [](I& i) { i.SetAlignment(taCenter); }},
        {"EditMask", Variant("000;1;_"), [](I& i) { i.SetEditMask("000;1;_"); }},
        {"DisplayFormat", Variant("0.00"), [](I& i) { i.SetDisplayFormat("0.00"); }},
        {"EditFormat", Variant("0.0"), [](I& i) { i.SetEditFormat("0.0"); }},
        {"RangeCheck", Variant(true), [](I& i) { i.SetRangeCheck(true); }},
        {"MaxIntValue", Variant(99), [](I& i) { i.SetMaxIntValue(99); }},
        {"MinIntValue", Variant(-7), [](I& i) { i.SetMinIntValue(-7); }},
        {"MaxFloatValue", Variant(2.5), [](I& i) { i.SetMaxFloatValue(2.5); }},
        {"MinFloatValue", Variant(-0.25), [](I& i) { i.SetMinFloatValue(-0.25); }},
        {"Precision", Variant(6), [](I& i) { i.SetPrecision(6); }},
        {"DateTimeStyle", Variant(2), [](I& i) { i.SetDateTimeStyle(dtDate); }},
        {"TimeView", Variant(2), [](I& i) { i.SetTimeView(dtHourMinSecMil); }},
        {"ValueChecked", Variant("Да;1"), [](I& i) { i.SetValueChecked("Да;1"); }},
        {"ValueUnchecked", Variant("Нет;0"), [](I& i) { i.SetValueUnchecked("Нет;0"); }},
        {"ComboInterfaceID", Variant(SomeGuidText), [](I& i) { i.SetComboInterfaceID(SomeGuid); }},
        {"ComboDatabaseID", Variant(3), [](I& i) { i.SetComboDatabaseID(3); }},
        {"ComboDatasetID", Variant(4), [](I& i) { i.SetComboDatasetID(4); }},
        {"ComboField", Variant("NAME"), [](I& i) { i.SetComboField("NAME"); }},
        {"ComboItems", Variant("a\r\nб"),
         [](I& i) {
             // The same two entries as in the text, though its last line has no break after it:
             // the end of the text closes a line too.
             i.SetComboItems({"a", "б"});
         },
         "a\r\nб\r\n"},
        {"RadioInterfaceID", Variant(SomeGuidText), [](I& i) { i.SetRadioInterfaceID(SomeGuid); }},
        {"RadioDatabaseID", Variant(5), [](I& i) { i.SetRadioDatabaseID(5); }},
        {"RadioDatasetID", Variant(6), [](I& i) { i.SetRadioDatasetID(6); }},
        {"RadioItemsField", Variant("TEXT"), [](I& i) { i.SetRadioItemsField("TEXT"); }},
        {"RadioValuesField", Variant("CODE"), [](I& i) { i.SetRadioValuesField("CODE"); }},
        {"RadioItems", Variant("x\r\ny\r\n"),
         [](I& i) {
             // The text put already ends in a line break, so it reads back unchanged and the row
             // needs no ReadBack.
             i.SetRadioItems({"x", "y"});
         }},
        {"RadioValues", Variant("1\r\n2\r\n"),
         [](I& i) {
             // The entries differ from those of RadioItems, so a put that reached the wrong one of
             // the two lists would give another stored form.
             i.SetRadioValues({"1", "2"});
         }},
        {"LookupInterfaceID", Variant(SomeGuidText),
         [](I& i) { i.SetLookupInterfaceID(SomeGuid); }},
        {"LookupDatabaseID", Variant(7), [](I& i) { i.SetLookupDatabaseID(7); }},
        {"LookupDatasetID", Variant(8), [](I& i) { i.SetLookupDatasetID(8); }},
        {"LookupKeyField", Variant("ID"), [](I& i) { i.SetLookupKeyField("ID"); }},
        {"LookupListField", Variant("NAME;CODE"), [](I& i) { i.SetLookupListField("NAME;CODE"); }},
        {"LookupParams", Variant("P1;P2"), [](I& i) { i.SetLookupParams("P1;P2"); }},
        {"DropDownAlign", Variant(1), [](I& i) { i.SetDropDownAlign(1); }},
        {"DropDownWidth", Variant(200), [](I& i) { i.SetDropDownWidth(200); }},
        {"ImageCenter", Variant(false), [](I& i) { i.SetImageCenter(false); }},
        {"ImageStretch", Variant(true), [](I& i) { i.SetImageStretch(true); }},
        {"AutoDisplay", Variant(false), [](I& i) { i.SetAutoDisplay(false); }},
        {"MemoScrollBars", Variant(1), [](I& i) { i.SetMemoScrollBars(ssHorizontal); }},
        {"MemoWordWrap", Variant(true), [](I& i) { i.SetMemoWordWrap(true); }},
        {"RtfPlainText", Variant(true), [](I& i) { i.SetRtfPlainText(true); }},
        {"RtfHideScrollers", Variant(false), [](I& i) { i.SetRtfHideScrollers(false); }},
        {"BinaryBytePerRow", Variant(8), [](I& i) { i.SetBinaryBytePerRow(8); }},
        {"BinaryShowAddress", Variant(false),
         [](I& i) { i.SetBinaryOptions(bvoShowAsText | bvoCtrlCharAsDots); }},
        {"BinaryShowAsText", Variant(false),
         [](I& i) { i.SetBinaryOptions(bvoShowAddress | bvoCtrlCharAsDots); }},
        {"BinaryCtrlCharAsDots", Variant(false),
         [](I& i) { i.SetBinaryOptions(bvoShowAddress | bvoShowAsText); }},
    };
    return cases;
}

/// Whether v is an empty text, a zero or false.
bool IsNeutralValue(const Variant& v)
{
    // The type of the variant decides which test applies. The GUID properties count as texts here,
    // so they are neutral when empty; the all-zero GUID text that a live item gives would not
    // pass.
    switch (v.VarType()) {
    case varString:
    case varOleStr:
        return v.AsString().empty();
    case varBoolean:
        return !v.AsBoolean();
    default:
        // Integers and floating values share this branch, since both convert to a double and zero
        // is exact in it.
        return v.AsDouble() == 0;
    }
}

/// Records which item dialog ran.
struct DialogLog {
    // One entry for each dialog run, in the order of the runs: the kind of dialog, a space, then
    // the name of the item it was opened for.
    std::vector<std::string> Calls;
    // Tests put the address of this member in force through a scope object, so the log has to be
    // declared before the scope and outlive it.
    TBrowserItemDialogs Dialogs;

    // Both handlers capture this, so a DialogLog must stay where it was built: handlers carried
    // along by a copy would still write to the first object's Calls.
    DialogLog()
    {
        // The data source, linked dataset and interfaces passed to the dialog are ignored; only
        // the item matters to the log. Returning true reports the dialog as accepted.
        Dialogs.SetItemDialog(
            [this](TBrowserItem& Item, TDataSource*, TLinkedDataset*, TDatabaseInterfaces*) {
                Calls.push_back("item " + Item.FieldName());
                return true;
            });
        // A separator is logged by its display name, which is where AddSeparator's caption is
        // found.
        Dialogs.SetSeparatorDialog([this](TBrowserItem& Item) {
            Calls.push_back("separator " + Item.DisplayName());
            return true;
        });
    }
};

} // namespace browser_item_twin_test

using namespace browser_item_twin_test;

TEST(BrowserItemTwin, EveryPropertyByNameReachesItsOwnFieldOnly)
{
    // The stored form of an untouched item, the baseline that each row has to depart from.
    const std::string initial = StoredForm(TBrowserItem(nullptr));
    for (const PropertyCase& c : PropertyCases()) {
        SCOPED_TRACE(c.Name);
        // Both items are new for each row, so no row can profit from a value left behind by an
        // earlier one.
        TBrowserItem item(nullptr);
        TBrowserItem same(nullptr);
        c.Same(same);
        // Guards the table itself: if a row's value equalled the initial one, a put that did
        // nothing would still pass the comparison below.
        ASSERT_NE(StoredForm(same), initial) << "the case must change something";

        ComPtr<IBrowserItem> twin = Com(item);
        ASSERT_TRUE(PutByName(*twin, c.Name, {c.Value}).Succeeded());
        // Comparing the whole stored form finds two errors at once: the value missing from its own
        // field, and a value written to some other field. If RadioDatabaseID's 5 landed in
        // RadioDatasetID, both fields would differ from the expected item.
        EXPECT_EQ(StoredForm(item), StoredForm(same));
        const ComResult<Variant> read = CallByName(*twin, c.Name);
        ASSERT_TRUE(read.Succeeded());
        // The comparison is made on texts, so the variant read may have another type than the one
        // put as long as both print alike.
        EXPECT_EQ(VarToStr(read.Value()), c.ReadBack ? c.ReadBack : VarToStr(c.Value));
    }
}

TEST(BrowserItemTwin, ReadsThroughTheInterface)
{
    TBrowserItem item(nullptr);
    item.SetFieldName("NAME");
    item.SetFieldView(fvLookupCombo);
    // Bold is bit 1 and strike-out is bit 8 of the style set, hence the 9 expected from the twin
    // below.
    item.SetFontStyle(fsBold | fsStrikeOut);
    item.SetMaxFloatValue(1.5);
    // The empty middle entry must survive the joining. It becomes a line break of its own, so "1",
    // "", "3" reads as three breaks in "1\r\n\r\n3\r\n".
    item.SetRadioValues({"1", "", "3"});
    item.SetLookupInterfaceID(SomeGuid);
    item.SetVisible(false);
    ComPtr<IBrowserItem> twin = Com(item);

    EXPECT_EQ(twin->FieldName().Value(), "NAME");
    EXPECT_EQ(twin->FieldView().Value(), fvLookupCombo);
    EXPECT_EQ(twin->FontStyle().Value(), 9);
    EXPECT_EQ(twin->MaxFloatValue().Value(), 1.5);
    EXPECT_EQ(twin->RadioValues().Value(), "1\r\n\r\n3\r\n") << "empty entries stay";
    EXPECT_EQ(twin->LookupInterfaceID().Value(), SomeGuidText);
    EXPECT_FALSE(twin->Visible().Value());
    // Nothing above touches the binary options, so this reads the initial state, in which the
    // option is on.
    EXPECT_TRUE(twin->BinaryShowAsText().Value());
    EXPECT_EQ(twin->ComboItems().Value(), "") << "an empty list is an empty text";
}

TEST(BrowserItemTwin, GuidTextsMustParse)
{
    TBrowserItem item(nullptr);
    ComPtr<IBrowserItem> twin = Com(item);
    // A live item without a GUID gives the full text of zeros, not an empty one. The empty text is
    // what a twin gives once its item is gone.
    EXPECT_EQ(twin->ComboInterfaceID().Value(), "{00000000-0000-0000-0000-000000000000}");

    struct Case {
        const char* Text;
        bool Takes;
    };
    // Besides the empty text, the refused ones each break one rule: no braces, a last group of
    // eleven digits instead of twelve, and a G among the hex digits. The accepted one shows that
    // the case of the digits does not matter.
    const Case cases[] = {
        {"", false},
        {"12345678-9ABC-DEF0-0102-030405060708", false}, // braces required
        {"{12345678-9ABC-DEF0-0102-03040506070}", false},
        {"{1234567G-9ABC-DEF0-0102-030405060708}", false},
        {"{12345678-9abc-def0-0102-030405060708}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // A new item for each text, so its three GUIDs start as null and a refused put can be told
        // from one that wrote something.
        TBrowserItem fresh(nullptr);
        ComPtr<IBrowserItem> t = Com(fresh);
        // The three setters have one signature, so pointers to them let a single loop put the same
        // text through each and all GUID properties keep the same parsing rule.
        const std::pair<const char*, ComResult<void> (IBrowserItem::*)(const std::string&)>
            setters[] = {{"ComboInterfaceID", &IBrowserItem::SetComboInterfaceID},
                         {"RadioInterfaceID", &IBrowserItem::SetRadioInterfaceID},
                         {"LookupInterfaceID", &IBrowserItem::SetLookupInterfaceID}};
        for (const auto& [name, put] : setters) {
            SCOPED_TRACE(name);
            const ComResult<void> result = ((*t).*put)(c.Text);
            EXPECT_EQ(result.Succeeded(), c.Takes);
            if (!c.Takes) {
                // The message has to quote the refused text, so that a script's author can see
                // which value was wrong.
                EXPECT_NE(result.Message().find(c.Text), std::string::npos) << result.Message();
            }
        }
        // Checked after all three puts: each field holds the parsed GUID or is still null.
        const TGUID expected = c.Takes ? SomeGuid : GUID_NULL;
        EXPECT_EQ(fresh.ComboInterfaceID(), expected);
        EXPECT_EQ(fresh.RadioInterfaceID(), expected);
        EXPECT_EQ(fresh.LookupInterfaceID(), expected);
    }
    // A failed put leaves a GUID that was there.
    item.SetComboInterfaceID(SomeGuid);
    // The null checks above cannot tell a put that is refused from one that clears the field. Here
    // the field holds SomeGuid first, so clearing it would show.
    EXPECT_TRUE(twin->SetComboInterfaceID("").Failed());
    EXPECT_EQ(twin->ComboInterfaceID().Value(), SomeGuidText);
}

TEST(BrowserItemTwin, LinesAreSplitAtAnyBreakAndJoinedByCrLf)
{
    struct Case {
        const char* Text;
        std::vector<std::string> Lines;
        const char* Joined;
    };
    // A CR LF pair, a lone LF and a lone CR each end one line. A break at the very end closes the
    // last line and opens no further one, so "one\ntwo\rthree\r\n" has three lines. By the same
    // rule the empty text has no lines at all, while a single "\r\n" has one empty line.
    const Case cases[] = {
        {"one\r\ntwo\r\nthree", {"one", "two", "three"}, "one\r\ntwo\r\nthree\r\n"},
        {"one\ntwo\rthree\r\n", {"one", "two", "three"}, "one\r\ntwo\r\nthree\r\n"},
        {"one\r\n\r\nthree", {"one", "", "three"}, "one\r\n\r\nthree\r\n"},
        {"", {}, ""},
        {"\r\n", {""}, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TBrowserItem item(nullptr);
        ComPtr<IBrowserItem> twin = Com(item);
        // Both list properties get the same text, so they are held to the same splitting rule.
        twin->SetRadioItems(c.Text).Check();
        twin->SetComboItems(c.Text).Check();
        // The item shows how the text was split; the twin's answers below show how the lines are
        // joined again, with CR LF after every line including the last.
        EXPECT_EQ(item.RadioItems(), c.Lines);
        EXPECT_EQ(item.ComboItems(), c.Lines);
        EXPECT_EQ(twin->RadioItems().Value(), c.Joined);
        EXPECT_EQ(twin->ComboItems().Value(), c.Joined);
    }
}

TEST(BrowserItemTwin, EachBinaryOptionIsOneBitOfTheSet)
{
    const struct {
        const char* Name;
        TBinaryViewerOptions Option;
    } cases[] = {
        {"BinaryShowAddress", bvoShowAddress},
        {"BinaryShowAsText", bvoShowAsText},
        {"BinaryCtrlCharAsDots", bvoCtrlCharAsDots},
    };
    const TBinaryViewerOptions all = bvoShowAddress | bvoShowAsText | bvoCtrlCharAsDots;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBrowserItem item(nullptr);
        ComPtr<IBrowserItem> twin = Com(item);
        // The expectations below are computed from a full set, so the test stops here if a new
        // item does not start with all three options on.
        ASSERT_EQ(item.BinaryOptions(), all);
        PutByName(*twin, c.Name, {Variant(false)}).Check();
        EXPECT_EQ(item.BinaryOptions(), all & ~c.Option);
        EXPECT_FALSE(CallByName(*twin, c.Name).Value().AsBoolean());
        // A second removal tells clearing the bit from toggling it, which would switch the option
        // on again.
        PutByName(*twin, c.Name, {Variant(false)}).Check();
        EXPECT_EQ(item.BinaryOptions(), all & ~c.Option) << "removing twice keeps the others";
        // Starting from the empty set shows that putting true adds this bit and no other.
        item.SetBinaryOptions(0);
        PutByName(*twin, c.Name, {Variant(true)}).Check();
        EXPECT_EQ(item.BinaryOptions(), c.Option);
        EXPECT_TRUE(CallByName(*twin, c.Name).Value().AsBoolean());
    }
}

TEST(BrowserItemTwin, OrdinalsOutsideTheirRangeAreRefused)
{
    struct Case {
        const char* Name;
        std::int32_t Value;
        // Whether the put is accepted. An accepted value must read back as the same number; a
        // refused one must leave the item as it was.
        bool Takes;
    };
    // The rows sit on the edges of the ranges: 15 passes and 16 fails for FieldView, and likewise
    // for FontStyle, whose four bits make 15 the full set. FontCharset takes a whole byte, 0 to
    // 255. Negative numbers are refused, not wrapped.
    const Case cases[] = {
        {"FieldView", 15, true},
        {"FieldView", 16, false},
        {"FieldView", -1, false},
        {"FieldView", 0, true},
        {"FontStyle", 15, true},
        {"FontStyle", 16, false},
        {"FontStyle", -1, false},
        {"FontCharset", 255, true},
        {"FontCharset", 256, false},
        {"FontCharset", 0, true},
        {"Alignment", 2, true},
        {"Alignment", 3, false},
        {"DateTimeStyle", 3, false},
        {"DateTimeStyle", 1, true},
        {"TimeView", 3, false},
        {"TimeView", 0, true},
        {"DropDownAlign", 2, true},
        {"DropDownAlign", 3, false},
        {"MemoScrollBars", 3, true},
        {"MemoScrollBars", 4, false},
        {"MemoScrollBars", -5, false},
        {"FieldView", 256 + fvMemo, false}, // no byte of a larger number slips through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " " << c.Value);
        TBrowserItem item(nullptr);
        // The fields under test get set values first, such as 204 for FontCharset and 1 for
        // DropDownAlign, which are not the initial ones. A refused put that reset its field to the
        // initial value would therefore change the stored form.
        item.SetFieldView(fvLink);
        item.SetFontStyle(fsItalic);
        item.SetFontCharset(204);
        item.SetDateTimeStyle(dtTime);
        item.SetTimeView(dtHourMin);
        item.SetDropDownAlign(1);
        item.SetMemoScrollBars(ssVertical);
        item.SetAlignment(taRightJustify);
        // Taken after the preparation and before the put, so a difference can only come from the
        // put.
        const std::string before = StoredForm(item);
        ComPtr<IBrowserItem> twin = Com(item);
        const ComResult<void> put = PutByName(*twin, c.Name, {Variant(c.Value)});
        EXPECT_EQ(put.Succeeded(), c.Takes);
        if (c.Takes) {
            EXPECT_EQ(CallByName(*twin, c.Name).Value().AsInteger(), c.Value);
        } else {
            EXPECT_EQ(StoredForm(item), before);
            // The refusal has to name the number it was given, for example 16 or -5.
            EXPECT_NE(put.Message().find(std::to_string(c.Value)), std::string::npos)
                << put.Message();
        }
    }
}

TEST(BrowserItemTwin, EditPropertiesOpensTheDialogOfTheItemsKind)
{
    DialogLog log;
    // The scope is declared after the log and so ends first; the dialogs are no longer in force
    // when the log is destroyed.
    TScopedBrowserItemTwinDialogs scope({&log.Dialogs});
    TBrowserItems items;
    // This reference is still used after AddSeparator has added another item, so the test relies
    // on the list keeping its items in place as it grows.
    TBrowserItem& field = items.Add();
    field.SetFieldName("NAME");
    TBrowserItem& separator = items.AddSeparator("Группа");
    // Made without a list, unlike the two above. Its edit succeeds and leaves no entry in the log.
    TBrowserItem loose(nullptr);

    EXPECT_TRUE(Com(field)->EditProperties().Succeeded());
    EXPECT_TRUE(CallByName(*Com(separator), "EditProperties").Succeeded());
    EXPECT_TRUE(Com(loose)->EditProperties().Succeeded()) << "an item of no list has no dialog";
    // The exact list also proves the order, and that neither item opened the other kind of dialog.
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"item NAME", "separator Группа"}));
}

TEST(BrowserItemTwin, EditPropertiesWithoutTheDialogFailsAndSaysWhy)
{
    // An empty scope puts no dialogs in force, which is the state of a program that has registered
    // none.
    TScopedBrowserItemTwinDialogs scope({});
    TBrowserItems items;
    const ComResult<void> result = Com(items.Add())->EditProperties();
    EXPECT_TRUE(result.Failed());
    EXPECT_NE(result.Message().find("недоступен"), std::string::npos) << result.Message();
}

TEST(BrowserItemTwinLife, OneTwinPerItemAndNeutralOnceTheItemIsGone)
{
    TBrowserItems items;
    TBrowserItem& item = items.Add();
    item.SetFieldName("NAME");
    ComPtr<IBrowserItem> twin = Com(item);
    // Asking for the twin again must give the same object, since scripts may compare interfaces by
    // identity.
    EXPECT_EQ(Com(item), twin);
    // Destroys the item while the twin is still held. The reference item is dangling from here on,
    // so the rest of the test goes through the twin.
    items.Delete(0);

    // Working dialogs are in force on purpose: an empty log at the end then means that the twin
    // opened none, not that none was available.
    DialogLog log;
    TScopedBrowserItemTwinDialogs scope({&log.Dialogs});
    for (const PropertyCase& c : PropertyCases()) {
        SCOPED_TRACE(c.Name);
        const ComResult<Variant> read = CallByName(*twin, c.Name);
        ASSERT_TRUE(read.Succeeded());
        EXPECT_TRUE(IsNeutralValue(read.Value())) << VarToStr(read.Value());
        // Puts to a twin without an item succeed and are dropped, so a script holding on to a
        // deleted item does not break off.
        EXPECT_TRUE(PutByName(*twin, c.Name, {c.Value}).Succeeded());
        // An ordinal outside its range changes nothing either.
        EXPECT_TRUE(PutByName(*twin, c.Name, {Variant(-1)}).Succeeded());
    }
    EXPECT_TRUE(twin->EditProperties().Succeeded());
    EXPECT_TRUE(log.Calls.empty());
    EXPECT_EQ(twin->ComboInterfaceID().Value(), "");

    // The item list makes a new item a new twin.
    TBrowserItem& next = items.Add();
    ComPtr<IBrowserItem> nextTwin = Com(next);
    // The old twin is still held here, so its address cannot have been reused and the inequality
    // really means a new object.
    EXPECT_NE(nextTwin, twin);
    EXPECT_EQ(nextTwin->FieldName().Value(), "");
}

TEST(BrowserItemTwinLife, TheItemForgetsItsTwinWhenTheTwinGoes)
{
    TBrowserItem item(nullptr);
    // The twin is a temporary and is released at the end of this statement, leaving the item
    // without one.
    Com(item)->SetFieldName("A").Check();
    // The item must not keep a pointer to the released twin, or the next Com call would hand out a
    // dead object.
    EXPECT_EQ(item.ComSlot().First(), nullptr);
    ComPtr<IBrowserItem> again = Com(item);
    // The value was stored in the item, not in the twin, so a second twin reads what the first one
    // wrote.
    EXPECT_EQ(again->FieldName().Value(), "A");
}

} // namespace ovl::test
