// The edits of browser items and calculated fields: what each hands its
// registered dialog, what it does with the answer, and the refusal when no
// dialog is registered. A recording dialog stands for the forms.

#include "databases/browser/BrowserItemDialogs.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamPicture.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/tests/TestEngine.h"
#include "datafiles/FileManager.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Fields.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test::browser_item_dialogs_test {

// A dataset of the fields named, all integers.
class FieldsOf : public TMemoryDataSet {
public:
    // Each name gets both a definition and a field object, so the fields can be listed even before
    // the dataset is opened.
    explicit FieldsOf(const std::vector<std::string>& Names)
    {
        for (const std::string& Name : Names) {
            FieldDefs().Add(Name, ftInteger);
            auto Field = DefaultFieldClass(ftInteger)();
            Field->SetFieldName(Name);
            AddField(std::move(Field));
        }
    }
};

// A browser showing Linked through Source, resolving in Host.
class Browser : public TBrowserItemsOwner {
public:
    TDataSource* DataSource() const override { return Source; }
    TLinkedDataset* LinkedDataset() const override { return Linked; }
    TDatabaseInterfaces* Interfaces() const override { return Host; }
    bool ReadOnly() const override { return false; }
    // Counting the calls lets a test tell one mark from none or from several.
    void SetModified() override { ++Modifications; }
    void Rebuild() override {}
    TDataSource* Source = nullptr;
    TLinkedDataset* Linked = nullptr;
    TDatabaseInterfaces* Host = nullptr;
    int Modifications = 0;
};

// What the dialogs were handed, and the answer each gives.
struct Recorder {
    // Read when a dialog runs, not when Dialogs() is called, so a test can switch between OK and
    // cancel with the same set of dialogs.
    bool Answer = true;
    std::vector<std::string> Shown;
    TDataSource* Source = nullptr;
    TLinkedDataset* Linked = nullptr;
    TDatabaseInterfaces* Interfaces = nullptr;
    // Starts at a mode other than the smDetails that the multi-links test expects, so a mode that
    // was not handed over shows up.
    TBrowserSubMode SubMode = smLink;
    std::vector<std::string> Names;
    TLinkedDatabase* Database = nullptr;
    TDatabaseInterface* Interface = nullptr;
    std::string DatasetName;
    // Starts at -1, which no list can have as its count, to mark that the items dialog has not
    // run.
    int ItemsSeen = -1;

    // The lambdas keep this recorder's address, so it must outlive the returned dialogs and stay
    // where it is. Shown grows with each call and is not cleared, which lets a test check the
    // order of all its dialogs at the end.
    TBrowserItemDialogs Dialogs()
    {
        TBrowserItemDialogs D;
        D.SetItemDialog(
            [this](TBrowserItem& Item, TDataSource* S, TLinkedDataset* L, TDatabaseInterfaces* I) {
                Shown.push_back("item " + Item.FieldName());
                Source = S;
                Linked = L;
                Interfaces = I;
                return Answer;
            });
        D.SetSeparatorDialog([this](TBrowserItem& Item) {
            Shown.push_back("separator " + Item.DisplayName());
            return Answer;
        });
        D.SetItemLinksDialog([this](TBrowserItem& Item, TBrowserSubMode Mode,
                                    const std::vector<std::string>& Master, TDatabaseInterfaces* I,
                                    TLinkedDatabase& Db, TDatabaseInterface& Owner) {
            Shown.push_back("links " + Item.FieldName());
            SubMode = Mode;
            Names = Master;
            Interfaces = I;
            Database = &Db;
            Interface = &Owner;
            return Answer;
        });
        D.SetItemsDialog([this](const std::string& Name, TBrowserItems& Items, TDataSet*,
                                TDatabaseInterfaces* I, TLinkedDataset* L) {
            Shown.push_back("items");
            DatasetName = Name;
            ItemsSeen = Items.Count();
            Interfaces = I;
            Linked = L;
            return Answer;
        });
        D.SetCalcFieldDialog([this](TCalcField& Field) {
            Shown.push_back("calc " + Field.FieldName());
            // The expression changes only on OK, so a cancelled edit has nothing to undo.
            if (Answer)
                Field.SetExpression("A + 1");
            return Answer;
        });
        return D;
    }
};

