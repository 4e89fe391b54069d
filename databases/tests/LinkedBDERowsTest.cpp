// The inspector rows of BDE databases and items, and how their edits come
// back.

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyFileRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyTextRows.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "databases/tests/TestRowIds.h"
#include "platform/dataset/Params.h"
#include "platform/db/BdeSession.h"
#include "platform/rtl/StringList.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

// The sub-row Name of the main row Section.
TProperty* SubRow(const TProperties& Root, const std::string& Section, const std::string& Name)
{
    // A section that lacks the row does not end the search, so a later section of the same caption
    // is looked at too. Null stands for a missing section as well as for a missing row.
    for (int I = 0; I < Root.Count(); ++I) {
        if (Root.Properties(I)->Name() != Section)
            continue;
        const TProperties& Rows = *Root.Properties(I)->GetSubProperties();
        for (int J = 0; J < Rows.Count(); ++J)
            if (Rows.Properties(J)->Name() == Name)
                return Rows.Properties(J);
    }
    return nullptr;
}

// Keeps the display order, since the tests use back() to check which section comes last. Calling
// back() needs at least one main row.
std::vector<std::string> SectionNames(const TProperties& Root)
{
    std::vector<std::string> Names;
    for (int I = 0; I < Root.Count(); ++I)
        Names.push_back(Root.Properties(I)->Name());
    return Names;
}

// Interface is declared last because it is built from Registry; it is therefore destroyed first,
// while the registry, the classes and the folder still exist.
class LinkedBDERowsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLinkedBDEClasses(Registry, Classes); }

    // The login prompt is off so that NeedConnected can open the database without asking anyone.
    TLinkedBDEDatabase& NewDatabase()
    {
        auto& Db = static_cast<TLinkedBDEDatabase&>(Interface.CreateDatabase(Classes.Database()));
        Db.SetLoginPrompt(false);
        return Db;
    }

    TLinkedBDEClasses Classes;
    TLinkedDatabaseRegistry Registry;
    TestFolder Folder;
    TDatabaseInterface Interface{Registry};
};

} // namespace

TEST_F(LinkedBDERowsTest, DatabaseRowsShowTheSettingsAndTheParameterLines)
{
    TLinkedBDEDatabase& Db = NewDatabase();
    // The alias points at an SQLite file in the test's own folder, so the database can really be
    // opened without a server. It goes into the session, which the test does not own, and must be
    // deleted again at the end.
    TSession().AddAlias("ОвлКарты", "QSQLITE", {"DATABASE NAME=" + (Folder / "a.sqlite")});
    {
        // These rows show the state before any setting was made. The block ends their life before
        // the second set is built from the changed database.
        TRootProperties Rows;
        Db.GetProperties(Rows, TestRowIds());
        EXPECT_EQ(SectionNames(Rows).back(), "BDE") << "no \"Параметры\" for an empty list";
        auto* Alias = dynamic_cast<TPropertyTextComboUser*>(SubRow(Rows, "BDE", "Альяс"));
        ASSERT_NE(Alias, nullptr);
        TStringList Aliases;
        // The names are fetched when the list is asked for, so the alias added above has to be
        // among them. Only its presence is checked, since the session may hold others.
        Alias->GetItems(Aliases);
        EXPECT_GE(Aliases.IndexOf("ОвлКарты"), 0) << "the session's aliases, on demand";
        auto* Directory =
            dynamic_cast<TPropertyFolder*>(SubRow(Rows, "BDE", "Каталог локальной базы"));
        ASSERT_NE(Directory, nullptr);
        EXPECT_EQ(Directory->Instruction(), "Выберите каталог локальной базы");
        auto* Driver = dynamic_cast<TPropertyTextCombo*>(SubRow(Rows, "BDE", "Драйвер"));
        ASSERT_NE(Driver, nullptr);
        TStringList Drivers;
        Driver->GetItems(Drivers);
        EXPECT_GE(Drivers.IndexOf("QSQLITE"), 0);
        EXPECT_GE(Drivers.IndexOf("STANDARD"), 0);
        ASSERT_NE(SubRow(Rows, "BDE", "Все параметры"), nullptr);

        // The alias is set before the connection is opened below, which goes through it to the
        // SQLite file.
        Alias->SetText("ОвлКарты");
        Db.SetProperty(*Alias, TestRowIds());
        EXPECT_EQ(Db.AliasName(), "ОвлКарты");
        auto* All = static_cast<TPropertyText*>(SubRow(Rows, "BDE", "Все параметры"));
        // One text holds all the lines, separated by semicolons. The middle one has no "=" on
        // purpose, to see how such a line is shown later.
        All->SetText("SERVER NAME=db;NOEQUALS;USER NAME=gis");
        Db.SetProperty(*All, TestRowIds());
    }
    // The connection is opened here so that the edits below can show that they leave it open.
    Db.NeedConnected();
    // The rows are built anew: the list now has three lines, so the "Параметры" section appears
    // and comes last.
    TRootProperties Rows;
    Db.GetProperties(Rows, TestRowIds());
    EXPECT_EQ(SectionNames(Rows).back(), "Параметры");
    ASSERT_NE(SubRow(Rows, "Параметры", "NOEQUALS"), nullptr);
    // A line without "=" becomes a row with the whole line as its caption and an empty value.
    EXPECT_EQ(SubRow(Rows, "Параметры", "NOEQUALS")->AsString(), "");
    auto* User = static_cast<TPropertyText*>(SubRow(Rows, "Параметры", "USER NAME"));
    ASSERT_NE(User, nullptr);
    EXPECT_EQ(User->AsString(), "gis");

    User->SetText("admin");
    Db.SetProperty(*User, TestRowIds());
    // The value is read from the database's own list, not from the row, so the edit must have gone
    // through SetProperty.
    EXPECT_EQ(Db.Params().Values("USER NAME"), "admin");
    EXPECT_TRUE(Db.Connected()) << "a parameter row changes the list without reconnecting";
    auto* Server = static_cast<TPropertyText*>(SubRow(Rows, "Параметры", "SERVER NAME"));
    // The row of "SERVER NAME=db" is emptied. The line must disappear altogether and not remain as
    // "SERVER NAME=".
    Server->SetText("");
    Db.SetProperty(*Server, TestRowIds());
    EXPECT_EQ(Db.Params().IndexOfName("SERVER NAME"), -1) << "an empty value removes the line";
    // The connection was opened through the alias, so it is closed before the alias is taken out
    // of the session.
    Db.SetConnected(false);
    TSession().DeleteAlias("ОвлКарты");
}

