// The twin of a list of browser items: items and their twins, the look-ups,
// the defaults and the dialogs made from the owner browser's dataset, and
// a twin whose list is gone.

#include "databases/automation/BrowserItemsTwin.h"

#include "databases/automation/BrowserItemCalcFieldsTwin.h"
#include "databases/automation/BrowserItemTwin.h"
#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/browser/CalcFields.h"
#include "databases/tests/BrowserItemsFakes.h"
#include "platform/automation/RefCounted.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Fields.h"
#include "platform/rtl/Format.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace browser_items_twin_test {

/// The field names of the items, separators as "-" + caption.
std::vector<std::string> Names(const TBrowserItems& Items)
{
    std::vector<std::string> names;
    for (int i = 0; i < Items.Count(); ++i) {
        const TBrowserItem& item = Items.Items(i);
        // The leading "-" sets a separator's caption apart from a field name, so one list of texts
        // shows both the order and the kind of the items.
        names.push_back(item.FieldView() == fvSeparator ? "-" + item.DisplayName()
                                                        : item.FieldName());
    }
    return names;
}

/// An IBrowserItems that is not one of ours.
class ForeignItems : public TRefCounted<IBrowserItems> {
public:
    // The answers are the emptiest valid ones, since the class only has to be an IBrowserItems of
    // another make for BrowserItemsOf to be tried on.
    ComResult<ComPtr<IBrowserItem>> Add() override { return ComPtr<IBrowserItem>(); }
    ComResult<void> MakeDefault() override { return {}; }
    ComResult<void> AddDialog() override { return {}; }
    ComResult<std::int32_t> Count() override { return 0; }
    ComResult<ComPtr<IBrowserItem>> Item(std::int32_t) override { return ComPtr<IBrowserItem>(); }
    ComResult<bool> EditProperties() override { return false; }
    ComResult<ComPtr<IBrowserItem>> FindByFieldName(const std::string&) override
    {
        return ComPtr<IBrowserItem>();
    }
    ComResult<ComPtr<IBrowserItem>> FindByDisplayName(const std::string&) override
    {
        return ComPtr<IBrowserItem>();
    }
    ComResult<ComPtr<ICalcFields>> CalcFields() override { return ComPtr<ICalcFields>(); }
    ComResult<TDispID> GetIDOfName(std::string_view) override { return TDispID(0); }
    ComResult<Variant> Invoke(TDispID, TInvokeKind, TDispArgs&) override { return Variant(); }
};

/// Whether v is unassigned, zero or a nil interface.
bool IsNilOrZero(const Variant& v)
{
    // Variants holding an interface are tested by their pointer. They must be handled before the
    // numeric test below, which is meant for plain values.
    if (v.VarType() == varDispatch || v.VarType() == varUnknown)
        return !UnknownFromVariant(v);
    // The empty test comes first and ends the expression, so the result of a method without a
    // value is not converted to an integer.
    return v.IsEmpty() || v.AsInteger() == 0;
}

} // namespace browser_items_twin_test

using namespace browser_items_twin_test;

TEST(BrowserItemsTwin, AddAndItemAnswerTheItemsOwnTwins)
{
    TBrowserItems items;
    ComPtr<IBrowserItems> twin = Com(items);
    ComPtr<IBrowserItem> first = twin->Add().Value();
    ASSERT_EQ(items.Count(), 1);
    // Add answers the twin that the new item itself hands out, so both ways to an item lead to one
    // object.
    EXPECT_EQ(first, Com(items.Items(0)));
    first->SetFieldName("NAME").Check();
    EXPECT_EQ(items.Items(0).FieldName(), "NAME");
    EXPECT_EQ(items.Items(0).ControlWidth(), 150) << "a new item has the initial values";

    const ComResult<Variant> second = CallByName(*twin, "Add");
    ASSERT_TRUE(second.Succeeded());
    EXPECT_EQ(twin->Count().Value(), 2);
    EXPECT_EQ(CallByName(*twin, "Count").Value().AsInteger(), 2);
    // The call by name has to pack the same twin in its variant, not a second one for the same
    // item.
    EXPECT_EQ(InterfaceFromVariant<IBrowserItem>(second.Value()), Com(items.Items(1)));
    EXPECT_EQ(twin->Item(0).Value(), first);
    EXPECT_EQ(InterfaceFromVariant<IBrowserItem>(CallByName(*twin, "Item", {Variant(1)}).Value()),
              Com(items.Items(1)));
}

