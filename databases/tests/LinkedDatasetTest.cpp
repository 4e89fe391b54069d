// Opening linked datasets: the statuses, nesting, the dataset list, field
// names, and datasets of the test server.

#include "databases/linked/LinkedDataset.h"

#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/tests/TestEngine.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

namespace ovl::test {

namespace {

// Gives each test one fake database with one table item that opens in-memory datasets. The members
// are initialized in declaration order, and each needs the one before it: Engine, then Interface,
// then Db, then Table.
class LinkedDatasetTest : public ::testing::Test {
protected:
    LinkedDatasetTest()
        : Db(static_cast<FakeDatabase&>(Interface.CreateDatabase(Engine.Database))),
          Table(static_cast<TLinkedDataset&>(Db.Root().CreateItem(Engine.Table)))
    {
        // With an owner the new dataset is inserted into it and freed with it. Without one the
        // caller of Open owns the result, which is why the tests wrap it in a unique_ptr.
        Table.SetDatasetClass([](TComponent* AOwner) {
            auto* D = new TMemoryDataSet;
            if (AOwner != nullptr)
                AOwner->InsertComponent(D);
            return D;
        });
    }

    FakeEngine Engine;
    TDatabaseInterface Interface{Engine.Registry};
    FakeDatabase& Db;
    TLinkedDataset& Table;
};

} // namespace

// A failed connection and a failed dataset give different statuses and a null result without an
// exception. An unset dataset class is treated as a mistake in the program instead and does throw.
TEST_F(LinkedDatasetTest, OpenReportsEachOutcomeInTheStatus)
{
    EXPECT_EQ(Table.Status(), ldsActive);
    Db.Fake().Reachable = false;
    EXPECT_EQ(Table.Open(nullptr, false), nullptr);
    EXPECT_EQ(Table.Status(), ldsDatabaseError);
    EXPECT_EQ(Table.StatusString(), "Ошибка подключения БД: server not found");

    Db.Fake().Reachable = true;
    // The condition has no right-hand side. The database now connects, so the failure comes from
    // the dataset and gives ldsDatasetError rather than ldsDatabaseError.
    Table.SetFilter("A = ");
    Table.SetFiltered(true);
    EXPECT_EQ(Table.Open(nullptr, false), nullptr);
    EXPECT_EQ(Table.Status(), ldsDatasetError);
    EXPECT_EQ(Table.StatusString().rfind("Ошибка подключения: ", 0), 0u);
    // A dataset that failed to open must not stay in the item's list.
    EXPECT_EQ(Table.DatasetCount(), 0);

    // Filtered is still on, so this also shows that an empty filter text does not hinder the
    // opening.
    Table.SetFilter("");
    std::unique_ptr<TDataSet> D(Table.Open(nullptr, false));
    ASSERT_NE(D, nullptr);
    EXPECT_TRUE(D->Active());
    EXPECT_EQ(Table.Status(), ldsActive);
    EXPECT_EQ(Table.StatusString(), "Подключен");

    Table.SetDatasetClass({});
    EXPECT_EQ(ErrorOf([&] { Table.Open(nullptr, false); }), "Свойство DatasetClass не задано");
}

// The dataset class opens the same item again before making its own dataset, so each opening nests
// another. Results are noted on the way back out: depth 3 gets null from the fourth call and notes
// false, then depths 2 and 1 note true.
TEST_F(LinkedDatasetTest, OpensNestedDeeperThanThreeGiveNilWithoutAStatus)
{
    std::vector<bool> Made;
    // The copy is taken before the replacement below, which uses it to make the real dataset.
    TDatasetClass Memory = Table.DatasetClass();
    Table.SetDatasetClass([&](TComponent* AOwner) {
        std::unique_ptr<TDataSet> Inner(Table.Open(nullptr, false));
        Made.push_back(Inner != nullptr);
        return Memory(AOwner);
    });
    std::unique_ptr<TDataSet> D(Table.Open(nullptr, false));
    ASSERT_NE(D, nullptr);
    // Depths 1-3 open; the fourth gives nil, so the third makes no inner one.
    EXPECT_EQ(Made, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Table.Status(), ldsActive);
}

// The list follows the lifetime of the datasets and not whether they are open. Closing them or
// disconnecting the database keeps them listed so that they can be reopened, and destroying one
// removes it.
TEST_F(LinkedDatasetTest, DatasetsAreCountedUntilTheyGo)
{
    EXPECT_EQ(ErrorOf([&] { Table.Datasets(0); }), "Индекс списка слишком велик (0)");
    TComponent Owner;
    TDataSet* Owned = Table.Open(&Owner, false);
    std::unique_ptr<TDataSet> Own(Table.Open(nullptr, false));
    EXPECT_EQ(Table.DatasetCount(), 2);
    EXPECT_EQ(Db.DatasetCount(), 2);
    // The list keeps the order of opening, so the owned dataset is first.
    EXPECT_EQ(&Table.Datasets(0), Owned);
    Own.reset();
    EXPECT_EQ(Table.DatasetCount(), 1);
    Table.CloseDatasets();
    EXPECT_FALSE(Owned->Active());
    Table.OpenDatasets();
    EXPECT_TRUE(Owned->Active());
    Db.SetConnected(false);
    EXPECT_EQ(Table.DatasetCount(), 1);
    // A database that cannot connect leaves its datasets closed.
    Owned->Close();
    Db.Fake().Reachable = false;
    Db.OpenDatasets();
    EXPECT_FALSE(Owned->Active());
    Db.Fake().Reachable = true;
    Db.OpenDatasets();
    EXPECT_TRUE(Owned->Active());
    // Closing the datasets through the database disconnects it too, unlike CloseDatasets of a
    // single item.
    Db.CloseDatasets();
    EXPECT_FALSE(Db.Connected());
}

TEST_F(LinkedDatasetTest, GetFieldNamesOfADatasetThatCannotOpenIsFalseAndEmpty)
{
    Db.Fake().Reachable = false;
    // The old entry shows that the output list is emptied even when the call fails.
    std::vector<std::string> Names{"stale"};
    EXPECT_FALSE(Table.GetFieldNames(Names));
    EXPECT_TRUE(Names.empty());
}

TEST_F(LinkedDatasetTest, TheBaseCannotOpenADetail)
{
    EXPECT_EQ(Table.OpenDetail(nullptr, nullptr, "A", "B", false), nullptr);
    EXPECT_EQ(Table.DatasetCount(), 0);
}

namespace {

// A query engine over the test server.
class PgDatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OVL_REQUIRE_TEST_DATABASE(FConnectionString);
        auto Connection = std::make_unique<TADOConnection>(FConnectionString);
        Connection->SetLoginPrompt(false);
        // Kept before the connection is moved into Db. The pointer does not own it and is used to
        // prepare the table and to drop it in TearDown.
        FConnection = Connection.get();
        Db = &Interface.CreateDatabase(Engine.Database);
        Db->SetConnection(std::move(Connection));
        FConnection->Open();
        FConnection->Execute("DROP TABLE IF EXISTS LinkedTowns");
        // PostgreSQL turns unquoted names to small letters, so the columns are id, Name, name2 and
        // NAME2, and the last two differ in case alone.
        FConnection->Execute(
            "CREATE TABLE LinkedTowns (ID serial PRIMARY KEY, \"Name\" varchar(20), name2 text, "
            "\"NAME2\" integer)");
        FConnection->Execute("INSERT INTO LinkedTowns (\"Name\") VALUES ('Омск'), ('Томск')");
        Query = &static_cast<TLinkedDataset&>(Db->Root().CreateItem(Engine.Query));
        OpenThroughAdoQuery(*Query, *FConnection);
    }
    void TearDown() override
    {
        // FConnection is still null when SetUp stopped before making the connection, and TearDown
        // runs in that case too.
        if (FConnection != nullptr && FConnection->Connected())
            FConnection->Execute("DROP TABLE IF EXISTS LinkedTowns");
    }

