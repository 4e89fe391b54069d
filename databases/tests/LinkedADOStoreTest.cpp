// The stored forms of ADO, RDS and remote databases and their items: their
// property-stream records as golden text, read back, and records of the old
// binary form.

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
#include "databases/linked/remote/LinkedClientDataset.h"
#include "databases/linked/remote/LinkedDCOMDatabase.h"
#include "databases/linked/remote/LinkedOLEnterpriseDatabase.h"
#include "databases/linked/remote/LinkedRDSDatabase.h"
#include "databases/linked/remote/LinkedRemoteClasses.h"
#include "databases/linked/remote/LinkedSocketDatabase.h"
#include "databases/linked/remote/LinkedWebDatabase.h"
#include "databases/tests/LinkedStoreTests.h"
#include "databases/tests/OldLinkedRecords.h"
#include "databases/tests/OldWriter.h"
#include "databases/tests/XmlRecord.h"
#include "platform/dataset/Parameters.h"
#include "platform/dataset/Params.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

// Compared character by character, so indentation and key order are part of the form. Settings
// left at their defaults are absent: the login prompt turned off, or the lock type of the query
// and the procedure. The procedure is stored without the ";1" it was given, and a parameter's
// direction is not stored.
constexpr const char* GoldenADO = R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Name Value="Склад"/>
  <Id Value="1"/>
  <Items>
    <Name Value="Папка 1"/>
    <ID Value="1"/>
    <Items>
      <Count Value="4"/>
      <Item_0>
        <ClassName Value="TLinkedADODataset"/>
        <Name Value="Набор данных 1"/>
        <ID Value="1"/>
        <CacheSize Value="10"/>
        <ClientCursor Value="True"/>
        <LockType Value="3"/>
        <MaxRecords Value="100"/>
        <CommandText Value="select * from towns"/>
        <CommandTimeout Value="30"/>
        <CommandType Value="1"/>
      </Item_0>
      <Item_1>
        <ClassName Value="TLinkedADOTable"/>
        <Name Value="Таблица 1"/>
        <ID Value="2"/>
        <LockType Value="1"/>
        <ReadOnly Value="True"/>
        <TableDirect Value="True"/>
        <TableName Value="dbo.Customers"/>
      </Item_1>
      <Item_2>
        <ClassName Value="TLinkedADOQuery"/>
        <Name Value="Запрос 1"/>
        <ID Value="3"/>
        <SQL Value="select * from towns where name = :Town"/>
        <Parameters>
          <Count Value="1"/>
          <Parameter_0>
            <Name Value="Town"/>
            <DataType Value="1"/>
            <Value_VarDataType Value="256"/>
            <Value Value="Омск"/>
          </Parameter_0>
        </Parameters>
      </Item_2>
      <Item_3>
        <ClassName Value="TLinkedADOStoredProc"/>
        <Name Value="Хранимая процедура 1"/>
        <ID Value="4"/>
        <ProcedureName Value="dbo.GetList"/>
        <Parameters>
          <Count Value="1"/>
          <Parameter_0>
            <Name Value="Top"/>
            <DataType Value="3"/>
            <Value_VarDataType Value="3"/>
            <Value Value="10"/>
          </Parameter_0>
        </Parameters>
      </Item_3>
    </Items>
  </Items>
  <ConnectionString Value="Provider=None.1;Data Source=db;Password=&quot;a;b&quot;"/>
</PropertyStream>
)";
// The record of a remote database: its name and number, its root folder
// with the items given, then the keys of its kind.
std::string RemoteRecord(const std::string& Name, int Id, const std::string& Items,
                         const std::string& Keys)
{
    // The pieces are joined as plain text, so Items and Keys must bring their own indentation and
    // line ends. An empty Items leaves a root folder with just its name and number. LoginPrompt
    // appears because the remote test leaves it on.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Name Value=")" +
           Name + R"("/>
  <LoginPrompt Value="True"/>
  <Id Value=")" +
           std::to_string(Id) + R"("/>
  <Items>
    <Name Value="Папка 1"/>
    <ID Value="1"/>
)" + Items +
           "  </Items>\n" + Keys + "</PropertyStream>\n";
}

