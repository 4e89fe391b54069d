// A lookup field of a layer's browser items into a table of the test server:
// the layer dataset resolves it in the database interfaces of its vector
// composition and shows, filters and classifies by the looked-up texts.

#include "base/streams/PropertyStreamBinary.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/tests/OneInterfaceHost.h"
#include "datafiles/FileManager.h"
#include "documents/tests/VectorLayerFixture.h"
#include "platform/dataset/Field.h"
#include "platform/db/AdoConnection.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Answers every message box with one button and keeps the texts.
class OneAnswerDialogs : public TDialogService {
public:
    explicit OneAnswerDialogs(int answer) : FAnswer(answer) {}
    int MessageBox(const TMessageRequest& Request) override
    {
        Texts.push_back(Request.Text);
        return FAnswer;
    }
    // Prompts for text and modal dialogs are declined, so a message box is the one question that
    // gets the chosen answer.
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    int ExecDialog(QDialog&) override { return mrCancel; }
    std::vector<std::string> Texts;

private:
    int FAnswer;
};

// A vector composition whose lookups resolve in one host.
class LookupComposition : public TVectorComposition {
public:
    LookupComposition(TDocumentsUnit& unit, TDatabaseInterfaces& host)
        : TVectorComposition(unit), FHost(&host)
    {
    }
    // A plain TVectorComposition returns null here, as the last test checks, and its layers then
    // resolve no lookups.
    TDatabaseInterfaces* DatabaseInterfaces() const override { return FHost; }

private:
    TDatabaseInterfaces* FHost;
};

class PgLayerLookupTest : public VectorLayerFixture {
protected:
    void SetUp() override
    {
        OVL_REQUIRE_TEST_DATABASE(FConnectionString);
        RegisterLinkedADOClasses(Registry, Classes);
        Db = &static_cast<TLinkedADODatabase&>(Interface.CreateDatabase(Classes.Database()));
        // Setting the connection string is what connects: the status is checked right after it
        // with no open call between. The prompt therefore has to be off before that.
        Db->SetLoginPrompt(false);
        Db->SetConnectionString(FConnectionString);
        ASSERT_EQ(Db->Status(), ldsConnected) << Db->Error();
        TADOConnection& connection = Db->ADOConnection();
        // A run that ended before TearDown may have left the table behind, and CREATE TABLE would
        // then fail.
        connection.Execute("DROP TABLE IF EXISTS layer_kinds");
        connection.Execute(
            "CREATE TABLE layer_kinds (code integer PRIMARY KEY, title varchar(30))");
        connection.Execute("INSERT INTO layer_kinds VALUES (1, 'Колодец'), (2, 'Здание')");
        auto& query = static_cast<TLinkedDataset&>(Db->Root().CreateItem(Classes.Query()));
        query.SetSQL("SELECT * FROM layer_kinds");
        Kinds = &query;
        Interface.SetInterfaces(&Host);

        // Composition and Layer have to be in place before the figures are added, because the
        // tests read the four figures through this layer.
        Composition = std::make_unique<LookupComposition>(Unit, Host);
        Layer = static_cast<TTestVectorLayer*>(TTestVectorLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
        AddFourFigures();
    }
    void TearDown() override
    {
        // Composition is inherited, so it would otherwise be destroyed after the members of this
        // class, Host among them, to which it points.
        Composition.reset();
        // Host is declared after Interface and so dies first; the link is cut while both are
        // alive.
        Interface.SetInterfaces(nullptr);
        // TearDown also runs when SetUp stopped early, so Db may still be null or not connected.
        if (Db != nullptr && Db->Connected())
            Db->ADOConnection().Execute("DROP TABLE IF EXISTS layer_kinds");
    }

    /// The items of every figure show "_DefId" through the table.
    void LookUpDefIds()
    {
        // DefId -1 stands for the figures of all definitions shown together. DefId 1 has items of
        // its own, which stay without a lookup.
        TBrowserItem* item = Layer->GetDefIDBrowserItems(-1)->ItemByFieldName("_DefId");
        ASSERT_NE(item, nullptr);
        item->SetDisplayName("Вид");
        item->SetFieldView(fvLookupCombo);
        // The three ids lead from the interface to its database and on to the dataset. There the
        // figure's _DefId is matched with code, and title is shown: DefId 2 gives 'Здание'.
        item->SetLookupInterfaceID(Interface.Id());
        item->SetLookupDatabaseID(Db->Id());
        item->SetLookupDatasetID(Kinds->ID());
        item->SetLookupKeyField("code");
        item->SetLookupListField("title");
    }

    std::string FConnectionString;
    TLinkedADOClasses Classes;
    TLinkedDatabaseRegistry Registry;
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    // Interface is built on Registry, and Host on Manager and Interface, so the order of these
    // declarations has to stay.
    TDatabaseInterface Interface{Registry};
    OneInterfaceHost Host{Manager, Formats, Interface};
    // Db and Kinds only point at objects made through Interface and the database's root; this
    // class deletes neither.
    TLinkedADODatabase* Db = nullptr;
    TLinkedDataset* Kinds = nullptr;
};

TEST_F(PgLayerLookupTest, LookupFieldsShowFilterAndClassifyByTheTable)
{
    LookUpDefIds();
    auto dataset = OpenDataset(-1);
    // The name is made of "Lookup_", the list field and the source field joined by an underscore.
    // As _DefId starts with one itself, two stand in a row.
    TField* kind = dataset->FindField("Lookup_title__DefId");
    ASSERT_NE(kind, nullptr) << "the lookup joins the dataset";
    EXPECT_EQ(kind->FieldKind(), fkLookup);
    // The ordinary fields take the indexes 0 to 10, so the first virtual field gets 11.
    EXPECT_EQ(dataset->VirtualFieldOffset(), 11);
    EXPECT_EQ(kind->Index(), 11);
    EXPECT_EQ(kind->DisplayLabel(), "Вид (title)");
    std::vector<std::string> titles;
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        titles.push_back(kind->AsString());
    // P1 and P2 have DefId 1, S1 and S2 have DefId 2, so each title comes twice, in the order of
    // the figures.
    EXPECT_EQ(titles, (std::vector<std::string>{"Колодец", "Колодец", "Здание", "Здание"}));

    dataset->SetFilter("Lookup_title__DefId = 'Здание'");
    dataset->SetFiltered(true);
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{S1, S2}));
    dataset->SetFiltered(false);
    // 'Здание' sorts before 'Колодец', which puts the squares first. Within one title the second
    // key, the X of the centre, gives the reverse of the order of creation.
    dataset->SortRecords("Lookup_title__DefId", "_CenterX", "", true, false, true);
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{S2, S1, P2, P1}));

    // Classified from the records, or from the table itself when the user
    // says so (the table's titles sort as texts).
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        auto dialogs = std::make_unique<OneAnswerDialogs>(answer);
        // The reference is taken before the move, since dialogs is null afterwards. It stays good
        // as long as scope owns the service.
        OneAnswerDialogs& asked = *dialogs;
        TScopedDialogService scope(std::move(dialogs));
        std::vector<std::string> values;
        EXPECT_TRUE(Layer->FindUniqueValues(-1, "Lookup_title__DefId", values, false, false, 10, 20,
                                            false));
        // Both answers give the same list because the table holds just the two titles that the
        // figures use; the four records merge into two values.
        EXPECT_EQ(values, (std::vector<std::string>{"Здание", "Колодец"}));
        ASSERT_EQ(asked.Texts.size(), 1u);
        EXPECT_EQ(asked.Texts[0], "Заданное поле настроено для ввода из справочника.\r"
                                  "Взять значения атрибута из справочника?");
    }
}

