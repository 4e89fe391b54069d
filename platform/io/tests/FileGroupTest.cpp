#include "platform/io/FileGroup.h"

#include "platform/io/Stream.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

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

} // namespace
} // namespace ovl::test
