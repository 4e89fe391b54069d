// Linked fields of a layer dataset: the fields of detail tables joined to
// the figures by key fields, read, edited and posted through the layer
// dataset, against an SQLite file and the test server.

#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/DatasetLinks.h"
#include "databases/interfaces/SubDatasetLinks.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "documents/tests/VectorLayerFixture.h"
#include "platform/dataset/Fields.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/BdeDatabase.h"
#include "platform/io/Stream.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovl::test {

namespace DatasetLinkingTest {

// A list whose owner offers one interface.
class OneInterfaceLinks : public TDatasetLinks {
public:
    // Replaces whatever L held with exactly one entry. With Offered still null that entry is a
    // null pointer, not an empty list, so Offered has to be set before the links are put to use;
    // SetUp does it right after creating the layer.
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const override
    {
        L = {Offered};
    }
    using TDatasetLinks::GetAvailableInterfaces;
    TDatabaseInterface* Offered = nullptr;
};

// A layer whose figures carry an integer attribute KEY and whose links are
// the test's.
class KeyedLayer : public TTestVectorLayer {
public:
    using TTestVectorLayer::TTestVectorLayer;
    // The info object is a function-local static, built on the first call, so each call returns
    // the same address and the class can be told apart by its pointer. It names the test layer's
    // class as its parent.
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TKeyedTestLayer",
            TGUID{0x7A3C0F12, 0x5D2B, 0x4C61, {0x9E, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x79}},
            TTestVectorLayer::StaticClass(), LayerCreatorOf<KeyedLayer>(),
            LayerFileCreatorOf<KeyedLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
    // Hands out the layer's own list, so a test has to fill Links before the dataset is opened.
    TDatasetLinks* LayerDatasetLinks() override { return &Links; }
    // The result tells whether the figure has a value: false stands for null. A null Buffer only
    // asks that question, so nothing is copied then. Fields other than KEY go to the base class.
    bool GetFigureFieldData(const TField& Field, TFigure* Figure, void* Buffer) override
    {
        if (Field.FieldName() != "KEY")
            return TTestVectorLayer::GetFigureFieldData(Field, Figure, Buffer);
        auto it = Keys.find(Figure);
        if (it == Keys.end())
            return false;
        if (Buffer != nullptr)
            std::memcpy(Buffer, &it->second, sizeof it->second);
        return true;
    }
    // A null Buffer means the field was cleared, so the entry is erased instead of being stored as
    // 0. That keeps a null KEY distinct from a KEY of 0, as GetFigureFieldData needs.
    bool SetFigureFieldData(const TField& Field, TFigure* Figure, const void* Buffer) override
    {
        if (Field.FieldName() != "KEY")
            return TTestVectorLayer::SetFigureFieldData(Field, Figure, Buffer);
        if (Buffer == nullptr) {
            Keys.erase(Figure);
        } else {
            // Copied through a local with memcpy, so Buffer needs no particular alignment or type.
            // It must hold at least four bytes.
            std::int32_t key = 0;
            std::memcpy(&key, Buffer, sizeof key);
            Keys[Figure] = key;
        }
        return true;
    }
    OneInterfaceLinks Links;
    // A figure without an entry has a null KEY. Reading with Keys[figure] inserts a 0 for a
    // missing figure, so a test that must tell the two apart checks count() first.
    std::map<TFigure*, std::int32_t> Keys;

protected:
    // The base class defines its fields first and KEY is added after them, so the layer's own
    // fields keep their places. The dataset takes ownership of the new field.
    void DefineDatasetFields(TLayerDataset& ADataset, int DefID) override
    {
        TTestVectorLayer::DefineDatasetFields(ADataset, DefID);
        auto key = std::make_unique<TIntegerField>();
        key->SetFieldName("KEY");
        ADataset.AddField(std::move(key));
    }
};

// Finds the field by address, not by name, since a linked field may have been renamed on a clash.
// The result feeds the calls that take a field index; -1 means the field belongs to another
// dataset.
int IndexOf(const TDataSet& Dataset, const TField& Field)
{
    for (int i = 0; i < Dataset.FieldCount(); ++i)
        if (&Dataset.Fields(i) == &Field)
            return i;
    return -1;
}

// The engine a detail table lives in.
enum class Engine { SQLite, PostgreSQL };

// The suffix GoogleTest appends to each test's name. It may hold only letters, digits and
// underscores and must differ between the parameters.
std::string EngineName(const ::testing::TestParamInfo<Engine>& Info)
{
    return Info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Runs each test once per engine. SetUp fills either Pg or Lite and leaves the other null;
// Execute, Db and Table choose the engine by testing Pg, so the test bodies need not know which
// one they run on.
class DatasetLinking : public VectorLayerFixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL) {
            std::string connection;
            OVL_REQUIRE_TEST_DATABASE(connection);
            // The classes are registered before Ado.Database() is used to create a database of
            // that class. The static_cast below relies on CreateDatabase making an object of the
            // class it was given.
            RegisterLinkedADOClasses(Registry, Ado);
            auto& db = static_cast<TLinkedADODatabase&>(Interface.CreateDatabase(Ado.Database()));
            db.SetLoginPrompt(false);
            db.SetConnectionString(connection);
            // A failed assertion leaves SetUp at once, before Pg is set. TearDown then finds Pg
            // null and does not try to drop tables over a connection that was never made.
            ASSERT_EQ(db.Status(), ldsConnected) << db.Error();
            Pg = &db;
        } else {
            RegisterLinkedBDEClasses(Registry, Bde);
            auto& db = static_cast<TLinkedBDEDatabase&>(Interface.CreateDatabase(Bde.Database()));
            db.SetLoginPrompt(false);
            db.SetDriverName("QSQLITE");
            // The database file lies in the fixture's own folder, and GoogleTest builds a new
            // fixture object for each test.
            db.SetAllParams("DATABASE NAME=" + (Folder / "details.sqlite"));
            db.NeedConnected();
            Lite = &db;
        }
        // Tables on the server can outlive a run that broke off before TearDown, and CREATE TABLE
        // would then fail. linking_codes is not dropped here: the tests that create it drop it
        // themselves first.
        Execute("DROP TABLE IF EXISTS linking_owners");
        Execute("DROP TABLE IF EXISTS linking_notes");
        Execute("DROP TABLE IF EXISTS linking_serial");
        // A bigint key is no row id in SQLite: the program makes new keys.
        Execute("CREATE TABLE linking_owners (id bigint PRIMARY KEY, owner varchar(30), "
                "key integer, memo text)");
        Execute("CREATE TABLE linking_notes (owner_id integer PRIMARY KEY, note varchar(30))");
        Keyed = static_cast<KeyedLayer*>(KeyedLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
        // Without this the list would offer a null interface, and the interface id that Link()
        // stores could not lead to the database.
        Keyed->Links.Offered = &Interface;
        // The three figures start with no entry in Keys, so their KEY is null until a test assigns
        // one.
        K1 = &Keyed->Add(MakePoint(1, 1), 1);
        K2 = &Keyed->Add(MakePoint(2, 2), 1);
        K3 = &Keyed->Add(MakePoint(3, 3), 1);
    }
    void TearDown() override
    {
        // The composition goes first. It is inherited from the base fixture and would otherwise
        // outlive Interface, a member of this class, while the keyed layer's list still points at
        // Interface.
        Composition.reset();
        // Only the server needs this; the SQLite tables live in a file inside Folder. IF EXISTS
        // covers the tables that just some of the tests create.
        if (Pg != nullptr && Pg->Connected()) {
            Execute("DROP TABLE IF EXISTS linking_serial");
            Execute("DROP TABLE IF EXISTS linking_owners");
            Execute("DROP TABLE IF EXISTS linking_notes");
            Execute("DROP TABLE IF EXISTS linking_codes");
        }
    }