TEST_F(LinkedBDERowsTest, ItemRowsAndParameterSectionsComeBackToTheirOwners)
{
    TLinkedBDEDatabase& Db = NewDatabase();
    auto& Table = static_cast<TLinkedBDETable&>(Db.Root().CreateItem(Classes.Table()));
    {
        TRootProperties Rows;
        Table.GetProperties(Rows, TestRowIds());
        // These two switches sit in the "BDE" section and the next two in the "Таблица" section,
        // but all four edits are handed to the same table, which has to sort them out by row.
        for (const char* Name : {"Автоматическое обновление", "Кэширование при редактировании"}) {
            SCOPED_TRACE(Name);
            TProperty* R = SubRow(Rows, "BDE", Name);
            ASSERT_NE(R, nullptr) << Name;
            static_cast<TPropertyBoolean*>(R)->SetValue(true);
            Table.SetProperty(*R, TestRowIds());
        }
        for (const char* Name : {"Монопольный доступ", "Запрет на запись"}) {
            SCOPED_TRACE(Name);
            TProperty* R = SubRow(Rows, "Таблица", Name);
            ASSERT_NE(R, nullptr) << Name;
            static_cast<TPropertyBoolean*>(R)->SetValue(true);
            Table.SetProperty(*R, TestRowIds());
        }
        auto* Name = static_cast<TPropertyText*>(SubRow(Rows, "Таблица", "Имя таблицы"));
        ASSERT_NE(Name, nullptr);
        Name->SetText("ROADS");
        Table.SetProperty(*Name, TestRowIds());
    }
    // All four are read after the last edit, so a later edit must not have undone an earlier one.
    EXPECT_TRUE(Table.AutoRefresh() && Table.CachedUpdates() && Table.Exclusive() &&
                Table.ReadOnly());
    EXPECT_EQ(Table.TableName(), "ROADS");

    auto& Query = static_cast<TLinkedBDEQuery&>(Db.Root().CreateItem(Classes.Query()));
    // The parameter has to exist before GetProperties, because its section is built from the list
    // as it stands at that moment.
    Query.Params().Params()->CreateParam(ftInteger, "id", ptInput);
    TRootProperties Rows;
    Query.GetProperties(Rows, TestRowIds());
    EXPECT_EQ(SectionNames(Rows).back(), "Параметр 0 ");
    ASSERT_NE(SubRow(Rows, "Запрос SQL", "Текст запроса"), nullptr);
    // The kind of the value row follows the type of the parameter: ftInteger gives an integer row,
    // and the cast would give null for another kind.
    auto* Value = dynamic_cast<TPropertyInteger*>(SubRow(Rows, "Параметр 0 ", "Значение"));
    ASSERT_NE(Value, nullptr);
    Value->SetValue(7);
    Query.SetProperty(*Value, TestRowIds());
    // Read from the parameter itself, which shows that the row in section 0 reached item 0 of the
    // list.
    EXPECT_EQ(Query.Params().Params()->Items(0).AsInteger(), 7);
    auto* Live =
        static_cast<TPropertyBoolean*>(SubRow(Rows, "Запрос SQL", "Желательно редактирование"));
    Live->SetValue(true);
    Query.SetProperty(*Live, TestRowIds());
    EXPECT_TRUE(Query.RequestLive());
    auto* Filter = static_cast<TPropertyText*>(SubRow(Rows, "Набор данных", "Фильтр"));
    ASSERT_NE(Filter, nullptr);
    Filter->SetText("ID > 1");
    Query.SetProperty(*Filter, TestRowIds());
    EXPECT_EQ(Query.Filter(), "ID > 1") << "rows of the parents still reach them";
    auto* Text = dynamic_cast<TPropertyMemo*>(SubRow(Rows, "Запрос SQL", "Текст запроса"));
    ASSERT_NE(Text, nullptr);
    // This edit comes last because it takes the parameters away: the list held "id" and is empty
    // afterwards, and the value row used above would have nothing left to edit.
    Text->SetText("select 1");
    Query.SetProperty(*Text, TestRowIds());
    EXPECT_EQ(Query.SQL(), "select 1");
    EXPECT_EQ(Query.Params().Count(), 0) << "no database read the text";

    auto& Proc = static_cast<TLinkedBDEStoredProc&>(Db.Root().CreateItem(Classes.StoredProc()));
    TRootProperties ProcRows;
    Proc.GetProperties(ProcRows, TestRowIds());
    auto* ProcName =
        static_cast<TPropertyText*>(SubRow(ProcRows, "Хранимая процедура", "Имя процедуры"));
    ASSERT_NE(ProcName, nullptr);
    // The name typed into the row loses its ";1" on the way into the item, as it does when the
    // name is set directly in BDEStore.
    ProcName->SetText("dbo.GetList;1");
    Proc.SetProperty(*ProcName, TestRowIds());
    EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
}

} // namespace ovl::test
