/*
 * Tests how a triangulation gets to and from disk, how it is turned back into input, and how its
 * file type, creator and data interfaces answer the rest of the program. Most tests build a small
 * model with FillSmall or a real built surface with WriteSurface, save it into a temporary folder
 * and read it back, comparing serialized bytes or source counts. Opening a file checks its header
 * but leaves the body unread until the first access, so many tests call a getter to force the
 * read. The progress handlers and the change hook are shared by the whole process, and a test that
 * sets one clears it again.
 */
#include "base/Progress.h"
#include "base/streams/XMLDocument.h"
#include "figures/DataClientCreator.h"
#include "figures/UndoManager.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/ProgramUnits.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/SharedFolder.h"
#include "testsupport/TestFolder.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/files/TrnCreator.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovl::test {
namespace {

// A triangulation of Count sources and a model of two triangles.
void FillSmall(TTriangulation& T, int Count = 3)
{
    T.SetUseProgress(false);
    T.SetDataFormat(tfInteger); // the grid is the model
    // Source 2, for example, lands at (2, 4) with height 1.0. The product i * i must fit in an
    // int, which holds up to i = 46340; the largest Count used here is 20000.
    for (int i = 0; i < Count; ++i) {
        TModelPoint Pos{double(i), double(i * i % 7)};
        T.AddSource(Pos, i * 0.5, i + 1, false);
    }
    TTrnNode* N[4];
    // Each row is x, y and height of one corner of a 10 by 10 square. The nodes get the ids 100 to
    // 103 in the same order, and the conversion test further down relies on these numbers.
    const std::int32_t Xy[4][3] = {{0, 0, 1}, {0, 10, 2}, {10, 10, 3}, {10, 0, 4}};
    for (int i = 0; i < 4; ++i) {
        N[i] = &T.NewNode();
        N[i]->FX = Xy[i][0];
        N[i]->FY = Xy[i][1];
        N[i]->FZ = Xy[i][2];
        N[i]->FId = 100 + i;
    }
    TTrnTriangle& A = T.NewTriangle();
    TTrnTriangle& B = T.NewTriangle();
    // The two triangles share the edge N[0]-N[2]. T[i] is the neighbour across the edge opposite
    // P[i]: in A that edge faces P[1] and in B it faces P[2], hence the different indices below.
    // Both directions have to be linked by hand, since the nodes and triangles are made without a
    // build.
    A.P = {N[0], N[1], N[2]};
    B.P = {N[0], N[2], N[3]};
    A.T[1] = &B;
    B.T[2] = &A;
    // One triangle of another kind gives the visible-only conversion something to leave out.
    B.SetKind(trkExternal);
}

// Two triangulations count as equal in these tests when their normal-mode streams match byte for
// byte.
std::vector<std::uint8_t> Bytes(TTriangulation& T)
{
    TBytesStream S;
    T.SaveToStream(S, tsmNormal);
    return S.Bytes();
}

TEST(TrnFiles, SaveCopyToReplacesSafely)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    TTriangulation T(nullptr);
    FillSmall(T);
    // A companion beside the surface belongs to older content, so SaveCopyTo is expected to remove
    // it along with its own temporary; the folder listing below proves both.
    WriteText(Dir / "surface.tr~", "stale companion");
    T.SaveCopyTo(Name);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"surface.trn"});
    // Saving a copy must not tie the triangulation to the copy's name, unlike SaveAsToFile further
    // down.
    EXPECT_TRUE(T.GetFileName().empty());

    TTriangulation Back(nullptr);
    Back.LoadFromFile(Name, true);
    EXPECT_EQ(Bytes(Back), Bytes(T));
    EXPECT_FALSE(Back.Modified());

    // Saving over it again keeps one file with the new content; the
    // temporary an interrupted save left is no data and goes.
    TModelPoint Pos{50, 50};
    T.AddSource(Pos, 1, 0, false);
    WriteText(Dir / "surface.t~~", "torn by a crash");
    T.SaveAsToFile(Name);
    EXPECT_EQ(T.GetFileName(), Name);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"surface.trn"});
    Back.LoadFromFile(Name, true);
    // Three sources from FillSmall plus the one added above.
    EXPECT_EQ(Back.GetSources().Count(), 4);

    WriteText(Dir / "surface.t~~", "torn by a crash");
    WriteText(Dir / "surface.tr~", "kept companion");
    Pos = {60, 60};
    T.AddSource(Pos, 1, 0, false);
    T.SaveToFile(Name);
    // SaveToFile clears the leftover temporary but leaves a .tr~ entry in place, where SaveCopyTo
    // removed it. Only the names are compared here, not what the companion holds.
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"surface.trn", "surface.tr~"}));
    Back.LoadFromFile(Name, true);
    EXPECT_EQ(Back.GetSources().Count(), 5);
}