TEST_F(PgLayerLookupTest, ReopeningKeepsOneLookupDataset)
{
    LookUpDefIds();
    // The layer keeps using this same dataset for other DefIds, so the pointer is still good after
    // the calls below.
    TLayerDataset* dataset = Layer->Dataset(-1, true);
    EXPECT_EQ(dataset->ComponentCount(), 1) << "the lookup's dataset";
    // Each opening makes a dataset for the lookup. If closing did not free the earlier one, the
    // count would grow to 4 here.
    for (int i = 0; i < 3; ++i) {
        dataset->Close();
        dataset->Open();
        EXPECT_EQ(dataset->ComponentCount(), 1) << "reopened " << i + 1 << " times";
    }
    Layer->Dataset(1, true);
    EXPECT_EQ(dataset->ComponentCount(), 0) << "the items of DefId 1 look nothing up";
    Layer->Dataset(-1, true);
    EXPECT_EQ(dataset->FieldByName("Lookup_title__DefId").AsString(), "Колодец");
    dataset->Close();
    EXPECT_EQ(dataset->ComponentCount(), 0);
}

TEST_F(PgLayerLookupTest, AFrameworkCompositionResolvesNoLookups)
{
    LookUpDefIds();
    auto plain = std::make_unique<TVectorComposition>(Unit);
    EXPECT_EQ(plain->DatabaseInterfaces(), nullptr);
    auto* layer = static_cast<TTestVectorLayer*>(TTestVectorLayer::StaticClass()->Create(
        plain->ActivePage(), &plain->ActivePage()->Layers()));
    layer->Add(MakePoint(0, 0), 1);
    // The copied items carry the complete lookup setup, so the field can be missing only because
    // of the composition.
    layer->GetDefIDBrowserItems(-1)->Assign(*Layer->GetDefIDBrowserItems(-1));
    // Declared after plain, the dataset is destroyed before the composition that owns its layer.
    TLayerDataset dataset;
    dataset.SetLayer(layer);
    dataset.Open();
    EXPECT_EQ(dataset.FindField("Lookup_title__DefId"), nullptr);
    // An unresolved lookup is left out and the opening still succeeds with the 11 ordinary fields.
    EXPECT_EQ(dataset.FieldCount(), 11);
}

} // namespace
} // namespace ovl::test
