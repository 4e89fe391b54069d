/*
 * Exercises TRegistry against real hive files, user.reg and machine.reg, kept in the folder that
 * the fixture supplies. A test writes through one object and then checks what a second object, a
 * forked process or the raw file text shows, so in-memory state and stored text are both covered.
 * Preconditions such as opening a key use ASSERT, because the steps after them make no sense
 * without the key. Refusals show up in two ways, as a false result or as an ERegistryException,
 * and the tests pin down which one each call gives. Later tests change the hive or its change
 * counter behind a living reader and check when the reader notices.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryChangeCounter.h"
#include "testsupport/RegistryDirTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ovl::test {
namespace {

class RegistryTest : public RegistryDirTest {};

// The two roots that have a hive file behind them; the last test shows that another root finds no
// keys at all.
const HKEY kRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};

// Turns an expected failure into a string that can be compared. An action that does not throw
// yields "no exception", so the mismatch explains itself in the test output. Exceptions of other
// types pass through and fail the test.
std::string Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return "no exception";
}

TEST_F(RegistryTest, TypedValuesPersistInEitherHive)
{
    for (HKEY root : kRoots) {
        SCOPED_TRACE(root);
        {
            // The writer is destroyed before the second object reads, so the values cannot come
            // from the writer's own state.
            TRegistry reg;
            reg.SetRootKey(root);
            ASSERT_TRUE(reg.OpenKey("\\Software\\Trelvanex\\Ostravelin\\DBConnections", true));
            reg.WriteString("ConnectionSetName1", "Моё подключение");
            reg.WriteInteger("Count", -7);
            reg.WriteBool("Flag", true);
            // A zero byte in the middle and 255 at the end show that the data is handled by
            // length, not as a null-terminated string.
            const unsigned char bytes[] = {1, 2, 0, 255};
            reg.WriteBinaryData("Codes", bytes, sizeof bytes);
            reg.WriteString("", "default");
        }
        TRegistry reg;
        reg.SetRootKey(root);
        // Other letter case and no leading backslash: a fresh object has no current key, so the
        // relative path counts from the root and leads to the same key.
        ASSERT_TRUE(reg.OpenKeyReadOnly("software\\TRELVANEX\\Ostravelin\\DBConnections"));
        EXPECT_EQ(reg.ReadString("connectionsetname1"), "Моё подключение");
        EXPECT_EQ(reg.ReadInteger("Count"), -7);
        EXPECT_TRUE(reg.ReadBool("Flag"));
        // The buffer is larger than the data on purpose: the result is the number of bytes stored,
        // 4, not the 8 offered.
        unsigned char back[8] = {};
        EXPECT_EQ(reg.ReadBinaryData("Codes", back, sizeof back), 4);
        EXPECT_EQ(back[3], 255);
        EXPECT_EQ(reg.ReadString(""), "default");
        // Names come back in the order of writing and in the spelling of the writer, although the
        // lookup above used lower case. The default value is listed under its empty name.
        EXPECT_EQ(reg.GetValueNames(),
                  (std::vector<std::string>{"ConnectionSetName1", "Count", "Flag", "Codes", ""}));
    }
    // The raw text fixes the file format too. A negative integer is stored as its 32-bit two's
    // complement: -7 is 0x100000000 - 7 = fffffff9.
    const std::string machine = ReadFile(MachineFile());
    EXPECT_NE(machine.find("[HKEY_LOCAL_MACHINE\\Software\\Trelvanex\\Ostravelin\\DBConnections]\n"
                           "\"ConnectionSetName1\"=\"Моё подключение\"\n"
                           "\"Count\"=dword:fffffff9\n"),
              std::string::npos)
        << machine;
    EXPECT_NE(ReadFile(UserFile()).find("[HKEY_CURRENT_USER\\Software"), std::string::npos);
}

TEST_F(RegistryTest, DataTypesAndSizes)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    // The last character lies outside the 16-bit range and needs a surrogate pair, so the size is
    // (1 + 1 + 2 + 1) * 2 = 10 bytes, whatever its length in UTF-8.
    reg.WriteString("Text", "Ab𝄞");
    reg.WriteInteger("Int", 5);
    reg.WriteBinaryData("Bin", "xyz", 3);
    // A missing value is reported through rdUnknown and -1, without an exception, so callers can
    // ask before they read.
    const struct {
        const char* name;
        TRegDataType type;
        int size;
    } cases[] = {
        {"Text", rdString, 10}, // four UTF-16 units and the null
        {"Int", rdInteger, 4},
        {"Bin", rdBinary, 3},
        {"Missing", rdUnknown, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
        EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
    }
}

TEST_F(RegistryTest, ReadErrors)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Int", 5);
    reg.WriteBinaryData("Bin", "xyz", 3);
    // One byte too small for "Bin", which holds 3.
    char small[2];
    // A wrong type and a missing name give different messages. A buffer that is too small counts
    // as a wrong type: the read throws instead of handing back the first 2 of 3 bytes.
    const struct {
        const char* what;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"string of an integer", [&] { reg.ReadString("Int"); }, "Invalid data type for 'Int'"},
        {"string of binary", [&] { reg.ReadString("Bin"); }, "Invalid data type for 'Bin'"},
        {"integer of text", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
        {"missing integer", [&] { reg.ReadInteger("None"); }, "Failed to get data for 'None'"},
        {"missing bool", [&] { reg.ReadBool("None"); }, "Failed to get data for 'None'"},
        {"binary of text", [&] { reg.ReadBinaryData("Text", small, 2); },
         "Invalid data type for 'Text'"},
        {"binary too big", [&] { reg.ReadBinaryData("Bin", small, 2); },
         "Invalid data type for 'Bin'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Message(c.action), c.message) << c.what;
    }
    // Strings and binary data differ from integers and booleans here: a missing name gives an
    // empty result and no exception. A caller that must tell missing from empty has to ask
    // ValueExists.
    EXPECT_EQ(reg.ReadString("None"), "");
    EXPECT_EQ(reg.ReadBinaryData("None", small, 2), 0);
}

TEST_F(RegistryTest, KeysOpenRelativeOrFromTheRoot)
{
    TRegistry reg;
    // Without the create flag a missing key is only reported, not made.
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    ASSERT_TRUE(reg.OpenKey("Software", true));
    ASSERT_TRUE(reg.OpenKey("Trelvanex\\Viewer", true)); // below Software
    // The path is given without a leading backslash and without the name of the root.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Trelvanex\\Viewer");
    ASSERT_TRUE(reg.OpenKey("\\Software", false)); // from the root
    EXPECT_EQ(reg.CurrentPath(), "Software");
    // KeyExists resolves names as OpenKey does: relative to the current key, here Software, unless
    // a backslash leads.
    EXPECT_TRUE(reg.KeyExists("trelvanex\\viewer"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Trelvanex"));
    // Viewer exists only below Trelvanex; the lookup does not search deeper levels.
    EXPECT_FALSE(reg.KeyExists("Viewer"));
    EXPECT_FALSE(reg.OpenKey("A\\\\B", true)); // an empty name inside
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    // With no key open, a query simply finds nothing, while a write has nowhere to go and throws.
    EXPECT_FALSE(reg.ValueExists("x"));
    EXPECT_EQ(Message([&] { reg.WriteString("x", "1"); }), "Failed to set data for 'x'");
}

TEST_F(RegistryTest, KeyNamesEnumerateAlphabetically)
{
    TRegistry reg;
    // The last path creates gamma on the way to deep. Only gamma may appear in the list, since
    // enumeration covers direct children alone.
    for (const char* key : {"K\\beta", "K\\Alpha", "K\\gamma\\deep"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reg.CreateKey(key));
    }
    ASSERT_TRUE(reg.OpenKey("K", false));
    // Keys are sorted, although beta was created first; value names, in contrast, keep their order
    // of writing.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeys)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("A\\B\\C", true));
    reg.WriteString("v", "1");
    // Closing first makes the relative paths below count from the root instead of from A\B\C.
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("a\\b"));
    EXPECT_FALSE(reg.KeyExists("A\\B\\C"));
    EXPECT_TRUE(reg.KeyExists("A"));
    // Deleting a key that is already gone returns false and does not throw.
    EXPECT_FALSE(reg.DeleteKey("A\\B"));
    EXPECT_FALSE(reg.DeleteKey(""));   // never the whole hive
    EXPECT_FALSE(reg.DeleteKey("\\")); // nor this way
    EXPECT_TRUE(reg.KeyExists("A"));
}

TEST_F(RegistryTest, DeleteAndRenameValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Trelvanex\\KalvoExFonts\\7\\ExFonts", true));
    reg.WriteString("Old", "/fonts/a.xfs");
    reg.WriteString("Taken", "/fonts/b.xfs");

    reg.RenameValue("Old", "Taken"); // the target exists: nothing happens
    EXPECT_EQ(reg.ReadString("Old"), "/fonts/a.xfs");
    reg.RenameValue("Old", "New");
    EXPECT_FALSE(reg.ValueExists("Old"));
    EXPECT_EQ(reg.ReadString("New"), "/fonts/a.xfs");
    // The lookup ignores letter case, so the new name already matches the value itself. That match
    // must not count as an existing target, or the spelling could never be changed.
    reg.RenameValue("new", "NEW"); // letter case alone
    // The renamed value now stands behind "Taken", although it was written first: renaming does
    // not keep the position.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Taken", "NEW"}));

    EXPECT_TRUE(reg.DeleteValue("taken"));
    EXPECT_FALSE(reg.DeleteValue("Taken"));
    EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{"NEW"});
}

TEST_F(RegistryTest, MoveKeyReplacesAStoreAsTheConnectionManagerDoes)
{
    TRegistry reg;
    // The old store has Count = 3 and the new one Count = 1 with a subkey, so the count read later
    // tells which of the two survived.
    ASSERT_TRUE(reg.OpenKey("\\Base\\DBConnections", true));
    reg.WriteInteger("Count", 3);
    ASSERT_TRUE(reg.OpenKey("\\Base\\DBConnectionsNew\\Sub", true));
    reg.WriteString("ConnectionSet1", "Provider=PostgreSQL.1");
    ASSERT_TRUE(reg.OpenKey("\\Base\\DBConnectionsNew", false));
    reg.WriteInteger("Count", 1);
    reg.CloseKey();

    reg.MoveKey("\\Base\\DBConnectionsNew", "\\Base\\DBConnections", true); // target exists
    // The refused move raises no exception and keeps its source, even though the last argument
    // asks for the source to be removed.
    EXPECT_TRUE(reg.KeyExists("\\Base\\DBConnectionsNew"));

    // The old store has to go first, because a move never merges into an existing target.
    ASSERT_TRUE(reg.DeleteKey("\\Base\\DBConnections"));
    reg.MoveKey("\\Base\\DBConnectionsNew", "\\Base\\DBConnections", true);
    EXPECT_FALSE(reg.KeyExists("\\Base\\DBConnectionsNew"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Base\\DBConnections"));
    EXPECT_EQ(reg.ReadInteger("Count"), 1);
    EXPECT_TRUE(reg.KeyExists("Sub"));

    // With false as the last argument the call copies: the source stays with its subkeys.
    reg.MoveKey("\\Base\\DBConnections", "\\Copy", false);
    EXPECT_TRUE(reg.KeyExists("\\Copy\\Sub"));
    EXPECT_TRUE(reg.KeyExists("\\Base\\DBConnections\\Sub"));

    // Comparing the whole file also catches a target that was partly created before the refusal.
    const std::string before = ReadFile(UserFile());
    reg.MoveKey("\\Copy", "\\Copy\\Sub\\Inside", true); // into itself
    EXPECT_EQ(ReadFile(UserFile()), before);
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesWrites)
{
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey("K", true));
    writer.WriteString("v", "1");

    // The rights given to the constructor apply to OpenKey, so this object gets a key that it can
    // read but not change.
    TRegistry reg(KEY_READ);
    ASSERT_TRUE(reg.OpenKey("K", false));
    EXPECT_EQ(Message([&] { reg.WriteString("v", "2"); }), "Failed to set data for 'v'");
    EXPECT_FALSE(reg.DeleteValue("v"));
    // CreateKey reports the refusal by throwing, whereas DeleteValue returns false.
    EXPECT_EQ(Message([&] { reg.CreateKey("Sub"); }), "Failed to create key Sub");
    EXPECT_EQ(reg.ReadString("v"), "1");

    // A key opened read-only refuses writes, but the object's next OpenKey
    // asks for its full rights again (the connection manager reuses one object).
    TRegistry other;
    ASSERT_TRUE(other.OpenKeyReadOnly("K"));
    EXPECT_THROW(other.WriteInteger("n", 1), ERegistryException);
    // The leading backslash matters: K is still the current key, so a plain "K" would mean K\K.
    ASSERT_TRUE(other.OpenKey("\\K", false));
    other.WriteInteger("n", 1);
}

TEST_F(RegistryTest, ValueNamesThatCannotBeStoredAreRefused)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    // The hive is a text file with one value per line, and a line break inside the name is refused
    // when writing. The name must not be found afterwards either.
    EXPECT_EQ(Message([&] { reg.WriteString("two\nlines", "x"); }),
              "Failed to set data for 'two\nlines'");
    EXPECT_FALSE(reg.ValueExists("two\nlines"));
    // A negative size is rejected with an exception and not converted into a huge length.
    EXPECT_THROW(reg.WriteBinaryData("neg", "x", -1), ERegistryException);
}

// The machine hive of an ordinary user: the file is there but not writable.
// Mode 0444 makes it read-only for root as well.
TEST_F(RegistryTest, ReadOnlyMachineHive)
{
    WriteFile(MachineFile(),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Trelvanex\\Ostravelin\\DBConnections]\n"
              "\"Count\"=dword:00000001\n",
              0444);
    const std::string before = ReadFile(MachineFile());
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const std::string key = "\\Software\\Trelvanex\\Ostravelin\\DBConnections";
    // The key exists, but this object asks for full rights, which the file cannot grant;
    // OpenKeyReadOnly further down succeeds on the same key.
    EXPECT_FALSE(reg.OpenKey(key, true));
    EXPECT_FALSE(reg.OpenKey("\\New", true));
    EXPECT_FALSE(reg.DeleteKey(key));
    EXPECT_EQ(Message([&] { reg.CreateKey("\\New"); }), "Failed to create key \\New");
    reg.MoveKey(key, "\\Moved", true); // refused without a word, as rights refuse it
    EXPECT_TRUE(reg.KeyExists(key));

    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.ReadInteger("Count"), 1);
    EXPECT_THROW(reg.WriteInteger("Count", 2), ERegistryException);
    // None of the refused calls may have touched the file, not even to write the same content in
    // another form.
    EXPECT_EQ(ReadFile(MachineFile()), before);

    // The user's hive beside it stays writable.
    TRegistry user;
    ASSERT_TRUE(user.OpenKey(key, true));
    user.WriteInteger("Count", 2);
}

TEST_F(RegistryTest, ReadOnlyFolderWithoutAHive)
{
    // With no write permission on the folder, a hive that does not exist yet cannot be created.
    ASSERT_EQ(::chmod(Dir().c_str(), 0555), 0);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey("Software", true));
    // From here on the rights are no longer the obstacle: the next call fails only because the key
    // does not exist.
    reg.SetAccess(KEY_READ);
    EXPECT_FALSE(reg.OpenKey("Software", false));
    EXPECT_TRUE(reg.OpenKey("", false)); // the root of an empty hive
    EXPECT_TRUE(reg.GetKeyNames().empty());
    EXPECT_TRUE(Listing().empty());
}

TEST_F(RegistryTest, DamagedHiveIsReadButNeverOverwritten)
{
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Forms]\n"
                                "\"Flags\"=\"2\"\n"
                                "\"Path\"=\"C:\\Temp\"\n";
    WriteFile(UserFile(), damaged, 0600);
    TRegistry reg;
    // Opening with write rights fails on a damaged hive, while the read-only way still delivers
    // the values that could be parsed.
    EXPECT_FALSE(reg.OpenKey("Forms", false));
    ASSERT_TRUE(reg.OpenKeyReadOnly("Forms"));
    EXPECT_EQ(reg.ReadString("Flags"), "2");
    // The usual message is followed by the reason with the file and the line number, so that the
    // user can find the spot and repair it.
    const std::string message = Message([&] { reg.CreateKey("\\Other"); });
    EXPECT_NE(message.find("Failed to create key \\Other: registry file "), std::string::npos)
        << message;
    EXPECT_NE(message.find("damaged at line 5"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(UserFile()), damaged);

    // Once repaired outside, the hive is writable again.
    WriteFile(UserFile(), "Windows Registry Editor Version 5.00\n", 0600);
    EXPECT_TRUE(reg.OpenKey("Forms", true));
}

TEST_F(RegistryTest, WritesLeaveNoTemporaryFilesAndKeepThePermissions)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("K", true));
        // Several writes in a row, so that a leftover from any one of them would show in the
        // listing below.
        for (int i = 0; i < 5; ++i)
            reg.WriteInteger("n" + std::to_string(i), i);
    }
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.CreateKey("K"));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"machine.reg", "user.reg"}));

    struct stat st {};
    ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // may hold passwords of connections
    ASSERT_EQ(::stat(MachineFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The mode is changed from outside to something other than the 0644 of a new machine hive. The
    // next write must keep it and not fall back to the default.
    ASSERT_EQ(::chmod(MachineFile().c_str(), 0664), 0);
    ASSERT_TRUE(machine.OpenKey("K", false));
    machine.WriteString("v", "x");
    ASSERT_EQ(::stat(MachineFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(RegistryTest, ALinkedHiveStaysLinked)
{
    const std::string real = Dir() + "/kept";
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    // The link is relative to its own folder and points to a file that does not exist yet, so the
    // first write must create the target through the link.
    ASSERT_EQ(::symlink("kept/user.reg", UserFile().c_str()), 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteString("v", "x");
    struct stat st {};
    // lstat looks at the link itself. If a write put a new file in place of the link, this would
    // show a regular file and the hive in the kept folder would no longer be updated.
    ASSERT_EQ(::lstat(UserFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ReadFile(real + "/user.reg").find("\"v\"=\"x\""), std::string::npos);
}

TEST_F(RegistryTest, TwoClientsSeeAndKeepEachOthersChanges)
{
    TRegistry a;
    TRegistry b;
    ASSERT_TRUE(a.OpenKey("K", true));
    ASSERT_TRUE(b.OpenKey("K", true));
    a.WriteString("fromA", "1");
    EXPECT_EQ(b.ReadString("fromA"), "1"); // no reopening needed
    b.WriteString("fromB", "2");
    a.WriteString("fromA", "3"); // a re-reads before writing: fromB survives
    TRegistry c;
    ASSERT_TRUE(c.OpenKeyReadOnly("K"));
    EXPECT_EQ(c.ReadString("fromA"), "3");
    EXPECT_EQ(c.ReadString("fromB"), "2");

    // A key deleted by another client is not brought back by a stale writer.
    ASSERT_TRUE(c.DeleteKey("\\K"));
    // Object a still has K as its current key from before the deletion. The write must fail,
    // because storing the value would create the key again.
    EXPECT_THROW(a.WriteString("late", "x"), ERegistryException);
    EXPECT_FALSE(c.KeyExists("\\K"));
    // Nothing found in the hive before is used once it was read again.
    EXPECT_EQ(b.ReadString("fromB"), "");
    EXPECT_EQ(c.ReadString("fromA"), "");
}

// Writers in several processes: every change re-reads the file under the
// lock, so none is lost.
TEST_F(RegistryTest, ConcurrentProcessesLoseNoChange)
{
    // Each child writes its own names, p0_0 to p2_19, so 3 * 20 = 60 values must remain. A child
    // that wrote back an outdated copy of the hive would lower that count.
    constexpr int kProcesses = 3;
    constexpr int kWrites = 20;
    {
        // The key must exist before the children start, since they open it without the create
        // flag.
        TRegistry reg;
        ASSERT_TRUE(reg.CreateKey("K"));
    }
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit on every path, so it never returns into the test
        // framework or runs the fixture's cleanup on the shared folder. Its exit code carries the
        // outcome: 0 for success, 1 for an exception, 2 when the key could not be opened.
        if (pid == 0) {
            int failures = 0;
            try {
                TRegistry reg;
                if (!reg.OpenKey("K", false))
                    ::_exit(2);
                for (int i = 0; i < kWrites; ++i)
                    reg.WriteInteger("p" + std::to_string(p) + "_" + std::to_string(i), i);
            } catch (...) {
                // The failures are counted and checked below.
                ++failures;
            }
            ::_exit(failures);
        }
        children.push_back(pid);
    }
    // All children are waited for before the count, otherwise writes still under way would be
    // missing from it.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("K"));
    EXPECT_EQ(reg.GetValueNames().size(), static_cast<std::size_t>(kProcesses * kWrites));
    EXPECT_EQ(Listing(), std::vector<std::string>{"user.reg"});
}

// Runs action in a child process; true when it finished without an exception.
bool InChild(const std::function<void()>& action)
{
    // As above, the child must not return to its caller, or the rest of the test would run twice.
    // An exception becomes exit code 1.
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            action();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    // The check of pid comes first: after a failed fork it is -1, and waitpid would take that as
    // any child.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A reader that already holds the hive sees the next write of another
// process or handle at its next read, whatever state the hive's change
// counter is in; where none can be kept, it looks at the file instead.
TEST_F(RegistryTest, TheNextReadSeesOtherWriters)
{
    const std::string counter = TRegistryChangeCounter::PathFor(UserFile());
    // Uses a new object for each write and throws on failure, because it also runs inside InChild,
    // where only an exception reaches the parent, as a failed exit code.
    const auto write = [](const std::string& value) {
        TRegistry reg;
        if (!reg.OpenKey("K", true))
            throw std::runtime_error("no key");
        reg.WriteString("v", value);
    };
    const struct {
        const char* what;
        std::function<void()> prepare; // after the hive holds v = "0"
        // Tells whether a usable counter file is expected at the end of the case.
        bool counterKept;
    } cases[] = {
        {"written by us", [] {}, true},
        {"written by hand, no counter yet",
         [&] {
             ::unlink(counter.c_str());
             // Puts the same content back without going through TRegistry, so v stays "0" and the
             // hive has no counter.
             WriteFile(UserFile(), ReadFile(UserFile()), 0600);
         },
         true},
        {"counter damaged", [&] { WriteFile(counter, "garbage", 0600); }, true},
        {"counter a folder",
         [&] {
             ::unlink(counter.c_str());
             ::mkdir(counter.c_str(), 0700);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a file or a folder here. remove_all copes with both and
        // with a missing path, so each case starts without a counter.
        std::filesystem::remove_all(counter);
        write("0");
        c.prepare();
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKeyReadOnly("K"));
        // This read makes the reader hold the hive; without it the later reads would load the file
        // for the first time and prove nothing.
        EXPECT_EQ(reader.ReadString("v"), "0");
        // The first change comes from another process, the second from another object in this one.
        // Both must show at once, with no waiting in between.
        ASSERT_TRUE(InChild([&] { write("1"); }));
        EXPECT_EQ(reader.ReadString("v"), "1");
        write("2");
        EXPECT_EQ(reader.ReadString("v"), "2");
        EXPECT_EQ(TRegistryChangeCounter().Attach(counter), c.counterKept);
    }
}

// Changes that no counter announces (a hand edit, a write counted in a
// counter file deleted meanwhile) are noticed within a second.
TEST_F(RegistryTest, UncountedChangesShowWithinASecond)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("K", true));
        reg.WriteString("v", "0");
    }
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKeyReadOnly("K"));
    EXPECT_EQ(reader.ReadString("v"), "0");
    // The result is checked because the writes above must have left a counter file; without one
    // the test would not cover a counter that disappears.
    ASSERT_EQ(::unlink(TRegistryChangeCounter::PathFor(UserFile()).c_str()), 0);
    WriteFile(UserFile(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"1\"\n",
              0600);
    // Just over the promised second, so the next read is due to look at the file itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(reader.ReadString("v"), "1");
    // Read again, the reader counts with the writers once more.
    ASSERT_TRUE(InChild([] {
        TRegistry reg;
        if (!reg.OpenKey("K", false))
            throw std::runtime_error("no key");
        reg.WriteString("v", "2");
    }));
    // There is no pause this time, so the new value has to be noticed through the counter and not
    // through the check that comes after a second.
    EXPECT_EQ(reader.ReadString("v"), "2");
}

TEST_F(RegistryTest, OtherRootsDoNotExist)
{
    TRegistry reg;
    // Setting the root raises no error; the refusal shows only in the calls that follow.
    reg.SetRootKey(0x80000000u); // HKEY_CLASSES_ROOT
    EXPECT_FALSE(reg.OpenKey("Software", true));
    // Even the root key itself is absent here, unlike the root of an empty hive, which can be
    // opened.
    EXPECT_FALSE(reg.KeyExists(""));
    EXPECT_THROW(reg.CreateKey("Software"), ERegistryException);
    EXPECT_TRUE(Listing().empty());
}

} // namespace
} // namespace ovl::test