TEST(TrnFiles, FailedSaveLeavesTheOldFileAndNoHalfFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    WriteText(Name, "old contents");
    TTriangulation T(nullptr);
    // Enough sources for the progress to move past position 0 while the file is being written,
    // which the handler below depends on.
    FillSmall(T, 2000);

    // A writer that raises half way (the user aborts the progress).
    T.SetUseProgress(true);
    // Position 0 is let through, so the exception comes from the middle of the work and not from
    // its announcement.
    ProgressService().OnProgressPosition = [](int Position) {
        if (Position > 0)
            throw EProgressAbortCur();
    };
    EXPECT_THROW(T.SaveCopyTo(Name), EProgressAbortCur);
    EXPECT_EQ(ReadText(Name), "old contents");
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"surface.trn"});
    // Saving to a name writes through a temporary too.
    EXPECT_THROW(T.SaveToFile(Name), EProgressAbortCur);
    // The handler sits in a shared service; left in place, it would abort later saves that report
    // progress.
    ProgressService().OnProgressPosition = nullptr;
    EXPECT_EQ(ReadText(Name), "old contents");
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"surface.trn"});

    // A target that cannot be replaced.
    T.SetUseProgress(false);
    // A directory under the target name cannot be replaced by a file, so this failure comes at the
    // end of the save, after the content could be written. The listing then shows that no
    // temporary stays behind.
    std::filesystem::create_directory(Dir / "folder.trn");
    EXPECT_THROW(T.SaveCopyTo(Dir / "folder.trn"), ETrnException);
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"folder.trn", "surface.trn"}));

    // A folder that may not be written.
    if (::geteuid() != 0) {
        ::chmod(Dir.Path().c_str(), 0555);
        // Without the folder's write bit no entry can be created or renamed in it. Root ignores
        // the bit, hence the check of the user above. An EXPECT is used because an ASSERT would
        // return on failure and skip the line that restores the mode.
        EXPECT_ANY_THROW(T.SaveCopyTo(Name));
        ::chmod(Dir.Path().c_str(), 0755);
        EXPECT_EQ(ReadText(Name), "old contents");
        EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"folder.trn", "surface.trn"}));
    }
}

// A save killed at any moment, through every entry that saves to a name,
// leaves the old file or the new one whole.
TEST(TrnFiles, ASaveKilledAtAnyMomentLeavesAWholeFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    // The two generations hold 3 and 20000 sources, so the count alone tells which one a file
    // contains, and the large one keeps a save busy long enough to be interrupted.
    TTriangulation Old(nullptr);
    FillSmall(Old);
    TTriangulation New(nullptr);
    FillSmall(New, 20000);
    const std::function<void()> Saves[] = {
        [&] { New.SaveToFile(Name); },
        [&] { New.SaveCopyTo(Name); },
        [&] { New.SaveAsToFile(Name); },
        [&] {
            // Saving under another name first makes the next line a real change of name; Save then
            // writes once more to the surface under test.
            New.SaveAsToFile(Dir / "other.trn");
            New.SaveAsToFile(Name); // Save writes to the file it has
            New.Save();
        },
    };
    // The second argument puts the old three-source file back, the third judges what is found
    // under the name.
    KillSavesAtRandom(
        Saves, [&] { Old.SaveCopyTo(Name); },
        [&] {
            // If reading raises, Count keeps -1 and the check of the count fails as well, so the
            // failure shows up twice.
            int Count = -1; // a torn file raises
            // Creating the object checks just the header; GetSources forces the body to be read,
            // which is where a cut file would show.
            EXPECT_NO_THROW(Count = TTriangulation::CreateFromFile(Name)->GetSources().Count());
            EXPECT_TRUE(Count == 3 || Count == 20000) << Count;
        });
}