// The five remote kinds, each with every setting; the DCOM database holds a
// client dataset.
const std::string GoldenRemote = RemoteRecord("RDS", 1, "", R"(  <ComputerName Value="rds-host"/>
  <ServerName Value="My.Factory"/>
  <InternetTimeout Value="3000"/>
)") +
                                 RemoteRecord("DCOM", 2, R"(    <Items>
      <Count Value="1"/>
      <Item_0>
        <ClassName Value="TLinkedClientDataset"/>
        <Name Value="Набор данных 1"/>
        <ID Value="1"/>
        <ProviderName Value="dspOrders"/>
        <CommandText Value="select * from orders"/>
      </Item_0>
    </Items>
)",
                                              R"(  <ServerName Value="Gis.Server"/>
  <ServerGuid Value="{00000000-0000-0000-0000-000000000001}"/>
  <ComputerName Value="far"/>
)") + RemoteRecord("OLEnt", 3, "", R"(  <ComputerName Value="ole-host"/>
  <BrokerName Value="broker"/>
)") + RemoteRecord("Socket", 4, "", R"(  <Host Value="sock-host"/>
  <Address Value="10.0.0.1"/>
  <InterceptGuid Value="{00000000-0000-0000-0000-000000000002}"/>
  <Port Value="8080"/>
)") + RemoteRecord("Web", 5, "", R"(  <Agent Value="Ovl"/>
  <Proxy Value="proxy:3128"/>
  <ProxyByPass Value="&lt;local&gt;"/>
  <URL Value="http://srv/httpsrvr.dll"/>
  <UserName Value="gis"/>
  <Password Value="секрет"/>
)");

// The ADO dataset's version and cursor settings around a linked dataset.
OldWriter OldADODataset(const OldWriter& Dataset, std::int32_t CacheSize, std::int32_t LockType)
{
    OldWriter W;
    // The old form has no keys, so the order of these calls is the format. After the version and
    // the common dataset part come the cache size, the client cursor flag, the lock type and 50,
    // which is read back as MaxRecords.
    W.Int(1).Raw(Dataset.Bytes()).Int(CacheSize).Bool(true).Int(LockType).Int(50);
    return W;
}

// The old ADO parameter block with one parameter "Town" of a string value:
// no direction is stored.
OldWriter OldADOParams()
{
    OldWriter W;
    // The 1 and 256 after the name are the same numbers the golden text shows as DataType and
    // Value_VarDataType for this parameter, followed by the value itself.
    W.Int(1).Int(1).Str("Town").Int(1).Int(256).Str("Омск");
    return W;
}

// The ADO engine as the stored-form pattern of LinkedStoreTests.h sees it.
// Its databases may hold the remote engines' client datasets too.
class ADOStore {
public:
    // Both sets of classes go into one registry, because Kinds also lists the client dataset,
    // which belongs to the remote ones.
    void Register(TLinkedDatabaseRegistry& Registry)
    {
        RegisterLinkedADOClasses(Registry, ADO);
        RegisterLinkedRemoteClasses(Registry, Remote);
    }

    TLinkedADODatabase& NewDatabase(TDatabaseInterface& In)
    {
        // CreateDatabase returns the base type. The cast holds because the class passed in is the
        // one for ADO databases.
        auto& Db = static_cast<TLinkedADODatabase&>(In.CreateDatabase(ADO.Database()));
        // With the prompt off the record has no LoginPrompt key, as the golden text expects.
        Db.SetLoginPrompt(false);
        return Db;
    }

