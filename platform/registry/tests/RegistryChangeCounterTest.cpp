#include "platform/registry/RegistryChangeCounter.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovl::test {
namespace {

// A counter file as Create makes it, with the given count.
std::string CounterBytes(std::uint64_t count)
{
    std::string bytes = "OVLREGC1";
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    return bytes;
}

TEST(TRegistryChangeCounter, PathIsBesideTheHive)
{
    EXPECT_EQ(TRegistryChangeCounter::PathFor("/etc/ostravelin/machine.reg"),
              "/etc/ostravelin/.machine.reg.changes");
    EXPECT_EQ(TRegistryChangeCounter::PathFor("user.reg"), ".user.reg.changes");
}

// Only a sound counter file is mapped; anything else leaves the reader to
// look at the hive file itself, and never blocks or crashes it.
TEST(TRegistryChangeCounter, AttachesOnlyToASoundFile)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        bool attaches;
    } cases[] = {
        {"sound", [](const std::string& p) { WriteText(p, CounterBytes(7)); }, true},
        {"missing", [](const std::string&) {}, false},
        {"empty", [](const std::string& p) { WriteText(p, ""); }, false},
        {"truncated", [](const std::string& p) { WriteText(p, CounterBytes(7).substr(0, 12)); },
         false},
        {"longer", [](const std::string& p) { WriteText(p, CounterBytes(7) + "x"); }, false},
        {"foreign", [](const std::string& p) { WriteText(p, "XXXXXXXX" + std::string(8, 0)); },
         false},
        {"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, false},
        {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, false},
        {"link to a sound file",
         [](const std::string& p) {
             WriteText(p + ".real", CounterBytes(7));
             (void)!::symlink((p + ".real").c_str(), p.c_str());
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        const std::string path = dir / ".user.reg.changes";
        c.make(path);
        TRegistryChangeCounter counter;
        EXPECT_EQ(counter.Attach(path), c.attaches);
        EXPECT_EQ(counter.Attached(), c.attaches);
        if (c.attaches) {
            EXPECT_EQ(counter.Value(), 7u);
        }
    }
}

TEST(TRegistryChangeCounter, BumpMakesOrReplacesTheFile)
{
    TestFolder dir;
    const std::string path = dir / ".user.reg.changes";
    EXPECT_EQ(TRegistryChangeCounter::Bump(path, 0640, 0, 0), 1u);
    EXPECT_EQ(TRegistryChangeCounter::Bump(path, 0640, 0, 0), 2u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadText(path), CounterBytes(2));

    // Create keeps what is there, sound or not.
    EXPECT_FALSE(TRegistryChangeCounter::Create(path, 0600, 0, 0));
    EXPECT_EQ(ReadText(path), CounterBytes(2));
    WriteText(path, "damaged");
    EXPECT_FALSE(TRegistryChangeCounter::Create(path, 0600, 0, 0));
    EXPECT_EQ(ReadText(path), "damaged");

    // A writer starts a damaged one afresh, and leaves no temporary file.
    EXPECT_EQ(TRegistryChangeCounter::Bump(path, 0600, 0, 0), 1u);
    EXPECT_EQ(ReadText(path), CounterBytes(1));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{".user.reg.changes"});

    // One that cannot be replaced is reported.
    const std::string folder = dir / "sub";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(TRegistryChangeCounter::Bump(folder, 0600, 0, 0), std::nullopt);
}

// The mapping shows the count another process leaves, without mapping again.
TEST(TRegistryChangeCounter, AMappedCountFollowsOtherProcesses)
{
    TestFolder dir;
    const std::string path = dir / ".user.reg.changes";
    ASSERT_TRUE(TRegistryChangeCounter::Create(path, 0600, 0, 0));
    TRegistryChangeCounter counter;
    ASSERT_TRUE(counter.Attach(path));
    EXPECT_EQ(counter.Value(), 0u);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        ::_exit(TRegistryChangeCounter::Bump(path, 0600, 0, 0) == 1u ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(counter.Value(), 1u);
    // Attaching to the same file again keeps the mapping.
    EXPECT_TRUE(counter.Attach(path));
    EXPECT_EQ(counter.Value(), 1u);
}

} // namespace
} // namespace ovl::test
