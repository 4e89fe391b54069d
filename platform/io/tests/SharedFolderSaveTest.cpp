// Saves in a folder another user may write: that user plants links at every
// name a save or a recovery touches, swaps a member for a link while opens
// complete a journal, and writes journals of their own. Nothing outside the
// folder may be written, moved or given another mode.

#include "platform/io/FileGroup.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/FolderHandle.h"
#include "platform/io/Stream.h"
#include "testsupport/SharedFolder.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ovl::test {
namespace {

#define SKIP_UNLESS_ROOT()                                                                         \
    if (!SharedFolder::CanActAsAnotherUser())                                                      \
    GTEST_SKIP() << "acting as a second user needs root (as CI runs the tests)"

/// Text as the new file Name, whatever stood there (a link the other user
/// planted) removed first and never written through.
void WriteAnew(const std::string& Name, const std::string& Text)
{
    const TFolderHandle Dir = TFolderHandle::Of(Name);
    const int Handle = Dir.CreateFresh(ExtractFileName(Name), 0644);
    const bool Written =
        ::write(Handle, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    ::close(Handle);
    if (!Written)
        throw EWriteError();
}

/// The group "g.a", "g.b", "g.c" of the tests, in a shared folder.
struct SharedGroup {
    explicit SharedGroup(bool Sticky) : Folder(Sticky) {}

    std::string Name(int I) const { return Folder / (std::string("g.") + Letter(I)); }
    std::string Fresh(int I) const { return Name(I) + "$"; }
    std::string Backup(int I) const { return Name(I) + "~"; }
    static std::string Letter(int I) { return std::string(1, static_cast<char>('a' + I)); }
    TFileGroup Group() const
    {
        return {Folder / "g.j",
                {".a", ".b", ".c", ".a$", ".b$", ".c$", ".a~", ".b~", ".c~"},
                std::chrono::seconds{5},
                {".a$", ".b$", ".c$"}};
    }
    std::vector<TFileGroupMember> Members() const
    {
        std::vector<TFileGroupMember> Result;
        for (int I = 0; I < 3; ++I)
            Result.push_back({Name(I), Fresh(I), Backup(I)});
        return Result;
    }
    /// A generation at the names or beside them, made anew as a save makes
    /// its temporaries.
    void Write(const std::string& Generation, bool AtNames) const
    {
        for (int I = 0; I < 3; ++I)
            WriteAnew(AtNames ? Name(I) : Fresh(I), Generation + Letter(I));
    }
    /// The old generation at the names, the new one beside them, and a
    /// journal of ours that records Direction over them.
    void Torn(const std::string& Direction) const
    {
        Write("old", true);
        Write("new", false);
        const std::string Z(1, '\0');
        std::string Journal = Direction + Z;
        for (int I = 0; I < 3; ++I) {
            WriteAnew(Backup(I), "old" + Letter(I));
            Journal +=
                "g." + Letter(I) + Z + "g." + Letter(I) + "$" + Z + "g." + Letter(I) + "~" + Z;
        }
        WriteAnew(Folder / "g.j", Journal);
    }

    SharedFolder Folder;
};

/// Runs Body and gives the message of what it raised ("" for nothing).
std::string Outcome(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const Exception& E) {
        return E.Message();
    }
    return {};
}

// Links at the target, its backup, a fixed temporary: the safe replacement
// writes none of them through, in a plain and in a sticky folder.
TEST(SharedFolderSave, ASafeReplacementFollowsNoPlantedLink)
{
    SKIP_UNLESS_ROOT();
    for (const bool Sticky : {false, true})
        for (const std::string Planted : {"plan.gdi", "plan.gd~", "plan.g~~"}) {
            SCOPED_TRACE(std::string(Sticky ? "sticky " : "plain ") + Planted);
            SharedFolder Folder(Sticky);
            const std::string Target = Folder / "plan.gdi";
            if (Planted != "plan.gdi")
                WriteText(Target, "old");
            Folder.PlantLinks({Planted});
            const std::string Said = Outcome([&] {
                SafeReplaceFile(
                    Target, [](TStream& S) { S.WriteBuffer("new", 3); },
                    TReplaceNames(Folder / "plan.g~~", Folder / "plan.gd~"));
            });
            EXPECT_EQ(Folder.VictimChange(), "") << Said;
            // Saved, or refused saying why: never written elsewhere.
            if (Said.empty())
                EXPECT_EQ(ReadText(Target), "new");
            else
                EXPECT_NE(Said.find("plan."), std::string::npos) << Said;
            EXPECT_EQ(Folder.VictimChange(), "");
        }
}

// A group saved and opened with links at every member, temporary and
// backup name: nothing outside the folder changes.
TEST(SharedFolderSave, AFileGroupFollowsNoPlantedLink)
{
    SKIP_UNLESS_ROOT();
    for (const bool Sticky : {false, true})
        for (const std::string Suffix : {"", "$", "~"})
            for (int Member = 0; Member < 3; ++Member) {
                SCOPED_TRACE(std::string(Sticky ? "sticky g." : "plain g.") +
                             SharedGroup::Letter(Member) + Suffix);
                SharedGroup G(Sticky);
                G.Write("old", true);
                G.Folder.PlantLinks({"g." + SharedGroup::Letter(Member) + Suffix});
                const std::string Said = Outcome([&] {
                    G.Write("new", false);
                    ReplaceFileGroup(G.Members(), G.Group(), true);
                });
                EXPECT_EQ(G.Folder.VictimChange(), "") << Said;
                const std::string Opened = Outcome([&] { WaitForFileGroup(G.Group()); });
                EXPECT_EQ(G.Folder.VictimChange(), "") << Opened;
            }
}

// An open beside a journal of ours whose backups or new files the other
// user replaced by links (or beside the other user's own journal) reads the
// generation where it stands and changes nothing outside.
TEST(SharedFolderSave, AJournalWithPlantedFilesIsOnlyRead)
{
    SKIP_UNLESS_ROOT();
    for (const bool Sticky : {false, true})
        for (const std::string Direction : {"back", "forward"})
            for (const std::string Planted : {"g.b~", "g.b$", "g.j", "g.b"}) {
                SCOPED_TRACE(std::string(Sticky ? "sticky " : "plain ") + Direction + " " +
                             Planted);
                SharedGroup G(Sticky);
                G.Torn(Direction);
                if (Planted == "g.j") {
                    const std::string Journal = ReadText(G.Folder / "g.j");
                    std::filesystem::remove(G.Folder / "g.j");
                    G.Folder.AsOtherUser([&] { WriteText(G.Folder / "g.j", Journal); });
                } else if (!Sticky) {
                    G.Folder.PlantLinks({Planted});
                } else {
                    // Where the other user may not remove our file, the
                    // name is theirs from the start.
                    std::filesystem::remove(G.Folder / Planted);
                    G.Folder.PlantLinks({Planted});
                }
                TFileGroupReading Reading;
                const std::string Said = Outcome([&] { Reading = WaitForFileGroup(G.Group()); });
                EXPECT_EQ(G.Folder.VictimChange(), "") << Said;
                EXPECT_TRUE(Said.empty()) << Said;
                EXPECT_TRUE(Reading.Incomplete);
                const std::string Recovered = Outcome([&] { RecoverFileGroup(G.Group()); });
                EXPECT_NE(Recovered, "");
                EXPECT_EQ(G.Folder.VictimChange(), "") << Recovered;
            }
}

// The other user swaps a member for a link over and over while 300 opens
// complete journals of ours: no open renames or writes through the link.
TEST(SharedFolderSave, AMemberSwappedForALinkDuringOpensIsNeverFollowed)
{
    SKIP_UNLESS_ROOT();
    SharedGroup G(false);
    const pid_t Swapper = ::fork();
    ASSERT_GE(Swapper, 0);
    if (Swapper == 0) {
        if (::setgid(SharedFolder::OtherUser) != 0 || ::setuid(SharedFolder::OtherUser) != 0)
            ::_exit(1);
        const std::string Link = G.Folder / "planted";
        for (;;) {
            ::symlink(G.Folder.Victim().c_str(), Link.c_str());
            ::rename(Link.c_str(), G.Name(1).c_str());
        }
    }
    int Completed = 0;
    for (int Open = 0; Open < 300; ++Open) {
        const std::string Said = Outcome([&] {
            G.Torn(Open % 2 ? "back" : "forward");
            Completed += WaitForFileGroup(G.Group()).Incomplete ? 0 : 1;
        });
        (void)Said; // the swapper may break a round's own files: only the victim counts
        if (!G.Folder.VictimChange().empty())
            break;
    }
    ::kill(Swapper, SIGKILL);
    ::waitpid(Swapper, nullptr, 0);
    EXPECT_EQ(G.Folder.VictimChange(), "");
    EXPECT_GT(Completed, 0) << "no open completed a journal: the swapper won every round";
}

// A file created at a name where the other user put a link is refused,
// naming the file; a link of our own is followed as ever.
TEST(SharedFolderSave, ACreatedFileFollowsOnlyOurOwnLinks)
{
    SKIP_UNLESS_ROOT();
    for (const bool Sticky : {false, true}) {
        SCOPED_TRACE(Sticky ? "sticky" : "plain");
        SharedFolder Folder(Sticky);
        Folder.PlantLinks({"export.dxf"});
        const std::string Said = Outcome([&] { TFileStream(Folder / "export.dxf", fmCreate); });
        // Refused by us, or in a sticky folder by the system itself.
        EXPECT_NE(Said.find("export.dxf"), std::string::npos) << Said;
        EXPECT_EQ(Folder.VictimChange(), "");

        TestFolder Own;
        std::filesystem::create_symlink(Own / "real.dxf", Folder / "mine.dxf");
        {
            TFileStream Created(Folder / "mine.dxf", fmCreate);
            Created.WriteBuffer("ours", 4);
        }
        EXPECT_EQ(ReadText(Own / "real.dxf"), "ours");
    }
}

// A save killed before it wrote its journal leaves its temporaries and an
// empty journal: the next open that may write removes those that are ours,
// and leaves the other user's files and links.
TEST(SharedFolderSave, StaleTemporariesGoWithTheNextOpenThatMayWrite)
{
    TestFolder Dir;
    const TFileGroup Group = {Dir / "g.j",
                              {".a", ".b", ".a$", ".b$", ".a~", ".b~"},
                              std::chrono::seconds{5},
                              {".a$", ".b$", ".A$"}};
    WriteText(Dir / "g.a", "olda");
    WriteText(Dir / "g.j", "");
    WriteText(Dir / "g.a$", "newa");
    WriteText(Dir / "g.A$", "newA");
    WriteText(Dir / "g.b$", "newb");
    WaitForFileGroup(Group);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"g.a"});

    if (!SharedFolder::CanActAsAnotherUser())
        GTEST_SKIP() << "acting as a second user needs root (as CI runs the tests)";
    SharedFolder Folder(true);
    const TFileGroup Shared = {Folder / "g.j", Group.Extensions, Group.Patience, Group.Temporaries};
    WriteText(Folder / "g.a", "olda");
    WriteText(Folder / "g.j", "");
    Folder.PlantLinks({"g.a$"});
    Folder.AsOtherUser([&] { WriteText(Folder / "g.b$", "theirs"); });
    WaitForFileGroup(Shared);
    EXPECT_TRUE(std::filesystem::is_symlink(Folder / "g.a$"));
    EXPECT_EQ(ReadText(Folder / "g.b$"), "theirs");
    EXPECT_EQ(Folder.VictimChange(), "");
}

} // namespace
} // namespace ovl::test