// A linked dataset of the test engine over the fields B and A, in an
// interface held by a set of interfaces.
struct LinkedSetup {
    // Builds the chain that the multi-links edit walks back: a dataset under the root folder of a
    // database that belongs to an interface.
    LinkedSetup()
    {
        Db = &Interface.CreateDatabase(Engine.Database);
        // CreateItem returns a more general item; the cast relies on Engine.Table making a linked
        // dataset.
        Linked = &static_cast<TLinkedDataset&>(Db->Root().CreateItem(Engine.Table));
        Linked->SetDatasetClass([](TComponent* AOwner) {
            // The names are out of alphabetical order on purpose: the multi-links test expects
            // them sorted.
            auto* D = new FieldsOf({"B", "A"});
            // With an owner the new dataset is inserted under it; without one the caller alone
            // holds the pointer.
            if (AOwner != nullptr)
                AOwner->InsertComponent(D);
            return D;
        });
    }
    // The order of these members matters, as they are built from top to bottom: Interface needs
    // Engine's registry, Manager needs Types, and Host needs Manager and Formats. They are
    // destroyed in reverse, so each outlives what refers to it.
    FakeEngine Engine;
    TDatabaseInterface Interface{Engine.Registry};
    TLinkedDatabase* Db = nullptr;
    TLinkedDataset* Linked = nullptr;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TDatabaseInterfaces Host{Manager, -1, nullptr, Formats};
};

