// The connections whose services do not exist here keep every property and
// refuse to connect with their kind named.

#include "platform/dataset/DatabaseError.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DcomConnection.h"
#include "platform/db/OleEnterpriseConnection.h"
#include "platform/db/RdsConnection.h"
#include "platform/db/SocketConnection.h"
#include "platform/db/WebConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovl::test {
namespace {

// Turns the outcome of an action into text that callers can search. A normal return gives
// "connected", which holds none of the words looked for, so an unexpected success fails the
// checks. Exceptions of other types pass through.
std::string RefusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return "connected";
}

// Properties are set before the refused Open and read back after Open and Close, so a connection
// that lost its settings on refusal would be caught.
TEST(RemoteConnectionTest, EachKeepsItsPropertiesAndRefusesToConnect)
{
    TRDSConnection rds;
    rds.SetComputerName("host1");
    rds.SetServerName("Srv");
    rds.SetInternetTimeout(500);
    TDCOMConnection dcom;
    dcom.SetComputerName("host2");
    dcom.SetServerName("App.Server");
    dcom.SetServerGUID("{00000000-0000-0000-0000-000000000001}");
    TSocketConnection socket;
    socket.SetHost("h");
    socket.SetAddress("10.0.0.1");
    socket.SetPort(8080);
    socket.SetInterceptGUID("{1}");
    TWebConnection web;
    web.SetURL("http://x/y");
    web.SetUserName("u");
    web.SetPassword("p");
    web.SetProxy("proxy:1");
    web.SetProxyByPass("local");
    web.SetAgent("agent");
    TOLEnterpriseConnection ole;
    ole.SetComputerName("host3");
    ole.SetBrokerName("broker");

    const struct {
        // A reference to the base class: Open and Close act on the very objects set up above,
        // whose own properties are read afterwards.
        TCustomConnection& Connection;
        const char* Kind;
    } cases[] = {
        {rds, "RDS"}, {dcom, "DCOM"}, {socket, "Socket"}, {web, "Web"}, {ole, "OLEnterprise"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        const std::string message = RefusalOf([&] { c.Connection.Open(); });
        EXPECT_NE(message.find(c.Kind), std::string::npos) << message;
        EXPECT_NE(message.find("невозможно"), std::string::npos) << message;
        EXPECT_FALSE(c.Connection.Connected());
        // Closing a connection that never opened must not throw; nothing here would catch it.
        c.Connection.Close();
    }
    EXPECT_EQ(rds.ComputerName(), "host1");
    EXPECT_EQ(rds.ServerName(), "Srv");
    EXPECT_EQ(rds.InternetTimeout(), 500);
    EXPECT_EQ(dcom.ComputerName(), "host2");
    EXPECT_EQ(dcom.ServerName(), "App.Server");
    EXPECT_EQ(dcom.ServerGUID(), "{00000000-0000-0000-0000-000000000001}");
    // With no server reached the list is still answered, as a Variant that is not an array.
    EXPECT_FALSE(VarIsArray(dcom.GetServerList()));
    EXPECT_EQ(socket.Host(), "h");
    EXPECT_EQ(socket.Address(), "10.0.0.1");
    EXPECT_EQ(socket.Port(), 8080);
    EXPECT_EQ(socket.InterceptGUID(), "{1}");
    EXPECT_EQ(web.URL(), "http://x/y");
    EXPECT_EQ(web.UserName(), "u");
    EXPECT_EQ(web.Password(), "p");
    EXPECT_EQ(web.Proxy(), "proxy:1");
    EXPECT_EQ(web.ProxyByPass(), "local");
    EXPECT_EQ(web.Agent(), "agent");
    EXPECT_EQ(ole.ComputerName(), "host3");
    EXPECT_EQ(ole.BrokerName(), "broker");
    EXPECT_THROW(dcom.AppServer(), EDatabaseError);
}

TEST(RemoteConnectionTest, AClientDataSetStaysClosedWithTheServersRefusal)
{
    TClientDataSet client;
    client.SetProviderName("Orders");
    client.SetCommandText("SELECT 1");
    client.Params().CreateParam(ftInteger, "ID", ptInput).SetAsInteger(3);
    // No remote server is set yet, so the refusal speaks of the server in general; the second Open
    // must name the kind of connection that refused.
    EXPECT_NE(RefusalOf([&] { client.Open(); }).find("сервер"), std::string::npos);
    {
        // The socket lives in an inner block so that it is destroyed while the client still refers
        // to it. After the block the client must have let go of the pointer and kept its own
        // properties and parameters.
        TSocketConnection socket;
        client.SetRemoteServer(&socket);
        EXPECT_NE(RefusalOf([&] { client.Open(); }).find("Socket"), std::string::npos);
        EXPECT_FALSE(client.Active());
    }
    EXPECT_EQ(client.RemoteServer(), nullptr) << "the server went";
    EXPECT_EQ(client.ProviderName(), "Orders");
    EXPECT_EQ(client.CommandText(), "SELECT 1");
    EXPECT_EQ(client.Params().ParamByName("ID").AsInteger(), 3);
}

} // namespace
} // namespace ovl::test
