#include "platform/io/FileGroup.h"

#include "platform/io/Stream.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl::test {
namespace {

/// A group of three files "g.a", "g.b", "g.c" in a folder: the files at the
/// names hold one generation ("old" or "new" and the member's letter).
class FileGroupTest : public testing::Test {
protected:
    const char* Letters[3] = {"a", "b", "c"};

    std::string Name(int I) const { return Dir / (std::string("g.") + Letters[I]); }
    std::string Fresh(int I) const { return Dir / (std::string("g.") + Letters[I] + "$"); }
    std::string Backup(int I) const { return Dir / (std::string("g.") + Letters[I] + "~"); }
    std::string Journal() const { return Dir / "g.j"; }

    void WriteGeneration(const std::string& Generation, bool AtNames)
    {
        for (int I = 0; I < 3; ++I)
            WriteText(AtNames ? Name(I) : Fresh(I), Generation + Letters[I]);
    }

    std::vector<TFileGroupMember> Members() const
    {
        std::vector<TFileGroupMember> Result;
        for (int I = 0; I < 3; ++I)
            Result.push_back({Name(I), Fresh(I), Backup(I)});
        return Result;
    }

    /// The generation the files at the names hold; "mixed" otherwise.
    std::string GenerationAtNames() const
    {
        std::string Generation;
        for (int I = 0; I < 3; ++I) {
            const std::string Text = ReadText(Name(I));
            const std::string Of = Text.substr(0, Text.size() - 1);
            if (Text.empty() || Text.back() != Letters[I][0] || (I > 0 && Of != Generation))
                return "mixed";
            Generation = Of;
        }
        return Generation;
    }

