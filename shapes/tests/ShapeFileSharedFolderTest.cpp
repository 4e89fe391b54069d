// Shapefiles in a folder another user may write: that user plants links at
// every member, temporary, backup and journal name; saves and opens write,
// move or change the mode of nothing outside the folder. A save killed
// before its journal leaves temporaries the next open removes.

#include "platform/io/FileUtils.h"
#include "platform/rtl/Exception.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/SharedFolder.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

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

/// "a.shp" of a few points with a code page and a projection beside it,
/// opened: its saves write all five members.
std::unique_ptr<TShapeFile> SavedWithEveryMember(const std::string& FileName)
{
    auto File = SampleFile(stPoint);
    File->Shapes().Add();
    File->SaveCopyTo(FileName);
    WriteText(ChangeFileExt(FileName, ".cpg"), "UTF-8");
    WriteText(ChangeFileExt(FileName, ".prj"), "GEOGCS[\"WGS 84\"]");
    auto Opened = std::make_unique<TShapeFile>();
    Opened->OpenFromFile(FileName);
    return Opened;
}

TEST(ShapeFileSharedFolder, SavesAndOpensFollowNoPlantedLink)
{
    if (!SharedFolder::CanActAsAnotherUser())
        GTEST_SKIP() << "acting as a second user needs root (as CI runs the tests)";
    const std::vector<std::string> Names = {"a.shp", "a.shx", "a.dbf", "a.cpg", "a.prj", "a.sh$",
                                            "a.sx$", "a.db$", "a.cp$", "a.pr$", "a.sh~", "a.sx~",
                                            "a.db~", "a.cp~", "a.pr~", "a.shj"};
    for (const bool Sticky : {false, true})
        for (const std::string& Planted : Names) {
            SCOPED_TRACE(std::string(Sticky ? "sticky " : "plain ") + Planted);
            SharedFolder Folder(Sticky);
            const std::string Name = Folder / "a.shp";
            auto File = SavedWithEveryMember(Name);
            Folder.PlantLinks({Planted});
            for (int Round = 0; Round < 2; ++Round) {
                const std::string Saved = Outcome([&] { File->SaveCopyTo(Name); });
                EXPECT_EQ(Folder.VictimChange(), "") << Saved;
                const std::string Opened = Outcome([&] { TShapeFile().OpenFromFile(Name); });
                EXPECT_EQ(Folder.VictimChange(), "") << Opened;
            }
        }
}

// The XML form is one file saved through a temporary of its own: a link at
// its name is refused, and nothing outside the folder changes.
TEST(ShapeFileSharedFolder, TheXmlFormFollowsNoPlantedLink)
{
    if (!SharedFolder::CanActAsAnotherUser())
        GTEST_SKIP() << "acting as a second user needs root (as CI runs the tests)";
    for (const bool Sticky : {false, true}) {
        SCOPED_TRACE(Sticky ? "sticky" : "plain");
        SharedFolder Folder(Sticky);
        auto File = SampleFile(stPoint);
        Folder.PlantLinks({"a.shpx"});
        const std::string Said = Outcome([&] { File->SaveCopyTo(Folder / "a.shpx"); });
        EXPECT_NE(Said.find("a.shpx"), std::string::npos) << Said;
        EXPECT_EQ(Folder.VictimChange(), "") << Said;
    }
}

// A save killed before its journal recorded a move leaves its temporaries
// and the empty journal of its hold: the next open removes them. Saves
// killed at random moments leave no temporary after the next open either.
TEST(ShapeFileSharedFolder, TemporariesOfAKilledSaveGoWithTheNextOpen)
{
    TestFolder Folder;
    const std::string Name = Folder / "a.shp";
    auto File = SampleFile(stPolygon);
    for (int I = 0; I < 3000; ++I)
        File->Shapes().Add();
    File->SaveCopyTo(Name);
    for (const char* Temporary : {"a.sh$", "a.sx$", "a.db$"})
        WriteText(Folder / Temporary, "half written");
    WriteText(Folder / "a.shj", "");
    TShapeFile().OpenFromFile(Name);
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"a.cpg", "a.dbf", "a.shp", "a.shx"}));

    std::mt19937 Random(177);
    for (int Round = 0; Round < 12; ++Round) {
        RunAndKillAfter([&] { File->SaveCopyTo(Name); }, static_cast<int>(Random() % 200000));
        TShapeFile Read;
        Read.OpenFromFile(Name);
        EXPECT_EQ(Read.Shapes().Count(), 3001);
        for (const std::string& Entry : Folder.Entries())
            EXPECT_NE(Entry.back(), '$') << Entry << " left after round " << Round;
    }
}

} // namespace
} // namespace ovl::test
