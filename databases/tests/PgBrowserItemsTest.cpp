// Lookup and calculated fields of browser items on tables of the test
// server made by psql: opened through linked datasets resolved in the
// interfaces of a host.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/tests/OneInterfaceHost.h"
#include "databases/tests/TestEngine.h"
#include "datafiles/FileManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "platform/db/AdoConnection.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace ovl::test {

namespace {

// Runs Sql with psql against the test server; false when it fails.
bool Psql(const std::string& Sql)
{
    // Without a test server the result is false, the same as when psql fails, so a caller cannot
    // tell the two apart.
    const std::optional<TestServer> Server = FindTestServer();
    if (!Server)
        return false;
    // Sql stands between the double quotes of a shell command, so a double quote inside it must
    // arrive escaped: \\\"TOTAL\\\" in a C++ literal is \"TOTAL\" here and "TOTAL" for psql. The
    // statements of one -c string run as one transaction, so when one fails none of them takes
    // effect.
    const std::string Command = "psql -q -X -v ON_ERROR_STOP=1 -h '" + Server->Host + "' -U '" +
                                Server->User + "' -d '" + Server->Database + "' -c \"" + Sql +
                                "\" >/dev/null";
    return std::system(Command.c_str()) == 0;
}

// A browser showing a linked dataset, resolving in a host's interfaces.
class ListBrowser : public TBrowserItemsOwner {
public:
    TDataSource* DataSource() const override { return nullptr; }
    TLinkedDataset* LinkedDataset() const override { return Shown; }
    TDatabaseInterfaces* Interfaces() const override { return Host; }
    bool ReadOnly() const override { return false; }
    void SetModified() override {}
    void Rebuild() override {}
    // Neither pointer is owned. Both start null, and a test sets them one at a time to see which
    // sources need which.
    TLinkedDataset* Shown = nullptr;
    TDatabaseInterfaces* Host = nullptr;
};

// Each test gets new tables and one linked database with two queries, Towns and Kinds. Lookups
// find them by ID through Host, which offers only Interface.
class PgBrowserItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FConnectionString is filled here, before the ADO connection is built from it.
        OVL_REQUIRE_TEST_DATABASE(FConnectionString);
        // Columns take the names the virtual fields would have, so these
        // get "_" appended.
        ASSERT_TRUE(Psql("DROP TABLE IF EXISTS bi_towns, bi_kinds; "
                         "CREATE TABLE bi_kinds (code integer PRIMARY KEY, title varchar(30)); "
                         "INSERT INTO bi_kinds VALUES (1, 'Город'), (2, 'Село'); "
                         "CREATE TABLE bi_towns (id serial PRIMARY KEY, name varchar(30), "
                         "kind integer, pop integer, \\\"Lookup_title_kind\\\" integer, "
                         "\\\"TOTAL\\\" integer); "
                         "INSERT INTO bi_towns (name, kind, pop) VALUES ('Омск', 1, 1100), "
                         "('Ивановка', 2, 300), ('Нигде', 9, 0);"));
        auto Connection = std::make_unique<TADOConnection>(FConnectionString);
        Connection->SetLoginPrompt(false);
        // The raw pointer is taken before the unique_ptr is given away, because MakeQuery still
        // needs the connection afterwards.
        TADOConnection* C = Connection.get();
        Db = &Interface.CreateDatabase(Engine.Database);
        Db->SetConnection(std::move(Connection));
        // The order by the serial id keeps the rows as inserted: Омск, Ивановка, Нигде. The
        // expected lists below depend on it.
        Towns = MakeQuery(*C, "SELECT * FROM bi_towns ORDER BY id");
        Kinds = MakeQuery(*C, "SELECT * FROM bi_kinds");
        Interface.SetInterfaces(&Host);
    }
    void TearDown() override
    {
        // Host is declared after Interface and so is destroyed before it. Unhooking it here keeps
        // Interface from pointing to a host that is gone.
        Interface.SetInterfaces(nullptr);
        Psql("DROP TABLE IF EXISTS bi_towns, bi_kinds");
    }

    TLinkedDataset* MakeQuery(TADOConnection& C, const std::string& Sql)
    {
        // The downcast holds because the New of Engine.Query makes a TLinkedDataset.
        auto& Item = static_cast<TLinkedDataset&>(Db->Root().CreateItem(Engine.Query));
        Item.SetSQL(Sql);
        OpenThroughAdoQuery(Item, C);
        return &Item;
    }

    // The order of these members matters: Manager is built on Types, Interface on the registry of
    // Engine, and Host on Manager, Formats and Interface.
    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TDatabaseInterface Interface{Engine.Registry};
    OneInterfaceHost Host{Manager, Formats, Interface};
    std::string FConnectionString;
    TLinkedDatabase* Db = nullptr;
    TLinkedDataset* Towns = nullptr;
    TLinkedDataset* Kinds = nullptr;
};

} // namespace