TEST(BrowserItemsTwin, AnItemOutsideTheListFails)
{
    TBrowserItems items;
    items.Add();
    ComPtr<IBrowserItems> twin = Com(items);
    // One below the range, the first index past the end of a list of one item, and one far
    // outside.
    for (const std::int32_t index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        const ComResult<ComPtr<IBrowserItem>> item = twin->Item(index);
        ASSERT_TRUE(item.Failed());
        // The typed call must give the exact text with the index filled in; for the call by name
        // it is enough that it fails.
        EXPECT_EQ(item.Message(), Format(SBrowserItemIndex, index));
        EXPECT_TRUE(CallByName(*twin, "Item", {Variant(index)}).Failed());
    }
}

TEST(BrowserItemsTwin, FindsByFieldAndDisplayNameIgnoringCase)
{
    TBrowserItems items;
    // The order fixes the indexes used in the table: the separator is 0, NAME is 1 and PRICE is 2.
    items.AddSeparator("Основные");
    items.Add().SetFieldName("NAME");
    TBrowserItem& price = items.Add();
    price.SetFieldName("PRICE");
    price.SetDisplayName("Цена");
    ComPtr<IBrowserItems> twin = Com(items);

    struct Case {
        const char* Member;
        const char* Name;
        int Index; // -1: nil
    };
    // Each look-up searches its own name only: "Цена" is no field name and "PRICE" no display
    // name, so both give nil. "цена" and "ОСНОВНЫЕ" show that case is ignored for Cyrillic letters
    // too. The empty field name finds index 0, because the separator has no field name.
    const Case cases[] = {
        {"FindByFieldName", "price", 2},    {"FindByFieldName", "Name", 1},
        {"FindByFieldName", "Цена", -1},    {"FindByFieldName", "", 0},
        {"FindByDisplayName", "цена", 2},   {"FindByDisplayName", "ОСНОВНЫЕ", 0},
        {"FindByDisplayName", "PRICE", -1}, {"FindByDisplayName", "Нет такого", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Member << " " << c.Name);
        const ComResult<Variant> found = CallByName(*twin, c.Member, {Variant(c.Name)});
        // A name that is not found is no error: the call succeeds and answers a nil interface.
        ASSERT_TRUE(found.Succeeded());
        ComPtr<IBrowserItem> item = InterfaceFromVariant<IBrowserItem>(found.Value());
        if (c.Index < 0)
            EXPECT_FALSE(item);
        else
            EXPECT_EQ(item, Com(items.Items(c.Index)));
    }
    EXPECT_EQ(twin->FindByFieldName("PRICE").Value(), Com(price));
    EXPECT_EQ(twin->FindByDisplayName("Цена").Value(), Com(price));
}

TEST(BrowserItemsTwin, CalcFieldsAnswersTheListsOwnFields)
{
    TBrowserItems items;
    ComPtr<IBrowserItems> twin = Com(items);
    ComPtr<ICalcFields> fields = twin->CalcFields().Value();
    EXPECT_EQ(fields, Com(items.CalcFields()));
    // Adding through the twin and counting on the list shows that the twin works on the list's own
    // fields and not on a copy.
    fields->Add().Check();
    EXPECT_EQ(items.CalcFields().Count(), 1);
    EXPECT_EQ(InterfaceFromVariant<ICalcFields>(CallByName(*twin, "CalcFields").Value()), fields);
}