    // An ADO database of every setting with one item of each kind. The
    // provider does not exist, so nothing connects.
    TLinkedADODatabase& Fill(TDatabaseInterface& In)
    {
        // The items are created in the order the golden text lists them, which gives them the
        // numbers 1 to 4. They are not named here, so the record shows the names they took by
        // themselves, such as "Таблица 1".
        TLinkedADODatabase& Db = NewDatabase(In);
        Db.SetName("Склад");
        // The password is quoted because it contains a semicolon, which would otherwise end the
        // value. In the record the quotes become &quot;.
        Db.SetConnectionString("Provider=None.1;Data Source=db;Password=\"a;b\"");
        auto& Set = static_cast<TLinkedADODataset&>(Db.Root().CreateItem(ADO.Dataset()));
        Set.SetCommandText("select * from towns");
        Set.SetCommandType(1);
        Set.SetCommandTimeout(30);
        Set.SetCacheSize(10);
        Set.SetClientCursor(true);
        Set.SetLockType(ltOptimistic);
        Set.SetMaxRecords(100);
        auto& Table = static_cast<TLinkedADOTable&>(Db.Root().CreateItem(ADO.Table()));
        Table.SetTableName("dbo.Customers");
        Table.SetReadOnly(true);
        Table.SetTableDirect(true);
        Table.SetLockType(ltReadOnly);
        auto& Query = static_cast<TLinkedADOQuery&>(Db.Root().CreateItem(ADO.Query()));
        // Setting the SQL makes the parameter list from the text, so Items(0) is there for :Town
        // right afterwards. The text has to come before the type and value.
        Query.SetSQL("select * from towns where name = :Town");
        Query.Params().Parameters()->Items(0).SetDataType(ftString);
        Query.Params().Parameters()->Items(0).SetValue(Variant("Омск"));
        auto& Proc = static_cast<TLinkedADOStoredProc&>(Db.Root().CreateItem(ADO.StoredProc()));
        // The number after the semicolon is dropped: the name is stored and read back as
        // "dbo.GetList".
        Proc.SetProcedureName("dbo.GetList;1");
        // A procedure's name says nothing about its parameters and no server can be asked, so this
        // one is added by hand. Top is a handle onto the list's entry: what is set through it
        // appears in the record.
        TParameter Top = Proc.Params().Parameters()->AddParameter();
        Top.SetName("Top");
        Top.SetDataType(ftInteger);
        // The direction is set here but has no key in the golden text.
        Top.SetDirection(pdInput);
        Top.SetValue(Variant(10));
        return Db;
    }

    static constexpr const char* Golden = GoldenADO;

    // Checks what a comparison of texts could miss, chiefly that values landed in live parameters.
    // The indices follow the order of creation in Fill: 2 is the query, 3 the procedure.
    void ExpectRead(TLinkedDatabase& Database)
    {
        auto& Read = static_cast<TLinkedADODatabase&>(Database);
        EXPECT_EQ(Read.ConnectionString(), "Provider=None.1;Data Source=db;Password=\"a;b\"")
            << "passwords inside the string stay as typed";
        // The count is asserted before any item is taken by index. A failed ASSERT leaves this
        // function alone, and the calling test goes on.
        ASSERT_EQ(Read.Root().ItemCount(), 4);
        auto& Query = static_cast<TLinkedADOQuery&>(Read.Root().Items(2));
        ASSERT_EQ(Query.Params().Count(), 1) << "the text's parameter, given its stored value";
        EXPECT_EQ(Query.Params().Parameters()->Items(0).Value().AsString(), "Омск");
        auto& Proc = static_cast<TLinkedADOStoredProc&>(Read.Root().Items(3));
        EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
        ASSERT_EQ(Proc.Params().Count(), 1);
        EXPECT_EQ(Proc.Params().Parameters()->Items(0).Value().AsInteger(), 10);
    }

    // An old database of one item of each kind.
    static OldWriter OldRecord()
    {
        // The layers nest: the common dataset part sits inside the ADO part, which sits inside the
        // record of the class, and each of the three class-side layers is written in full before
        // the fields of the next. Here the cache size is 0, which reads back as 1.
        OldWriter Set;
        Set.Int(1)
            .Raw(OldADODataset(OldDataset("Города", 2, nullptr, false), 0, 3).Bytes())
            .Str("select * from towns")
            .Int(30)
            .Int(1)
            .Raw(OldWriter().Int(1).Bytes()); // the block of no parameter list
        OldWriter Table;
        // The two flags come before the table name. The first is read back as ReadOnly and the
        // second as TableDirect, and they differ so that a swap would be noticed.
        Table.Int(1)
            .Raw(OldADODataset(OldDataset("Клиенты", 3, nullptr, false), 20, 1).Bytes())
            .Bool(true)
            .Bool(false)
            .Str("dbo.Customers");
        // The query's text travels in the common dataset part, where the other items pass nullptr.
        // The parameter block comes after it, so the stored value finds the parameter the text has
        // made.
        OldWriter Query;
        Query.Int(1)
            .Raw(OldADODataset(
                     OldDataset("Запрос", 4, "select * from towns where name = :Town", false), 1, 0)
                     .Bytes())
            .Raw(OldADOParams().Bytes());
        OldWriter Proc;
        // The old record still carries ";1" after the name, and reading has to drop it just as the
        // setter does.
        Proc.Int(1)
            .Raw(OldADODataset(OldDataset("Список", 5, nullptr, false), 1, 0).Bytes())
            .Str("dbo.GetList;1")
            .Raw(OldADOParams().Bytes());
        // An entry pairs a class name with that class's record. The names are the ones the XML
        // form keeps under ClassName.
        OldWriter Children;
        Children.Entry("TLinkedADODataset", Set)
            .Entry("TLinkedADOTable", Table)
            .Entry("TLinkedADOQuery", Query)
            .Entry("TLinkedADOStoredProc", Proc);
        OldWriter Db;
        // The 4 is the number of entries in Children and has to be changed along with them. The
        // connection string follows the whole tree of items.
        Db.Int(1)
            .Raw(OldDatabaseRecord("Старая", 7, Children, 4).Bytes())
            .Str("Provider=None.1;Data Source=x");
        return Db;
    }

