/*
 * Checks how lists of connection sets are written to and read from two registry hive files,
 * user.reg and machine.reg, and how the string in use is matched against them. The fixture points
 * OVL_REGISTRY_DIR at a folder of its own before the test body creates a store, and restores the
 * variable afterwards. Tests usually save one list and load into a fresh one, so the results come
 * from the hives; Read gives the raw file where the stored form itself matters. The all-users flag
 * of a set decides its hive. The warning table needs no hive and works on lists in memory.
 */
#include "configurator/core/ConnectionStore.h"

#include "configurator/core/ConnectionSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ovl::test {
namespace {

namespace fs = std::filesystem;

// The sets lie in the key DBConnections below this one. The hive texts written by hand further
// down spell out the same path and have to change with it.
const char* const kStoreBase = "\\Software\\Trelvanex\\Ostravelin";

// Both hives in a folder of this test.
class ConnectionStoreTest : public ::testing::Test {
protected:
    // Runs before the test body, so every store made there works on the test's own hives and not
    // on those of the person running it.
    void SetUp() override
    {
        // Process id and test name together keep parallel runs and the tests of one run apart.
        FDir = fs::temp_directory_path() /
               ("ovl-cfgstore-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a killed run could carry the same name and
        // bring old hives into this test.
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        const char* old = std::getenv("OVL_REGISTRY_DIR");
        // Copied into a string because the pointer from getenv may become invalid with the setenv
        // below.
        if (old)
            FOld = old;
        ::setenv("OVL_REGISTRY_DIR", FDir.c_str(), 1);
    }
    void TearDown() override
    {
        if (FOld.empty())
            ::unsetenv("OVL_REGISTRY_DIR");
        else
            ::setenv("OVL_REGISTRY_DIR", FOld.c_str(), 1);
        fs::remove_all(FDir);
    }
    // The bytes as stored. A missing file gives an empty string, so a check that a text is absent
    // also passes when nothing was written; pair it with a check for something present.
    std::string Read(const char* file) const
    {
        std::ifstream in(FDir / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path FDir;
    // Value of the variable before the test; empty stands for a variable that was not set.
    std::string FOld;
};

// Adds a PostgreSQL set without a password. The returned reference belongs to `sets` and is valid
// only while the set stays in that list.
TADOConnectionSet& Add(TADOConnectionSets& sets, const char* name, const char* server, bool forAll)
{
    TADOConnectionSet& s = sets.AddNewConnection();
    s.SetName(name);
    s.SetProvider(SProviderPostgreSQL);
    s.SetServerName(server);
    s.SetDBName("model");
    s.SetUserName("u");
    s.SetConnectionForAll(forAll);
    // Needed after the setters, since callers take the finished string from the returned set.
    s.ConnectionStringFromParams();
    return s;
}

// Numbers run separately in each hive and pass over the unnamed set: "Личное 2" is fourth in the
// list but becomes number 2 in user.reg, where Count is 2.
TEST_F(ConnectionStoreTest, SetsRoundTripThroughBothHives)
{
    TConnectionSetStore store(kStoreBase);
    {
        TADOConnectionSets sets;
        Add(sets, "Личное 1", "u1", false);
        Add(sets, "Общее", "m1", true);
        Add(sets, "", "lost", false); // unnamed: not saved
        Add(sets, "Личное 2", "u2", false);
        store.Save(sets);
    }
    const std::string user = Read("user.reg");
    EXPECT_NE(user.find("\"ConnectionSetName2\"=\"Личное 2\""), std::string::npos) << user;
    EXPECT_NE(user.find("\"Count\"=dword:00000002"), std::string::npos) << user;
    EXPECT_EQ(user.find("lost"), std::string::npos);
    // A finished save leaves neither of these side keys. DBConnectionsOld matters to loading,
    // which takes sets from it after an interrupted replace.
    EXPECT_EQ(user.find("DBConnectionsNew"), std::string::npos);
    EXPECT_EQ(user.find("DBConnectionsOld"), std::string::npos);
    EXPECT_NE(Read("machine.reg").find("\"ConnectionSetName1\"=\"Общее\""), std::string::npos);

    TADOConnectionSets loaded;
    bool asked = false;
    // The result is true here and false with the read-only machine hive below. The callback
    // records that it was called and would answer yes.
    EXPECT_TRUE(store.Load(loaded, "", [&] { return asked = true; }));
    EXPECT_FALSE(asked); // nothing to offer for an empty string
    // Stops the test on a wrong count, because the indexed reads below would raise for a missing
    // set.
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Connections(0).Name(), "Общее"); // all-users sets first
    EXPECT_TRUE(loaded.Connections(0).ConnectionForAll());
    EXPECT_EQ(loaded.Connections(1).Name(), "Личное 1");
    EXPECT_EQ(loaded.Connections(2).ServerName(), "u2");
    EXPECT_TRUE(loaded.Connections(2).CanModify());
    EXPECT_EQ(loaded.CurrentConnectionSet(), nullptr);

    // Saving fewer sets leaves no stale numbers behind.
    loaded.DeleteConnection(2);
    store.Save(loaded);
    // The deleted set had the highest number in the user hive, so rewriting number 1 alone would
    // have left its values in place.
    EXPECT_EQ(Read("user.reg").find("Личное 2"), std::string::npos);
}

// A string equal to that of a stored set makes that set current. An unknown one is offered through
// the callback and added only on a yes; an empty one does neither.
TEST_F(ConnectionStoreTest, CurrentStringIsAppliedOrOfferedAsMyConnection)
{
    TConnectionSetStore store(kStoreBase);
    TADOConnectionSets sets;
    const std::string known = Add(sets, "Рабочее", "srv", false).ConnectionString();
    store.Save(sets);

    TADOConnectionSets a;
    store.Load(a, known, [] { return true; });
    ASSERT_NE(a.CurrentConnectionSet(), nullptr);
    EXPECT_EQ(a.CurrentConnectionSet()->Name(), "Рабочее");

    const std::string other = "Provider=PostgreSQL.1;Password=\"\";User ID=x;Data Source=other;"
                              "Location=d;Extended properties=\"\"";
    TADOConnectionSets b;
    // Answering no leaves the list as loaded, with one set and none applied.
    store.Load(b, other, [] { return false; });
    EXPECT_EQ(b.CurrentConnectionSet(), nullptr);
    EXPECT_EQ(b.Count(), 1);

    // The main window passes no string: a set with nothing typed in it is no match.
    TADOConnectionSets blank;
    // The stored set has a name but an empty string, so a plain comparison with the empty string
    // passed to Load would match it.
    AddConnectionSet(blank, "", "Пустое", false, true);
    store.Save(blank);
    TADOConnectionSets none;
    // The callback would agree to an addition, so a count of 1 also shows that nothing was
    // offered.
    store.Load(none, "", [] { return true; });
    EXPECT_EQ(none.CurrentConnectionSet(), nullptr);
    EXPECT_EQ(none.Count(), 1);
    // Saving `blank` replaced the stored sets; this puts "Рабочее" back for the last case.
    store.Save(sets);

    TADOConnectionSets c;
    store.Load(c, other, [] { return true; });
    ASSERT_EQ(c.Count(), 2);
    // The accepted set comes after the loaded one, and the current set is that very list entry,
    // not a copy of it.
    EXPECT_EQ(c.CurrentConnectionSet(), &c.Connections(1));
    EXPECT_EQ(c.Connections(1).Name(), SMyConnectionName);
    EXPECT_FALSE(c.Connections(1).ConnectionForAll());
    EXPECT_TRUE(c.Connections(1).CanModify());
}

// Load reports the unwritable machine hive by returning false, yet still reads its sets and marks
// them as not modifiable. Saving has to pass over that hive while the user hive is written as
// usual.
TEST_F(ConnectionStoreTest, ReadOnlyMachineHiveIsLeftUntouched)
{
    // Quotes inside a value are escaped once more in the hive format: the file holds Password=\"\"
    // and the loaded string Password="".
    const std::string machine =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Trelvanex\\Ostravelin\\DBConnections]\n"
        "\"Count\"=dword:00000001\n"
        "\"ConnectionSet1\"=\"Provider=PostgreSQL.1;Password=\\\"\\\";User ID=a;"
        "Data Source=central;Location=m;Extended properties=\\\"\\\"\"\n"
        "\"ConnectionSetName1\"=\"Центральная\"\n";
    {
        std::ofstream out(FDir / "machine.reg", std::ios::binary);
        out << machine;
    }
    ::chmod((FDir / "machine.reg").c_str(), 0444);

    TConnectionSetStore store(kStoreBase);
    TADOConnectionSets sets;
    EXPECT_FALSE(store.Load(sets, "", {}));
    ASSERT_EQ(sets.Count(), 1);
    EXPECT_EQ(sets.Connections(0).ServerName(), "central");
    EXPECT_FALSE(sets.Connections(0).CanModify());

    // The name can be changed in memory even though CanModify is false, so the save really has a
    // difference that it must not write.
    sets.Connections(0).SetName("Изменено");
    Add(sets, "Личное", "mine", false);
    store.Save(sets);
    EXPECT_EQ(Read("machine.reg"), machine);
    EXPECT_NE(Read("user.reg").find("Личное"), std::string::npos);
}

// The hive holds only DBConnectionsOld and no DBConnections, the state of a replace that stopped
// halfway; loading has to fall back to the old key or the user's sets would be lost.
TEST_F(ConnectionStoreTest, SetsOfAnInterruptedReplaceAreStillFound)
{
    {
        std::ofstream out(FDir / "user.reg", std::ios::binary);
        out << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Trelvanex\\Ostravelin\\DBConnectionsOld]\n"
               "\"Count\"=dword:00000001\n"
               "\"ConnectionSet1\"=\"Provider=PostgreSQL.1;Data Source=kept\"\n"
               "\"ConnectionSetName1\"=\"Уцелевшее\"\n";
    }
    TConnectionSetStore store(kStoreBase);
    TADOConnectionSets sets;
    store.Load(sets, "", {});
    ASSERT_EQ(sets.Count(), 1);
    EXPECT_EQ(sets.Connections(0).ServerName(), "kept");
}

TEST(ConnectionWarning, FirstMissingParameterOfTheSelectedSet)
{
    struct Case {
        const char* provider;
        const char* server;
        const char* db;
        const char* user;
        bool nt;
        const char* warning;
    };
    const Case cases[] = {
        {"", "s", "d", "u", false, "Необходимо выбрать тип сервера."},
        {"SQLOLEDB.1", "", "d", "u", false, "Необходимо указать имя сервера."},
        {"SQLOLEDB.1", "s", "", "u", false, "Необходимо указать имя базы данных."},
        {"SQLOLEDB.1", "s", "d", "", false, "Необходимо указать имя пользователя."},
        {"SQLOLEDB.1", "s", "d", "", true, ""},
        {"PostgreSQL.1", "s", "", "", false, "Необходимо указать имя базы данных."},
        {"MSDAORA.1", "s", "", "", false, "Необходимо указать имя пользователя."},
        {"OraOLEDB.Oracle.1", "", "d", "u", false, "Необходимо указать имя сервера."},
        {"MSDASQL.1", "", "", "", false, "Необходимо указать сетевой каталог."},
        {"MSDASQL.1", "n", "", "", false, "Необходимо указать размещение таблиц."},
        {"Other.1", "", "", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.provider << " " << c.server << " " << c.db);
        TADOConnectionSets sets;
        TADOConnectionSet& s = sets.AddNewConnection();
        s.SetProvider(c.provider);
        s.SetServerName(c.server);
        s.SetDBName(c.db);
        s.SetUserName(c.user);
        s.SetNTAuthorization(c.nt);
        // While no set is applied, this warning comes before any missing parameter, so each row is
        // checked once before and once after its set is applied.
        EXPECT_EQ(CheckWarning(sets, &s), "Необходимо указать какое подключение использовать.");
        sets.SetCurrentConnectionSet(&s);
        EXPECT_EQ(CheckWarning(sets, &s), c.warning) << c.provider << "/" << c.server;
    }
}

// The applied string is kept apart from the sets, so replacing their key must not take it away,
// and it is found only under the base key it was saved with.
TEST_F(ConnectionStoreTest, TheAppliedSetIsRememberedBesideTheSetsAndSurvivesTheirSave)
{
    const TConnectionSetStore store(kStoreBase);
    EXPECT_EQ(store.LoadApplied(), "");
    const std::string applied = "Provider=PostgreSQL.1;Password=\"\";User ID=u;Data Source=s;"
                                "Location=d;Extended properties=\"\"";
    store.SaveApplied(applied);
    TADOConnectionSets sets;
    AddConnectionSet(sets, applied, "A", false, true);
    store.Save(sets); // replaces the key of the sets, not the base key
    // A new store object shows that the string comes from the hive and not from memory.
    EXPECT_EQ(TConnectionSetStore(kStoreBase).LoadApplied(), applied);
    // Another program's branch knows nothing of it.
    EXPECT_EQ(TConnectionSetStore("\\Software\\Other").LoadApplied(), "");
    // Saving an empty string forgets the applied set: loading then gives the same result as before
    // anything was saved.
    store.SaveApplied("");
    EXPECT_EQ(store.LoadApplied(), "");
}

} // namespace
} // namespace ovl::test