// Two programs save one surface 100 times each while a third reads it:
// every save lands whole or says why (the reader holds the file with
// writing denied for a moment), every read gets one whole generation.
TEST(TrnFiles, TwoSaversAndAReaderOfOneFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    TTriangulation First(nullptr);
    FillSmall(First, 3);
    First.SaveCopyTo(Name);
    const auto StartSaver = [&](int Count) {
        // The child works on its own copy of the test's memory and must leave through _exit: a
        // normal return would run on into the rest of the test and destroy its copy of Dir.
        const pid_t Child = ::fork();
        if (Child == 0) {
            int Failed = 0;
            try {
                TTriangulation T(nullptr);
                FillSmall(T, Count);
                for (int Round = 0; Round < 100; ++Round)
                    try {
                        T.SaveToFile(Name);
                    } catch (const Exception& E) {
                        // A refused save is acceptable when its message names the file. Only
                        // messages without the name are counted, and the count becomes the exit
                        // status; 101 is kept for an exception that escapes the rounds, which
                        // number 100.
                        Failed += E.Message().find(Name) == std::string::npos ? 1 : 0;
                    }
            } catch (...) {
                ::_exit(101);
            }
            ::_exit(std::min(Failed, 100));
        }
        return Child;
    };
    const pid_t Savers[] = {StartSaver(4), StartSaver(5)};
    const auto Running = [&] {
        for (const pid_t Saver : Savers) {
            // WNOHANG makes the call return at once, and si_pid stays 0 while the child has not
            // ended. WNOWAIT leaves an ended child to be collected, so the waitpid further down
            // still gets its status.
            siginfo_t Info{};
            if (::waitid(P_PID, static_cast<id_t>(Saver), &Info, WEXITED | WNOHANG | WNOWAIT) ==
                    0 &&
                Info.si_pid == 0)
                return true;
        }
        return false;
    };
    int Reads = 0;
    std::string Bad;
    // The body runs before the condition is tested, so at least one read takes place even if both
    // savers are already done.
    do {
        try {
            const int Count = TTriangulation::CreateFromFile(Name)->GetSources().Count();
            // The legal generations are 3 sources from the first save and 4 or 5 from the savers.
            // Anything else is a mixture, and the text in Bad ends the loop.
            if (Count < 3 || Count > 5)
                Bad = std::to_string(Count) + " sources";
        } catch (const Exception& E) {
            Bad = E.Message();
        }
        ++Reads;
    } while (Bad.empty() && Running());
    // Both children are waited for even when the reader stopped early on an error, so neither is
    // still writing when the last checks run.
    for (const pid_t Saver : Savers) {
        int Status = 0;
        ::waitpid(Saver, &Status, 0);
        EXPECT_TRUE(WIFEXITED(Status)) << Status;
        EXPECT_EQ(WEXITSTATUS(Status), 0) << "saves that failed without saying why";
    }
    EXPECT_EQ(Bad, "") << "read " << Reads;
    const int Last = TTriangulation::CreateFromFile(Name)->GetSources().Count();
    // A count of 3 would mean that no save of either program ever landed.
    EXPECT_TRUE(Last == 4 || Last == 5) << Last;
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"surface.trn"});
}

