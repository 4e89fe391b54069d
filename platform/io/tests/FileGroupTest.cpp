#include "platform/io/FileGroup.h"

#include "platform/io/Stream.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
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
    TFileGroup Group(std::chrono::milliseconds Patience = std::chrono::seconds{30}) const
    {
        return {Journal(),
                {".a", ".b", ".c", ".a$", ".b$", ".c$", ".a~", ".b~", ".c~"},
                Patience,
                {".a$", ".b$", ".c$"}};
    }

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

    /// The old generation at the names, "g.c" a link to Real (which holds
    /// "oldc"), the new one written beside them, and a save of it killed
    /// before its first move.
    void KillASaveThroughALinkTo(const std::string& Real)
    {
        WriteGeneration("old", true);
        std::filesystem::remove(Name(2));
        WriteText(Real, "oldc");
        std::filesystem::create_symlink(Real, Name(2));
        WriteGeneration("new", false);
        EXPECT_TRUE(RunInChild([&] {
            ReplaceFileGroup(Members(), Group(), true, [&](int Moved) {
                if (Moved == 0)
                    KillThisProcess();
            });
        }));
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

    ReplaceFileGroup(Members(), Group(), true);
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
    ReplaceFileGroup(Members(), Group(), false);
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
        EXPECT_THROW(ReplaceFileGroup(Members(), Group(), true,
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
    EXPECT_THROW(ReplaceFileGroup(Members(), Group(), true), EFCreateError);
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
            ReplaceFileGroup(Members(), Group(), true, [&](int Moved) {
                if (Moved == KillAt)
                    KillThisProcess();
            });
        }));
        EXPECT_EQ(GenerationAtNames() == "new", KillAt == 3);
        EXPECT_TRUE(RecoverFileGroup(Group()));
        EXPECT_EQ(GenerationAtNames(), "new");
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(ReadText(Backup(I)), std::string("old") + Letters[I]);
        EXPECT_FALSE(RecoverFileGroup(Group()));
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
                ReplaceFileGroup(Members(), Group(), true);
            },
            static_cast<int>(Random() % 3000));
        RecoverFileGroup(Group());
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
        const bool Settled = FileGroupSettled(Group(), {}, Opened);
        for (const int Handle : Handles)
            ::close(Handle);
        return Settled;
    };
    EXPECT_TRUE(OpenAll());
    {
        TFileGroupLock Hold = LockFileGroup(Group());
        EXPECT_TRUE(std::filesystem::exists(Journal()));
        WriteGeneration("new", false);
        ReplaceFileGroup(Hold, Members(), true, [&](int Moved) {
            if (Moved != 1)
                return;
            EXPECT_FALSE(RecoverFileGroup(Group()));
            EXPECT_FALSE(OpenAll());
            // A second save waits for this one (here: would wait).
            EXPECT_FALSE(
                TFileGroupLock::Acquire(Journal(), true, std::chrono::milliseconds{0}).has_value());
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
    ReplaceFileGroup(Members(), Group(), false);
    EXPECT_FALSE(FileGroupSettled(Group(), {}, Opened));
    for (const int Handle : Handles)
        ::close(Handle);
}

// The journal names the files in its own folder: a save given relative
// names and killed at any move is completed by an open from another folder.
TEST_F(FileGroupTest, ARelativeSaveIsCompletedFromAnotherFolder)
{
    for (int KillAt = 0; KillAt <= 3; ++KillAt) {
        SCOPED_TRACE(KillAt);
        WriteGeneration("old", true);
        WriteGeneration("new", false);
        EXPECT_TRUE(RunInChild([&] {
            if (::chdir(Dir.Path().c_str()) != 0)
                return;
            std::vector<TFileGroupMember> Relative;
            for (const char* Letter : Letters)
                Relative.push_back({std::string("./g.") + Letter, std::string("g.") + Letter + "$",
                                    std::string("./g.") + Letter + "~"});
            TFileGroup Here = Group();
            Here.Journal = "g.j";
            ReplaceFileGroup(Relative, Here, true, [&](int Moved) {
                if (Moved == KillAt)
                    KillThisProcess();
            });
        }));
        EXPECT_TRUE(RecoverFileGroup(Group()));
        EXPECT_EQ(GenerationAtNames(), "new");
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(ReadText(Backup(I)), std::string("old") + Letters[I]);
    }
}

// A save that never ends (a stopped process, a hung share) holds an open or
// another save only for the group's patience, then they are refused.
TEST_F(FileGroupTest, AStoppedSaveHoldsOthersOnlyForTheirPatience)
{
    WriteGeneration("old", true);
    int Ready[2];
    ASSERT_EQ(::pipe(Ready), 0);
    const pid_t Holder = ::fork();
    ASSERT_GE(Holder, 0);
    if (Holder == 0) {
        TFileGroupLock Hold = LockFileGroup(Group());
        const char Byte = 1;
        if (::write(Ready[1], &Byte, 1) == 1)
            ::raise(SIGSTOP);
        ::_exit(0);
    }
    char Byte = 0;
    ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
    int Status = 0;
    ASSERT_EQ(::waitpid(Holder, &Status, WUNTRACED), Holder);
    ASSERT_TRUE(WIFSTOPPED(Status));
    const std::vector<std::pair<const char*, std::function<void()>>> Waiters = {
        {"open", [&] { WaitForFileGroup(Group(std::chrono::milliseconds{300})); }},
        {"save", [&] { LockFileGroup(Group(std::chrono::milliseconds{300})); }},
    };
    for (const auto& [What, Wait] : Waiters) {
        SCOPED_TRACE(What);
        const auto Start = std::chrono::steady_clock::now();
        try {
            Wait();
            ADD_FAILURE() << "not refused";
        } catch (const EFileGroupBusy& E) {
            EXPECT_NE(E.Message().find(Journal()), std::string::npos) << E.Message();
            EXPECT_NE(E.Message().find("another program is saving"), std::string::npos);
        }
        const auto Waited = std::chrono::steady_clock::now() - Start;
        EXPECT_GE(Waited, std::chrono::milliseconds{300});
        EXPECT_LT(Waited, std::chrono::seconds{10});
    }
    ::kill(Holder, SIGKILL);
    ::waitpid(Holder, &Status, 0);
    ::close(Ready[0]);
    ::close(Ready[1]);
    EXPECT_FALSE(WaitForFileGroup(Group()).Incomplete);
    EXPECT_EQ(GenerationAtNames(), "old");
}

// A reader behind a save that runs in a loop opens again each time a save
// moved files under it: the group's patience bounds the whole open, not
// each round, and the open either reads one generation or says why.
TEST_F(FileGroupTest, AnOpenBehindASaverInALoopEndsWithinItsBound)
{
    WriteGeneration("old", true);
    const auto Patience = std::chrono::milliseconds{400};
    RunAlongside(
        [&] {
            const auto End = std::chrono::steady_clock::now() + std::chrono::seconds{3};
            for (int Save = 0; std::chrono::steady_clock::now() < End; ++Save) {
                TFileGroupLock Hold = LockFileGroup(Group());
                WriteGeneration(Save % 2 ? "old" : "new", false);
                ReplaceFileGroup(Hold, Members(), false);
            }
        },
        [&] {
            const auto Start = std::chrono::steady_clock::now();
            const auto Deadline = Start + Patience;
            try {
                for (bool Settled = false; !Settled;) {
                    const TFileGroupReading Reading = WaitForFileGroup(Group(Patience), Deadline);
                    std::vector<TOpenedMember> Opened;
                    for (int I = 0; I < 3; ++I) {
                        const std::string Source = Reading.SourceOf(Name(I));
                        Opened.emplace_back(Source, ::open(Source.c_str(), O_RDONLY | O_CLOEXEC));
                    }
                    Settled = FileGroupSettled(Group(Patience), Reading, Opened);
                    for (const auto& [Source, Handle] : Opened)
                        ::close(Handle);
                }
            } catch (const EFileGroupBusy& E) {
                EXPECT_NE(E.Message().find("another program is saving"), std::string::npos);
            }
            EXPECT_LT(std::chrono::steady_clock::now() - Start, Patience + std::chrono::seconds{2});
        });
}

// Where the journal cannot be carried out (a folder the reader may not
// write), a reader is told where the generation it makes whole stands.
TEST_F(FileGroupTest, AReadOnlyFolderIsReadAsItsJournalSays)
{
    // Being undone: "g.a" was moved in (its old file is in the backup),
    // "g.b" never was, "g.c" was new to the group.
    WriteGeneration("old", true);
    WriteText(Name(0), "newa");
    WriteText(Backup(0), "olda");
    WriteText(Fresh(1), "newb");
    WriteText(Name(2), "newc");
    const std::string Z(1, '\0');
    WriteText(Journal(), "back" + Z + "g.a" + Z + "g.a$" + Z + "g.a~" + Z + "g.b" + Z + "g.b$" + Z +
                             "g.b~" + Z + "g.c" + Z + "g.c$" + Z + Z);
    ASSERT_EQ(::chmod(Dir.Path().c_str(), 0555), 0);
    const std::optional<std::string> Found = RunWithin(
        [&] {
            // The superuser writes anywhere: the reader is someone else.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return std::string("cannot drop rights");
            const TFileGroupReading Reading = WaitForFileGroup(Group());
            std::string Result = Reading.Incomplete ? "incomplete" : "completed";
            std::vector<TOpenedMember> Opened;
            for (int I = 0; I < 3; ++I) {
                const std::string Source = Reading.SourceOf(Name(I));
                Result += " " + (Source.empty() ? "-" : ReadText(Source));
                if (!Source.empty())
                    Opened.emplace_back(Source, ::open(Source.c_str(), O_RDONLY | O_CLOEXEC));
            }
            if (FileGroupSettled(Group(), Reading, Opened))
                Result += " settled";
            return Result;
        },
        10000);
    ::chmod(Dir.Path().c_str(), 0755);
    EXPECT_EQ(Found, "incomplete olda oldb - settled");
    EXPECT_TRUE(std::filesystem::exists(Journal()));
    // Once the folder may be written, the journal is carried out.
    EXPECT_FALSE(WaitForFileGroup(Group()).Incomplete);
    EXPECT_EQ(ReadText(Name(0)), "olda");
    EXPECT_EQ(ReadText(Name(1)), "oldb");
    EXPECT_FALSE(std::filesystem::exists(Name(2)));
}

// A journal whose member is a link makes a reader write where the link
// points: such a journal and its link may have come with the data, aimed at
// any file of the reader's. The reader reads the generation where it stands;
// a save of the group (which follows links, as saves do) completes it.
TEST_F(FileGroupTest, AReaderLeavesAJournalThroughALinkToTheNextSave)
{
    TestFolder Elsewhere;
    const std::string Real = Elsewhere / "real.c";
    KillASaveThroughALinkTo(Real);

    const TFileGroupReading Reading = WaitForFileGroup(Group());
    EXPECT_TRUE(Reading.Incomplete);
    EXPECT_EQ(ReadText(Real), "oldc") << "the reader wrote through the link";
    std::string Seen;
    std::vector<TOpenedMember> Opened;
    for (int I = 0; I < 3; ++I) {
        const std::string Source = Reading.SourceOf(Name(I));
        Seen += ReadText(Source) + " ";
        Opened.emplace_back(Source, ::open(Source.c_str(), O_RDONLY | O_CLOEXEC));
    }
    EXPECT_EQ(Seen, "newa newb newc ");
    EXPECT_TRUE(FileGroupSettled(Group(), Reading, Opened));
    for (const auto& [Source, Handle] : Opened)
        ::close(Handle);

    EXPECT_TRUE(RecoverFileGroup(Group()));
    EXPECT_EQ(GenerationAtNames(), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(Name(2)));
    EXPECT_EQ(ReadText(Real), "newc");
    EXPECT_FALSE(WaitForFileGroup(Group()).Incomplete);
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
    KillASaveThroughALinkTo(Real);
    EXPECT_TRUE(std::filesystem::exists(Real + "$"));
    EXPECT_EQ(ReadText(Real + "$"), "newc");
    EXPECT_TRUE(RecoverFileGroup(Group()));
    EXPECT_EQ(GenerationAtNames(), "new");
    EXPECT_FALSE(std::filesystem::exists(Real + "$"));
    std::filesystem::remove(Real);
}

} // namespace
} // namespace ovl::test