    // Runs the statement straight on the engine's connection, past the layer dataset, so rows
    // prepared here are plain table contents to the code under test.
    void Execute(const std::string& Sql)
    {
        if (Pg != nullptr)
            Pg->ADOConnection().Execute(Sql);
        else
            Lite->Database().Execute(Sql);
    }
    TLinkedDatabase& Db() const
    {
        // The cast gives both branches of the conditional a common type; the two database classes
        // do not convert to each other.
        return Pg != nullptr ? static_cast<TLinkedDatabase&>(*Pg) : *Lite;
    }
    // Creates a new item on each call, even for a name used before. Tests use this to read a table
    // back through a second item, independent of the one that is linked.
    TLinkedDataset& Table(const std::string& Name)
    {
        if (Pg != nullptr) {
            auto& table = static_cast<TLinkedADOTable&>(Pg->Root().CreateItem(Ado.Table()));
            table.SetTableName(Name);
            return table;
        }
        auto& table = static_cast<TLinkedBDETable&>(Lite->Root().CreateItem(Bde.Table()));
        table.SetTableName(Name);
        return table;
    }
    // A link of Links to Dataset joining Master to Detail.
    TDatasetLink& Link(TDatasetLinks& Links, TLinkedDataset& Dataset, const std::string& Master,
                       const std::string& Detail, TDatasetLinkAddMode Mode)
    {
        TDatasetLink& link = Links.Add(nullptr);
        // The three ids form a path: interface, database in it, dataset in that database. Both
        // fields may be given before the dataset is ever opened, since they are stored as names.
        link.SetInterfaceID(Interface.Id());
        link.SetDatabaseID(Db().Id());
        link.SetDatasetID(Dataset.ID());
        link.SetMasterFields(Master);
        link.SetDetailFields(Detail);
        link.SetAddMode(Mode);
        return link;
    }
    // The links and keys have to be in place before this call, because the linked fields are built
    // during Open. NoLinksBuildsNoLinkedFields repeats these steps by hand, as it needs one more
    // setting before Open.
    std::unique_ptr<TLayerDataset> OpenKeyed()
    {
        auto dataset = std::make_unique<TLayerDataset>();
        dataset->SetLayer(Keyed);
        dataset->SetDefId(1);
        dataset->Open();
        return dataset;
    }

