// BDE linked databases against the test server, through an alias of the
// test registry hive: directly and through psqlODBC.

#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "databases/tests/ScriptedDatabaseDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// Name ends up in the test name, and Driver selects the kind of alias that SetUp creates.
struct Road {
    const char* Name;
    const char* Driver;
};

// Each test starts with a connected database on a temporary alias, a table of three towns and the
// function bde_split.
class PgLinkedBDETest : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        TestServer Server;
        OVL_REQUIRE_TEST_SERVER(Server);
        Classes.Database().SetDialogs(&Dialogs);
        RegisterLinkedBDEClasses(Registry, Classes);
        // The alias is added through this local session and deleted in TearDown through another
        // one, so it lasts beyond the session object that made it.
        TSession Session;
        // Driver is a plain character pointer; wrapping it in a string compares the text and not
        // the address. Any driver other than QPSQL takes the ODBC branch.
        if (std::string(GetParam().Driver) == "QPSQL")
            Session.AddAlias(Alias, "QPSQL", QpsqlAliasParams(Server));
        else
            Session.AddAlias(Alias, "QODBC",
                             {std::string("DATABASE NAME=Driver={PostgreSQL Unicode};Servername=") +
                              Server.Host + ";Database=" + Server.Database +
                              ";Username=" + Server.User});
        Db = &static_cast<TLinkedBDEDatabase&>(Interface.CreateDatabase(Classes.Database()));
        Db->SetLoginPrompt(false);
        // The alias must be named before NeedConnected, since it says where to connect.
        Db->SetAliasName(Alias);
        Db->NeedConnected();
        TDatabase& D = Db->Database();
        // A table left by an interrupted run is dropped first. The function needs no such step
        // because CREATE OR REPLACE overwrites it.
        D.Execute("DROP TABLE IF EXISTS bde_towns");
        D.Execute("CREATE TABLE bde_towns (id integer PRIMARY KEY, name varchar(20))");
        D.Execute("INSERT INTO bde_towns VALUES (1, 'один'), (2, 'два'), (3, 'три')");
        D.Execute("CREATE OR REPLACE FUNCTION bde_split(a integer, b integer, OUT total "
                  "integer, OUT diff integer) AS $$ SELECT a + b, a - b $$ LANGUAGE sql");
    }
    void TearDown() override
    {
        if (Db == nullptr)
            return;
        // The drops need an open connection, so it is restored if a test closed it. Deleting the
        // alias needs none and therefore stands outside the condition.
        Db->SetConnected(true);
        if (Db->Connected()) {
            Db->Database().Execute("DROP TABLE IF EXISTS bde_towns");
            // PostgreSQL identifies a function by its input types alone, so the two OUT parameters
            // are not listed.
            Db->Database().Execute("DROP FUNCTION IF EXISTS bde_split(integer, integer)");
        }
        TSession().DeleteAlias(Alias);
    }

    // Each call adds another item to the root folder, and the caller only borrows the reference.
    TLinkedBDEQuery& Query(const std::string& Sql)
    {
        auto& Q = static_cast<TLinkedBDEQuery&>(Db->Root().CreateItem(Classes.Query()));
        Q.SetSQL(Sql);
        return Q;
    }

    // SetUp and TearDown share this name, so the alias that is deleted is the one that was added.
    const std::string Alias = "OvlBdeTest";
    // Classes and Registry come before Interface, so they outlive the database that was created
    // from them.
    TLinkedBDEClasses Classes;
    TLinkedDatabaseRegistry Registry;
    ScriptedDatabaseDialogs Dialogs;
    TDatabaseInterface Interface{Registry};
    TLinkedBDEDatabase* Db = nullptr;
};

} // namespace

