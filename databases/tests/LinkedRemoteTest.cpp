// Remote linked databases and the client dataset: which settings reconnect,
// what they store, and how a client dataset fails where it cannot be.

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyTextRows.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/linked/remote/LinkedClientDataset.h"
#include "databases/linked/remote/LinkedDCOMDatabase.h"
#include "databases/linked/remote/LinkedRemoteClasses.h"
#include "databases/linked/remote/LinkedSocketDatabase.h"
#include "databases/linked/remote/LinkedWebDatabase.h"
#include "databases/tests/TestRowIds.h"
#include "databases/tests/XmlRecord.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "testsupport/TestFolder.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ovl::test {

namespace {

// Searches depth first: a row is compared before its sub-rows, and its sub-rows before the next
// sibling, so the first match in that order wins when names repeat. Returns null when nothing
// matches, which callers have to check.
TProperty* FindRow(const TProperties& Root, const std::string& Name)
{
    for (int I = 0; I < Root.Count(); ++I) {
        TProperty* Row = Root.Properties(I);
        if (Row->Name() == Name)
            return Row;
        if (Row->GetSubProperties() != nullptr)
            if (TProperty* Found = FindRow(*Row->GetSubProperties(), Name))
                return Found;
    }
    return nullptr;
}

// The member order matters. Interface is built from Registry, so Registry must be declared first.
// Members are destroyed in reverse order, so the class sets registered in SetUp outlive both.
class LinkedRemoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterLinkedADOClasses(Registry, ADO);
        RegisterLinkedRemoteClasses(Registry, Classes);
    }

    // T must be the type that Class really creates, because static_cast checks nothing at run
    // time.
    template <class T> T& New(const TLinkedDatabaseClass& Class)
    {
        return static_cast<T&>(Interface.CreateDatabase(Class));
    }

    TLinkedADOClasses ADO;
    TLinkedRemoteClasses Classes;
    TLinkedDatabaseRegistry Registry;
    TDatabaseInterface Interface{Registry};
};

} // namespace

TEST_F(LinkedRemoteTest, TheServerNameKeepsTheConnectionTheTransportReconnects)
{
    auto& Db = New<TLinkedDCOMDatabase>(Classes.DCOM());
    Db.SetServerName("Gis.Server");
    Db.SetServerGuid("{00000000-0000-0000-0000-000000000001}");
    // Setting the name and the GUID leaves the status at disconnected with no error text, so the
    // error seen further down can only come from the computer name.
    EXPECT_EQ(Db.Status(), ldsDisconnected) << "no attempt for the server's name";
    EXPECT_EQ(Db.Error(), "");
    EXPECT_EQ(Db.ServerName(), "Gis.Server");

    Db.SetComputerName("far");
    EXPECT_EQ(Db.ComputerName(), "far");
    EXPECT_EQ(Db.Status(), ldsError) << "the computer reconnects";
    EXPECT_NE(Db.Error().find("DCOM"), std::string::npos) << Db.Error();
}

TEST_F(LinkedRemoteTest, EveryTransportSetterTriesToConnectWhileDisconnected)
{
    auto& Socket = New<TLinkedSocketDatabase>(Classes.Socket());
    EXPECT_EQ(Socket.Port(), 211);
    // The setter itself tries to connect. The attempt is expected to fail, yet the new port must
    // be kept: 211 becomes 8080 although the status ends as ldsError.
    Socket.SetPort(8080);
    EXPECT_EQ(Socket.Port(), 8080);
    EXPECT_EQ(Socket.Status(), ldsError);
    EXPECT_NE(Socket.Error().find("Socket"), std::string::npos) << Socket.Error();

    auto& Web = New<TLinkedWebDatabase>(Classes.Web());
    Web.SetUserName("gis");
    EXPECT_EQ(Web.Status(), ldsError);
}

TEST_F(LinkedRemoteTest, TheWebPasswordIsStoredAsTyped)
{
    auto& Web = New<TLinkedWebDatabase>(Classes.Web());
    Web.SetURL("http://srv/httpsrvr.dll");
    // The value mixes Cyrillic, a semicolon and quotes. In the XML attribute only the quotes
    // change, each to &quot;, and reading must turn them back.
    Web.SetPassword("пароль;\"1\"");
    const std::string Text = XmlOf([&Web](TPropertyStream& S) { Web.SaveTo(S); });
    EXPECT_NE(Text.find("<Password Value=\"пароль;&quot;1&quot;\"/>"), std::string::npos) << Text;

    // A second database is used so that the values checked can only come from the text. Its status
    // also shows that LoadFrom does not connect the way the setters do.
    auto& Read = New<TLinkedWebDatabase>(Classes.Web());
    ReadXml(Text, [&Read](TPropertyStream& S) { Read.LoadFrom(S); });
    EXPECT_EQ(Read.Password(), "пароль;\"1\"");
    EXPECT_EQ(Read.URL(), "http://srv/httpsrvr.dll");
    EXPECT_EQ(Read.Status(), ldsDisconnected) << "loading connects nothing";
    EXPECT_EQ(Read.Error(), "");
}