// Another user of a shared folder plants links at the surface's name, its
// old fixed temporary and its backup: a save writes none of them through.
TEST(TrnFiles, ASaveInASharedFolderFollowsNoPlantedLink)
{
    if (!SharedFolder::CanActAsAnotherUser())
        GTEST_SKIP() << "acting as a second user needs root (as CI runs the tests)";
    // Each of the three names is tried in a plain and in a sticky folder, six runs in all, each
    // with a fresh folder and triangulation.
    for (const bool Sticky : {false, true})
        for (const std::string Planted : {"surface.trn", "surface.t~~", "surface.tr~"}) {
            SCOPED_TRACE(std::string(Sticky ? "sticky " : "plain ") + Planted);
            SharedFolder Folder(Sticky);
            const std::string Name = Folder / "surface.trn";
            TTriangulation T(nullptr);
            FillSmall(T);
            // When the link is not planted at the surface's own name, a real surface is put there
            // first, so the save replaces an existing file.
            if (Planted != "surface.trn")
                T.SaveCopyTo(Name);
            Folder.PlantLinks({Planted});
            std::string Said;
            try {
                // Two outcomes are accepted: the save succeeds and the file reads back with its 3
                // sources, or it raises an error that names the file. In both cases the other
                // user's file must be unchanged, which is checked after the try block.
                T.SaveToFile(Name);
                EXPECT_EQ(TTriangulation::CreateFromFile(Name)->GetSources().Count(), 3);
            } catch (const Exception& E) {
                Said = E.Message();
                EXPECT_NE(Said.find(Name), std::string::npos) << Said;
            }
            EXPECT_EQ(Folder.VictimChange(), "") << Said;
        }
}

TEST(TrnFiles, FileBasedTriangulationReadsAtFirstAccess)
{
    TestFolder Dir;
    const std::string Name = Dir / "lazy.trn";
    {
        TTriangulation T(nullptr);
        FillSmall(T);
        T.SaveToFile(Name);
    }
    std::unique_ptr<TTriangulation> T = TTriangulation::CreateFromFile(Name);
    EXPECT_EQ(T->GetFileName(), Name);
    EXPECT_FALSE(T->IsDataLoaded());
    // Nothing is read before: the file may even go away meanwhile.
    const std::string Kept = ReadText(Name);
    std::filesystem::remove(Name);
    // The read was put off until this call, so the missing file is reported here and not by
    // CreateFromFile.
    EXPECT_THROW(T->GetSources(), EFOpenError);
    WriteText(Name, Kept);

    // A new object is opened, so whatever the failed read left in the first one plays no part.
    // GetNodes triggers the read just as GetSources does.
    std::unique_ptr<TTriangulation> Fresh = TTriangulation::CreateFromFile(Name);
    EXPECT_EQ(Fresh->GetNodes().Count(), 4);
    EXPECT_TRUE(Fresh->IsDataLoaded());
    EXPECT_EQ(Fresh->GetSources().Count(), 3);

    // Clearing an unread triangulation drops the read instead.
    std::unique_ptr<TTriangulation> Cleared = TTriangulation::CreateFromFile(Name);
    std::filesystem::remove(Name);
    // With the file gone, a read still pending would raise in the next line. Getting 0 sources
    // shows that Clear cancelled it.
    Cleared->Clear();
    EXPECT_EQ(Cleared->GetSources().Count(), 0);
}

TEST(TrnFiles, AFileThatIsNoTriangulationIsRefusedBeforeItsRead)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    EXPECT_THROW(TTriangulation::CreateFromFile(Name), EFOpenError) << "not there";
    // An empty file, one shorter than the signature and one with other text must all give the same
    // error.
    for (const char* Bytes : {"", "TR", "not a triangulation at all"}) {
        SCOPED_TRACE(Bytes);
        WriteText(Name, Bytes);
        EXPECT_THROW(TTriangulation::CreateFromFile(Name), ETrnInvalidSignature);
    }
    // The right header with a cut body is only found out by the read.
    {
        TTriangulation T(nullptr);
        FillSmall(T);
        T.SaveToFile(Name);
    }
    const std::string Whole = ReadText(Name);
    // Twelve bytes are enough for the header check to pass, so CreateFromFile succeeds and the
    // error waits for the first access.
    WriteText(Name, Whole.substr(0, 12));
    std::unique_ptr<TTriangulation> Cut = TTriangulation::CreateFromFile(Name);
    EXPECT_THROW(Cut->GetSources(), ETrnException);
}