TEST(BrowserItemsTwin, MakeDefaultTakesTheBrowsersDataset)
{
    ThreeFields data;
    TDataSource source;
    source.SetDataSet(&data);
    FakeBrowser browser;
    browser.Source = &source;
    TBrowserItems items(&browser);
    // An item that is no field of the dataset. It is missing from the expected names, so the
    // defaults replace the old items and are not added to them.
    items.Add().SetFieldName("OLD");
    CallByName(*Com(items), "MakeDefault").Value();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"-Основные атрибуты", "NAME", "PRICE",
                                                      "-Дополнительные атрибуты", "ID"}));
}

TEST(BrowserItemsTwin, AddDialogAddsTheFieldsChosen)
{
    ThreeFields data;
    TDataSource source;
    // The browser starts without a data source, which makes the first AddDialog call below fail.
    FakeBrowser browser;
    TBrowserItems items(&browser);
    items.Add().SetFieldName("NAME");
    ComPtr<IBrowserItems> twin = Com(items);

    std::vector<std::string> offered;
    TBrowserItemDialogs dialogs;
    // Stands in for the form: it keeps the names offered, takes the tick from the first and
    // accepts. It never sets a flag itself, yet PRICE is added below, so the flags must arrive
    // already set.
    dialogs.SetFieldChoiceDialog(
        [&](const std::vector<std::string>& Names, std::vector<bool>& Selected) {
            offered = Names;
            Selected[0] = false;
            return true;
        });
    TScopedBrowserItemTwinDialogs scope({&dialogs});
    const ComResult<void> noSource = twin->AddDialog();
    EXPECT_EQ(noSource.Message(), "Источник данных не подключен к TBrowser");

    // The source is connected after the twin was made, so the twin has to look for it at each call
    // and cannot remember the answer of the first.
    browser.Source = &source;
    source.SetDataSet(&data);
    CallByName(*twin, "AddDialog").Value();
    // NAME is already in the list and is not offered again. Of ID and PRICE, the handler drops ID,
    // and PRICE is added at the end.
    EXPECT_EQ(offered, (std::vector<std::string>{"ID", "PRICE"}));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"NAME", "PRICE"}));
    // One rebuild for the successful call; the call that failed for want of a source must not
    // cause one.
    EXPECT_EQ(browser.Rebuilds, 1);
}

TEST(BrowserItemsTwin, AddDialogWithoutTheChoiceDialogFailsAndAddsNothing)
{
    ThreeFields data;
    TDataSource source;
    source.SetDataSet(&data);
    FakeBrowser browser;
    browser.Source = &source;
    TBrowserItems items(&browser);
    // The source is in order here, so the missing dialog is the only reason left for the failure.
    TScopedBrowserItemTwinDialogs scope({});
    const ComResult<void> result = Com(items)->AddDialog();
    ASSERT_TRUE(result.Failed());
    EXPECT_EQ(result.Message(), Format(SNoBrowserItemDialog, SFieldChoiceDialogName));
    EXPECT_EQ(items.Count(), 0);
}

TEST(BrowserItemsTwin, EditPropertiesRunsTheListDialogWithNothingElse)
{
    TBrowserItemDialogs dialogs;
    int calls = 0;
    bool answer = true;
    // The twin knows the list and nothing around it, so the handler expects an empty dataset name
    // and null for the rest. It adds an item on each call and answers what the test has set in
    // answer.
    dialogs.SetItemsDialog([&](const std::string& DatasetName, TBrowserItems& Items,
                               TDataSet* Etalon, TDatabaseInterfaces* Interfaces,
                               TLinkedDataset* Linked) {
        ++calls;
        EXPECT_EQ(DatasetName, "");
        EXPECT_EQ(Etalon, nullptr);
        EXPECT_EQ(Interfaces, nullptr);
        EXPECT_EQ(Linked, nullptr);
        Items.Add().SetFieldName("EDITED");
        return answer;
    });
    TBrowserItems items;
    ComPtr<IBrowserItems> twin = Com(items);
    {
        TScopedBrowserItemTwinDialogs scope({&dialogs});
        EXPECT_TRUE(twin->EditProperties().Value());
        // The second run edits the list in the same way but reports a cancel, so its added item
        // must not stay.
        answer = false;
        EXPECT_FALSE(CallByName(*twin, "EditProperties").Value().AsBoolean());
    }
    EXPECT_EQ(calls, 2);
    // The handler added an item on both runs, so a count of 1 means that the accepted edit was
    // kept and the cancelled one undone.
    EXPECT_EQ(items.Count(), 1) << "the cancelled edit leaves the list as it was";

    // No dialogs in force: the binary's program has the real forms.
    TScopedBrowserItemTwinDialogs noDialogs({});
    const ComResult<bool> none = twin->EditProperties();
    ASSERT_TRUE(none.Failed());
    EXPECT_NE(none.Message().find("недоступен"), std::string::npos) << none.Message();
}