TEST_F(LinkedRemoteTest, AnEmptyServerListRestoresTheCursor)
{
    auto& Db = New<TLinkedDCOMDatabase>(Classes.DCOM());
    EXPECT_TRUE(Db.GetServerList().empty());
    // A null override cursor means that each cursor set during the call was also restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    TRootProperties Rows;
    Db.GetProperties(Rows, TestRowIds());
    auto* Name = dynamic_cast<TPropertyTextComboUser*>(FindRow(Rows, "Имя"));
    ASSERT_NE(Name, nullptr);
    TStringList Items;
    // The list starts with one entry, so a count of 0 proves that GetItems empties it even when
    // there are no servers to offer.
    Items.Add("stale");
    Name->GetItems(Items);
    EXPECT_EQ(Items.Count(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LinkedRemoteTest, AClientDatasetRenamesWithoutParameters)
{
    auto& Db = New<TLinkedDCOMDatabase>(Classes.DCOM());
    auto& Client =
        static_cast<TLinkedClientDataset&>(Db.Root().CreateItem(Classes.ClientDataset()));
    EXPECT_EQ(Client.Params(), nullptr);
    TRootProperties Rows;
    Client.GetProperties(Rows, TestRowIds());
    auto* Name = dynamic_cast<TPropertyText*>(
        Rows.Find({TestRowIds().Id(dpiItemName)}, nullptr, false, true));
    ASSERT_NE(Name, nullptr);
    Name->SetText("Заказы");
    Client.SetProperty(*Name, TestRowIds());
    EXPECT_EQ(Client.Name(), "Заказы");
    EXPECT_TRUE(Client.GetProviderNames().empty());
}

TEST_F(LinkedRemoteTest, AClientDatasetUnderANonRemoteDatabaseRecordsTheInvalidCast)
{
    TestFolder Folder;
    auto& Db = New<TLinkedADODatabase>(ADO.Database());
    // This comes before the connection string because assigning that string already connects: the
    // status is checked next with no explicit connect call.
    Db.SetLoginPrompt(false);
    Db.SetConnectionString("Provider=MSDASQL.1;Extended Properties=\"DRIVER={SQLite3};Database=" +
                           (Folder / "c.sqlite") + "\"");
    // The test stops here without a live connection, since Open could then fail for the database's
    // sake and not for the cast.
    ASSERT_EQ(Db.Status(), ldsConnected) << Db.Error();
    auto Item = Classes.ClientDataset().New(Db, &Db.Root());
    auto& Client = static_cast<TLinkedClientDataset&>(*Item);
    // The unique_ptr frees a dataset that Open returns unexpectedly, even though the check below
    // then fails.
    std::unique_ptr<TDataSet> Opened(Client.Open(nullptr, false));
    EXPECT_EQ(Opened, nullptr);
    EXPECT_EQ(Client.Status(), ldsDatasetError);
    EXPECT_NE(Client.StatusString().find(SInvalidCast), std::string::npos) << Client.StatusString();
    // Folder is destroyed when the test body ends, so the connection to the file inside it is
    // closed first.
    Db.SetConnected(false);
}

TEST_F(LinkedRemoteTest, AClientDatasetUnderARemoteDatabaseFailsOnTheDatabase)
{
    auto& Db = New<TLinkedWebDatabase>(Classes.Web());
    auto& Client =
        static_cast<TLinkedClientDataset&>(Db.Root().CreateItem(Classes.ClientDataset()));
    Client.SetProviderName("dspOrders");
    std::unique_ptr<TDataSet> Opened(Client.Open(nullptr, false));
    EXPECT_EQ(Opened, nullptr);
    // Under a remote database the failure is reported as the database's, unlike the
    // ldsDatasetError that the ADO parent gives above.
    EXPECT_EQ(Client.Status(), ldsDatabaseError) << Client.StatusString();
}

} // namespace ovl::test
