// ADO linked databases on real servers: the test PostgreSQL directly and
// through psqlODBC, and an SQLite file through its ODBC-style string.

#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/linked/ado/LinkedADODataset.h"
#include "databases/linked/ado/LinkedADOQuery.h"
#include "databases/linked/ado/LinkedADOStoredProc.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "databases/tests/ScriptedDatabaseDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Parameters.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoDataSet.h"
#include "platform/rtl/TextCase.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// The road decides the connection string and table name in SetUp, and which checks a test leaves
// out: SQLite has no procedures, and the time limit is tried only on the direct road.
enum AdoRoad { rdDirect, rdOdbc, rdSqlite };

// Every test runs once per road on a connected database holding a customers table with three rows.
// Table is the name to use in SQL, since it differs between the roads.
class PgLinkedADOTest : public ::testing::TestWithParam<AdoRoad> {
protected:
    void SetUp() override
    {
        RegisterLinkedADOClasses(Registry, Classes);
        // The dialogs are set on the database class, before a database of that class is created,
        // so that InsertItems gets its answers from the script.
        Classes.Database().SetDialogs(&Dialogs);
        std::string Text;
        if (GetParam() == rdSqlite) {
            Text = "Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3};Database=" +
                   (Folder / "ado.sqlite") + "\"";
        } else {
            // The server is required only in this branch, so the SQLite road can run without one.
            TestServer Server;
            OVL_REQUIRE_TEST_SERVER(Server);
            Text = GetParam() == rdDirect
                       ? "Provider=PostgreSQL.1;Data Source=" + Server.Host +
                             ";Location=" + Server.Database + ";User ID=" + Server.User
                       : TestOdbcConnectionString();
        }
        Db = &static_cast<TLinkedADODatabase&>(Interface.CreateDatabase(Classes.Database()));
        // The prompt is turned off before the connection string is set, so that no connect can
        // stop to ask for a login.
        Db->SetLoginPrompt(false);
        Db->SetConnectionString(Text);
        ASSERT_EQ(Db->Status(), ldsConnected) << Db->Error();
        TADOConnection& C = Db->ADOConnection();
        if (GetParam() == rdSqlite) {
            Table = "Customers";
        } else {
            // Qt's ODBC catalog lists tables without their schema, so a table
            // outside the search path could be offered but not opened there.
            Table = GetParam() == rdDirect ? "ado_s.customers" : "ado_customers";
            // Leftovers of an interrupted run would make the CREATE statements fail, so they are
            // dropped first. CASCADE removes the table and the function together with the schema.
            C.Execute("DROP TABLE IF EXISTS ado_customers");
            C.Execute("DROP SCHEMA IF EXISTS ado_s CASCADE");
            C.Execute("CREATE SCHEMA ado_s");
            // A function with two OUT parameters returns one row with the columns total and diff,
            // so split(40, 2) gives 42 and 38.
            C.Execute("CREATE OR REPLACE FUNCTION ado_s.split(a integer, b integer, OUT total "
                      "integer, OUT diff integer) AS $$ SELECT a + b, a - b $$ LANGUAGE sql");
        }
        C.Execute("CREATE TABLE " + Table + " (id integer PRIMARY KEY, name varchar(20))");
        C.Execute("INSERT INTO " + Table + " VALUES (1, 'один'), (2, 'два'), (3, 'три')");
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed or skipped, and Db is still null if
        // that happened before the database was created.
        if (Db == nullptr || GetParam() == rdSqlite)
            return;
        // The connection may be closed by now, so it is opened again for the cleanup. If that
        // fails, there is nothing to run the statements on.
        Db->SetConnected(true);
        if (!Db->Connected())
            return;
        Db->ADOConnection().Execute("DROP TABLE IF EXISTS ado_customers");
        Db->ADOConnection().Execute("DROP SCHEMA IF EXISTS ado_s CASCADE");
    }

    // The offered name of Group that ends in Suffix, ignoring case.
    std::string Offered(int Group, const std::string& Suffix) const
    {
        // Comparing only the end lets "customers" find both "ado_s.customers" and "ado_customers".
        // The first match wins, no match gives an empty string, and at() throws when the dialogs
        // were offered fewer groups.
        for (const std::string& Name : Dialogs.Offered.at(static_cast<std::size_t>(Group)).Names)
            if (Name.size() >= Suffix.size() &&
                SameText(Name.substr(Name.size() - Suffix.size()), Suffix))
                return Name;
        return {};
    }