    FakeEngine Engine;
    TDatabaseInterface Interface{Engine.Registry};
    std::string FConnectionString;
    TADOConnection* FConnection = nullptr;
    TLinkedDatabase* Db = nullptr;
    TLinkedDataset* Query = nullptr;
};

} // namespace

TEST_F(PgDatasetTest, OpensAQueryAndListsItsFieldNamesSortedOnce)
{
    Query->SetSQL("SELECT * FROM LinkedTowns ORDER BY ID");
    std::unique_ptr<TDataSet> D(Query->Open(nullptr, false));
    ASSERT_NE(D, nullptr) << Query->StatusString();
    D->Last();
    EXPECT_EQ(D->FieldByName("Name").AsVariant().AsString(), "Томск");
    D.reset();
    std::vector<std::string> Names;
    ASSERT_TRUE(Query->GetFieldNames(Names));
    // Sorting ignores case, as "id" stands before "Name", and so does the removal of duplicates:
    // four columns give three names because NAME2 equals name2.
    EXPECT_EQ(Names, (std::vector<std::string>{"id", "Name", "name2"}));
}

TEST_F(PgDatasetTest, AFailingQueryKeepsTheServersMessage)
{
    Query->SetSQL("SELECT * FROM NoSuchTable");
    EXPECT_EQ(Query->Open(nullptr, false), nullptr);
    EXPECT_EQ(Query->Status(), ldsDatasetError);
    // The message is searched in small letters because the server folds the unquoted table name
    // before reporting it.
    EXPECT_NE(Query->StatusString().find("nosuchtable"), std::string::npos)
        << Query->StatusString();
}

} // namespace ovl::test

namespace ovl::test {

// ID is an autoincrement field that nothing fills in, so a posted row cannot be found again by its
// number. The cursor must stay on the new row all the same.
TEST_F(LinkedDatasetTest, APostedRowWithoutItsNumberStaysCurrent)
{
    TDatasetClass Memory = Table.DatasetClass();
    Table.SetDatasetClass([&Memory](TComponent* AOwner) {
        TDataSet* D = Memory(AOwner);
        // The fields are defined before the class returns the dataset, so they are in place when
        // Open activates it.
        D->FieldDefs().Add("ID", ftAutoInc);
        D->FieldDefs().Add("Name", ftString, 20);
        return D;
    });
    std::unique_ptr<TDataSet> D(Table.Open(nullptr, false));
    ASSERT_NE(D, nullptr) << Table.StatusString();
    for (const char* Name : {"a", "b", "c"}) {
        D->Append();
        D->FieldByName("Name").SetValue(Variant(Name));
        D->Post();
    }
    D->First();
    // Inserts before "a", which puts the new row at the front, far from the last row.
    D->Insert();
    D->FieldByName("Name").SetValue(Variant("new"));
    D->Post();
    EXPECT_EQ(D->FieldByName("Name").AsVariant().AsString(), "new");
    EXPECT_EQ(D->RecordCount(), 4);
    D->Next(); // the inserted row is not the last one a jump would land on
    EXPECT_FALSE(D->Eof());
}

} // namespace ovl::test
