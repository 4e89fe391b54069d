// The table engine's components over the test server and an SQLite file:
// aliases in the registry, databases named in their sessions, and the
// datasets that find them by name.

#include "platform/dataset/DatabaseError.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeQuery.h"
#include "platform/db/BdeSession.h"
#include "platform/db/BdeStoredProc.h"
#include "platform/db/BdeTable.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// Adds the alias "OvlTest" of the test server to the session; false when
/// no server runs.
bool AddTestAlias(TSession& session)
{
    const std::optional<TestServer> server = FindTestServer();
    if (!server)
        return false;
    // The alias is visible to other sessions too and does not go away with this one, so a test
    // that adds it deletes it at its end.
    session.AddAlias("OvlTest", "QPSQL", QpsqlAliasParams(*server));
    return true;
}

// The alias is added while the macro's argument is evaluated, so this line must come before
// anything that opens "OvlTest".
#define OVL_REQUIRE_TEST_ALIAS(session) OVL_REQUIRE_FOUND_TEST_SERVER(AddTestAlias(session))

TEST(BdeTest, SessionsGetNamesOfTheirOwn)
{
    TSession a;
    TSession b;
    EXPECT_FALSE(a.SessionName().empty());
    EXPECT_NE(a.SessionName(), b.SessionName());
    TDatabase first;
    first.SetDatabaseName("Main");
    first.SetSession(&a);
    TDatabase second;
    second.SetDatabaseName("MAIN");
    // Names are compared without regard to case, so "MAIN" clashes with "Main" in session a, yet
    // the same database fits into session b, where the name is free.
    EXPECT_THROW(second.SetSession(&a), EDatabaseError) << "a name is unique in its session";
    second.SetSession(&b);
    EXPECT_EQ(a.FindDatabase("main"), &first);
    EXPECT_EQ(b.FindDatabase("main"), &second);
    TDatabase third;
    third.SetDatabaseName("Third");
    third.SetSession(&a);
    // The check also covers a rename inside a session, and a refused rename keeps the old name:
    // "Third" stays "Third".
    EXPECT_THROW(third.SetDatabaseName("main"), EDatabaseError);
    EXPECT_EQ(third.DatabaseName(), "Third");
}

TEST(BdeTest, AliasesLiveInTheRegistry)
{
    TSession session;
    session.AddAlias("Карты", "QSQLITE", {"DATABASE NAME=/tmp/maps.sqlite"});
    TSession other;
    // The second session never added the alias; it can only know it through the shared store.
    EXPECT_TRUE(other.IsAlias("Карты")) << "aliases are shared by sessions";
    EXPECT_EQ(other.GetAliasDriverName("Карты"), "QSQLITE");
    EXPECT_EQ(other.GetAliasParams("Карты"),
              (std::vector<std::string>{"DATABASE NAME=/tmp/maps.sqlite"}));
    const std::vector<std::string> names = other.GetAliasNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Карты"), names.end());
    // Deleting through one session takes the alias from the other as well, and keeps it from
    // staying behind after the test.
    session.DeleteAlias("Карты");
    EXPECT_FALSE(other.IsAlias("Карты"));
    try {
        other.GetAliasDriverName("Карты");
        ADD_FAILURE() << "a deleted alias answered";
    } catch (const EDatabaseError& e) {
        // The message has to name the alias that was asked for, so that a user can tell which one
        // is gone.
        EXPECT_NE(e.Message().find("Карты"), std::string::npos) << e.Message();
    }
    const std::vector<std::string> drivers = session.GetDriverNames();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "QPSQL"), drivers.end());
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "STANDARD"), drivers.end());
}

TEST(BdeTest, AnAliasOpensTheTestDatabase)
{
    TSession session;
    OVL_REQUIRE_TEST_ALIAS(session);
    TDatabase database;
    database.SetSession(&session);
    // The two names do different work: "Test" is what datasets look the database up by, while the
    // alias "OvlTest" says which driver and server to connect to.
    database.SetDatabaseName("Test");
    database.SetAliasName("OvlTest");
    database.SetLoginPrompt(false);
    database.Open();
    database.Execute("DROP TABLE IF EXISTS BdeProbe");
    database.Execute("CREATE TABLE BdeProbe (ID integer PRIMARY KEY, Name varchar(20))");
    database.Execute("INSERT INTO BdeProbe VALUES (1, 'один'), (2, 'два')");

    TQuery query;
    query.SetSession(&session);
    // Written in lower case on purpose: the lookup of "Test" ignores case.
    query.SetDatabaseName("test");
    query.SetSQL("SELECT Name FROM BdeProbe WHERE ID = :ID");
    // Setting the SQL already creates the parameter for :ID, so it can be given a value before
    // Open.
    ASSERT_EQ(query.Params().Count(), 1);
    query.Params().ParamByName("ID").SetAsInteger(2);
    query.Open();
    EXPECT_EQ(query.FieldByName("Name").AsString(), "два");

    TTable table;
    table.SetSession(&session);
    table.SetDatabaseName("Test");
    table.SetTableName("BdeProbe");
    // Opened after the query, which decides the closing order checked below: table first, then
    // query.
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);

    // Disconnecting closes them, the last registered first.
    std::vector<std::string> closed;
    query.AfterClose = [&](TDataSet&) { closed.push_back("query"); };
    table.AfterClose = [&](TDataSet&) { closed.push_back("table"); };
    database.Close();
    EXPECT_EQ(closed, (std::vector<std::string>{"table", "query"}));
    // The database can be opened again with the settings it had, here to remove the probe table
    // before the alias goes.
    database.Open();
    database.Execute("DROP TABLE BdeProbe");
    session.DeleteAlias("OvlTest");
}