    // Members are destroyed from the last to the first, so the database inside Interface goes
    // before the registry and classes it was made from, and before the folder with the SQLite
    // file.
    TestFolder Folder;
    TLinkedADOClasses Classes;
    TLinkedDatabaseRegistry Registry;
    ScriptedDatabaseDialogs Dialogs;
    TDatabaseInterface Interface{Registry};
    TLinkedADODatabase* Db = nullptr;
    std::string Table;
};

} // namespace

TEST_P(PgLinkedADOTest, InsertItemsOffersTablesAndProceduresAndOpensNewItemsOnce)
{
    // The dialogs record the offered groups even when they answer with cancel. The first call can
    // thus examine the offer, and must leave the root folder empty.
    Dialogs.SelectAccepted = false;
    EXPECT_FALSE(Db->InsertItems(Db->Root()));
    // The group numbers passed to Offered and ChosenGroup below depend on this order.
    ASSERT_EQ(Dialogs.Offered.size(), 3U);
    EXPECT_EQ(Dialogs.Offered[0].Name, "Таблицы");
    EXPECT_EQ(Dialogs.Offered[1].Name, "Системные таблицы");
    EXPECT_EQ(Dialogs.Offered[2].Name, "Хранимые процедуры");
    EXPECT_EQ(Dialogs.Offered[2].ImageIndex, 428);
    const std::string Customers = Offered(0, "customers");
    ASSERT_FALSE(Customers.empty());
    if (GetParam() != rdSqlite) {
        EXPECT_FALSE(Dialogs.Offered[1].Names.empty()) << "the catalog's own tables";
        EXPECT_FALSE(Offered(2, "split").empty());
    }
    EXPECT_EQ(Db->Root().ItemCount(), 0);

    Dialogs.SelectAccepted = true;
    Dialogs.ChosenGroup = 0;
    Dialogs.Chosen = {Customers};
    EXPECT_TRUE(Db->InsertItems(Db->Root()));
    ASSERT_EQ(Db->Root().ItemCount(), 1);
    auto& Item = static_cast<TLinkedADOTable&>(Db->Root().Items(0));
    // "ado_s.customers" turns into "Customers" and the SQLite name already has that form, while
    // "ado_customers" stays in lower case.
    EXPECT_EQ(Item.Name(), GetParam() == rdOdbc ? "ado_customers" : "Customers")
        << "the schema goes, the caption rule applies";
    EXPECT_EQ(Item.TableName(), Customers);
    // The table has two columns, id and name, which with the separator make 3.
    EXPECT_EQ(Item.BrowserItems().Count(), 3)
        << "the separator and one item per field of " << Customers << ": " << Item.StatusString();
    EXPECT_EQ(Item.DatasetCount(), 0) << "the dataset opened for them is gone";

    if (GetParam() == rdSqlite)
        return;
    Dialogs.ChosenGroup = 2;
    Dialogs.Chosen = {Offered(2, "split")};
    EXPECT_TRUE(Db->InsertItems(Db->Root()));
    ASSERT_EQ(Db->Root().ItemCount(), 2);
    auto& Proc = static_cast<TLinkedADOStoredProc&>(Db->Root().Items(1));
    EXPECT_EQ(Proc.Name(), "Split");
    // Besides a, b, total and diff a driver may list a further parameter, so the count is only a
    // lower bound.
    EXPECT_GE(Proc.Params().Count(), 4);
}