TEST_F(PgBrowserItemsTest, LookupAndCalculatedFieldsJoinTheOpenedDataset)
{
    TBrowserItems& Items = Towns->BrowserItems();
    TBrowserItem& Kind = Items.Add();
    Kind.SetFieldName("kind");
    Kind.SetDisplayName("Тип");
    Kind.SetFieldView(fvLookupCombo);
    // The source is addressed in three steps, interface, database and dataset, and each ID must be
    // found inside the one before it.
    Kind.SetLookupInterfaceID(Interface.Id());
    Kind.SetLookupDatabaseID(Db->Id());
    Kind.SetLookupDatasetID(Kinds->ID());
    Kind.SetLookupKeyField("code");
    // Only title exists in bi_kinds. The unknown second name must not stop the opening, and the
    // field name and label expected below are made from title alone.
    Kind.SetLookupListField("title;nosuchfield");
    TBrowserItem& Pop = Items.Add();
    Pop.SetFieldName("pop");
    Pop.SetDisplayName("Население");
    TCalcField& Total = Items.CalcFields().Add();
    Total.SetFieldName("TOTAL");
    Total.SetDataType(ftInteger);
    Total.SetExpression("pop * 2");
    TCalcField& Note = Items.CalcFields().Add();
    // NOTE is given no data type, so the size check below compares it with a new TStringField.
    Note.SetFieldName("NOTE");
    Note.SetExpression("name + '!'");
    TCalcField& Broken = Items.CalcFields().Add();
    Broken.SetFieldName("BROKEN");
    Broken.SetDataType(ftInteger);
    // The expression lacks its right operand. The dataset must open all the same, with this field
    // null on every row.
    Broken.SetExpression("pop +");

    // The caller owns the dataset that Open returns. On failure it is null and the item's status
    // string tells the reason.
    std::unique_ptr<TDataSet> D(Towns->Open(nullptr, true));
    ASSERT_NE(D, nullptr) << Towns->StatusString();
    TField* Lookup = D->FindField("Lookup_title_kind_");
    ASSERT_NE(Lookup, nullptr);
    EXPECT_EQ(Lookup->FieldKind(), fkLookup);
    EXPECT_EQ(Lookup->DisplayLabel(), "Тип (title)");
    TField* Calculated = D->FindField("TOTAL_");
    ASSERT_NE(Calculated, nullptr);
    EXPECT_EQ(Calculated->FieldKind(), fkCalculated);
    EXPECT_TRUE(Calculated->ReadOnly());
    EXPECT_EQ(D->FieldByName("NOTE").Size(), TStringField().Size()) << "the default size";
    EXPECT_EQ(D->FieldByName("pop").DisplayLabel(), "Население");

    struct Row {
        std::string Kind;
        std::int32_t Total;
        std::string Note;
    };
    // Total is pop * 2, so 1100 gives 2200 and 300 gives 600. Kind 9 has no row in bi_kinds, so
    // the third lookup text is empty.
    const Row Expected[] = {
        {"Город", 2200, "Омск!"}, {"Село", 600, "Ивановка!"}, {"", 0, "Нигде!"}};
    D->First();
    for (const Row& R : Expected) {
        SCOPED_TRACE(R.Kind);
        ASSERT_FALSE(D->Eof());
        // Lookup and Calculated were fetched once before the loop; they follow the current record
        // as Next moves on.
        EXPECT_EQ(Lookup->AsString(), R.Kind);
        EXPECT_EQ(Calculated->AsInteger(), R.Total);
        EXPECT_EQ(D->FieldByName("NOTE").AsString(), R.Note);
        EXPECT_TRUE(D->FieldByName("BROKEN").IsNull()) << "a failing expression stays unset";
        D->Next();
    }
}

