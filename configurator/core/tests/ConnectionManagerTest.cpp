#include "configurator/core/ConnectionManager.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

const char* const kBase = "\\Software\\Trelvanex\\Ostravelin";

std::vector<std::string> Names(const TDBConMgr& m)
{
    std::vector<std::string> names;
    for (int i = 0; i < m.ConnSets().Count(); ++i)
        names.push_back(m.ConnSets().Connections(i).Name());
    return names;
}

// Three modifiable sets "A", "B", "C" with "B" selected, none loaded from a hive.
class ConnectionManagerTest : public ::testing::Test {
protected:
    ConnectionManagerTest()
    {
        for (const char* name : {"A", "B", "C"}) {
            FMgr.AddNew();
            FMgr.SetName(name);
        }
        FMgr.Select(1);
    }
    TDBConMgr FMgr{kBase, ""};
};

TEST_F(ConnectionManagerTest, ListCommandsKeepTheSelectionOnTheirSet)
{
    FMgr.MoveUp();
    EXPECT_EQ(Names(FMgr), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(FMgr.SelectedIndex(), 0);
    FMgr.MoveUp(); // the first stays
    EXPECT_EQ(FMgr.SelectedIndex(), 0);
    FMgr.Select(2);
    FMgr.MoveDown(); // the last stays
    EXPECT_EQ(Names(FMgr), (std::vector<std::string>{"B", "A", "C"}));

    EXPECT_TRUE(FMgr.AddCopy());
    EXPECT_EQ(FMgr.Selected()->Name(), "Копия C");
    FMgr.SetName("");
    EXPECT_FALSE(FMgr.AddCopy()); // an unnamed set is not copied
    FMgr.AddNew();                // but named when another set is added
    EXPECT_EQ(Names(FMgr),
              (std::vector<std::string>{"B", "A", "C", "<без имени>", "Новое подключение"}));
}

TEST_F(ConnectionManagerTest, RemovalAsksAndClearsTheAppliedSet)
{
    FMgr.Apply();
    EXPECT_TRUE(FMgr.Actions().CloseIsOk);
    std::string asked;
    EXPECT_FALSE(FMgr.Remove([&](const std::string& q) { return asked = q, false; }));
    EXPECT_EQ(asked, "Удалить подключение \"B\"?");
    EXPECT_EQ(FMgr.ConnSets().Count(), 3);

    EXPECT_TRUE(FMgr.Remove([](const std::string&) { return true; }));
    EXPECT_EQ(FMgr.Selected()->Name(), "C"); // the line at the same place
    EXPECT_EQ(FMgr.ConnSets().CurrentConnectionSet(), nullptr);
    EXPECT_FALSE(FMgr.Actions().CloseIsOk);
    EXPECT_EQ(FMgr.Warning(), "Необходимо указать какое подключение использовать.");
    FMgr.Remove([](const std::string&) { return true; });
    EXPECT_EQ(FMgr.Selected()->Name(), "A"); // past the end: the last
}

TEST_F(ConnectionManagerTest, ActionsFollowTheSelection)
{
    struct Case {
        int Selected;
        bool Up, Down, Apply, Copy;
    };
    for (const Case& c : {Case{0, false, true, true, true}, Case{1, true, true, true, true},
                          Case{2, true, false, true, true}, Case{-1, false, false, false, false}}) {
        SCOPED_TRACE(c.Selected);
        FMgr.Select(c.Selected);
        const TDBConMgrActions a = FMgr.Actions();
        EXPECT_EQ(a.Up, c.Up);
        EXPECT_EQ(a.Down, c.Down);
        EXPECT_EQ(a.Apply, c.Apply);
        EXPECT_EQ(a.Copy, c.Copy);
        EXPECT_EQ(a.Remove, c.Copy); // every set here may be modified
        EXPECT_FALSE(a.ForAll);      // no hive was opened for writing
    }
    FMgr.Select(1);
    FMgr.Apply();
    EXPECT_FALSE(FMgr.Actions().Apply); // already applied
}

TEST_F(ConnectionManagerTest, AProviderTakesWhatItCannotUseFromTheSet)
{
    FMgr.SetNTAuthorization(true);
    FMgr.SetProvider(1, ""); // PostgreSQL: no Windows login
    EXPECT_FALSE(FMgr.Selected()->NTAuthorization());
    FMgr.SetServerName("srv");
    FMgr.SetDBName("db");
    FMgr.SetUserName("ivan");
    FMgr.SetPassword("pw");
    FMgr.SetSavePassword(true);
    const TADOConnectionSet& set = *FMgr.Selected();
    EXPECT_EQ(set.ConnectionString(), "Provider=PostgreSQL.1;Password=\"pw\";User ID=ivan;"
                                      "Data Source=srv;Location=db;Extended properties=\"\"");
    FMgr.SetProvider(2, ""); // Oracle: no database
    EXPECT_EQ(set.DBName(), "");
    EXPECT_EQ(set.UserName(), "ivan");
    FMgr.SetProvider(4, ""); // Paradox tables: no login
    EXPECT_EQ(set.UserName(), "");
    EXPECT_EQ(set.Password(), "");
    EXPECT_FALSE(set.SavePassword());
    EXPECT_EQ(set.ServerName(), "srv");
    FMgr.SetProvider(-1, "Foo.1"); // outside the list: the text as the id
    EXPECT_EQ(set.Provider(), "Foo.1");
    EXPECT_EQ(ProviderIndex("Foo.1"), -1);
    EXPECT_EQ(ProviderIndex("MSDASQL.1"), 4);
}

} // namespace
} // namespace ovl::test