TEST(BdeTest, AStoredProcedureOfAnAliasIsCalled)
{
    TSession session;
    OVL_REQUIRE_TEST_ALIAS(session);
    // No TDatabase is declared here: the session supplies an open one under the alias's name, and
    // the procedure below finds it by that name.
    TDatabase& database = session.OpenDatabase("OvlTest");
    database.Execute("CREATE OR REPLACE FUNCTION BdeProbeAdd(a integer, b integer) RETURNS "
                     "integer AS $$ SELECT a + b $$ LANGUAGE sql");
    TStoredProc proc;
    proc.SetSession(&session);
    proc.SetDatabaseName("OvlTest");
    proc.SetStoredProcName("BdeProbeAdd");
    // The parameters are read from the server's description of the function: a and b, plus
    // RETURN_VALUE for the result.
    ASSERT_EQ(proc.Params().Count(), 3);
    proc.Params().ParamByName("a").SetAsInteger(2);
    proc.Params().ParamByName("b").SetAsInteger(40);
    proc.ExecProc();
    // The function adds its arguments, so 2 and 40 come back as 42.
    EXPECT_EQ(proc.Params().ParamByName("RETURN_VALUE").AsInteger(), 42);
    const std::vector<std::string> procs = session.GetStoredProcNames("OvlTest", false);
    // PostgreSQL folds unquoted names to lower case, so BdeProbeAdd is listed as bdeprobeadd.
    EXPECT_NE(std::find(procs.begin(), procs.end(), "bdeprobeadd"), procs.end());
    database.Execute("DROP FUNCTION BdeProbeAdd(integer, integer)");
    session.DeleteAlias("OvlTest");
}

TEST(BdeTest, AnSQLiteAliasListsItsTables)
{
    TestFolder folder;
    TSession session;
    // The file need not exist: SQLite creates it when the database is opened.
    session.AddAlias("Local", "QSQLITE", {"DATABASE NAME=" + (folder / "local.sqlite")});
    TDatabase& database = session.OpenDatabase("Local");
    database.Execute("CREATE TABLE Roads (ID integer)");
    EXPECT_EQ(session.GetTableNames("Local", false), (std::vector<std::string>{"Roads"}));
    // With the system's tables asked for, the list must hold more than Roads alone; their names
    // are left open.
    EXPECT_GT(session.GetTableNames("Local", true).size(), 1u);
    // SQLite has no stored procedures, so the answer is an empty list and not an error, even with
    // the system's included.
    EXPECT_TRUE(session.GetStoredProcNames("Local", true).empty());
    database.Close();
    session.DeleteAlias("Local");
}

TEST(BdeTest, AFolderOfLocalTablesAnswersThatNoDriverExists)
{
    TSession session;
    TDatabase database;
    database.SetSession(&session);
    database.SetDatabaseName("Local");
    database.SetDirectory("/data/paradox");
    // The directory is kept as the PATH parameter, so both ways of giving it end in one place.
    EXPECT_EQ(database.Params().Values("PATH"), "/data/paradox");
    try {
        database.Open();
        ADD_FAILURE() << "a Paradox folder opened";
    } catch (const EDatabaseError& e) {
        // The message must carry both the folder and the table format, which together tell the
        // user what could not be opened.
        EXPECT_NE(e.Message().find("/data/paradox"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("Paradox"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(database.Connected());
    TTable table;
    table.SetSession(&session);
    table.SetDatabaseName("Local");
    table.SetTableName("customer.db");
    // The table looks up the same database by name, so its Open fails too and must leave it
    // inactive.
    EXPECT_THROW(table.Open(), EDatabaseError);
    EXPECT_FALSE(table.Active());
}

} // namespace
} // namespace ovl::test