TEST_F(PgBrowserItemsTest, ALookupThatCannotBeResolvedIsLeftOut)
{
    TBrowserItem& Kind = Towns->BrowserItems().Add();
    Kind.SetFieldName("kind");
    Kind.SetFieldView(fvLookupCombo);
    Kind.SetLookupInterfaceID(Interface.Id());
    Kind.SetLookupDatabaseID(Db->Id());
    // The interface and database IDs are real, so the search fails only at its last step, the
    // dataset.
    Kind.SetLookupDatasetID(999);
    std::unique_ptr<TDataSet> D(Towns->Open(nullptr, true));
    ASSERT_NE(D, nullptr) << Towns->StatusString();
    for (int I = 0; I < D->FieldCount(); ++I) {
        SCOPED_TRACE(testing::Message() << "field " << I);
        EXPECT_NE(D->Fields(I).FieldKind(), fkLookup);
    }
}

TEST_F(PgBrowserItemsTest, EffectiveListsComeFromTheirDatasets)
{
    ListBrowser Browser;
    // These items belong to the browser and not to a linked dataset, so sources are searched
    // through its Interfaces() and LinkedDataset().
    TBrowserItems Items(&Browser);
    TBrowserItem& Item = Items.Add();
    Item.SetComboInterfaceID(Interface.Id());
    Item.SetComboDatabaseID(Db->Id());
    Item.SetComboDatasetID(Towns->ID());
    Item.SetComboField("kind");
    EXPECT_TRUE(Item.GetRealListItems().empty()) << "the browser has no interfaces";

    Browser.Host = &Host;
    // The strings are the kind values of Towns in row order, one for each of its three rows.
    EXPECT_EQ(Item.GetRealListItems(), (std::vector<std::string>{"1", "2", "9"}));
    // Without an interface and a database the browser's own database is meant.
    Item.SetComboInterfaceID(TGUID{});
    Item.SetComboDatabaseID(0);
    Item.SetComboDatasetID(Kinds->ID());
    Item.SetComboField("title");
    EXPECT_TRUE(Item.GetRealListItems().empty()) << "no linked dataset to take it from";
    // Towns supplies its database, and Kinds is then found there by its ID.
    Browser.Shown = Towns;
    EXPECT_EQ(Item.GetRealListItems(), (std::vector<std::string>{"Город", "Село"}));

    // No radio interface or database is set, so the database of Shown serves here too. The two
    // lists run in parallel: "1" goes with "Омск", "9" with "Нигде".
    Item.SetRadioDatasetID(Towns->ID());
    Item.SetRadioItemsField("kind");
    Item.SetRadioValuesField("name");
    std::vector<std::string> Shown, Values;
    Item.GetRealRadioStrings(Shown, Values);
    EXPECT_EQ(Shown, (std::vector<std::string>{"1", "2", "9"}));
    EXPECT_EQ(Values, (std::vector<std::string>{"Омск", "Ивановка", "Нигде"}));
}

} // namespace ovl::test