    // The expected values are those written by OldRecord, item by item in the same order.
    void ExpectOldRead(TLinkedDatabase& Database)
    {
        auto& Read = static_cast<TLinkedADODatabase&>(Database);
        EXPECT_EQ(Read.ConnectionString(), "Provider=None.1;Data Source=x");
        // The provider named in the string does not exist, so an attempt to connect during loading
        // could not succeed. The empty error shows that none was made.
        EXPECT_EQ(Read.Error(), "") << "loading connects nothing";
        ASSERT_EQ(Read.Root().ItemCount(), 4);
        auto& D = static_cast<TLinkedADODataset&>(Read.Root().Items(0));
        EXPECT_EQ(D.CommandText(), "select * from towns");
        EXPECT_EQ(D.CommandTimeout(), 30);
        EXPECT_EQ(D.CommandType(), 1);
        // The record holds 0, but the loaded value is 1, the same value a new dataset has by
        // default.
        EXPECT_EQ(D.CacheSize(), 1) << "0 goes through the setter";
        EXPECT_TRUE(D.ClientCursor());
        EXPECT_EQ(D.LockType(), ltOptimistic);
        EXPECT_EQ(D.MaxRecords(), 50);
        auto& T = static_cast<TLinkedADOTable&>(Read.Root().Items(1));
        EXPECT_EQ(T.TableName(), "dbo.Customers");
        EXPECT_TRUE(T.ReadOnly());
        EXPECT_FALSE(T.TableDirect());
        // The table's cache size of 20 is taken as it is, unlike the 0 of the dataset above.
        EXPECT_EQ(T.CacheSize(), 20);
        auto& Q = static_cast<TLinkedADOQuery&>(Read.Root().Items(2));
        EXPECT_EQ(Q.SQL(), "select * from towns where name = :Town");
        // The parameter comes from :Town in the text and its value from the block behind it. A
        // count of 2 would mean that the block had added a second one.
        ASSERT_EQ(Q.Params().Count(), 1);
        EXPECT_EQ(Q.Params().Parameters()->Items(0).Value().AsString(), "Омск");
        auto& P = static_cast<TLinkedADOStoredProc&>(Read.Root().Items(3));
        EXPECT_EQ(P.ProcedureName(), "dbo.GetList");
        EXPECT_EQ(P.Params().Count(), 1);
    }

    // Pairs the stored class names with the class objects. The pointers lead into ADO and Remote,
    // so they hold as long as this store does.
    std::vector<std::pair<const char*, const TLinkedDatabaseItemClass*>> Kinds()
    {
        return {
            {"TLinkedADODataset", &ADO.Dataset()},
            {"TLinkedADOTable", &ADO.Table()},
            {"TLinkedADOQuery", &ADO.Query()},
            {"TLinkedADOStoredProc", &ADO.StoredProc()},
            {"TLinkedClientDataset", &Remote.ClientDataset()},
        };
    }

    static constexpr const char* DatabaseClassName = "TLinkedADODatabase";
    static constexpr const char* InnerDatasetClassName = nullptr;

    // The class objects are members, so one store hands out the same objects when registering and
    // when creating databases and items.
    TLinkedADOClasses ADO;
    TLinkedRemoteClasses Remote;
};

// The engine-specific cases: ADO's command dataset, and the remote
// engines, whose databases an ADO interface holds beside its own.
class LinkedADOStoreTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so Interface already refers to Registry when the
    // classes are added. They are in place before a test body creates its first database.
    LinkedADOStoreTest() { Engine.Register(Registry); }

    ADOStore Engine;
    // These two are shorthand for the members of Engine and must be declared after it.
    TLinkedADOClasses& ADO = Engine.ADO;
    TLinkedRemoteClasses& Remote = Engine.Remote;
    // Declared before Interface, which is built on it and has to be destroyed first.
    TLinkedDatabaseRegistry Registry;
    TDatabaseInterface Interface{Registry};
};

} // namespace