    TestFolder Dir;
};

TEST_F(FileGroupTest, NewFilesKeepModeAndLinksAndOldOnesGoToBackups)
{
    TestFolder Elsewhere;
    WriteGeneration("old", true);
    ::chmod(Name(0).c_str(), 0660);
    // "g.c" is a link into another folder: the file there is replaced.
    std::filesystem::remove(Name(2));
    WriteText(Elsewhere / "real.c", "oldc");
    ::chmod((Elsewhere / "real.c").c_str(), 0640);
    std::filesystem::create_symlink(Elsewhere / "real.c", Name(2));
    WriteGeneration("new", false);

    ReplaceFileGroup(Members(), Journal(), true);
    EXPECT_EQ(GenerationAtNames(), "new");
    struct stat St {};
    ASSERT_EQ(::stat(Name(0).c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0660u);
    EXPECT_TRUE(std::filesystem::is_symlink(Name(2)));
    ASSERT_EQ(::stat((Elsewhere / "real.c").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadText(Elsewhere / "real.c"), "newc");
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(ReadText(Backup(I)), std::string("old") + Letters[I]);
        EXPECT_FALSE(std::filesystem::exists(Fresh(I)));
    }
    EXPECT_FALSE(std::filesystem::exists(Journal()));

    // Without backups kept, none stays.
    WriteGeneration("next", false);
    ReplaceFileGroup(Members(), Journal(), false);
    EXPECT_EQ(GenerationAtNames(), "next");
    for (int I = 0; I < 3; ++I)
        EXPECT_FALSE(std::filesystem::exists(Backup(I)));
}

TEST_F(FileGroupTest, AFailureGivesEveryOldFileBack)
{
    for (int FailAt = 0; FailAt < 3; ++FailAt) {
        SCOPED_TRACE(FailAt);
        WriteGeneration("old", true);
        WriteGeneration("new", false);
        // A move that fails once others are done.
        EXPECT_THROW(ReplaceFileGroup(Members(), Journal(), true,
                                      [&](int Moved) {
                                          if (Moved == FailAt)
                                              throw EWriteError("the disk went away");
                                      }),
                     EWriteError);
        EXPECT_EQ(GenerationAtNames(), "old");
        for (int I = 0; I < 3; ++I) {
            EXPECT_FALSE(std::filesystem::exists(Fresh(I))) << I;
            EXPECT_FALSE(std::filesystem::exists(Backup(I))) << I;
        }
        EXPECT_FALSE(std::filesystem::exists(Journal()));
    }
    // A folder at a name is refused before anything moves.
    WriteGeneration("new", false);
    std::filesystem::remove(Name(2));
    std::filesystem::create_directory(Name(2));
    EXPECT_THROW(ReplaceFileGroup(Members(), Journal(), true), EFCreateError);
    EXPECT_EQ(ReadText(Name(0)), "olda");
    EXPECT_FALSE(std::filesystem::exists(Fresh(0)));
}

// A process killed before each move, and after the last, leaves a group that
// the next recovery makes whole and new; killed before the journal exists it
// leaves the old group whole. The backups stay whole throughout.
TEST_F(FileGroupTest, AKillAtEachMoveLeavesAWholeGroupAfterRecovery)
{
    for (int KillAt = 0; KillAt <= 3; ++KillAt) {
        SCOPED_TRACE(KillAt);
        WriteGeneration("old", true);
        WriteGeneration("new", false);
        EXPECT_TRUE(RunInChild([&] {
            ReplaceFileGroup(Members(), Journal(), true, [&](int Moved) {
                if (Moved == KillAt)
                    KillThisProcess();
            });
        }));
        EXPECT_EQ(GenerationAtNames() == "new", KillAt == 3);
        EXPECT_TRUE(RecoverFileGroup(Journal()));
        EXPECT_EQ(GenerationAtNames(), "new");
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(ReadText(Backup(I)), std::string("old") + Letters[I]);
        EXPECT_FALSE(RecoverFileGroup(Journal()));
    }
}

TEST_F(FileGroupTest, AKillAtARandomMomentLeavesAWholeGroupAfterRecovery)
{
    std::mt19937 Random(75);
    WriteGeneration("g0", true);
    for (int Round = 1; Round <= 30; ++Round) {
        const std::string Generation = "g" + std::to_string(Round);
        const std::string Before = GenerationAtNames();
        RunAndKillAfter(
            [&] {
                WriteGeneration(Generation, false);
                ReplaceFileGroup(Members(), Journal(), true);
            },
            static_cast<int>(Random() % 3000));
        RecoverFileGroup(Journal());
        const std::string After = GenerationAtNames();
        EXPECT_TRUE(After == Before || After == Generation) << After;
    }
}

// A save holds its journal from before its new files are written to the end:
// recovery leaves it alone, a reader is told to wait, and a reader that opened
// files a save then moved is told to open them again.
TEST_F(FileGroupTest, ALiveSaveIsLeftAloneAndReadersSeeOneGeneration)
{
    WriteGeneration("old", true);
    auto OpenAll = [&] {
        std::vector<int> Handles;
        std::vector<TOpenedMember> Opened;
        for (int I = 0; I < 3; ++I) {
            Handles.push_back(::open(Name(I).c_str(), O_RDONLY | O_CLOEXEC));
            Opened.emplace_back(Name(I), Handles.back());
        }
        const bool Settled = FileGroupSettled(Journal(), Opened);
        for (const int Handle : Handles)
            ::close(Handle);
        return Settled;
    };
    EXPECT_TRUE(OpenAll());
    {
        TFileGroupLock Hold = LockFileGroup(Journal());
        EXPECT_TRUE(std::filesystem::exists(Journal()));
        WriteGeneration("new", false);
        ReplaceFileGroup(Hold, Members(), true, [&](int Moved) {
            if (Moved != 1)
                return;
            EXPECT_FALSE(RecoverFileGroup(Journal()));
            EXPECT_FALSE(OpenAll());
            // A second save waits for this one (here: would wait).
            EXPECT_FALSE(TFileGroupLock::Acquire(Journal(), true, false).has_value());
        });
        EXPECT_EQ(GenerationAtNames(), "new");
        EXPECT_FALSE(OpenAll());
    }
    EXPECT_FALSE(std::filesystem::exists(Journal()));
    EXPECT_TRUE(OpenAll());

    // Files opened before a save moved them are not one generation with
    // what stands at the names now.
    std::vector<int> Handles;
    std::vector<TOpenedMember> Opened;
    for (int I = 0; I < 3; ++I) {
        Handles.push_back(::open(Name(I).c_str(), O_RDONLY | O_CLOEXEC));
        Opened.emplace_back(Name(I), Handles.back());
    }
    WriteGeneration("next", false);
    ReplaceFileGroup(Members(), Journal(), false);
    EXPECT_FALSE(FileGroupSettled(Journal(), Opened));
    for (const int Handle : Handles)
        ::close(Handle);
}

// Across devices the new file is copied beside the one it replaces under a
// name of its own, not a random one: a save killed there leaves that file,
// which recovery moves into place (or the next save writes over).
TEST_F(FileGroupTest, ACopyAcrossDevicesIsNamedAfterItsTarget)
{
    struct stat Here {};
    struct stat Shm {};
    if (::stat(Dir.Path().c_str(), &Here) != 0 || ::stat("/dev/shm", &Shm) != 0 ||
        Here.st_dev == Shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to copy to";
    const std::string Real = "/dev/shm/ovl-filegroup-" + std::to_string(::getpid()) + ".c";
    WriteGeneration("old", true);
    std::filesystem::remove(Name(2));
    WriteText(Real, "oldc");
    std::filesystem::create_symlink(Real, Name(2));
    WriteGeneration("new", false);
    EXPECT_TRUE(RunInChild([&] {
        ReplaceFileGroup(Members(), Journal(), true, [&](int Moved) {
            if (Moved == 0)
                KillThisProcess();
        });
    }));
    EXPECT_TRUE(std::filesystem::exists(Real + "$"));
    EXPECT_EQ(ReadText(Real + "$"), "newc");
    EXPECT_TRUE(RecoverFileGroup(Journal()));
    EXPECT_EQ(GenerationAtNames(), "new");
    EXPECT_FALSE(std::filesystem::exists(Real + "$"));
    std::filesystem::remove(Real);
}

} // namespace
} // namespace ovl::test