TEST(BrowserItemsTwinLife, AFreedListsTwinAnswersNoItems)
{
    auto items = std::make_unique<TBrowserItems>();
    items->Add().SetFieldName("NAME");
    ComPtr<IBrowserItems> twin = Com(*items);
    EXPECT_EQ(Com(*items), twin);
    // Frees the list while its twin is still held; all calls below go to a twin with nothing
    // behind it.
    items.reset();

    EXPECT_EQ(twin->Count().Value(), 0);
    // With the list gone, an index is not checked: the call succeeds and answers nil, where a live
    // empty list would have failed.
    const ComResult<ComPtr<IBrowserItem>> item = twin->Item(0);
    ASSERT_TRUE(item.Succeeded());
    EXPECT_FALSE(item.Value());
    EXPECT_FALSE(twin->Add().Value());
    EXPECT_FALSE(twin->FindByFieldName("NAME").Value());
    EXPECT_FALSE(twin->FindByDisplayName("").Value());
    EXPECT_FALSE(twin->CalcFields().Value());
    EXPECT_FALSE(twin->EditProperties().Value());
    EXPECT_TRUE(twin->MakeDefault().Succeeded());
    EXPECT_TRUE(twin->AddDialog().Succeeded());
    for (const char* name : {"Count", "Item", "Add", "CalcFields", "MakeDefault", "AddDialog"}) {
        SCOPED_TRACE(name);
        // New arguments for each name, since only Item takes one. The other members are called
        // with none.
        TDispArgs args;
        if (std::string(name) == "Item")
            args.push_back(Variant(0));
        const ComResult<Variant> read = CallByName(*twin, name, args);
        ASSERT_TRUE(read.Succeeded());
        // One test covers the different answers: zero for Count, nil for the members that give an
        // interface, and no value for the two that give nothing.
        EXPECT_TRUE(IsNilOrZero(read.Value()));
    }
    // The twin itself is still valid, so null here says that its list is gone.
    EXPECT_EQ(BrowserItemsOf(twin), nullptr);
}

TEST(BrowserItemsTwinLife, TheListBehindATwin)
{
    TBrowserItems items;
    EXPECT_EQ(BrowserItemsOf(Com(items)), &items);
    EXPECT_EQ(BrowserItemsOf(ComPtr<IBrowserItems>()), nullptr);
    // Supporting the interface is not enough: for an object of another class there is no list to
    // give, and the answer is null.
    EXPECT_EQ(BrowserItemsOf(ComPtr<IBrowserItems>(new ForeignItems)), nullptr);
}

TEST(BrowserItemsTwinLife, ItemTwinsOfAClearedListGoNeutral)
{
    TBrowserItems items;
    items.Add().SetFieldName("NAME");
    // The list's twin is a temporary that goes at the end of this statement. The item's twin is
    // held on its own and outlives both that and the item.
    ComPtr<IBrowserItem> item = Com(items)->Item(0).Value();
    items.Clear();
    EXPECT_EQ(item->FieldName().Value(), "");
    // The put is accepted and dropped; the count below shows that it did not bring an item back.
    EXPECT_TRUE(item->SetFieldName("X").Succeeded());
    EXPECT_EQ(items.Count(), 0);
}

} // namespace ovl::test