    // Members are destroyed in reverse order, so the registry, the class sets and the folder
    // outlive Interface, which is constructed from the registry and holds the databases created
    // from those classes.
    TLinkedDatabaseRegistry Registry;
    TLinkedADOClasses Ado;
    TLinkedBDEClasses Bde;
    TestFolder Folder;
    TDatabaseInterface Interface{Registry};
    // Not null only when the server is the engine, and only once the connection has succeeded.
    TLinkedADODatabase* Pg = nullptr;
    TLinkedBDEDatabase* Lite = nullptr;
    KeyedLayer* Keyed = nullptr;
    TFigure* K1 = nullptr;
    TFigure* K2 = nullptr;
    TFigure* K3 = nullptr;
};

} // namespace DatasetLinkingTest

using namespace DatasetLinkingTest;

TEST_P(DatasetLinking, LinkedFieldsShowTheDetailRecordOfEachKey)
{
    // The row with id 0 is there on purpose: K2 has the key 0, so its null owner shows that the
    // key is refused, not that the record is missing.
    Execute("INSERT INTO linking_owners VALUES (1, 'Иванов', 7, 'долгая заметка'), "
            "(2, 'Петров', 8, NULL), (0, 'Никто', 9, NULL)");
    TLinkedDataset& owners = Table("linking_owners");
    // Gives the detail an item for its field "key" before the dataset opens, so that the test can
    // see the item renamed along with the field.
    owners.BrowserItems().Add().SetFieldName("key");
    Link(Keyed->Links, owners, "KEY", "id", damMaster);
    Keyed->Keys = {{K1, 1}, {K2, 0}};
    auto dataset = OpenKeyed();
    ASSERT_EQ(dataset->LinkingCount(), 1);
    TField& owner = dataset->FieldByName("owner");
    const int ownerIndex = IndexOf(*dataset, owner);
    EXPECT_EQ(owner.Origin(), "owner");
    // The layer has KEY and the table has "key". The names clash although their case differs, so
    // the detail's field becomes "key_" while Origin keeps the column's name.
    EXPECT_EQ(dataset->FieldByName("key_").Origin(), "key") << "a clash gets \"_\"";
    // Read before the first SetFigure: the freshly opened dataset is expected to stand on K1
    // already, whose owner record holds 7.
    EXPECT_EQ(dataset->FieldByName("key_").AsString(), "7");
    ASSERT_NE(dataset->BrowserItems().ItemByFieldName("key_"), nullptr)
        << "the detail's items follow the new name";

    dataset->SetFigure(K1);
    EXPECT_EQ(owner.AsString(), "Иванов");
    EXPECT_EQ(dataset->FieldByName("memo").AsString(), "долгая заметка");
    EXPECT_EQ(dataset->LinkedFieldStatus(ownerIndex), dlsLinked);
    dataset->SetFigure(K2);
    EXPECT_TRUE(owner.IsNull()) << "a key of 0 never links";
    EXPECT_EQ(dataset->LinkedFieldStatus(ownerIndex), dlsNoLink);
    // K3 has no entry in Keys, so its KEY is null. This is a different case from K2, whose key is
    // present but 0.
    dataset->SetFigure(K3);
    EXPECT_TRUE(owner.IsNull());
    EXPECT_FALSE(dataset->LinkedFieldAvailable(ownerIndex));
    EXPECT_EQ(dataset->LinkedFieldStatus(0), dlsLinked) << "the layer's own fields";
}

