// BDE linked databases and datasets without a server: platform names,
// reconnecting setters, connection failures in the status, the login, item
// names and the insertion of chosen items over an SQLite file.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "databases/tests/OldWriter.h"
#include "databases/tests/ScriptedDatabaseDialogs.h"
#include "databases/tests/TestEngine.h"
#include "databases/tests/XmlRecord.h"
#include "datafiles/FileManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Params.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// A host whose DoLogin answers for the databases it is asked about.
class LoginHost : public TDatabaseInterfaces {
public:
    LoginHost(TFileManager& Manager, const TPropertyStreamFormats& Formats)
        : TDatabaseInterfaces(Manager, -1, nullptr, Formats)
    {
    }
    // Records the question before answering it, so Asked holds the linked database's name and the
    // user name it supplied. With Handles false both credentials stay as they came and Handled
    // tells the caller to look elsewhere.
    void DoLogin(const std::string& DatabaseName, std::string& UserName, std::string& Password,
                 bool& Handled) override
    {
        Asked.emplace_back(DatabaseName, UserName);
        Handled = Handles;
        if (Handles) {
            UserName = "host";
            Password = "secret";
        }
    }
    // Starts as false, so a host that has not been told otherwise declines the login and the
    // database goes on to its dialogs.
    bool Handles = false;
    std::vector<std::pair<std::string, std::string>> Asked;
};

// Member order matters here. Interface is built from Registry, so it must be declared after it,
// and reverse destruction lets the databases go before the registry, the class objects and the
// folder they were made with.
class LinkedBDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Classes.Database().SetDialogs(&Dialogs);
        // The kinds have to be registered before a test creates a database or looks a class up,
        // since the registry starts out empty.
        RegisterLinkedBDEClasses(Registry, Classes);
        auto Service = std::make_unique<TAnsweringDialogService>();
        // The raw pointer is taken before the move on the next line. It does not own the service
        // and is valid for as long as Scope lives.
        Answers = Service.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Service));
    }

    // The created database belongs to Interface, so a test removes it with DeleteDatabase rather
    // than by deleting it. The downcast holds because the class object passed in is the BDE one.
    TLinkedBDEDatabase& NewDatabase()
    {
        return static_cast<TLinkedBDEDatabase&>(Interface.CreateDatabase(Classes.Database()));
    }

    // A database over an SQLite file of the test folder, without a login.
    TLinkedBDEDatabase& SQLiteDatabase()
    {
        TLinkedBDEDatabase& Db = NewDatabase();
        // A new database has its login prompt on, as the login tests assert. Left on, opening the
        // file would turn into a question to the host or the dialogs.
        Db.SetLoginPrompt(false);
        Db.SetDriverName("QSQLITE");
        Db.SetAllParams("DATABASE NAME=" + (Folder / "local.sqlite"));
        return Db;
    }

    TLinkedBDEClasses Classes;
    TLinkedDatabaseRegistry Registry;
    ScriptedDatabaseDialogs Dialogs;
    TestFolder Folder;
    TDatabaseInterface Interface{Registry};
    TAnsweringDialogService* Answers = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

} // namespace