// A built surface of the double format with a structural line (so hard
// ribs), its default colour set, saved to Name.
void WriteSurface(const std::string& Name)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    T.SetDefaultColor(0x123456);
    // The four corners lie on the plane z = x + y, which would give 100 in the middle; the fifth
    // source has 300 there, so the surface is not flat.
    for (auto [X, Y, Z] : {std::array<double, 3>{0, 0, 0},
                           {100, 0, 100},
                           {100, 100, 200},
                           {0, 100, 100},
                           {50, 50, 300}}) {
        TModelPoint Pos{X, Y};
        T.AddSource(Pos, Z, 0, false);
    }
    const TModelPoint Line[] = {{10, 20}, {90, 30}};
    T.AddPolyline(Line, false, 150, {});
    T.Build(false);
    // A failed ASSERT returns from this helper alone, before the save, and the calling test goes
    // on and finds no file to open.
    ASSERT_TRUE(T.Built());
    ASSERT_GT(T.RibCount(), 0);
    T.SaveToFile(Name);
}

TEST(TrnFiles, EveryReaderOfTheModelReadsAPendingFileFirst)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    WriteSurface(Name);
    // Every answer is turned into a double, so counts, flags and heights fit one table. Lookups
    // that find nothing answer -1.
    struct Case {
        const char* Reader;
        std::function<double(TTriangulation&)> Answer;
    };
    const TModelPoint Middle{50, 50};
    const Case Cases[] = {
        {"TriangleCount", [](TTriangulation& T) { return T.TriangleCount(); }},
        {"RibCount", [](TTriangulation& T) { return T.RibCount(); }},
        {"TriangleAt", [](TTriangulation& T) { return T.TriangleAt(0)->P[1]->FZ; }},
        {"RibAt", [](TTriangulation& T) { return T.RibAt(0)->P[0]->FX; }},
        {"Built", [](TTriangulation& T) { return T.Built(); }},
        {"GetTriangleAtPoint",
         [&](TTriangulation& T) { return T.GetTriangleAtPoint(Middle) != nullptr; }},
        {"GetNodeAtPoint",
         [&](TTriangulation& T) {
             const TTrnNode* N = T.GetNodeAtPoint(Middle);
             return N ? N->FZ : -1;
         }},
        {"FindNodeModel",
         [&](TTriangulation& T) {
             // The point lies one unit off the middle source in each axis, so this asks for a
             // nearby node and not for an exact hit.
             const TTrnNode* N = T.FindNodeModel({51, 49}, true);
             return N ? N->FZ : -1;
         }},
        {"HeightAtPoint",
         [](TTriangulation& T) {
             double Height = -1;
             HeightAtPoint(T, {60, 50}, Height, -1, nullptr, true);
             return Height;
         }},
        {"NormalAtPoint",
         [](TTriangulation& T) {
             TDoublePoint3D Normal{};
             NormalAtPoint(T, {60, 50}, nwmSquare, Normal);
             return Normal.Z;
         }},
    };
    // This one is read explicitly beforehand and gives the reference answer for each case.
    std::unique_ptr<TTriangulation> Loaded = TTriangulation::CreateFromFile(Name);
    Loaded->EnsureDataLoaded();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Reader);
        // Each reader needs its own unread triangulation, because the first access of the case
        // before has already loaded the data.
        std::unique_ptr<TTriangulation> T = TTriangulation::CreateFromFile(Name);
        ASSERT_FALSE(T->IsDataLoaded());
        // Starts at a value that differs from the -1 of a failed lookup, so a reader that raises
        // is not mistaken for one that found nothing.
        double Answer = -2;
        EXPECT_NO_THROW(Answer = C.Answer(*T));
        EXPECT_EQ(Answer, C.Answer(*Loaded));
        EXPECT_TRUE(T->IsDataLoaded());
    }
    // The answers are not those of an empty model.
    EXPECT_GT(Loaded->TriangleCount(), 0);
    EXPECT_GT(Loaded->RibCount(), 0);
    // Index 8 is HeightAtPoint, so the order of the table matters here. Together with the two
    // counts above, this rules out that both sides agreed merely because both were empty.
    EXPECT_GT(Cases[8].Answer(*Loaded), 0);
}