TEST_P(DatasetLinking, EditingTheMasterKeyResolvesTheLinkedFieldsAnew)
{
    Execute("INSERT INTO linking_owners (id, owner) VALUES (1, 'Иванов'), (2, 'Петров')");
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    Keyed->Keys = {{K1, 1}};
    auto dataset = OpenKeyed();
    dataset->SetFigure(K1);
    TField& owner = dataset->FieldByName("owner");
    EXPECT_EQ(owner.AsString(), "Иванов");
    dataset->Edit();
    // The linked field has to follow the value being edited, not the stored one: owner is checked
    // once before Post and again after it.
    dataset->FieldByName("KEY").SetAsInteger(2);
    EXPECT_EQ(owner.AsString(), "Петров");
    dataset->Post();
    EXPECT_EQ(Keyed->Keys[K1], 2);
    EXPECT_EQ(owner.AsString(), "Петров");
}

TEST_P(DatasetLinking, ANewDetailRecordIsMadeFromTheMasterValues)
{
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    // The table is empty, so neither key finds a record. Writing owner for K1 prepares a record
    // with id 5, taken from KEY; for K2 the master value is 0, which cannot serve as a key, and
    // its Post must add nothing.
    Keyed->Keys = {{K1, 5}, {K2, 0}};
    auto dataset = OpenKeyed();
    dataset->SetFigure(K1);
    dataset->Edit();
    dataset->FieldByName("owner").SetAsString("Сидоров");
    EXPECT_EQ(dataset->FieldByName("id").AsString(), "5") << "prepared from the master";
    dataset->Post();
    dataset->SetFigure(K2);
    dataset->Edit();
    dataset->FieldByName("owner").SetAsString("Ключа нет");
    dataset->Post();

    TLinkedDataset& owners = Table("linking_owners");
    // The caller owns the dataset that Open returns. It can be null on failure, hence the check
    // that prints the status.
    std::unique_ptr<TDataSet> rows(owners.Open(nullptr, false));
    ASSERT_NE(rows, nullptr) << owners.StatusString();
    ASSERT_EQ(rows->RecordCount(), 1) << "no record for the key 0";
    EXPECT_EQ(rows->FieldByName("id").AsString(), "5");
    EXPECT_EQ(rows->FieldByName("owner").AsString(), "Сидоров");
}

TEST_P(DatasetLinking, AutoincrementKeysStartAtOneAndGoToTheMasterAtOnce)
{
    // No figure has a key and the table is empty, so the first record gets 1 and the second 2. The
    // new key is written to KEY as soon as a linked field is changed, and Post then stores it in
    // the figure.
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damAutoinc);
    auto dataset = OpenKeyed();
    dataset->SetFigure(K1);
    dataset->Edit();
    dataset->FieldByName("owner").SetAsString("Первый");
    EXPECT_EQ(dataset->FieldByName("KEY").AsInteger(), 1) << "written before the post";
    dataset->Post();
    EXPECT_EQ(Keyed->Keys[K1], 1);
    dataset->SetFigure(K2);
    dataset->Edit();
    dataset->FieldByName("owner").SetAsString("Второй");
    dataset->Post();
    EXPECT_EQ(Keyed->Keys[K2], 2);
    dataset->SetFigure(K1);
    EXPECT_EQ(dataset->FieldByName("owner").AsString(), "Первый");
}