TEST_F(LinkedBDETest, ClassFactsAndRegistrationOrder)
{
    const TLinkedBDEDatabaseClass& D = Classes.Database();
    EXPECT_EQ(D.GetTypeName(true), "BDE-соединение");
    EXPECT_EQ(D.GetTypeName(false), "BDE");
    EXPECT_EQ(D.GetImageIndex(), 1519);
    EXPECT_TRUE(D.SupportInsert());
    EXPECT_EQ(D.SupportedSQLClass(), &Classes.Query());
    const auto Items = Registry.GetLinkedDatabaseItemClasses(D);
    // Stops the test here, because the loop below indexes Items up to 2 and would read past a
    // shorter list.
    ASSERT_EQ(Items.size(), 3u);
    struct Fact {
        const TLinkedDatasetClass* Class;
        const char* Name;
        const char* Type;
        int Image;
        bool Sql, Indexes;
    };
    // The rows stand in registration order, which is also the order the registry must return.
    // Table alone supports indexes and Query alone supports SQL, while the full filter is expected
    // of all three in the loop.
    const Fact Facts[] = {
        {&Classes.Table(), "TLinkedBDETable", "Таблица", 427, false, true},
        {&Classes.Query(), "TLinkedBDEQuery", "Запрос", 428, true, false},
        {&Classes.StoredProc(), "TLinkedBDEStoredProc", "Хранимая процедура", 404, false, false},
    };
    for (std::size_t I = 0; I < 3; ++I) {
        SCOPED_TRACE(testing::Message() << "item " << I);
        const Fact& F = Facts[I];
        EXPECT_EQ(Items[I], F.Class);
        EXPECT_EQ(F.Class->ClassName(), F.Name);
        EXPECT_EQ(F.Class->GetTypeName(), F.Type);
        EXPECT_EQ(F.Class->GetImageIndex(), F.Image);
        EXPECT_EQ(F.Class->SupportSQL(), F.Sql);
        EXPECT_EQ(F.Class->SupportIndexes(), F.Indexes);
        EXPECT_EQ(F.Class->SupportFilter(), fsFull);
    }
    // Lookup by class name must give the very object that was registered, which is why addresses
    // are compared.
    EXPECT_EQ(Registry.FindLinkedDatabaseClass("TLinkedBDEDatabase"), &D);
}

// The number in a platform name comes from a counter that does not go back. After 1 and 2 are
// given out and the first database is deleted, the next one gets 3 although 1 is free again.
TEST_F(LinkedBDETest, PlatformNamesAreNumberedAndNeverReused)
{
    TLinkedBDEDatabase& First = NewDatabase();
    EXPECT_EQ(First.Database().DatabaseName(), "_BDE_DATABASE_NO_1_");
    // Each linked database runs its platform database in a session of its own. The session names
    // compared below must differ as well, or two databases would meet in one session.
    EXPECT_EQ(First.Database().Session(), &First.Session());
    EXPECT_TRUE(First.Database().KeepConnection());
    TLinkedBDEDatabase& Second = NewDatabase();
    EXPECT_EQ(Second.Database().DatabaseName(), "_BDE_DATABASE_NO_2_");
    EXPECT_NE(First.Session().SessionName(), Second.Session().SessionName());
    Interface.DeleteDatabase(First);
    EXPECT_EQ(NewDatabase().Database().DatabaseName(), "_BDE_DATABASE_NO_3_");
}