// Runs the typed tests shared through LinkedStoreTests.h with ADOStore as their engine. The tests
// below cover what that pattern does not.
INSTANTIATE_TYPED_TEST_SUITE_P(ADO, LinkedStoreTest, ADOStore);

TEST_F(LinkedADOStoreTest, ANewCommandDatasetWritesNoParameters)
{
    TLinkedADODatabase& Db = Engine.NewDatabase(Interface);
    auto& Set = static_cast<TLinkedADODataset&>(Db.Root().CreateItem(ADO.Dataset()));
    EXPECT_EQ(Set.Params().Count(), 0);
    // The item alone is saved, with no database around it, so a hit for either word could come
    // from nothing else.
    const std::string Text = XmlOf([&Set](TPropertyStream& S) { Set.SaveTo(S); });
    EXPECT_EQ(Text.find("Parameters"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("CacheSize"), std::string::npos) << "1 is the default";
}

TEST_F(LinkedADOStoreTest, RemoteClassesHaveTheirGoldenTextAndReadItBack)
{
    // The databases are created in the order of GoldenRemote, which gives them the numbers 1 to 5.
    // The RDS class comes from the ADO set, the other four from the remote one.
    auto& Rds = static_cast<TLinkedRDSDatabase&>(Interface.CreateDatabase(ADO.RDSDatabase()));
    Rds.SetComputerName("rds-host");
    Rds.SetServerName("My.Factory");
    Rds.SetInternetTimeout(3000);
    auto& Dcom = static_cast<TLinkedDCOMDatabase&>(Interface.CreateDatabase(Remote.DCOM()));
    Dcom.SetServerName("Gis.Server");
    Dcom.SetServerGuid("{00000000-0000-0000-0000-000000000001}");
    Dcom.SetComputerName("far");
    auto& Client =
        static_cast<TLinkedClientDataset&>(Dcom.Root().CreateItem(Remote.ClientDataset()));
    Client.SetProviderName("dspOrders");
    Client.SetCommandText("select * from orders");
    auto& Ole =
        static_cast<TLinkedOLEnterpriseDatabase&>(Interface.CreateDatabase(Remote.OLEnterprise()));
    Ole.SetComputerName("ole-host");
    Ole.SetBrokerName("broker");
    auto& Socket = static_cast<TLinkedSocketDatabase&>(Interface.CreateDatabase(Remote.Socket()));
    Socket.SetHost("sock-host");
    Socket.SetAddress("10.0.0.1");
    // Some settings are made in a different order from the stored one: the port is set before the
    // intercept GUID but written after it. The record's key order therefore does not depend on the
    // calls.
    Socket.SetPort(8080);
    Socket.SetInterceptGuid("{00000000-0000-0000-0000-000000000002}");
    auto& Web = static_cast<TLinkedWebDatabase&>(Interface.CreateDatabase(Remote.Web()));
    Web.SetURL("http://srv/httpsrvr.dll");
    Web.SetUserName("gis");
    Web.SetPassword("секрет");
    Web.SetProxy("proxy:3128");
    // The angle brackets test the escaping: the record holds &lt;local&gt;.
    Web.SetProxyByPass("<local>");
    Web.SetAgent("Ovl");
    std::string Text;
    // XmlOf gives a whole document for a database, so Text is five documents in a row. It can be
    // compared as one string but not read back as one, which is why the loop below saves and reads
    // them singly.
    for (int I = 0; I < Interface.DatabaseCount(); ++I)
        Text += XmlOf([this, I](TPropertyStream& S) { Interface.Databases(I).SaveTo(S); });
    EXPECT_EQ(Text, GoldenRemote);

    // A second interface on the same registry, so the item classes named in the records are known
    // to it as well.
    TDatabaseInterface Other(Registry);
    std::string Again;
    for (int I = 0; I < Interface.DatabaseCount(); ++I) {
        SCOPED_TRACE(testing::Message() << "database " << I);
        // The record of a database does not name its class, so the reader has to create one of the
        // same class before loading.
        TLinkedDatabase& Read = Other.CreateDatabase(Interface.Databases(I).DatabaseClass());
        ReadXml(XmlOf([this, I](TPropertyStream& S) { Interface.Databases(I).SaveTo(S); }),
                [&Read](TPropertyStream& S) { Read.LoadFrom(S); });
        EXPECT_EQ(Read.Error(), "") << "loading connects nothing";
        Again += XmlOf([&Read](TPropertyStream& S) { Read.SaveTo(S); });
    }
    // Equal text after a second saving means that no setting was lost or changed in reading.
    EXPECT_EQ(Again, Text);
}

TEST_F(LinkedADOStoreTest, OldRecordsOfTheRemoteClassesAreRead)
{
    OldWriter Client;
    // After the common dataset part come the provider name and then the command text. The two
    // strings differ, so a swap would show.
    Client.Int(1)
        .Raw(OldDataset("Заказы", 2, nullptr, false).Bytes())
        .Str("dspOrders")
        .Str("select 1");
    OldWriter Children;
    Children.Entry("TLinkedClientDataset", Client);
    // Wraps a database record in the layer that holds the server name and GUID. The socket and web
    // records below both have it, while the RDS record goes straight onto the database record.
    const auto Dispatch = [](const OldWriter& Base) {
        OldWriter W;
        W.Int(1).Raw(Base.Bytes()).Str("Gis.Server").Str("{GUID}");
        return W;
    };
    OldWriter Socket;
    // The outer fields follow the wrapped layers in the order host, address, intercept GUID, port.
    // Being last, the port comes out as 8080 only if everything before it was read at its right
    // length.
    Socket.Int(1)
        .Raw(Dispatch(OldDatabaseRecord("Сокет", 3, Children, 1)).Bytes())
        .Str("sock-host")
        .Str("10.0.0.1")
        .Str("{INTERCEPT}")
        .Int(8080);
    auto& S = static_cast<TLinkedSocketDatabase&>(Interface.CreateDatabase(Remote.Socket()));
    TBytesStream Stream(Socket.Bytes());
    S.LoadFromOldStream(Stream);
    // The reader must use up the record exactly. Bytes left over would mean that some layer has a
    // field it did not read.
    EXPECT_EQ(Stream.Position(), Stream.Size());
    EXPECT_EQ(S.ServerName(), "Gis.Server");
    EXPECT_EQ(S.Host(), "sock-host");
    EXPECT_EQ(S.Address(), "10.0.0.1");
    EXPECT_EQ(S.InterceptGuid(), "{INTERCEPT}");
    EXPECT_EQ(S.Port(), 8080);
    EXPECT_EQ(S.Error(), "");
    ASSERT_EQ(S.Root().ItemCount(), 1);
    auto& C = static_cast<TLinkedClientDataset&>(S.Root().Items(0));
    EXPECT_EQ(C.ProviderName(), "dspOrders");
    EXPECT_EQ(C.CommandText(), "select 1");

    OldWriter Web;
    // Six strings in a row with no keys: agent, proxy, proxy bypass, URL, user name, password.
    // Checking the first, the fourth and the last is enough to notice a field skipped or read
    // twice.
    Web.Int(1)
        .Raw(Dispatch(OldDatabaseRecord("Веб", 4, OldWriter(), 0)).Bytes())
        .Str("Ovl")
        .Str("proxy")
        .Str("<local>")
        .Str("http://srv")
        .Str("gis")
        .Str("секрет");
    auto& W = static_cast<TLinkedWebDatabase&>(Interface.CreateDatabase(Remote.Web()));
    TBytesStream WebStream(Web.Bytes());
    W.LoadFromOldStream(WebStream);
    EXPECT_EQ(W.Agent(), "Ovl");
    EXPECT_EQ(W.URL(), "http://srv");
    EXPECT_EQ(W.Password(), "секрет");

    OldWriter Rds;
    // Computer name, server name and timeout follow the database record directly. The short
    // strings differ from each other, so a wrong order would be seen.
    Rds.Int(1).Raw(OldDatabaseRecord("RDS", 5, OldWriter(), 0).Bytes()).Str("c").Str("s").Int(99);
    auto& R = static_cast<TLinkedRDSDatabase&>(Interface.CreateDatabase(ADO.RDSDatabase()));
    TBytesStream RdsStream(Rds.Bytes());
    R.LoadFromOldStream(RdsStream);
    EXPECT_EQ(R.ComputerName(), "c");
    EXPECT_EQ(R.ServerName(), "s");
    EXPECT_EQ(R.InternetTimeout(), 99);
    EXPECT_EQ(R.Error(), "");
}

} // namespace ovl::test
