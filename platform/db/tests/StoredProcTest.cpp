// Procedures on the test server: parameters as the server reports them,
// calls with input and output values, and commands.

#include "platform/dataset/DatabaseError.h"
#include "platform/db/AdoCommand.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoStoredProc.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Builds two functions and a table anew for each test. SetUp drops them before creating them,
// since an earlier run may have left them behind and CREATE would then fail.
class StoredProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OVL_REQUIRE_TEST_DATABASE(FConnectionString);
        FConnection = std::make_unique<TADOConnection>(FConnectionString);
        FConnection->Open();
        FConnection->Execute("DROP FUNCTION IF EXISTS ProbeSplit(integer, text)");
        FConnection->Execute("DROP FUNCTION IF EXISTS ProbeTwice(integer)");
        FConnection->Execute("DROP TABLE IF EXISTS ProbeCommand");
        // The two OUT parameters make the call yield one row with the columns total and label: 21
        // and "ура" give 42 and "ура!".
        FConnection->Execute(
            "CREATE FUNCTION ProbeSplit(a integer, b text, OUT total integer, OUT label text) "
            "AS $$ SELECT a * 2, b || '!' $$ LANGUAGE sql");
        FConnection->Execute("CREATE FUNCTION ProbeTwice(x integer) RETURNS integer "
                             "AS $$ SELECT x * 2 $$ LANGUAGE sql");
        FConnection->Execute("CREATE TABLE ProbeCommand (ID integer)");
    }
    void TearDown() override
    {
        // The connection is missing when SetUp ended early or the test destroyed it. What is left
        // on the server then is dropped by the next SetUp.
        if (!FConnection || !FConnection->Connected())
            return;
        FConnection->Execute("DROP FUNCTION IF EXISTS ProbeSplit(integer, text)");
        FConnection->Execute("DROP FUNCTION IF EXISTS ProbeTwice(integer)");
        FConnection->Execute("DROP TABLE IF EXISTS ProbeCommand");
    }

    std::string FConnectionString;
    std::unique_ptr<TADOConnection> FConnection;
};

TEST_F(StoredProcTest, ParametersComeAsTheServerReportsThem)
{
    TADOStoredProc proc(*FConnection);
    proc.SetProcedureName("ProbeSplit");
    TParameters parameters = proc.Parameters();
    // Must hold before the loop reads items 0 to 3.
    ASSERT_EQ(parameters.Count(), 4);
    const struct {
        const char* Name;
        TFieldType Type;
        TParameterDirection Direction;
    } expected[] = {
        {"a", ftInteger, pdInput},
        {"b", ftMemo, pdInput},
        {"total", ftInteger, pdOutput},
        {"label", ftMemo, pdOutput},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(parameters.Items(i).Name(), expected[i].Name);
        EXPECT_EQ(parameters.Items(i).DataType(), expected[i].Type) << expected[i].Name;
        EXPECT_EQ(parameters.Items(i).Direction(), expected[i].Direction) << expected[i].Name;
    }
    // Values set through this local object must reach the call made by proc, whose results are
    // then read through Params(): both give access to the same parameters.
    parameters.ParamByName("a").SetValue(Variant(21));
    parameters.ParamByName("b").SetValue(Variant("ура"));
    proc.ExecProc();
    EXPECT_EQ(proc.Params().ParamByName("total").AsInteger(), 42);
    EXPECT_EQ(proc.Params().ParamByName("label").AsString(), "ура!");

    // Opened, the call's row is a record.
    proc.Open();
    EXPECT_EQ(proc.FieldByName("total").AsInteger(), 42);
}

// A function declared with RETURNS has no named output. Its result appears as parameter 0, called
// RETURN_VALUE, ahead of x, which makes two.
TEST_F(StoredProcTest, AFunctionsResultIsItsReturnValue)
{
    TADOStoredProc proc(*FConnection);
    // PostgreSQL folds unquoted names to lower case, so this is the stored form with its schema.
    // The command below uses the mixed-case spelling, and both must find the function.
    proc.SetProcedureName("public.probetwice");
    ASSERT_EQ(proc.Params().Count(), 2);
    EXPECT_EQ(proc.Parameters().Items(0).Direction(), pdReturnValue);
    proc.Params().ParamByName("x").SetAsInteger(5);
    proc.ExecProc();
    EXPECT_EQ(proc.Params().ParamByName("RETURN_VALUE").AsInteger(), 10);

    TADOCommand command;
    command.SetConnection(FConnection.get());
    command.SetCommandType(cmdStoredProc);
    command.SetCommandText("ProbeTwice");
    // The command takes its parameters from the procedure, which has already run with 5. Setting x
    // to 7 and expecting 14 shows that the command made a call of its own.
    command.Parameters().Assign(proc.Parameters());
    command.Params().ParamByName("x").SetAsInteger(7);
    command.Execute();
    EXPECT_EQ(command.Params().ParamByName("RETURN_VALUE").AsInteger(), 14);
}

// Params() answers a failed lookup with an empty list, while RefreshParameters and ExecProc report
// it as an exception.
TEST_F(StoredProcTest, AnUnknownProcedureLeavesNoParameters)
{
    TADOStoredProc proc(*FConnection);
    proc.SetProcedureName("NoSuchProbe");
    EXPECT_EQ(proc.Params().Count(), 0);
    EXPECT_THROW(proc.RefreshParameters(), EDatabaseError);
    EXPECT_THROW(proc.ExecProc(), EDatabaseError);
}

TEST_F(StoredProcTest, CommandsRunTextWithParameters)
{
    TADOCommand command;
    // Neither a connection nor a text is set at this point.
    EXPECT_THROW(command.Execute(), EDatabaseError);
    command.SetConnection(FConnection.get());
    command.SetCommandText("INSERT INTO ProbeCommand VALUES (:id), (:id + 1)");
    // The name occurs twice in the text but makes one parameter. With 3 the rows 3 and 4 are
    // inserted, hence the 2 that Execute returns.
    ASSERT_EQ(command.Params().Count(), 1);
    command.Parameters().ParamByName("id").SetValue(Variant(3));
    EXPECT_EQ(command.Execute(), 2);
    // The command outlives its connection here and must forget the pointer by itself.
    FConnection.reset();
    EXPECT_EQ(command.Connection(), nullptr) << "the connection went";
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

TEST_F(StoredProcTest, ThroughOdbcTheFunctionIsDiscoveredAndCalled)
{
    // A second connection, to the functions that SetUp created through FConnection. The test does
    // not open it itself before asking for the parameters.
    TADOConnection odbc(TestOdbcConnectionString());
    TADOStoredProc proc(odbc);
    proc.SetProcedureName("ProbeSplit");
    // Only a lower bound: the inputs must be there before item 0 is read, and the outputs are
    // looked up by name after the call.
    ASSERT_GE(proc.Params().Count(), 2);
    EXPECT_EQ(proc.Params().Items(0).Name(), "a");
    EXPECT_EQ(proc.Params().Items(0).ParamType(), ptInput);
    EXPECT_EQ(proc.Params().Items(0).DataType(), ftInteger);
    proc.Params().ParamByName("a").SetAsInteger(4);
    proc.Params().ParamByName("b").SetAsString("да");
    proc.ExecProc();
    EXPECT_EQ(proc.Params().ParamByName("total").AsInteger(), 8);
    EXPECT_EQ(proc.Params().ParamByName("label").AsString(), "да!");
}

} // namespace
} // namespace ovl::test
