// Opening a shape file while another process saves it: the save must not be
// broken by the open, and the open must read one whole generation.

#include "platform/io/FileUtils.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// Points named by the letters of Names, in a column "NAME".
std::unique_ptr<TShapeFile> NamedPoints(const std::string& Names)
{
    auto File = SampleFile(stPoint);
    File->CreateNewField("Name", fkString, 5, 0);
    for (std::size_t I = 1; I < Names.size(); ++I)
        File->Shapes().Add();
    for (std::size_t I = 0; I < Names.size(); ++I) {
        File->SetCurrent(static_cast<int>(I));
        File->Fields(0)->SetAsString(std::string(1, Names[I]));
    }
    return File;
}

TEST(ShapeFileSaveRace, AnOpenDuringASaveReadsOneGenerationAndLeavesTheSaveAlone)
{
    TestFolder Folder;
    const std::string Name = Folder / "a.shp";
    auto Long = NamedPoints("abcdefgh");
    auto Short = NamedPoints("xyz");
    Long->SaveCopyTo(Name);
    int Opens = 0;
    // The child's saves fail (and so the child) if an open completes their
    // moves under them.
    RunAlongside(
        [&] {
            for (int Round = 0; Round < 60; ++Round)
                (Round % 2 ? Long : Short)->SaveCopyTo(Name);
        },
        [&] {
            TShapeFile Read;
            Read.OpenFromFile(Name);
            ++Opens;
            std::string Found;
            for (int I = 0; I < Read.Shapes().Count(); ++I) {
                Read.SetCurrent(I);
                Found += Read.FieldByName("NAME")->AsString();
            }
            ASSERT_EQ(Read.LastOpenErrorCount(), 0) << Found;
            ASSERT_TRUE(Found == "abcdefgh" || Found == "xyz") << Found;
        });
    EXPECT_GT(Opens, 0);
    for (const char* Left : {"a.shj", "a.shj$", "a.sh$", "a.sx$", "a.db$"})
        EXPECT_FALSE(FileExists(Folder / Left)) << Left;
}

} // namespace
} // namespace ovl::test