TEST_P(DatasetLinking, NewKeysOfAnIdentityColumnComeFromTheServer)
{
    // Two records prepared before either is written: keys counted by the
    // program would clash, the server's do not.
    if (Pg == nullptr)
        GTEST_SKIP() << "rows written to SQLite do not read their row id back";
    Execute(Pg != nullptr ? "CREATE TABLE linking_serial (id integer GENERATED BY DEFAULT AS "
                            "IDENTITY PRIMARY KEY, title varchar(30))"
                          : "CREATE TABLE linking_serial (id INTEGER PRIMARY KEY, "
                            "title varchar(30))");
    Link(Keyed->Links, Table("linking_serial"), "KEY", "id", damAutoinc);
    // Two datasets over one layer, each with its own edit in progress. Both are edited before
    // either is posted, and the second is posted first, so the order of the server's keys is not
    // the order of editing.
    auto first = OpenKeyed();
    auto second = OpenKeyed();
    ASSERT_EQ(first->FieldByName("id").DataType(), ftAutoInc);
    first->SetFigure(K1);
    second->SetFigure(K2);
    first->Edit();
    first->FieldByName("title").SetAsString("первый");
    second->Edit();
    second->FieldByName("title").SetAsString("второй");
    second->Post();
    first->Post();
    // Checked with count() because the comparisons below use operator[], which would insert a 0
    // for a figure that never received its key.
    ASSERT_EQ(Keyed->Keys.count(K1), 1u);
    ASSERT_EQ(Keyed->Keys.count(K2), 1u);
    EXPECT_NE(Keyed->Keys[K1], Keyed->Keys[K2]);
    EXPECT_GT(Keyed->Keys[K1], 0);
    // Moving away, refreshing and coming back makes the title be looked up again by the key the
    // server gave, not left over from the edit.
    first->SetFigure(K2);
    first->Refresh();
    first->SetFigure(K1);
    EXPECT_EQ(first->FieldByName("title").AsString(), "первый");
}

TEST_P(DatasetLinking, ABlobFieldEditsThroughItsStream)
{
    Execute("INSERT INTO linking_owners (id, owner, memo) VALUES (1, 'Иванов', 'старое')");
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    Keyed->Keys = {{K1, 1}};
    auto dataset = OpenKeyed();
    dataset->SetFigure(K1);
    TField& memo = dataset->FieldByName("memo");
    ASSERT_TRUE(memo.IsBlob());
    dataset->Edit();
    {
        // The inner block destroys the stream before memo is read, so the check sees the result of
        // a finished write.
        std::unique_ptr<TStream> stream = dataset->CreateBlobStream(memo, bmWrite);
        const std::string text = "новое содержание";
        // The length is in bytes, not letters: in UTF-8 the fifteen Cyrillic letters and one space
        // make 31.
        stream->Write(text.data(), std::int64_t(text.size()));
    }
    EXPECT_EQ(memo.AsString(), "новое содержание");
    dataset->Post();
    // Closing and opening again drops the edited values, so the last check reads what reached the
    // table.
    dataset->Close();
    dataset->Open();
    dataset->SetFigure(K1);
    EXPECT_EQ(dataset->FieldByName("memo").AsString(), "новое содержание");
}

TEST_P(DatasetLinking, AFailedPostTriesEveryLinkingAndKeepsTheEdit)
{
    Execute("INSERT INTO linking_owners (id, owner) VALUES (1, 'Иванов')");
    // The table is made anew with a constraint that refuses one particular text, which gives a
    // Post that fails on demand on both engines.
    Execute("DROP TABLE linking_notes");
    Execute("CREATE TABLE linking_notes (owner_id integer PRIMARY KEY, "
            "note varchar(30) NOT NULL CHECK (note <> 'плохо'))");
    // The failing link is added before the owners link. Only in this order does the owner's saved
    // value show that Post went on after the first error.
    TDatasetLink& notes = Link(Keyed->Links, Table("linking_notes"), "KEY", "owner_id", damMaster);
    notes.SetDescription("Заметки");
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    Keyed->Keys = {{K1, 1}};
    auto dataset = OpenKeyed();
    dataset->SetFigure(K1);
    dataset->Edit();
    dataset->FieldByName("note").SetAsString("плохо");
    dataset->FieldByName("owner").SetAsString("Иванов-Петров");
    const std::string error = ErrorOf([&] { dataset->Post(); });
    // rfind with position 0 tests for a prefix. Only the program's own heading and the link's
    // description are compared, as the rest of the message comes from the engine.
    EXPECT_EQ(error.rfind("Ошибка обновления связанного набора данных \"Заметки\":\r\r", 0), 0u)
        << error;
    EXPECT_EQ(dataset->State(), dsEdit);
    EXPECT_EQ(dataset->FieldByName("note").AsString(), "плохо") << "the user's value stays";

    TLinkedDataset& owners = Table("linking_owners");
    std::unique_ptr<TDataSet> rows(owners.Open(nullptr, false));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->FieldByName("owner").AsString(), "Иванов-Петров")
        << "the later linking was still written";
    // The dataset is still in the edit state, so the value can be corrected and posted again
    // without another call to Edit.
    dataset->FieldByName("note").SetAsString("хорошо");
    dataset->Post();
    EXPECT_EQ(dataset->State(), dsBrowse);
}

