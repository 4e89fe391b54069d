// Table and procedure lists on the test server, through ODBC (the driver
// manager's catalog calls) and on an SQLite file (Qt's driver), each with
// and without the system's.

#include "platform/db/AdoConnection.h"
#include "platform/db/SqlCatalog.h"
#include "platform/qt/QtString.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestFolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    // The comparison is exact, so callers write names as the catalog returns them: a table created
    // as CatalogProbe is looked for as "catalogprobe".
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(CatalogTest, PostgreSQLListsWithAndWithoutTheSystems)
{
    std::string direct;
    OVL_REQUIRE_TEST_DATABASE(direct);
    TADOConnection connection(direct);
    // Removes what an interrupted run may have left; CREATE OR REPLACE does the same for the
    // function below.
    connection.Execute("DROP TABLE IF EXISTS CatalogProbe");
    connection.Execute("CREATE TABLE CatalogProbe (ID integer)");
    connection.Execute("CREATE OR REPLACE FUNCTION CatalogProbeFn() RETURNS integer AS $$ "
                       "SELECT 1 $$ LANGUAGE sql");
    const std::vector<std::string> tables = connection.GetTableNames(false);
    const std::vector<std::string> all = connection.GetTableNames(true);
    EXPECT_TRUE(Has(tables, "catalogprobe"));
    EXPECT_FALSE(Has(tables, "pg_class"));
    EXPECT_TRUE(Has(all, "catalogprobe"));
    // Either spelling passes, with the schema or without it, since only the table's presence
    // matters here.
    EXPECT_TRUE(Has(all, "pg_class") || Has(all, "pg_catalog.pg_class"));
    const std::vector<std::string> procs = connection.GetProcedureNames(false);
    const std::vector<std::string> allProcs = connection.GetProcedureNames(true);
    EXPECT_TRUE(Has(procs, "catalogprobefn"));
    // System functions are listed with their schema, so now is looked for as "pg_catalog.now",
    // while the probe function has its bare name.
    EXPECT_FALSE(Has(procs, "pg_catalog.now"));
    EXPECT_TRUE(Has(allProcs, "pg_catalog.now"));
    // The full list adds the system's procedures to the user's own and does not replace them.
    EXPECT_TRUE(Has(allProcs, "catalogprobefn"));
    connection.Execute("DROP TABLE CatalogProbe");
    connection.Execute("DROP FUNCTION CatalogProbeFn()");
}

TEST(CatalogTest, OdbcListsWithAndWithoutTheSystems)
{
    std::string direct;
    OVL_REQUIRE_TEST_DATABASE(direct);
    // One connection creates the objects directly and another reads the lists through ODBC;
    // outside a transaction each statement is committed at once, so the second connection sees
    // them.
    TADOConnection setup(direct);
    setup.Execute("DROP TABLE IF EXISTS OdbcProbe");
    setup.Execute("CREATE TABLE OdbcProbe (ID integer)");
    setup.Execute("CREATE OR REPLACE FUNCTION OdbcProbeFn() RETURNS integer AS $$ SELECT 1 $$ "
                  "LANGUAGE sql");

    TADOConnection odbc(TestOdbcConnectionString());
    odbc.Open();
    EXPECT_EQ(odbc.Dialect(), sdOdbc);
    const std::vector<std::string> tables = odbc.GetTableNames(false);
    EXPECT_TRUE(Has(tables, "odbcprobe"));
    EXPECT_FALSE(Has(tables, "pg_class"));
    const std::vector<std::string> procs = odbc.GetProcedureNames(false);
    const std::vector<std::string> allProcs = odbc.GetProcedureNames(true);
    EXPECT_TRUE(Has(procs, "odbcprobefn"));
    EXPECT_TRUE(Has(allProcs, "odbcprobefn"));
    // Equal sizes are allowed, because the driver may report no further procedures when asked for
    // the system's.
    EXPECT_GE(allProcs.size(), procs.size());
    EXPECT_TRUE(std::none_of(procs.begin(), procs.end(),
                             [](const std::string& n) { return n.starts_with("pg_catalog."); }));
    odbc.Close();

    setup.Execute("DROP TABLE OdbcProbe");
    setup.Execute("DROP FUNCTION OdbcProbeFn()");
}

TEST(CatalogTest, SqliteFileListsWithAndWithoutTheSystems)
{
    TestFolder folder;
    const QString name = "ovl-catalog-test";
    {
        // The inner block ends the life of db and query before removeDatabase below; Qt warns
        // about a connection that is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(ToQString(folder / "probe.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE Probe (ID integer)"));
        ASSERT_TRUE(query.exec("CREATE VIEW ProbeView AS SELECT ID FROM Probe"));
        // The catalog functions take the name of a Qt connection, not the object, so db must be
        // registered under that name and open by now.
        const std::vector<std::string> tables = CatalogTableNames(FromQString(name), false);
        // A view counts as a table in the list, and the system's own tables are absent.
        EXPECT_EQ(tables, (std::vector<std::string>{"Probe", "ProbeView"}));
        const std::vector<std::string> all = CatalogTableNames(FromQString(name), true);
        EXPECT_TRUE(Has(all, "Probe"));
        // SQLite knows its schema table by both names, and which one is listed depends on the
        // library in use.
        EXPECT_TRUE(Has(all, "sqlite_master") || Has(all, "sqlite_schema"));
        EXPECT_TRUE(CatalogProcedureNames(FromQString(name), true).empty());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
} // namespace ovl::test