TEST(TrnFiles, ChangesOfAnUnreadTriangulationAreNotLostToItsFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    WriteSurface(Name);

    // A source set before the file was read stays set.
    std::unique_ptr<TTriangulation> Moved = TTriangulation::CreateFromFile(Name);
    EXPECT_NO_THROW(Moved->SetSourceDbl(0, 7, 5, 5, 1, false));
    // In the file source 0 has X = 0. Getting 5 shows that the read came before the change; a
    // later read would have brought the 0 back.
    EXPECT_EQ(Moved->GetSources().SourceAt(0)->GetPosition3D().X, 5);
    EXPECT_FALSE(Moved->Built()) << "a changed source drops the built state";

    // Input removed before the read stays removed.
    std::unique_ptr<TTriangulation> Removed = TTriangulation::CreateFromFile(Name);
    Removed->RemoveSources();
    EXPECT_EQ(Removed->GetSources().Count(), 0);
    // RemoveSources takes the structural lines away too, not just the points.
    EXPECT_EQ(Removed->GetBreaks().Count(), 0);
    EXPECT_TRUE(Removed->Built()) << "the model stays as it was";

    // So does a content put in place, and the file's comes back out.
    std::unique_ptr<TTriangulation> Emptied = TTriangulation::CreateFromFile(Name);
    TTriangulation Empty(nullptr);
    // The exchange hands back the content it replaced. For an unread triangulation that must be
    // the file's content, so the read has to happen before the swap; putting it back below makes
    // the triangles reappear.
    std::unique_ptr<TTrnContent> Before = Emptied->ExchangeContent(Empty.CopyModel());
    EXPECT_EQ(Emptied->TriangleCount(), 0);
    Emptied->ExchangeContent(std::move(Before));
    EXPECT_GT(Emptied->TriangleCount(), 0);

    // The export's progress counts what it writes.
    std::unique_ptr<TTriangulation> Exported = TTriangulation::CreateFromFile(Name);
    int Announced = -1;
    ProgressService().OnProgressBegin = [&](int Count, const std::string& Caption, bool) {
        // Comparing with 0 accepts captions that begin with this word, so progress announced by
        // other steps, such as reading the file, does not overwrite the count.
        if (Caption.find("Экспорт") == 0)
            Announced = Count;
    };
    auto Doc = CreateXMLDocument(true);
    Exported->ExportToXmlNode(Doc->Node(), tsmNormal, {});
    // The handler refers to the local Announced and must be gone before this test returns.
    ProgressService().OnProgressBegin = nullptr;
    EXPECT_EQ(Announced, Exported->GetSources().Count() + Exported->GetBreaks().Count() +
                             Exported->GetNodes().Count() + Exported->GetRibs().Count() +
                             Exported->TriangleCount());
}

TEST(TrnFiles, NewFileAndCopies)
{
    TestFolder Dir;
    const std::string Name = Dir / "new.trn";
    std::unique_ptr<TTriangulation> New = TTriangulation::CreateNewFile(Name);
    EXPECT_EQ(New->GetFileName(), Name);
    // The new file is already on disk and readable although Save was not called on New.
    std::unique_ptr<TTriangulation> Read = TTriangulation::CreateFromFile(Name);
    EXPECT_EQ(Read->GetSources().Count() + Read->GetNodes().Count(), 0);

    TTriangulation T(nullptr);
    FillSmall(T);
    T.SetBuilt(true);
    std::unique_ptr<TTriangulation> Copy = TTriangulation::CreateCopy(T);
    EXPECT_EQ(Bytes(*Copy), Bytes(T));
    TBytesStream S(Bytes(T));
    EXPECT_EQ(Bytes(*TTriangulation::CreateFromStream(S)), Bytes(T));

    // A copy that fails to read frees itself and lets the error pass.
    TBytesStream Bad(std::vector<std::uint8_t>{'T', 'R', 'N', 'G', 9, 0, 0, 0, 0, 2});
    EXPECT_THROW(TTriangulation::CreateFromStream(Bad), ETrnFileError);
}