TEST_P(DatasetLinking, ADetailDatasetThatClosesClosesTheLayerDataset)
{
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    auto dataset = OpenKeyed();
    ASSERT_EQ(dataset->LinkingCount(), 1);
    // The detail is closed behind the layer dataset's back. Its linked fields have nothing to read
    // from then, so the whole dataset is expected to close.
    dataset->Linkings(0).DetailDataset().Close();
    EXPECT_FALSE(dataset->Active());
    dataset->Open();
    EXPECT_EQ(dataset->LinkingCount(), 1) << "reopening opens the details again";
}

TEST_P(DatasetLinking, SubLinksJoinThroughTheirMastersFields)
{
    Execute("INSERT INTO linking_owners (id, owner, key) VALUES (1, 'Иванов', 10)");
    Execute("INSERT INTO linking_notes VALUES (10, 'заметка владельца')");
    TDatasetLink& owners = Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    // The master field of a sub link is named as in the parent's table, "key", though the layer
    // dataset shows it as "key_". The chain runs from KEY 1 to the owner with id 1, whose key 10
    // finds the note with owner_id 10.
    Link(owners.SubLinks(), Table("linking_notes"), "key", "owner_id", damMaster);
    Keyed->Keys = {{K1, 1}};
    auto dataset = OpenKeyed();
    // A parent comes before its sub link in the list, so linking 1 has linking 0 as its master.
    ASSERT_EQ(dataset->LinkingCount(), 2);
    EXPECT_EQ(dataset->Linkings(1).MasterLinking(), &dataset->Linkings(0));
    dataset->SetFigure(K1);
    EXPECT_EQ(dataset->FieldByName("note").AsString(), "заметка владельца");
}

TEST_P(DatasetLinking, NoLinksBuildsNoLinkedFields)
{
    Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    auto dataset = std::make_unique<TLayerDataset>();
    dataset->SetLayer(Keyed);
    dataset->SetDefId(1);
    // Set before Open, while the link itself stays in the layer's list; with no linkings the
    // dataset has only its main fields.
    dataset->SetNoLinks(true);
    dataset->Open();
    EXPECT_EQ(dataset->LinkingCount(), 0);
    EXPECT_EQ(dataset->FieldCount(), dataset->MainFieldCount());
}