// Goes through the five kinds of edit with an empty set of dialogs and expects an error that names
// the dialog, not a silent false.
TEST(BrowserItemDialogs, AnEditWithoutItsDialogSaysSo)
{
    const TBrowserItemDialogs None;
    TBrowserItems Items;
    TBrowserItem& Field = Items.Add();
    TBrowserItem& Separator = Items.Add();
    // The view alone decides that this item asks for the separator dialog and not the one for
    // ordinary items.
    Separator.SetFieldView(fvSeparator);
    TCalcField& Calc = Items.CalcFields().Add();
    LinkedSetup Setup;
    Browser B;
    // A multi-links edit gets as far as its dialog only when the item's browser has a linked
    // dataset, so this item needs a browser of its own.
    B.Linked = Setup.Linked;
    TBrowserItems Browsed(&B);
    TBrowserItem& Linked = Browsed.Add();

    // Each row pairs a dialog's caption with the edit that asks for it. The edits are stored as
    // functions so that they run inside ErrorOf.
    const struct {
        const char* Dialog;
        std::function<void()> Edit;
    } Cases[] = {
        {"Свойства элемента браузера", [&] { Field.EditProperties(None, nullptr); }},
        {"Свойства разделителя", [&] { Separator.EditProperties(None, nullptr); }},
        {"Связи по условиям", [&] { Linked.EditMultiLinks(None); }},
        {"Элементы браузера",
         [&] { Items.EditProperties(None, "Набор", nullptr, nullptr, nullptr); }},
        {"Вычисляемое поле", [&] { Calc.EditProperties(None); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Dialog);
        // The messages differ only in the caption, so an edit that asks for the wrong dialog fails
        // its row.
        EXPECT_EQ(ErrorOf(Case.Edit),
                  std::string("Диалог \"") + Case.Dialog + "\" недоступен в этой программе");
    }
}

// One recorder serves the whole test: the fields hold what the latest dialog was given, and Shown
// holds the full sequence.
TEST(BrowserItemDialogs, AnItemOpensTheDialogOfItsViewWithItsBrowsersData)
{
    Recorder R;
    const TBrowserItemDialogs Dialogs = R.Dialogs();
    LinkedSetup Setup;

    TBrowserItem Alone(nullptr);
    // No dialog is registered here and still no error comes: the item's missing list is noticed
    // before the missing dialog.
    EXPECT_FALSE(Alone.EditProperties(TBrowserItemDialogs{}, nullptr)) << "no list: no dialog";

    TBrowserItems Plain;
    TBrowserItem& Free = Plain.Add();
    Free.SetFieldName("A");
    // A list without a browser has no data source or linked dataset to offer, but the interfaces
    // given by the caller still reach the dialog.
    EXPECT_TRUE(Free.EditProperties(Dialogs, &Setup.Host));
    EXPECT_EQ(R.Source, nullptr);
    EXPECT_EQ(R.Linked, nullptr);
    EXPECT_EQ(R.Interfaces, &Setup.Host);

    TDataSource Source;
    // The browser is declared before the list that points to it, so it is destroyed after it.
    Browser B;
    B.Source = &Source;
    B.Linked = Setup.Linked;
    B.Host = &Setup.Host;
    TBrowserItems Browsed(&B);
    TBrowserItem& Item = Browsed.Add();
    Item.SetFieldName("B");
    EXPECT_TRUE(Item.EditProperties(Dialogs, nullptr));
    EXPECT_EQ(R.Source, &Source);
    EXPECT_EQ(R.Linked, Setup.Linked);
    EXPECT_EQ(R.Interfaces, &Setup.Host) << "the browser's interfaces by default";
    // A second set of interfaces, so that comparing addresses shows which of the two arrived.
    TDatabaseInterfaces Other{Setup.Manager, -1, nullptr, Setup.Formats};
    // From here on the dialogs answer cancel, which the edits must return as false.
    R.Answer = false;
    EXPECT_FALSE(Item.EditProperties(Dialogs, &Other));
    EXPECT_EQ(R.Interfaces, &Other) << "given interfaces win";

    TBrowserItem& Separator = Browsed.Add();
    Separator.SetFieldView(fvSeparator);
    Separator.SetDisplayName("Группа");
    EXPECT_FALSE(Separator.EditProperties(Dialogs, nullptr));
    // "item B" stands twice, once with the browser's interfaces and once with Other. The first
    // call, on the item without a list, leaves no entry.
    EXPECT_EQ(R.Shown,
              (std::vector<std::string>{"item A", "item B", "item B", "separator Группа"}));
}

// Takes away the reasons for refusal one at a time: first no list, then no browser, then no linked
// dataset. Each gives false without an error.
TEST(BrowserItemDialogs, MultiLinksOfferTheFieldsOfTheBrowsersLinkedDataset)
{
    Recorder R;
    const TBrowserItemDialogs Dialogs = R.Dialogs();
    LinkedSetup Setup;
    TBrowserItem Alone(nullptr);
    EXPECT_FALSE(Alone.EditMultiLinks(Dialogs));
    TBrowserItems Plain;
    EXPECT_FALSE(Plain.Add().EditMultiLinks(Dialogs)) << "no browser";
    Browser B;
    TBrowserItems Browsed(&B);
    TBrowserItem& Item = Browsed.Add();
    Item.SetFieldName("ID");
    Item.SetSubMode(smDetails);
    EXPECT_FALSE(Item.EditMultiLinks(Dialogs)) << "a browser without a linked dataset";
    // None of the three refusals above may have opened a dialog.
    EXPECT_TRUE(R.Shown.empty());

    B.Linked = Setup.Linked;
    B.Host = &Setup.Host;
    EXPECT_TRUE(Item.EditMultiLinks(Dialogs));
    EXPECT_EQ(R.Shown, (std::vector<std::string>{"links ID"}));
    EXPECT_EQ(R.SubMode, smDetails);
    // The dataset defines B before A, so this order shows that the names are sorted on the way to
    // the dialog.
    EXPECT_EQ(R.Names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(R.Interfaces, &Setup.Host);
    // The browser names neither the database nor its interface; both are found from the linked
    // dataset. Host is separate and comes from the browser.
    EXPECT_EQ(R.Database, Setup.Db);
    EXPECT_EQ(R.Interface, &Setup.Interface);
    R.Answer = false;
    EXPECT_FALSE(Item.EditMultiLinks(Dialogs));
}

// The edit works on the list in two stages: the dialog sees items matched to the dataset, and only
// OK makes them the browser's own.
TEST(BrowserItemDialogs, TheItemListIsBroughtUpToTheDatasetAndMarksItsBrowserOnOk)
{
    Recorder R;
    const TBrowserItemDialogs Dialogs = R.Dialogs();
    LinkedSetup Setup;
    Browser B;
    TBrowserItems Items(&B);
    // An item whose field the dataset lacks, so that bringing the list up to date has something to
    // drop.
    Items.Add().SetFieldName("GONE");
    FieldsOf Etalon({"A", "B"});
    Etalon.Open();

    R.Answer = false;
    EXPECT_FALSE(Items.EditProperties(Dialogs, "Участки", &Etalon, Setup.Linked, &Setup.Host));
    // Two items mean that A and B were added and GONE was dropped; keeping GONE would give 3, and
    // an untouched list 1.
    EXPECT_EQ(R.ItemsSeen, 2) << "the dialog sees the items of the dataset's fields";
    EXPECT_EQ(R.DatasetName, "Участки");
    EXPECT_EQ(R.Linked, Setup.Linked);
    EXPECT_EQ(R.Interfaces, &Setup.Host);
    EXPECT_EQ(B.Modifications, 0) << "cancel";
    ASSERT_EQ(Items.Count(), 1) << "cancel leaves the list as it was";
    EXPECT_EQ(Items.Items(0).FieldName(), "GONE");
    R.Answer = true;
    // OK marks the browser even though the list comes out unchanged.
    EXPECT_TRUE(Items.EditProperties(Dialogs, "Участки", nullptr, nullptr, nullptr));
    EXPECT_EQ(B.Modifications, 1);
    EXPECT_EQ(Items.Count(), 1) << "no dataset: nothing to bring up";
    EXPECT_TRUE(Items.EditProperties(Dialogs, "Участки", &Etalon, nullptr, nullptr));
    // The same edit as the cancelled one, now confirmed: GONE is replaced by A and B, in the order
    // of the dataset's fields.
    ASSERT_EQ(Items.Count(), 2) << "OK keeps the items of the dataset's fields";
    EXPECT_EQ(Items.Items(0).FieldName(), "A");

    // A list without an owner has no browser to mark, and OK must still return true.
    TBrowserItems Unowned;
    EXPECT_TRUE(Unowned.EditProperties(Dialogs, "", nullptr, nullptr, nullptr));
}

// The dialog gets the field itself and not a copy, so what it sets is visible in Field right after
// the edit.
TEST(BrowserItemDialogs, ACalculatedFieldIsEditedInPlace)
{
    Recorder R;
    const TBrowserItemDialogs Dialogs = R.Dialogs();
    TCalcFields Fields;
    TCalcField& Field = Fields.Add();
    Field.SetFieldName("TWICE");
    R.Answer = false;
    EXPECT_FALSE(Field.EditProperties(Dialogs));
    EXPECT_EQ(Field.Expression(), "");
    R.Answer = true;
    EXPECT_TRUE(Field.EditProperties(Dialogs));
    EXPECT_EQ(Field.Expression(), "A + 1");
    // Two entries: the cancelled edit opened the dialog as well.
    EXPECT_EQ(R.Shown, (std::vector<std::string>{"calc TWICE", "calc TWICE"}));
}

// Size and colour replace the starting values only when the item sets them, while the style is
// taken in every case: 1 becomes 4. The last number changes from 204 to 1 each time.
TEST(BrowserItemDialogs, SetupFontKeepsWhatTheItemLeavesOpen)
{
    const TFontData Start{"Arial", 10, 0x123456, 1, 204};
    // The limits lie at the edges: a size of 0 or -3 keeps 10, a colour of -1 keeps 0x123456, but
    // a colour of 0 counts as set and replaces it.
    const struct {
        const char* Name;
        std::string FontName;
        std::int32_t Size;
        std::int32_t Color;
        TFontData Expected;
    } Cases[] = {
        {"all kept", "", 0, -1, {"Arial", 10, 0x123456, 4, 1}},
        {"all set", "Courier", 12, 0, {"Courier", 12, 0, 4, 1}},
        {"a negative size keeps", "", -3, 0xFF, {"Arial", 10, 0xFF, 4, 1}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TBrowserItem Item(nullptr);
        Item.SetFontName(Case.FontName);
        Item.SetFontSize(Case.Size);
        Item.SetFontColor(Case.Color);
        Item.SetFontStyle(4);
        // A fresh copy for each case, because SetupFont changes its argument and one case would
        // otherwise start from the result of the last.
        TFontData Font = Start;
        Item.SetupFont(Font);
        EXPECT_EQ(Font, Case.Expected);
    }
}

} // namespace ovl::test::browser_item_dialogs_test