TEST_P(PgLinkedADOTest, AQueryWithAParameterAndATableOpenTheSameRows)
{
    auto& Query = static_cast<TLinkedADOQuery&>(Db->Root().CreateItem(Classes.Query()));
    Query.SetSQL("SELECT name FROM " + Table + " WHERE id = :id");
    // Setting the SQL is enough to create the parameter from ":id"; the query has not been opened
    // yet.
    ASSERT_EQ(Query.Params().Count(), 1);
    // Id is a copy, but it works as a handle: the type and value set through it reach the query,
    // which then finds row 2.
    TParameter Id = Query.Params().Parameters()->Items(0);
    EXPECT_EQ(Id.Name(), "id");
    EXPECT_EQ(Id.Direction(), pdInput);
    Id.SetDataType(ftInteger);
    Id.SetValue(Variant(2));
    std::unique_ptr<TDataSet> R(Query.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << Query.StatusString();
    EXPECT_EQ(R->RecordCount(), 1);
    EXPECT_EQ(R->FieldByName("name").AsString(), "два");

    auto& T = static_cast<TLinkedADOTable&>(Db->Root().CreateItem(Classes.Table()));
    T.SetTableName(Table);
    // The table holds three rows, so a limit of 2 must visibly cut one off.
    T.SetMaxRecords(2);
    T.SetLockType(ltReadOnly);
    std::unique_ptr<TDataSet> Rows(T.Open(nullptr, false));
    ASSERT_NE(Rows, nullptr) << T.StatusString();
    EXPECT_EQ(Rows->RecordCount(), 2) << "MaxRecords limits the rows";
    EXPECT_FALSE(Rows->CanModify()) << "a read-only lock";
}

TEST_P(PgLinkedADOTest, AProcedureGetsItsParametersFromTheServerAndOpens)
{
    if (GetParam() == rdSqlite)
        GTEST_SKIP() << "SQLite has no procedures";
    auto& Proc = static_cast<TLinkedADOStoredProc&>(Db->Root().CreateItem(Classes.StoredProc()));
    // The ";1" at the end is dropped from the stored name. Setting the name also fetches the
    // parameters, so they can be filled before the first opening.
    Proc.SetProcedureName("ado_s.split;1");
    EXPECT_EQ(Proc.ProcedureName(), "ado_s.split");
    ASSERT_GE(Proc.Params().Count(), 4);
    TParameters& P = *Proc.Params().Parameters();
    P.ParamByName("a").SetValue(Variant(40));
    P.ParamByName("b").SetValue(Variant(2));
    std::unique_ptr<TDataSet> R(Proc.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << Proc.StatusString();
    EXPECT_EQ(R->FieldByName("total").AsInteger(), 42);
    EXPECT_EQ(R->FieldByName("diff").AsInteger(), 38);

    // A name that differs only in case counts as no change: the old spelling stays, and so does
    // the value 40 of "a".
    Proc.SetProcedureName("ADO_S.SPLIT");
    EXPECT_EQ(Proc.ProcedureName(), "ado_s.split") << "the same name ignoring case";
    EXPECT_EQ(Proc.Params().Parameters()->ParamByName("a").Value().AsInteger(), 40);
    // An unknown name must empty the list and not leave the parameters of split behind.
    Proc.SetProcedureName("ado_s.nothing");
    EXPECT_EQ(Proc.Params().Count(), 0) << "a procedure the server does not know";
}

TEST_P(PgLinkedADOTest, ACommandDatasetOpensItsTextWithinItsTimeOut)
{
    auto& Set = static_cast<TLinkedADODataset&>(Db->Root().CreateItem(Classes.Dataset()));
    Set.SetCommandText("SELECT id, name FROM " + Table + " ORDER BY id");
    Set.SetCommandType(cmdText);
    std::unique_ptr<TDataSet> R(Set.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << Set.StatusString();
    EXPECT_EQ(R->RecordCount(), 3);
    // The first dataset is released before the same item is opened again.
    R.reset();
    if (GetParam() != rdDirect)
        return;
    // The statement needs three seconds and is allowed one, so it cannot finish. Open then returns
    // null and the item keeps the error as its status.
    Set.SetCommandText("SELECT pg_sleep(3)");
    Set.SetCommandTimeout(1);
    R.reset(Set.Open(nullptr, false));
    EXPECT_EQ(R, nullptr);
    EXPECT_EQ(Set.Status(), ldsDatasetError) << "the server stopped the statement";
    Set.SetCommandText("SELECT id FROM " + Table);
    // In ADO a time-out of 0 means waiting without a limit. The item must open again although its
    // last attempt ended in an error.
    Set.SetCommandTimeout(0);
    R.reset(Set.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << "the limit did not stay on the connection: " << Set.StatusString();
}

std::string AdoRoadName(const ::testing::TestParamInfo<AdoRoad>& Info)
{
    // GoogleTest puts this text into the test names, so it must differ for each road and contain
    // no spaces or punctuation.
    switch (Info.param) {
    case rdDirect:
        return "Direct";
    case rdOdbc:
        return "Odbc";
    case rdSqlite:
        return "Sqlite";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Roads, PgLinkedADOTest, ::testing::Values(rdDirect, rdOdbc, rdSqlite),
                         AdoRoadName);

} // namespace ovl::test