TEST(TrnFiles, ConversionsOfTheModelIntoInput)
{
    TTriangulation T(nullptr);
    FillSmall(T);
    // Its own undo manager lets the test look up the caption of the step that the conversion
    // records.
    T.SetOwnUndoManager(true);
    T.TrnToSources();
    // The four nodes replace the three sources that were there before. Node 2 was (10, 10, 3) with
    // id 102, and the source made from it keeps position, height and id.
    ASSERT_EQ(T.GetSources().Count(), 4);
    const TTrnSource& S = *T.GetSources().SourceAt(2);
    EXPECT_EQ(S.GetPosition3D().X, 10);
    EXPECT_EQ(S.GetPosition3D().Z, 3);
    EXPECT_EQ(S.Id(), 102);
    const TUndoManager& M = *T.UndoManager();
    EXPECT_EQ(M.GetUndoCaption(M.GetUndoCount() - 1), "Преобразование в исходные данные");

    struct TCase {
        bool VisibleOnly;
        int Lines;
    };
    // All edges give 2 × 3 = 6 lines, so the shared edge is taken once from each triangle. With
    // the external triangle left out, 3 remain. The second case starts with the 6 lines of the
    // first, so its result also shows that old lines are replaced.
    for (const TCase& C : {TCase{false, 6}, TCase{true, 3}}) {
        SCOPED_TRACE(C.VisibleOnly);
        T.TrnToBreaks(C.VisibleOnly);
        ASSERT_EQ(T.GetBreaks().Count(), C.Lines);
        EXPECT_EQ(T.GetSources().Count(), 0);
        // P[1] is (0, 10, 2) and P[2] is (10, 10, 3), which gives the Y of 10 and the height of 3
        // checked below.
        const TTrnBreak& L = *T.GetBreaks().BreakAt(0);
        ASSERT_EQ(L.GetPointCount(), 2);
        // The first edge of the first triangle runs from P[1] to P[2].
        EXPECT_EQ(L.GetPoint3D(0).Y, 10);
        EXPECT_EQ(L.GetPoint3D(1).Z, 3);
    }
}

TEST(TrnRegistration, StartupRegistersTheFileType)
{
    TProgramUnits Program;
    AddFileTypesUnit(Program);
    AddTriangulationUnit(Program);
    // The units are only added above; the registry is queried after this call has run them.
    Program.Initialize();
    const TFileType Type = TriangulationFileType();
    const TFileTypeRegistration* R = FileTypeRegistry().Registration(Type);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->ClientCreator, &TriangulationCreator());
    EXPECT_EQ(R->FileName, "Файл триангуляции");
    EXPECT_EQ(R->FileNames, "Триангуляции");
    EXPECT_EQ(R->DialogTitle, "Выбор файла триангуляции");
    EXPECT_EQ(R->FileSavePrefix, "Triangulation");
    EXPECT_EQ(FileTypeExtension(Type), ".trn");
    EXPECT_EQ(FileTypeClientCreator(Type), &TriangulationCreator());
    // Types outside the registry are answered with nothing instead of an error: -1 lies before the
    // first type, and Count() is one past the last.
    EXPECT_EQ(FileTypeClientCreator(-1), nullptr);
    EXPECT_EQ(FileTypeExtension(FileTypeRegistry().Count()), "");
}

