/*
 * Checks the two steps that lead from an OLE DB connection string to a Qt driver.
 * TOleDbConnectionString splits the text into named values, and DriverParamsFromConnectionString
 * chooses a driver by the provider and fills in that driver's own parameters. The tests compare
 * the results as text and numbers and open no connection; input that cannot be used has to raise
 * EDatabaseError.
 */
#include "platform/db/ConnectionString.h"

#include "platform/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(OleDbConnectionString, ParsesQuotedAndPlainValues)
{
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    // Names match without regard to case. Quotes protect semicolons, and a doubled quote inside
    // them stands for one, so 'it''s' gives it's. Blanks around names and plain values are
    // dropped, a repeated name keeps its last value, and a name that is missing reads as an empty
    // value.
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=srv", "data source", "srv"},
        {"Password=\"a;b\";User ID=u", "Password", "a;b"},
        {"Password=\"say \"\"hi\"\"\";X=1", "password", "say \"hi\""},
        {"Password='it''s';X=1", "PASSWORD", "it's"},
        {"Extended properties=\"\"", "Extended Properties", ""},
        {"  Name =  spaced value  ;", "name", "spaced value"},
        {"A=1;A=2", "a", "2"},
        {"A=1", "missing", ""},
        {"Extended Properties=\"Driver={X};DefaultDir=c:\\db;\";Initial Catalog=c:\\db",
         "Extended Properties", "Driver={X};DefaultDir=c:\\db;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TOleDbConnectionString::Parse(c.text).Value(c.name), c.value) << c.text;
    }
}

TEST(OleDbConnectionString, UnterminatedQuoteRaises)
{
    // The opening quote takes in the rest of the text, semicolon included, and never closes;
    // raising keeps User ID from silently becoming part of the password.
    EXPECT_THROW(TOleDbConnectionString::Parse("Password=\"abc;User ID=u"), EDatabaseError);
}

TEST(DriverParams, MapsProvidersToDrivers)
{
    auto pg = DriverParamsFromConnectionString(
        "Provider=PostgreSQL.1;Password=\"p;w\";User ID=ivan;Data Source=db.local:5433;"
        "Location=model;Extended properties=\"\"");
    EXPECT_EQ(pg.Driver, "QPSQL");
    EXPECT_EQ(pg.Dialect, sdPostgreSQL);
    // The data source "db.local:5433" is split at the colon into host and port.
    EXPECT_EQ(pg.HostName, "db.local");
    EXPECT_EQ(pg.Port, 5433);
    EXPECT_EQ(pg.DatabaseName, "model");
    EXPECT_EQ(pg.UserName, "ivan");
    EXPECT_EQ(pg.Password, "p;w");

    auto sock =
        DriverParamsFromConnectionString("Provider=PostgreSQL.1;Data Source=/tmp/s:1;Location=d");
    // A source that starts with a slash is a socket path and stays whole, its ":1" included; the
    // port then remains -1, Qt's value for a port not set.
    EXPECT_EQ(sock.HostName, "/tmp/s:1");
    EXPECT_EQ(sock.Port, -1);

    auto ms = DriverParamsFromConnectionString(
        "Provider=SQLOLEDB.1;Password=\"x\";Persist Security Info=True;User ID=sa;"
        "Initial Catalog=Model Db;Data Source=(local),1500;Use Procedure for Prepare=1;");
    EXPECT_EQ(ms.Driver, "QODBC");
    EXPECT_EQ(ms.Dialect, sdSqlServer);
    // "(local),1500" becomes localhost and port 1500, and the database name with its blank goes
    // into braces. The login stays out of this text and is returned separately.
    EXPECT_EQ(ms.DatabaseName, "DRIVER={FreeTDS};SERVER=localhost;PORT=1500;"
                               "DATABASE={Model Db};TDS_Version=7.4;ClientCharset=UTF-8");
    EXPECT_EQ(ms.UserName, "sa");
    EXPECT_EQ(ms.Password, "x");

    auto odbc = DriverParamsFromConnectionString(
        "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DefaultDir=/d;"
        "Driver={Paradox}\";Initial Catalog=/d");
    EXPECT_EQ(odbc.Driver, "QODBC");
    // The extended properties are handed to ODBC as they stand, and the Initial Catalog beside
    // them adds nothing.
    EXPECT_EQ(odbc.DatabaseName, "DefaultDir=/d;Driver={Paradox}");
}

TEST(DriverParams, AnSQLiteDriverOfAnODBCStringOpensTheFileDirectly)
{
    const struct {
        const char* Text;
        const char* Driver;
        const char* DatabaseName;
    } Cases[] = {
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3 ODBC Driver};Database=/d/a.db\"",
         "QSQLITE", "/d/a.db"},
        {"Provider=MSDASQL.1;Extended Properties=\"driver=sqlite;database=/d/b.db\"", "QSQLITE",
         "/d/b.db"},
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={PostgreSQL Unicode};Database=x\"",
         "QODBC", "DRIVER={PostgreSQL Unicode};Database=x"},
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3};Database='a\"", "QODBC",
         "DRIVER={SQLite3};Database='a"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const TDriverParams Params = DriverParamsFromConnectionString(Case.Text);
        EXPECT_EQ(Params.Driver, Case.Driver) << Case.Text;
        EXPECT_EQ(Params.DatabaseName, Case.DatabaseName) << Case.Text;
    }
}

TEST(DriverParams, RefusesWhatCannotConnectHere)
{
    // Refused are a text without a provider, providers with no driver here, and a SQL Server login
    // by Windows account, although the same provider is accepted with a user and password.
    const char* refused[] = {
        "",
        "Data Source=x",
        "Provider=MSDAORA.1;User ID=u;Data Source=orcl",
        "Provider=OraOLEDB.Oracle.1;Data Source=orcl",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb",
        "Provider=SQLOLEDB.1;Data Source=s;Initial Catalog=d;Integrated Security=SSPI",
    };
    for (const char* cs : refused) {
        SCOPED_TRACE(cs);
        try {
            DriverParamsFromConnectionString(cs);
            ADD_FAILURE() << "accepted: " << cs;
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(e.Message().empty());
        }
    }
}

} // namespace
} // namespace ovl::test
