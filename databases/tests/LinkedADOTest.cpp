// ADO and RDS linked databases without a server: the connection string's
// rows, the settings' setters, loading without connecting, and the order in
// which the engines register.

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyTextRows.h"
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
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/remote/LinkedRDSDatabase.h"
#include "databases/linked/remote/LinkedRemoteClasses.h"
#include "databases/tests/ScriptedDatabaseDialogs.h"
#include "databases/tests/TestRowIds.h"
#include "databases/tests/XmlRecord.h"
#include "platform/dataset/Parameters.h"
#include "platform/db/AdoDataSet.h"
#include "platform/db/RdsConnection.h"
#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

// The rows of the main row Section as (caption, value); empty without it.
std::vector<std::pair<std::string, std::string>> SectionRows(const TProperties& Root,
                                                             const std::string& Section)
{
    // The loop does not stop at the first match, so two main rows of the same caption would give
    // one joined list, in row order. A caption that matches nothing and a section without sub-rows
    // both give an empty list; HasSection tells the two apart.
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int I = 0; I < Root.Count(); ++I) {
        if (Root.Properties(I)->Name() != Section)
            continue;
        // Section has to name a row that owns sub-rows: the pointer is dereferenced without a null
        // test.
        const TProperties& Sub = *Root.Properties(I)->GetSubProperties();
        for (int J = 0; J < Sub.Count(); ++J)
            Rows.emplace_back(Sub.Properties(J)->Name(), Sub.Properties(J)->AsString());
    }
    return Rows;
}

// Searches depth first and tests a row before its sub-rows, so the first match in display order
// wins when a caption occurs twice. Gives null when no level has the caption.
TProperty* FindADORow(const TProperties& Root, const std::string& Name)
{
    for (int I = 0; I < Root.Count(); ++I) {
        TProperty* Row = Root.Properties(I);
        if (Row->Name() == Name)
            return Row;
        // Plain rows have no sub-properties and must not be descended into. A null from the
        // recursion only means that this branch lacks the caption, so the loop goes on to the next
        // row.
        if (Row->GetSubProperties() != nullptr)
            if (TProperty* Found = FindADORow(*Row->GetSubProperties(), Name))
                return Found;
    }
    return nullptr;
}

// Looks at the main rows only; a sub-row of the same caption does not count. It is needed beside
// SectionRows because a section can exist and still be empty.
bool HasSection(const TProperties& Root, const std::string& Section)
{
    for (int I = 0; I < Root.Count(); ++I)
        if (Root.Properties(I)->Name() == Section)
            return true;
    return false;
}

// Finds a sub-row by position, for rows whose captions come from the data. Null means that the
// section is missing; Index is passed on unchecked, so the caller must know how many rows there
// are.
TProperty* SectionRow(const TProperties& Root, const std::string& Section, int Index)
{
    for (int I = 0; I < Root.Count(); ++I)
        if (Root.Properties(I)->Name() == Section)
            return Root.Properties(I)->GetSubProperties()->Properties(Index);
    return nullptr;
}

// Gives each test its own classes, registry, dialogs and interface, so nothing created or
// registered in one test reaches the next. The class objects passed to CreateDatabase and
// CreateItem are the ones SetUp registered.
class LinkedADOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterLinkedADOClasses(Registry, Classes);
        // The dialogs belong to the class object, not to one database, so setting them once here
        // serves the databases the tests create later.
        Classes.Database().SetDialogs(&Dialogs);
    }

    // The downcast holds because the class passed to CreateDatabase is the ADO one. The login
    // prompt is switched off since many setters try to connect, and a test must not depend on a
    // login question.
    TLinkedADODatabase& NewDatabase(TDatabaseInterface& In)
    {
        auto& Db = static_cast<TLinkedADODatabase&>(In.CreateDatabase(Classes.Database()));
        Db.SetLoginPrompt(false);
        return Db;
    }

    // Interface is built from Registry and therefore has to be declared after it. Destruction runs
    // the other way: Interface goes first, while the dialogs, the registry and the classes still
    // exist.
    TLinkedADOClasses Classes;
    TLinkedDatabaseRegistry Registry;
    ScriptedDatabaseDialogs Dialogs;
    TDatabaseInterface Interface{Registry};
};

} // namespace