TEST(TrnRegistration, CreatorMakesEveryKindOfClient)
{
    TestFolder Dir;
    const TDataClientCreator& C = TriangulationCreator();
    const std::string Name = Dir / "a.trn";

    std::unique_ptr<TObject> New = C.CreateNewFile(Name, nullptr);
    // The creator hands out plain TObject pointers, so each result is cast back to check that it
    // really is a triangulation.
    auto* NewTrn = dynamic_cast<TTriangulation*>(New.get());
    ASSERT_NE(NewTrn, nullptr);
    FillSmall(*NewTrn);
    NewTrn->Save();

    std::unique_ptr<TObject> Opened = C.CreateFromFile(Name, "/root/path");
    auto* OpenedTrn = dynamic_cast<TTriangulation*>(Opened.get());
    ASSERT_NE(OpenedTrn, nullptr);
    EXPECT_EQ(OpenedTrn->GetFileName(), Name);
    // Opening through the creator puts the read off in the same way; the count on the next line
    // triggers it.
    EXPECT_FALSE(OpenedTrn->IsDataLoaded());
    EXPECT_EQ(OpenedTrn->GetSources().Count(), 3);

    std::unique_ptr<TObject> Copy = C.CreateCopy(OpenedTrn, "");
    EXPECT_EQ(Bytes(*dynamic_cast<TTriangulation*>(Copy.get())), Bytes(*OpenedTrn));

    std::unique_ptr<TObject> Memory = C.CreateInMemory(nullptr);
    auto* MemoryTrn = dynamic_cast<TTriangulation*>(Memory.get());
    ASSERT_NE(MemoryTrn, nullptr);
    EXPECT_TRUE(MemoryTrn->GetFileName().empty());
    EXPECT_EQ(MemoryTrn->Events(), nullptr);

    TBytesStream S(Bytes(*OpenedTrn));
    std::unique_ptr<TObject> Streamed = C.CreateFromStream(S, "");
    EXPECT_EQ(dynamic_cast<TTriangulation*>(Streamed.get())->GetSources().Count(), 3);

    TObject Other;
    // An object of another class and a null source are both refused with the same cast error.
    EXPECT_THROW(C.CreateCopy(&Other, ""), EInvalidCast);
    EXPECT_THROW(C.CreateCopy(nullptr, ""), EInvalidCast);
    EXPECT_EQ(C.LoadClientVariantFromStream(S, ""), nullptr);
}

TEST(TrnRegistration, AnswersTheDataFileInterface)
{
    TestFolder Dir;
    TTriangulation T(nullptr);
    FillSmall(T);
    IDataFile* File = DataInterface<IDataFile>(&T);
    ASSERT_NE(File, nullptr);
    EXPECT_NE(DataInterface<ILayerData>(&T), nullptr);
    EXPECT_EQ(DataInterface<IDataClientVariant>(&T), nullptr);

    void* Got = nullptr;
    EXPECT_EQ(File->QueryInterface(ILayerData::IID, &Got), S_OK);
    // The interface is one of several bases of the object, so its address can differ from that of
    // T. The cast gives the pointer that QueryInterface should have stored.
    EXPECT_EQ(Got, static_cast<ILayerData*>(&T));
    EXPECT_EQ(File->QueryInterface(IDataClientVariant::IID, &Got), E_NOINTERFACE);
    // Both calls answer -1 as an unsigned number and count nothing: the lifetime belongs to the
    // owner, here the test's own stack.
    EXPECT_EQ(File->AddRef(), 0xFFFFFFFFu);
    EXPECT_EQ(File->Release(), 0xFFFFFFFFu);

    EXPECT_EQ(File->ImageIndex(), 1304);
    EXPECT_TRUE(File->GetModified());
    File->SetModified(false);
    EXPECT_FALSE(T.Modified());

    File->SaveAsToFile(Dir / "as.trn");
    EXPECT_EQ(File->GetFileName(), Dir / "as.trn");
    File->SaveCopyTo(Dir / "copy.trn");
    // SaveCopyTo leaves the name set by SaveAsToFile, so the Save below writes to as.trn, and the
    // two files are compared at the end.
    EXPECT_EQ(File->GetFileName(), Dir / "as.trn");
    File->Save();
    TBytesStream S;
    File->SaveToStream(S);
    EXPECT_EQ(S.Bytes(), Bytes(T));
    EXPECT_EQ(ReadText(Dir / "copy.trn"), ReadText(Dir / "as.trn"));

    TObject* Told = nullptr;
    File->NotifyChanged(); // no hook yet: nothing happens
    SetNotifyDataClientChangedHook([&](TObject* Data) { Told = Data; });
    File->NotifyChanged();
    // The hook holds a reference to the local Told, so it is removed before the test ends.
    SetNotifyDataClientChangedHook(nullptr);
    EXPECT_EQ(Told, &T);
}

} // namespace
} // namespace ovl::test