// Turning Connected on must not throw when the connection fails. The reason goes into Status and
// Error, and the text has to name what the user set: the database, alias, driver or path.
TEST_F(LinkedBDETest, ConnectionFailuresAreRecordedWithTheDatabasesName)
{
    struct Case {
        const char* What;
        // Runs after the name is set and the prompt is off, so each case adds just the one setting
        // that makes the connection fail.
        std::function<void(TLinkedBDEDatabase&)> Setup;
        std::vector<std::string> Mentions;
    };
    // Declared before the cases because the last Setup captures it by reference and Mentions
    // copies it.
    const std::string Path = Folder / "paradox";
    const Case Cases[] = {
        {"nothing to connect through", [](TLinkedBDEDatabase&) {}, {"«Связь»", "драйвер"}},
        {"an unknown alias",
         [](TLinkedBDEDatabase& Db) { Db.SetAliasName("НетТакого"); },
         {"НетТакого"}},
        {"an unknown driver",
         [](TLinkedBDEDatabase& Db) { Db.SetDriverName("QNOSUCH"); },
         {"Драйвер базы данных не установлен", "QNOSUCH"}},
        {"a folder of local tables",
         [&Path](TLinkedBDEDatabase& Db) { Db.SetDirectory(Path); },
         {Path, "Paradox"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TLinkedBDEDatabase& Db = NewDatabase();
        Db.SetName("Связь");
        // Without a prompt the failure has to come from the connection settings and not from a
        // refused login.
        Db.SetLoginPrompt(false);
        C.Setup(Db);
        EXPECT_NO_THROW(Db.SetConnected(true));
        EXPECT_EQ(Db.Status(), ldsError);
        EXPECT_FALSE(Db.Error().empty());
        // The generated platform name is internal. A message that showed it would point the user
        // at a name they never entered.
        EXPECT_EQ(Db.Error().find("_BDE_DATABASE_NO_"), std::string::npos) << Db.Error();
        for (const std::string& M : C.Mentions) {
            SCOPED_TRACE(M);
            EXPECT_NE(Db.Error().find(M), std::string::npos) << Db.Error();
        }
        Interface.DeleteDatabase(Db);
    }
}

TEST_F(LinkedBDETest, DirectoryNamesThePlatformDatabaseAndAllParamsKeepQuotes)
{
    TLinkedBDEDatabase& Db = NewDatabase();
    Db.SetDirectory("/data/paradox");
    // A directory replaces the generated name of the platform database and is also kept as the
    // PATH parameter, so both places have to follow a change of directory.
    EXPECT_EQ(Db.Database().DatabaseName(), "/data/paradox");
    EXPECT_EQ(Db.Directory(), "/data/paradox");
    EXPECT_EQ(Db.Params().Values("PATH"), "/data/paradox");

    // The text is split at semicolons except inside quotes, so this gives three lines and not
    // four. The quotes stay in the stored line, which lets AllParams join the lines back into
    // exactly the same text. The earlier PATH line is gone, as the setter replaces the whole list.
    Db.SetAllParams("SERVER NAME=db:5433;PASSWORD=\"a;b\";USER NAME=gis");
    ASSERT_EQ(Db.Params().Count(), 3);
    EXPECT_EQ(Db.Params().Strings(1), "PASSWORD=\"a;b\"");
    EXPECT_EQ(Db.AllParams(), "SERVER NAME=db:5433;PASSWORD=\"a;b\";USER NAME=gis");
    Db.SetAllParams("");
    EXPECT_EQ(Db.Params().Count(), 0);
}

// Alias, driver and directory setters compare with the current value and do nothing when it is
// equal. The two parameter setters reconnect even for equal content, and the datasets that were
// open are opened again. A database that is disconnected is not connected by either.
TEST_F(LinkedBDETest, OnlyChangingSettersReconnectAndReopenTheDatasets)
{
    TLinkedBDEDatabase& Db = SQLiteDatabase();
    // The connection is needed at this point because the table must exist in the file before a
    // dataset can open over it.
    Db.NeedConnected();
    Db.Database().Execute("CREATE TABLE Roads (ID integer PRIMARY KEY, Name varchar(20))");
    auto& Roads = static_cast<TLinkedBDETable&>(Db.Root().CreateItem(Classes.Table()));
    Roads.SetTableName("Roads");
    // Opened without an owner, so the unique_ptr has to free the dataset. As a local it goes
    // before the fixture's Interface and its databases.
    std::unique_ptr<TDataSet> D(Roads.Open(nullptr, false));
    ASSERT_NE(D, nullptr) << Roads.StatusString();
    int Closes = 0;
    int Opens = 0;
    // The handlers are attached after the first opening, so both counters start at zero and count
    // reconnections alone.
    D->AfterClose = [&Closes](TDataSet&) { ++Closes; };
    D->AfterOpen = [&Opens](TDataSet&) { ++Opens; };

    const std::string Lines = Db.AllParams();
    Db.SetAliasName("");
    Db.SetDriverName("QSQLITE");
    Db.SetDirectory("");
    EXPECT_EQ(Closes, 0) << "equal values leave the connection alone";
    EXPECT_TRUE(Db.Connected());

    Db.SetAllParams(Lines);
    EXPECT_EQ(Closes, 1) << "the parameters always reconnect";
    EXPECT_EQ(Opens, 1);
    EXPECT_TRUE(D->Active());
    EXPECT_TRUE(Db.Connected());

    TStringList Same;
    // A separate copy with equal lines shows that SetParams does not compare either: this is the
    // second close, followed by the second opening.
    Same.Assign(Db.Params());
    Db.SetParams(Same);
    EXPECT_EQ(Closes, 2);
    EXPECT_TRUE(D->Active());

    Db.SetConnected(false);
    Db.SetAllParams(Lines);
    EXPECT_FALSE(Db.Connected()) << "a disconnected database stays so";
    // The two openings are those made by SetAllParams and SetParams while connected. A third would
    // mean that setting parameters had reopened a dataset of a disconnected database.
    EXPECT_EQ(Opens, 2);
}

TEST_F(LinkedBDETest, TheLoginAsksTheHostFirstThenTheDialog)
{
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    LoginHost Host(Manager, Formats);
    // The interface is given the address of a local object. It has to be cleared before the test
    // ends, because Interface is a fixture member and outlives Host.
    Interface.SetInterfaces(&Host);
    TLinkedBDEDatabase& Db = NewDatabase();
    Db.SetName("Карты");
    Db.SetDriverName("QSQLITE");
    Db.SetAllParams("DATABASE NAME=" + (Folder / "login.sqlite") + ";USER NAME=gis");
    ASSERT_TRUE(Db.LoginPrompt());

    Host.Handles = true;
    Db.SetConnected(true);
    EXPECT_EQ(Db.Status(), ldsConnected) << Db.Error();
    ASSERT_EQ(Host.Asked.size(), 1u);
    // The host is asked with the name of the linked database and not with the generated platform
    // name, together with the user from the parameters.
    EXPECT_EQ(Host.Asked[0], (std::pair<std::string, std::string>{"Карты", "gis"}));
    EXPECT_TRUE(Dialogs.LoginsAsked.empty());
    EXPECT_EQ(Db.Params().Values("PASSWORD"), "") << "the password is never kept";

    // Disconnecting makes the next SetConnected(true) go through the login again, this time with a
    // host that declines.
    Db.SetConnected(false);
    Host.Handles = false;
    Dialogs.LoginAccepted = true;
    Dialogs.LoginUser = "other";
    Db.SetConnected(true);
    EXPECT_EQ(Db.Status(), ldsConnected) << Db.Error();
    ASSERT_EQ(Dialogs.LoginsAsked.size(), 1u);
    // The dialog is offered "gis" and not "host", so the user name the host filled in earlier was
    // not written back to the parameters.
    EXPECT_EQ(Dialogs.LoginsAsked[0], (std::pair<std::string, std::string>{"Карты", "gis"}));
    // The dialog answered "other", yet the stored user stays "gis": what is entered at a login
    // serves that connection and does not change the settings.
    EXPECT_EQ(Db.Params().Values("USER NAME"), "gis");

    Db.SetConnected(false);
    Dialogs.LoginAccepted = false;
    Db.SetConnected(true);
    EXPECT_EQ(Db.Status(), ldsError);
    // A cancelled login ends as an error status with this fixed text, and nothing is thrown from
    // SetConnected.
    EXPECT_EQ(Db.Error(), "Невозможно присоединиться к базе данных 'Карты'");

    // Without dialogs (a program without a GUI) a login is a cancel too.
    Classes.Database().SetDialogs(nullptr);
    Db.SetConnected(true);
    EXPECT_EQ(Db.Error(), "Невозможно присоединиться к базе данных 'Карты'");
    // Host is about to go out of scope, so the pointer to it is withdrawn first.
    Interface.SetInterfaces(nullptr);
}

TEST_F(LinkedBDETest, LoadingAsksForNoLoginOnlyOpeningDoes)
{
    // A database that would ask for a login and cannot be reached, with a
    // query and a stored procedure that keep their parameters.
    TLinkedBDEDatabase& Source = NewDatabase();
    Source.SetName("Карты");
    Source.SetDriverName("QSQLITE");
    Source.SetAllParams("DATABASE NAME=" + (Folder / "gone/roads.sqlite") + ";USER NAME=gis");
    ASSERT_TRUE(Source.LoginPrompt());
    auto& Query = static_cast<TLinkedBDEQuery&>(Source.Root().CreateItem(Classes.Query()));
    Query.SetSQL("select * from roads where name = :Road");
    // Clearing first leaves exactly one Road parameter, whatever list SetSQL built from the text.
    Query.Params().Params()->Clear();
    Query.Params().Params()->CreateParam(ftString, "Road", ptInput).SetAsString("М-5");
    auto& Proc = static_cast<TLinkedBDEStoredProc&>(Source.Root().CreateItem(Classes.StoredProc()));
    Proc.SetProcedureName("dbo.Roads;1");
    Proc.Params().Params()->CreateParam(ftInteger, "Top", ptInput).SetAsInteger(10);
    const std::string Text = XmlOf([&Source](TPropertyStream& S) { Source.SaveTo(S); });
    // Drops whatever was asked while the source was being built, so that the counts below speak
    // for the loading and the opening alone.
    Dialogs.LoginsAsked.clear();

    // A second interface over the same registry keeps the loaded database apart from the source,
    // while its class is still found by name.
    TDatabaseInterface Other(Registry);
    auto& Read = static_cast<TLinkedBDEDatabase&>(Other.CreateDatabase(Classes.Database()));
    ReadXml(Text, [&Read](TPropertyStream& S) { Read.LoadFrom(S); });
    EXPECT_TRUE(Dialogs.LoginsAsked.empty()) << "loading asks for no login";
    EXPECT_TRUE(Read.LoginPrompt());
    // The file lies in a folder that cannot be reached, so an attempt to connect during loading
    // would have left a message here.
    EXPECT_EQ(Read.Error(), "") << "loading connects nothing";
    ASSERT_EQ(Read.Root().ItemCount(), 2);
    auto& ReadQuery = static_cast<TLinkedBDEQuery&>(Read.Root().Items(0));
    EXPECT_EQ(ReadQuery.SQL(), "select * from roads where name = :Road");
    ASSERT_EQ(ReadQuery.Params().Count(), 1);
    EXPECT_EQ(ReadQuery.Params().Params()->Items(0).Name(), "Road");
    EXPECT_EQ(ReadQuery.Params().Params()->Items(0).AsString(), "М-5");
    auto& ReadProc = static_cast<TLinkedBDEStoredProc&>(Read.Root().Items(1));
    EXPECT_EQ(ReadProc.ProcedureName(), "dbo.Roads");
    ASSERT_EQ(ReadProc.Params().Count(), 1);
    EXPECT_EQ(ReadProc.Params().Params()->Items(0).AsInteger(), 10);
    // Saving the loaded database again must give the same text, which covers the properties not
    // compared one by one above.
    EXPECT_EQ(XmlOf([&Read](TPropertyStream& S) { Read.SaveTo(S); }), Text);

    // Using a dataset is when the login is asked; refused, the dataset
    // does not open.
    std::unique_ptr<TDataSet> D(ReadQuery.Open(nullptr, false));
    EXPECT_EQ(D, nullptr);
    ASSERT_EQ(Dialogs.LoginsAsked.size(), 1u);
    EXPECT_EQ(Dialogs.LoginsAsked[0], (std::pair<std::string, std::string>{"Карты", "gis"}));
}

// A name made up of letters in a single case gets a capital first letter and small ones after it.
// Mixed case, a digit or an underscore leaves the name as it is: "ORDERS" becomes "Orders", but
// "order_lines" and "города1" do not change. Cyrillic letters follow the same rule.
TEST_F(LinkedBDETest, ItemNamesFollowTheCaptionRule)
{
    const std::pair<const char*, const char*> Captions[] = {
        {"ORDERS", "Orders"},
        {"orders", "Orders"},
        {"OrderLines", "OrderLines"},
        {"order_lines", "order_lines"},
        {"ГОРОДА", "Города"},
        {"Города", "Города"},
        {"города1", "города1"},
        {"T1", "T1"},
        {"", ""},
        {"x", "X"},
    };
    for (const auto& [Name, Caption] : Captions) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(BDEItemCaption(Name), Caption) << Name;
    }
    // The flag decides which side of the dot is kept. With true the part before it is a schema and
    // is dropped, giving "ORDERS" and then "Orders". With false the part after it is an extension,
    // so "customer.db" gives "customer" and then "Customer".
    EXPECT_EQ(BDETableItemName("dbo.ORDERS", true), "Orders");
    EXPECT_EQ(BDETableItemName("customer.db", false), "Customer")
        << "a local table is named by its file name before the extension";
    EXPECT_EQ(BDETableItemName("public.towns", true), "Towns");
    // The schema goes but the ";1" stays in the item name, unlike in ProcedureName, which drops
    // it.
    EXPECT_EQ(BDEProcedureItemName("dbo.GetList;1"), "GetList;1");
    EXPECT_EQ(BDEProcedureItemName("CALC"), "Calc");
}

// SetProcedureName first cuts the suffix and then compares the result with the current name
// without regard to case. Equal names change nothing, so stored parameter values survive. A
// different name rebuilds the list, which comes out empty when there is no server to ask.
TEST_F(LinkedBDETest, ProcedureNamesDropTheSuffixAndKeepParametersOnACaseChange)
{
    TLinkedBDEDatabase& Db = NewDatabase();
    auto& Proc = static_cast<TLinkedBDEStoredProc&>(Db.Root().CreateItem(Classes.StoredProc()));
    Proc.SetProcedureName("dbo.GetList;1");
    EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
    Proc.SetProcedureName(";1");
    EXPECT_EQ(Proc.ProcedureName(), ";1") << "a leading \";\" is part of the name";
    // Restores the name that the case change below is compared with. It has to come before the
    // parameters are loaded, since a new name would drop them.
    Proc.SetProcedureName("dbo.GetList");

    // A parameter stored with the item, kept by a change of case only.
    TBytesStream Block(OldWriter().Int(1).Int(1).Str("Top").Int(3).Int(1).Int(3).Int(7).Bytes());
    Proc.Params().LoadFromOldStream(Block);
    ASSERT_EQ(Proc.Params().Count(), 1);
    // Without its suffix this equals the current name in all but case, so the old spelling stays
    // and so does the parameter.
    Proc.SetProcedureName("DBO.GETLIST;2");
    EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
    EXPECT_EQ(Proc.Params().Count(), 1);
    Proc.SetProcedureName("dbo.Other");
    EXPECT_EQ(Proc.Params().Count(), 0) << "no server tells the new parameters";
}

TEST_F(LinkedBDETest, InsertItemsOffersFourGroupsAndAddsTheChosenNames)
{
    TLinkedBDEDatabase& Db = SQLiteDatabase();
    Db.NeedConnected();
    // One table has a small name and the other a capital one, so the item names below show the
    // caption rule applied to both.
    Db.Database().Execute("CREATE TABLE towns (ID integer PRIMARY KEY, NAME varchar(20))");
    Db.Database().Execute("CREATE TABLE ROADS (ID integer PRIMARY KEY)");
    Db.Database().Execute("INSERT INTO towns VALUES (1, 'Омск')");
    // Inserting into a subfolder shows that the items go to the folder passed in and not to the
    // root.
    TLinkedDatabaseFolder& Into = Db.Root().CreateFolder();

    // The scripted answer picks a group by its position in the offered list, where 0 is the user
    // tables and 2 the stored procedures.
    Dialogs.ChosenGroup = 0;
    Dialogs.Chosen = {"ROADS", "towns"};
    EXPECT_TRUE(Db.InsertItems(Into));
    ASSERT_EQ(Dialogs.Offered.size(), 4u);
    // The order of the groups decides what kind of item a choice becomes. Both procedure groups
    // show image 428, which differs from the 404 of the stored procedure class itself.
    const std::pair<const char*, int> Groups[] = {{"Таблицы", 427},
                                                  {"Системные таблицы", 427},
                                                  {"Хранимые процедуры", 428},
                                                  {"Системные процедуры", 428}};
    for (std::size_t I = 0; I < 4; ++I) {
        SCOPED_TRACE(testing::Message() << "group " << I);
        EXPECT_EQ(Dialogs.Offered[I].Name, Groups[I].first);
        EXPECT_EQ(Dialogs.Offered[I].ImageIndex, Groups[I].second);
    }
    EXPECT_EQ(Dialogs.Offered[0].Names, (std::vector<std::string>{"ROADS", "towns"}));
    for (const std::string& System : Dialogs.Offered[1].Names) {
        SCOPED_TRACE(System);
        EXPECT_TRUE(System != "ROADS" && System != "towns") << "system tables less user tables";
    }
    ASSERT_EQ(Into.ItemCount(), 2);
    auto& Roads = static_cast<TLinkedBDETable&>(Into.Items(0));
    // The item takes the caption "Roads" while TableName keeps "ROADS", the name the database
    // knows.
    EXPECT_EQ(Roads.Name(), "Roads");
    EXPECT_EQ(Roads.TableName(), "ROADS");
    auto& Towns = static_cast<TLinkedBDETable&>(Into.Items(1));
    EXPECT_EQ(Towns.Name(), "Towns");
    // The two columns of the table follow one separator, so the count is 3 and the NAME field sits
    // at index 2.
    ASSERT_EQ(Towns.BrowserItems().Count(), 3) << "a separator, then the fields";
    EXPECT_EQ(Towns.BrowserItems().Items(2).FieldName(), "NAME");
    EXPECT_EQ(Towns.DatasetCount(), 0) << "the opened dataset is freed at once";

    // Procedures (group 2) become stored procedure items, which stay even
    // when they cannot open.
    Dialogs.ChosenGroup = 2;
    Dialogs.Chosen = {"dbo.GetList;1"};
    EXPECT_TRUE(Db.InsertItems(Into));
    ASSERT_EQ(Into.ItemCount(), 3);
    auto& Proc = static_cast<TLinkedBDEStoredProc&>(Into.Items(2));
    EXPECT_EQ(Proc.Name(), "GetList;1");
    EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
    // The procedure could not be opened, so no fields were found for it. The item is still
    // inserted and InsertItems still returns true.
    EXPECT_EQ(Proc.BrowserItems().Count(), 0);

    Dialogs.SelectAccepted = false;
    // Chosen still holds the procedure name here, so it is the refused dialog that keeps the
    // folder at three items.
    EXPECT_FALSE(Db.InsertItems(Into));
    EXPECT_EQ(Into.ItemCount(), 3);
    // No message was shown in the whole run, not even for the procedure that failed to open.
    EXPECT_TRUE(Answers->Asked().empty());
}

// Without an alias, driver or directory the connection fails. InsertItems then returns false,
// shows one error message that names the database and adds no item, so a caller needs no handler
// of its own.
TEST_F(LinkedBDETest, InsertItemsShowsItsFailuresAndRaisesNothing)
{
    TLinkedBDEDatabase& Offline = NewDatabase();
    Offline.SetName("Склад");
    Offline.SetLoginPrompt(false);
    EXPECT_FALSE(Offline.InsertItems(Offline.Root()));
    ASSERT_EQ(Answers->Asked().size(), 1u);
    EXPECT_EQ(Answers->Asked()[0].Type, mtError);
    EXPECT_NE(Answers->Asked()[0].Text.find("Склад"), std::string::npos)
        << Answers->Asked()[0].Text;
    EXPECT_EQ(Offline.Root().ItemCount(), 0);
}

TEST_F(LinkedBDETest, DatasetsNeedABDEDatabase)
{
    test::FakeEngine Fake;
    TDatabaseInterface Other(Fake.Registry);
    TLinkedDatabase& Db = Other.CreateDatabase(Fake.Database);
    // A BDE item under another engine's database cannot attach its dataset.
    auto Item = Classes.Table().New(Db, &Db.Root());
    auto& Table = static_cast<TLinkedBDETable&>(*Item);
    // The failed cast is caught inside Open and becomes a dataset error with a null result. It is
    // not a database error, since it is the dataset that could not be attached.
    EXPECT_EQ(Table.Open(nullptr, false), nullptr);
    EXPECT_EQ(Table.Status(), ldsDatasetError);
    EXPECT_NE(Table.StatusString().find("Недопустимое приведение типа"), std::string::npos)
        << Table.StatusString();
}

} // namespace ovl::test

namespace ovl::test {

// AddLinkedBDEUnit just puts the unit into the startup list. The registry is filled when
// Initialize runs, so a lookup before that finds nothing, and afterwards the item classes come in
// the order table, query, procedure.
TEST(LinkedBDEUnitTest, TheUnitRegistersTheBDEKindAtStartUp)
{
    TLinkedBDEClasses Classes;
    TLinkedDatabaseRegistry Registry;
    TStartupList List;
    AddLinkedBDEUnit(List, Registry, Classes);
    EXPECT_EQ(Registry.FindLinkedDatabaseClass("TLinkedBDEDatabase"), nullptr)
        << "nothing before the start";
    List.Initialize();
    EXPECT_EQ(Registry.FindLinkedDatabaseClass("TLinkedBDEDatabase"), &Classes.Database());
    EXPECT_EQ(Registry.GetLinkedDatabaseItemClasses(Classes.Database()),
              (std::vector<const TLinkedDatabaseItemClass*>{&Classes.Table(), &Classes.Query(),
                                                            &Classes.StoredProc()}));
    // Finalize runs while the registry and the class objects still exist, as they are declared
    // before the list.
    List.Finalize();
}

} // namespace ovl::test