TEST(ConnectionStringPartsTest, PartsAndTheirReplacement)
{
    // A text without a semicolon gives no parts at all rather than one, so "Provider=P" yields an
    // empty list. A semicolon at the end leaves an empty last part. Quotes do not protect a
    // semicolon: A="x;y";B falls into three parts, cut inside the quoted value.
    const struct {
        const char* Text;
        std::vector<std::string> Parts;
    } Cases[] = {
        {"Provider=P;Data Source=S;Initial Catalog=C",
         {"Provider=P", "Data Source=S", "Initial Catalog=C"}},
        {"Provider=P", {}},
        {"", {}},
        {"A=1;", {"A=1", ""}},
        {"A=\"x;y\";B", {"A=\"x", "y\"", "B"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(ConnectionStringParts(Case.Text), Case.Parts) << Case.Text;
    }

    // Parts count from 0, so 2 is "Initial Catalog=C". Only the text after the "=" is replaced;
    // the name and the other parts stay as they were.
    EXPECT_EQ(ReplaceConnectionStringPart("Provider=P;Data Source=S;Initial Catalog=C", 2, "D"),
              "Provider=P;Data Source=S;Initial Catalog=D");
    // The empty part between the two semicolons counts as number 1, which makes NOEQUALS number 2.
    EXPECT_EQ(ReplaceConnectionStringPart("A=1;;NOEQUALS", 2, "v"), "A=1;;NOEQUALS=v")
        << "a part without \"=\" gets one; the empty part stays";
    // There are only parts 0 and 1; an index past the end gives the string back unchanged.
    EXPECT_EQ(ReplaceConnectionStringPart("A=1;B=2", 5, "v"), "A=1;B=2");
}

TEST_F(LinkedADOTest, ConnectionStringRowsListThePartsAndAnEditReconnects)
{
    TLinkedADODatabase& Db = NewDatabase(Interface);
    // Section and Rows are separate columns because "Provider=P" shows the section with nothing in
    // it, while an empty or blank string shows no section.
    const struct {
        const char* Text;
        bool Section;
        std::vector<std::pair<std::string, std::string>> Rows;
    } Cases[] = {
        {"Provider=P;Data Source=S;Initial Catalog=C",
         true,
         {{"Provider", "P"}, {"Data Source", "S"}, {"Initial Catalog", "C"}}},
        {"Provider=P", true, {}},
        {"  ", false, {}},
        {"", false, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Db.SetConnectionString(Case.Text);
        // A new root for each string, so the rows checked come from that string alone.
        TRootProperties Rows;
        Db.GetProperties(Rows, TestRowIds());
        EXPECT_EQ(HasSection(Rows, "Параметры"), Case.Section) << Case.Text;
        EXPECT_EQ(SectionRows(Rows, "Параметры"), Case.Rows) << Case.Text;
        // The first ADO row shows the whole string untouched, even the two blanks. If the section
        // were missing, at(0) would throw and fail the test instead of reading past the end.
        EXPECT_EQ(SectionRows(Rows, "Параметры ADO").at(0),
                  std::make_pair(std::string("Параметры соединения"), std::string(Case.Text)));
    }

    Db.SetConnectionString("Provider=P;Data Source=S;Initial Catalog=C");
    TRootProperties Rows;
    Db.GetProperties(Rows, TestRowIds());
    // Row 2 belongs to part 2, "Initial Catalog=C". The cast comes before the null check, which is
    // harmless because casting a null pointer gives null.
    auto* Catalog = static_cast<TPropertyText*>(SectionRow(Rows, "Параметры", 2));
    ASSERT_NE(Catalog, nullptr);
    Catalog->SetText("D");
    // SetText changes the row only; SetProperty hands the row back to the database, which puts "D"
    // into part 2 and leaves the provider and the data source alone.
    Db.SetProperty(*Catalog, TestRowIds());
    EXPECT_EQ(Db.ConnectionString(), "Provider=P;Data Source=S;Initial Catalog=D");
    EXPECT_EQ(Db.Status(), ldsError) << "the edit tried to connect";
    EXPECT_NE(Db.Error().find("P"), std::string::npos) << Db.Error();
}

TEST_F(LinkedADOTest, TheEditButtonSetsWhatTheDialogGivesAndCancelKeepsTheString)
{
    TLinkedADODatabase& Db = NewDatabase(Interface);
    Db.SetConnectionString("Provider=P");
    // The cancelled round comes first, so the string must still be "Provider=P" when the accepted
    // round starts.
    Dialogs.EditAccepted = false;
    Db.EditConnectionString();
    EXPECT_EQ(Db.ConnectionString(), "Provider=P");
    Dialogs.EditAccepted = true;
    Dialogs.EditedString = "Provider=Q;Data Source=h";
    Db.EditConnectionString();
    EXPECT_EQ(Db.ConnectionString(), "Provider=Q;Data Source=h");
    // Each opening records the string the dialog was given. Both entries are "Provider=P": the
    // cancel changed nothing, and the second entry is the string before the accepted one replaced
    // it.
    EXPECT_EQ(Dialogs.EditsAsked, (std::vector<std::string>{"Provider=P", "Provider=P"}));
}

TEST_F(LinkedADOTest, CacheSizeIsNeverBelowOneAndTheLockTypeStaysInRange)
{
    TLinkedADODatabase& Db = NewDatabase(Interface);
    auto& Table = static_cast<TLinkedADOTable&>(Db.Root().CreateItem(Classes.Table()));
    EXPECT_EQ(Table.CacheSize(), 1);
    // Zero and negative sizes are both raised to 1, the lowest size allowed and also the one a new
    // table has.
    for (int Value : {0, -5}) {
        SCOPED_TRACE(testing::Message() << "value " << Value);
        Table.SetCacheSize(Value);
        EXPECT_EQ(Table.CacheSize(), 1) << Value;
    }
    // Leaves a size other than 1 in the table, so the 1 expected after the load below cannot be a
    // leftover.
    Table.SetCacheSize(7);
    EXPECT_EQ(Table.CacheSize(), 7);
    // The record is written by hand because a saved table could not hold these values: the setter
    // would have turned -3 into 1. It has just the two settings under test.
    ReadXml(XmlOf([](TPropertyStream& S) {
                S.WriteInteger("CacheSize", -3, 1);
                S.WriteInteger("LockType", 9, 0);
            }),
            [&Table](TPropertyStream& S) { Table.LoadFrom(S); });
    EXPECT_EQ(Table.CacheSize(), 1) << "a stored value goes through the setter";
    EXPECT_EQ(Table.LockType(), ltUnspecified) << "an unknown lock is none";
}

TEST_F(LinkedADOTest, RDSSettersConnectEvenWhenDisconnectedAndKeepEverySetting)
{
    TRDSConnection* Connection = nullptr;
    auto& Db = static_cast<TLinkedRDSDatabase&>(Interface.CreateDatabase(Classes.RDSDatabase()));
    // The address is kept so that the end of the test can show that the setters worked on this
    // same connection object and did not replace it.
    Connection = &Db.RDSConnection();
    // Fixes the starting point: with the database disconnected here, the error status after the
    // next setter can only come from an attempt that setter made.
    ASSERT_EQ(Db.Status(), ldsDisconnected);
    Db.SetInternetTimeout(5000);
    // The timeout stays although the connection failed; a failed attempt does not roll the setting
    // back.
    EXPECT_EQ(Db.InternetTimeout(), 5000);
    EXPECT_EQ(Db.Status(), ldsError) << "a connection was tried";
    EXPECT_NE(Db.Error().find("RDS"), std::string::npos) << Db.Error();
    // These two setters run while the database is already in its error state, and their values
    // must be kept all the same.
    Db.SetComputerName("srv");
    Db.SetServerName("My.Factory");
    EXPECT_EQ(Db.ComputerName(), "srv");
    EXPECT_EQ(Db.ServerName(), "My.Factory");
    EXPECT_EQ(Connection, &Db.RDSConnection());
    // The RDS class names the ADO query as its SQL class and yet refuses inserting, unlike the
    // plain ADO class, which ClassFactsOfTheKinds expects to support it.
    EXPECT_EQ(Classes.RDSDatabase().SupportedSQLClass(), &Classes.Query());
    EXPECT_FALSE(Classes.RDSDatabase().SupportInsert());
}

TEST_F(LinkedADOTest, LoadingDatabasesMakesNoConnectionAttempt)
{
    // Port 1 of this machine refuses at once: an attempt would leave an error.
    for (const char* Name : {"Первая", "Вторая", "Третья"}) {
        // The setters on this side may well try to connect and fail. That does not disturb the
        // test, as the status is checked only on the databases read back into a second interface.
        TLinkedADODatabase& Db = NewDatabase(Interface);
        Db.SetName(Name);
        Db.SetConnectionString("Provider=PostgreSQL.1;Data Source=127.0.0.1:1;Location=x");
        auto& Proc = static_cast<TLinkedADOStoredProc&>(Db.Root().CreateItem(Classes.StoredProc()));
        // The ";1" is expected to be gone when the procedure is read back below as "s.f".
        Proc.SetProcedureName("s.f;1");
    }
    auto& Rds = static_cast<TLinkedRDSDatabase&>(Interface.CreateDatabase(Classes.RDSDatabase()));
    Rds.SetComputerName("srv");
    const std::string Text = XmlOf([this](TPropertyStream& S) { Interface.SaveTo(S); });

    // The second interface shares the registry, so the class names in the text lead to the classes
    // registered in SetUp.
    TDatabaseInterface Read(Registry);
    ReadXml(Text, [&Read](TPropertyStream& S) { Read.LoadFrom(S); });
    // Three ADO databases and one RDS database, in the order of creation. The assertion stops the
    // test before Databases(0) and Databases(3) are used on a shorter list.
    ASSERT_EQ(Read.DatabaseCount(), 4);
    for (int I = 0; I < Read.DatabaseCount(); ++I) {
        SCOPED_TRACE(testing::Message() << "database " << I);
        // Both are needed to show that nothing was tried: a refused attempt would change the
        // status and leave a text in Error.
        EXPECT_EQ(Read.Databases(I).Status(), ldsDisconnected) << I;
        EXPECT_EQ(Read.Databases(I).Error(), "") << I;
    }
    auto& First = static_cast<TLinkedADODatabase&>(Read.Databases(0));
    EXPECT_EQ(First.ConnectionString(), "Provider=PostgreSQL.1;Data Source=127.0.0.1:1;Location=x");
    EXPECT_EQ(static_cast<TLinkedADOStoredProc&>(First.Root().Items(0)).ProcedureName(), "s.f");
    EXPECT_EQ(static_cast<TLinkedRDSDatabase&>(Read.Databases(3)).ComputerName(), "srv");

    // A setter afterwards still reconnects.
    First.SetConnectionString(First.ConnectionString());
    // The string set again is the one the database already had, so the setter does not skip an
    // equal value. The refused port turns the status from disconnected into an error.
    EXPECT_EQ(First.Status(), ldsError);
}

TEST_F(LinkedADOTest, ReloadingAnotherProcedureDropsTheOldParameters)
{
    TLinkedADODatabase& Db = NewDatabase(Interface);
    // The record of an item of procedure Name, with a parameter or without.
    const auto Record = [&](const char* Name, bool WithParameter) {
        // Each call makes an item of its own, saves it and leaves it in the folder. Proc below is
        // a different item, so the records reach it only through Load.
        auto& Source =
            static_cast<TLinkedADOStoredProc&>(Db.Root().CreateItem(Classes.StoredProc()));
        Source.SetProcedureName(Name);
        if (WithParameter)
            Source.Params().Parameters()->AddParameter().SetName("Top");
        return XmlOf([&Source](TPropertyStream& S) { Source.SaveTo(S); });
    };
    const std::string WithTop = Record("dbo.GetList", true);
    const std::string SameInOtherCase = Record("DBO.GETLIST", false);
    const std::string Other = Record("dbo.Other", false);
    // One item takes all three records in turn, because the test is about what a load keeps from
    // the state before it.
    auto& Proc = static_cast<TLinkedADOStoredProc&>(Db.Root().CreateItem(Classes.StoredProc()));
    const auto Load = [&Proc](const std::string& Text) {
        ReadXml(Text, [&Proc](TPropertyStream& S) { Proc.LoadFrom(S); });
    };
    Load(WithTop);
    ASSERT_EQ(Proc.Params().Count(), 1);
    // This record has no parameters, so the one still counted is left from the first load. The
    // name also keeps its first spelling: "DBO.GETLIST" is not taken over from the record.
    Load(SameInOtherCase);
    EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
    EXPECT_EQ(Proc.Params().Count(), 1) << "a change of case is the same procedure";
    // Here the name really differs, so it is replaced and the parameter "Top" goes with the old
    // one.
    Load(Other);
    EXPECT_EQ(Proc.ProcedureName(), "dbo.Other");
    EXPECT_EQ(Proc.Params().Count(), 0) << "the parameters of dbo.GetList are not dbo.Other's";
}

TEST_F(LinkedADOTest, ItemRowsComeBackToTheirOwners)
{
    TLinkedADODatabase& Db = NewDatabase(Interface);
    auto& Query = static_cast<TLinkedADOQuery&>(Db.Root().CreateItem(Classes.Query()));
    TRootProperties Rows;
    Query.GetProperties(Rows, TestRowIds());
    std::vector<std::string> Captions;
    for (const auto& Row : SectionRows(Rows, "Набор данных"))
        Captions.push_back(Row.first);
    const std::vector<std::string> Cursor{"Размер кэша", "Клиентский курсор", "Тип блокировки",
                                          "Максимальное число записей"};
    // Guards the next check: end() - 4 would point before the start of a shorter list.
    ASSERT_GE(Captions.size(), Cursor.size());
    EXPECT_EQ(std::vector(Captions.end() - 4, Captions.end()), Cursor)
        << "the cursor rows end the dataset section";
    // The dynamic_cast checks the kind of row as well as its presence; a missing row and a row of
    // another kind both end at the assertion.
    auto* Cache = dynamic_cast<TPropertyInteger*>(FindADORow(Rows, "Размер кэша"));
    ASSERT_NE(Cache, nullptr);
    // An edit in the inspector meets the same lower limit as SetCacheSize: 0 becomes 1.
    Cache->SetValue(0);
    Query.SetProperty(*Cache, TestRowIds());
    EXPECT_EQ(Query.CacheSize(), 1);
    auto* Text = dynamic_cast<TPropertyMemo*>(FindADORow(Rows, "Текст запроса"));
    ASSERT_NE(Text, nullptr);
    // Two different names after colons, :a and :b, make the two parameters counted below.
    Text->SetText("select * from t where a = :a and b = :b");
    Query.SetProperty(*Text, TestRowIds());
    EXPECT_EQ(Query.SQL(), "select * from t where a = :a and b = :b");
    EXPECT_EQ(Query.Params().Count(), 2) << "the edit made the parameters";

    // The rows are asked for again because Rows was filled before the parameters existed. Each
    // parameter gets a main row numbered from 0, and the caption ends with a blank that has to be
    // matched.
    TRootProperties After;
    Query.GetProperties(After, TestRowIds());
    EXPECT_TRUE(HasSection(After, "Параметр 0 "));
    EXPECT_TRUE(HasSection(After, "Параметр 1 "));

    // A plain dataset is the counterpart of the query: it shows no parameter section, and its
    // command settings are three sub-rows.
    auto& Set = static_cast<TLinkedADODataset&>(Db.Root().CreateItem(Classes.Dataset()));
    TRootProperties SetRows;
    Set.GetProperties(SetRows, TestRowIds());
    EXPECT_FALSE(HasSection(SetRows, "Параметр 0 "));
    EXPECT_EQ(SectionRows(SetRows, "Команда").size(), 3U);
    auto* Type = dynamic_cast<TPropertyIntCombo*>(FindADORow(SetRows, "Тип команды"));
    ASSERT_NE(Type, nullptr);
    // The combo row carries a number, not a caption; 3 has to come back as cmdStoredProc.
    Type->SetValue(3);
    Set.SetProperty(*Type, TestRowIds());
    EXPECT_EQ(Set.CommandType(), cmdStoredProc);
}

TEST(LinkedEngineRegistrationTest, EnginesRegisterInOrderWithTheirItemClasses)
{
    // The registry hands out pointers to these class objects, so they are declared before it and
    // outlive it.
    TLinkedBDEClasses BDE;
    TLinkedADOClasses ADO;
    TLinkedRemoteClasses Remote;
    TLinkedDatabaseRegistry Registry;
    TStartupList List;
    // Adding a unit registers nothing yet; it only queues the work for Initialize. The order of
    // these three calls decides the order of the engines checked below.
    AddLinkedBDEUnit(List, Registry, BDE);
    AddLinkedADOUnit(List, Registry, ADO);
    AddLinkedRemoteUnit(List, Registry, Remote);
    EXPECT_TRUE(Registry.DatabaseClasses().empty()) << "nothing before the start";
    List.Initialize();

    std::vector<std::string> Engines;
    for (const TLinkedDatabaseClass* Class : Registry.DatabaseClasses())
        Engines.push_back(Class->ClassName());
    // The order is that of the units, and within a unit its own: BDE gives one class, ADO gives
    // the ADO and RDS ones, and the remote unit gives the last four.
    EXPECT_EQ(Engines, (std::vector<std::string>{"TLinkedBDEDatabase", "TLinkedADODatabase",
                                                 "TLinkedRDSDatabase", "TLinkedDCOMDatabase",
                                                 "TLinkedSocketDatabase", "TLinkedWebDatabase",
                                                 "TLinkedOLEnterpriseDatabase"}));

    // Collects the item class names in registry order, so the comparisons below check the order as
    // well as the contents.
    const auto Items = [&Registry](const TLinkedDatabaseClass& Class) {
        std::vector<std::string> Names;
        for (const TLinkedDatabaseItemClass* Item : Registry.GetLinkedDatabaseItemClasses(Class))
            Names.push_back(Item->ClassName());
        return Names;
    };
    EXPECT_EQ(Items(BDE.Database()), (std::vector<std::string>{"TLinkedBDETable", "TLinkedBDEQuery",
                                                               "TLinkedBDEStoredProc"}));
    EXPECT_EQ(Items(ADO.Database()),
              (std::vector<std::string>{"TLinkedADODataset", "TLinkedADOTable", "TLinkedADOQuery",
                                        "TLinkedADOStoredProc"}));
    // RDS shares the ADO unit but offers only the dataset, not tables, queries or procedures.
    EXPECT_EQ(Items(ADO.RDSDatabase()), (std::vector<std::string>{"TLinkedADODataset"}));
    for (const TLinkedDatabaseClass* Class :
         {&Remote.DCOM(), &Remote.Socket(), &Remote.Web(), &Remote.OLEnterprise()}) {
        SCOPED_TRACE(Class->ClassName());
        EXPECT_EQ(Items(*Class), (std::vector<std::string>{"TLinkedClientDataset"}))
            << Class->ClassName();
    }
    // The base classes of the remote kinds are not registered, so a lookup by name must not find
    // them, although the class object Remote.Remote() itself exists.
    EXPECT_EQ(Registry.FindLinkedDatabaseClass("TLinkedRemoteDatabase"), nullptr);
    EXPECT_EQ(Registry.FindLinkedDatabaseClass("TLinkedDispatchDatabase"), nullptr);
    // Runs while the registry and the class objects are still alive, before the locals are
    // destroyed.
    List.Finalize();
}

TEST(LinkedEngineRegistrationTest, ClassFactsOfTheKinds)
{
    // No registry is needed here: the class objects answer these questions without being
    // registered.
    TLinkedADOClasses ADO;
    TLinkedRemoteClasses Remote;
    // The short name is not always the start of the long one without its ending: "OLEnterprise" is
    // shortened to "OLEnt". The image numbers do not follow the table's order either, so each is
    // given in full.
    const struct {
        const TLinkedDatabaseClass* Class;
        const char* Full;
        const char* Short;
        int Image;
    } Databases[] = {
        {&ADO.Database(), "ADO-соединение", "ADO", 1520},
        {&ADO.RDSDatabase(), "RDS-соединение", "RDS", 1521},
        {&Remote.DCOM(), "DCOM-соединение", "DCOM", 1523},
        {&Remote.OLEnterprise(), "OLEnterprise-соединение", "OLEnt", 1525},
        {&Remote.Socket(), "Socket-соединение", "Socket", 1527},
        {&Remote.Web(), "Web-соединение", "Web", 1526},
    };
    for (const auto& D : Databases) {
        SCOPED_TRACE(D.Full);
        EXPECT_EQ(D.Class->GetTypeName(true), D.Full);
        EXPECT_EQ(D.Class->GetTypeName(false), D.Short);
        EXPECT_EQ(D.Class->GetImageIndex(), D.Image) << D.Full;
    }
    EXPECT_TRUE(ADO.Database().SupportInsert());
    EXPECT_EQ(ADO.Database().SupportedSQLClass(), &ADO.Query());
    // Null means that this kind has no class for SQL items, in contrast to ADO and RDS, which both
    // name the query.
    EXPECT_EQ(Remote.DCOM().SupportedSQLClass(), nullptr);
    EXPECT_TRUE(Remote.Web().InheritsFrom(Remote.Remote()));
}

} // namespace ovl::test