TEST_P(PgLinkedBDETest, AnAliasOpensATableAQueryAndAFunction)
{
    auto& Table = static_cast<TLinkedBDETable&>(Db->Root().CreateItem(Classes.Table()));
    Table.SetTableName("bde_towns");
    std::unique_ptr<TDataSet> T(Table.Open(nullptr, false));
    ASSERT_NE(T, nullptr) << Table.StatusString();
    EXPECT_EQ(T->RecordCount(), 3);

    TLinkedBDEQuery& Q = Query("SELECT name FROM bde_towns WHERE id = :id");
    ASSERT_EQ(Q.Params().Count(), 1);
    // Id refers to the parameter in the item's own list, so the 2 set below is what the next
    // opening uses.
    TParam& Id = Q.Params().Params()->Items(0);
    EXPECT_EQ(Id.Name(), "id");
    EXPECT_EQ(Id.ParamType(), ptInput);
    Id.SetAsInteger(2);
    std::unique_ptr<TDataSet> R(Q.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << Q.StatusString();
    EXPECT_EQ(R->FieldByName("name").AsString(), "два");

    auto& Proc = static_cast<TLinkedBDEStoredProc&>(Db->Root().CreateItem(Classes.StoredProc()));
    Proc.SetProcedureName("bde_split");
    ASSERT_GE(Proc.Params().Count(), 4);
    std::vector<std::pair<std::string, TParamType>> Seen;
    for (int I = 0; I < Proc.Params().Count(); ++I)
        Seen.emplace_back(Proc.Params().Params()->Items(I).Name(),
                          Proc.Params().Params()->Items(I).ParamType());
    const std::vector<std::pair<std::string, TParamType>> Expected{
        {"a", ptInput}, {"b", ptInput}, {"total", ptOutput}, {"diff", ptOutput}};
    // Only the last four entries are compared, because a driver may put a further parameter in
    // front of them. The ASSERT_GE above keeps end() - 4 inside the vector.
    EXPECT_EQ(std::vector(Seen.end() - 4, Seen.end()), Expected) << "in their order";
    Proc.Params().Params()->ParamByName("a").SetAsInteger(40);
    Proc.Params().Params()->ParamByName("b").SetAsInteger(2);
    std::unique_ptr<TDataSet> P(Proc.Open(nullptr, false));
    ASSERT_NE(P, nullptr) << Proc.StatusString();
    // With a = 40 and b = 2 the sum is 42 and the difference 38.
    EXPECT_EQ(P->FieldByName("total").AsInteger(), 42);
    EXPECT_EQ(P->FieldByName("diff").AsInteger(), 38);

    const std::vector<std::string> Procs = Db->GetStoredProcNames(false);
    // The search wants an exact match, so the lists must give the bare names, without a schema and
    // in the same case.
    EXPECT_NE(std::find(Procs.begin(), Procs.end(), "bde_split"), Procs.end());
    const std::vector<std::string> Tables = Db->GetTableNames(false);
    EXPECT_NE(std::find(Tables.begin(), Tables.end(), "bde_towns"), Tables.end());
}

TEST_P(PgLinkedBDETest, LinkedValuesReachTheQueryByNameOnly)
{
    TLinkedBDEQuery& Q = Query("SELECT name FROM bde_towns WHERE id = :id OR name = :other");
    ASSERT_EQ(Q.Params().Count(), 2);
    TParams& Linked = *Q.Params().Params();
    // The linked list in the other order: by position "id" would get a text.
    Linked.Clear();
    // "три" is the name in row 3 and id 1 is row 1, so a count of 2 shows that both values arrived
    // at their own placeholders.
    Linked.CreateParam(ftString, "other", ptInput).SetAsString("три");
    Linked.CreateParam(ftInteger, "id", ptInput).SetAsInteger(1);
    std::unique_ptr<TDataSet> R(Q.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << Q.StatusString();
    EXPECT_EQ(R->RecordCount(), 2);

    // A query parameter without a linked value keeps its own.
    Linked.Delete(0);
    // Index 0 was "other", the first one created. Nothing else gave that placeholder a value, so
    // only id = 1 still matches and one row remains.
    R.reset(Q.Open(nullptr, false));
    ASSERT_NE(R, nullptr) << Q.StatusString();
    EXPECT_EQ(R->RecordCount(), 1);
    EXPECT_EQ(R->FieldByName("name").AsString(), "один");
}

INSTANTIATE_TEST_SUITE_P(Roads, PgLinkedBDETest,
                         ::testing::Values(Road{"Direct", "QPSQL"}, Road{"Odbc", "QODBC"}),
                         [](const ::testing::TestParamInfo<Road>& Info) {
                             // The suffix tells the two runs of each test apart, as "Direct" and
                             // "Odbc".
                             return std::string(Info.param.Name);
                         });

} // namespace ovl::test