TEST_P(DatasetLinking, KeysOfOtherTypesLinkByTheirTexts)
{
    // Integer detail keys are looked up by value, the others by text: a
    // master key of the other kind still links only where the texts agree.
    Execute("DROP TABLE IF EXISTS linking_codes");
    Execute("CREATE TABLE linking_codes (code varchar(10), title varchar(30))");
    // The owner names serve as text keys to integer ids. For KEY 1 the text "2" equals the text of
    // 2 and links; "02", "2.0" and " 2" have the same numeric value but other texts, so they do
    // not. "99" is well formed but has no note.
    Execute("INSERT INTO linking_owners (id, owner) VALUES (1, '2'), (2, '02'), (3, '2.0'), "
            "(4, ' 2'), (5, '-3'), (6, '99')");
    Execute("INSERT INTO linking_notes VALUES (2, 'вторая'), (-3, 'минус третья')");
    Execute("INSERT INTO linking_codes VALUES ('07', 'ноль семь'), ('7', 'семь'), ('1', 'один')");
    TDatasetLink& owners = Link(Keyed->Links, Table("linking_owners"), "KEY", "id", damMaster);
    Link(owners.SubLinks(), Table("linking_notes"), "owner", "owner_id", damMaster);
    Link(Keyed->Links, Table("linking_codes"), "KEY", "code", damMaster);
    const struct {
        std::int32_t Key;
        const char* Note;  // through the owner's text to an integer key
        const char* Title; // through the integer KEY to a text key
    } cases[] = {
        {1, "вторая", "один"}, {2, nullptr, nullptr},        {3, nullptr, nullptr},
        {4, nullptr, nullptr}, {5, "минус третья", nullptr}, {6, nullptr, nullptr},
        {7, nullptr, "семь"},
    };
    // Drops the entries of earlier figures so that only the figures made from the table below have
    // keys.
    Keyed->Keys.clear();
    std::vector<TFigure*> figures;
    for (const auto& c : cases) {
        figures.push_back(&Keyed->Add(MakePoint(c.Key, 10), 1));
        Keyed->Keys[figures.back()] = c.Key;
    }
    auto dataset = OpenKeyed();
    ASSERT_EQ(dataset->LinkingCount(), 3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("KEY " + std::to_string(cases[i].Key));
        dataset->SetFigure(figures[i]);
        const TField& note = dataset->FieldByName("note");
        const TField& title = dataset->FieldByName("title");
        EXPECT_EQ(note.IsNull() ? "<none>" : note.AsString(),
                  cases[i].Note != nullptr ? cases[i].Note : "<none>");
        EXPECT_EQ(title.IsNull() ? "<none>" : title.AsString(),
                  cases[i].Title != nullptr ? cases[i].Title : "<none>");
    }
}

TEST_P(DatasetLinking, IntegerKeysWithGapsAndRepeatsLinkTheFirstRecordOfEachKey)
{
    // Keys that do not run without gaps are searched, not taken by offset;
    // a key held by two records links the first.
    Execute("DROP TABLE IF EXISTS linking_codes");
    Execute("CREATE TABLE linking_codes (code integer, title varchar(30))");
    // The keys run from -2 to 2147483647, a distance of 2147483649 that does not fit a signed
    // 32-bit integer. The cases cover a gap (7 between 5 and 9), values just outside or beside
    // real keys (-3 and 10), both extremes, and the repeated 5.
    Execute("INSERT INTO linking_codes VALUES (5, 'первая пятёрка'), (9, 'девятка'), "
            "(5, 'вторая пятёрка'), (-2, 'минус два'), (2147483647, 'последний')");
    Link(Keyed->Links, Table("linking_codes"), "KEY", "code", damNone);
    const struct {
        std::int32_t Key;
        const char* Title;
    } cases[] = {
        {5, "первая пятёрка"}, {9, "девятка"}, {-2, "минус два"},         {7, nullptr},
        {-3, nullptr},         {10, nullptr},  {2147483647, "последний"}, {-2147483647, nullptr},
    };
    Keyed->Keys.clear();
    std::vector<TFigure*> figures;
    for (const auto& c : cases) {
        // The position comes from the count of figures so far, 0 to 7, not from the key, which
        // here can be as large as 2147483647.
        figures.push_back(&Keyed->Add(MakePoint(double(figures.size()), 10), 1));
        Keyed->Keys[figures.back()] = c.Key;
    }
    auto dataset = OpenKeyed();
    ASSERT_EQ(dataset->LinkingCount(), 1);
    // Fetched once, before the loop: the field object stays the same while SetFigure changes the
    // record it shows.
    const TField& title = dataset->FieldByName("title");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("KEY " + std::to_string(cases[i].Key));
        dataset->SetFigure(figures[i]);
        EXPECT_EQ(title.IsNull() ? "<none>" : title.AsString(),
                  cases[i].Title != nullptr ? cases[i].Title : "<none>");
    }
}

// Each TEST_P above runs for both engines. A new engine needs a value here, a name in EngineName
// and a branch in SetUp and in the helpers that test Pg.
INSTANTIATE_TEST_SUITE_P(Engines, DatasetLinking,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL), EngineName);

} // namespace ovl::test
