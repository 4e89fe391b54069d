/*
 * Checks, against a live test database, how a connection and the queries on it depend on each
 * other: closing order, login, failed connects, and what is left when one side is destroyed. The
 * fixture fills FConnectionString before each test. OpenQuery gives a test an open query that
 * records its own closing in the test's vector, and the test then closes or destroys one side and
 * looks at the other.
 */
#include "platform/db/AdoConnection.h"

#include "platform/db/AdoQuery.h"
#include "platform/db/DatabaseError.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

class AdoConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { OVL_REQUIRE_TEST_DATABASE(FConnectionString); }

    std::unique_ptr<TADOQuery> OpenQuery(TADOConnection& connection, const std::string& name,
                                         std::vector<std::string>& closed)
    {
        auto query = std::make_unique<TADOQuery>(connection);
        query->SetName(name);
        query->SetSQL("SELECT 1 AS One");
        // The handler keeps a reference to closed, so the vector must outlive the query; the tests
        // declare it before their queries, which are then destroyed first.
        query->AfterClose = [&closed](TDataSet& ds) { closed.push_back(ds.Name()); };
        // Opens the connection as well when it is still closed, which is why the callers need no
        // Open of their own.
        query->Open();
        return query;
    }

    std::string FConnectionString;
};

TEST_F(AdoConnectionTest, DisconnectingClosesTheDataSetsLastFirst)
{
    TADOConnection connection(FConnectionString);
    std::vector<std::string> closed;
    auto a = OpenQuery(connection, "a", closed);
    auto b = OpenQuery(connection, "b", closed);
    auto c = OpenQuery(connection, "c", closed);
    ASSERT_EQ(connection.DataSetCount(), 3);
    std::vector<std::string> events;
    connection.BeforeDisconnect = [&](TCustomConnection&) { events.push_back("before"); };
    connection.AfterDisconnect = [&](TCustomConnection&) { events.push_back("after"); };
    connection.Close();
    // The queries were opened as a, b, c, so closing from the last gives c, b, a.
    EXPECT_EQ(closed, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
    EXPECT_FALSE(connection.Connected());
    // Closing left all three queries in the list; only destroying one takes it out, 3 becoming 2.
    b.reset();
    EXPECT_EQ(connection.DataSetCount(), 2) << "a destroyed dataset leaves the list";
}

TEST_F(AdoConnectionTest, TheLoginEventGivesTheUserName)
{
    TADOConnection connection(FConnectionString);
    std::string asked = "none";
    connection.OnLogin = [&](TCustomConnection&, std::string& userName, std::string&) {
        asked = userName;
        // The name is passed by reference both ways: it arrives with the offered user and leaves
        // with the one to connect as.
        userName = "nobody_here";
    };
    connection.SetLoginPrompt(false);
    connection.Open();
    EXPECT_EQ(asked, "none") << "no prompt, no login";
    connection.Close();
    connection.SetLoginPrompt(true);
    try {
        connection.Open();
        ADD_FAILURE() << "an unknown user connected";
    } catch (const EDatabaseError& e) {
        // The server's refusal quotes the user, so finding the name there shows that the handler's
        // value was the one sent.
        EXPECT_NE(e.Message().find("nobody_here"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(asked.empty()) << "the connection string's user is offered";
    EXPECT_FALSE(connection.Connected());
}

TEST_F(AdoConnectionTest, AFailedConnectLeavesTheDataSetsClosedWithTheServersMessage)
{
    TADOConnection connection(FConnectionString);
    std::vector<std::string> closed;
    auto query = OpenQuery(connection, "q", closed);
    connection.Close();
    // Appending is enough to change the database, because a repeated name takes its last value.
    connection.SetConnectionString(FConnectionString + ";Location=no_such_database");
    try {
        query->Open();
        ADD_FAILURE() << "opened on a database that does not exist";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("no_such_database"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(query->Active());
    EXPECT_FALSE(connection.Connected());
}

TEST_F(AdoConnectionTest, ADataSetOutlivingItsConnectionLosesIt)
{
    auto connection = std::make_unique<TADOConnection>(FConnectionString);
    std::vector<std::string> closed;
    auto query = OpenQuery(*connection, "q", closed);
    // The query must drop its link as the connection goes; afterwards it answers with an exception
    // instead of following a pointer to a destroyed object.
    connection.reset();
    EXPECT_FALSE(query->Active());
    EXPECT_THROW(query->Connection(), EDatabaseError);
    EXPECT_THROW(query->Open(), EDatabaseError);
}

TEST_F(AdoConnectionTest, AnOwnerFreesItsConnectionAndDataSets)
{
    TComponent owner;
    // Plain pointers, because the owner deletes both; a unique_ptr here would delete them a second
    // time.
    auto* connection = new TADOConnection(FConnectionString, &owner);
    auto* query = new TADOQuery(*connection, &owner);
    query->SetSQL("SELECT 1");
    query->Open();
    EXPECT_EQ(owner.ComponentCount(), 2);
    // Going last first: the query, then the connection; nothing dangles
    // under the sanitizers.
}

} // namespace
} // namespace ovl::test
