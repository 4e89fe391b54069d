/*
 * Checks what the running program reports about itself: registry branches, file and folder,
 * version, command-line switches and special folders. Functions that take a file name, version or
 * argument list are run against fixed expected results. Values that depend on the binary or the
 * machine are mostly compared with each other instead, so a new version number or install folder
 * leaves the expectations valid.
 */
#include "base/ProductFacts.h"

#include "platform/io/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

TEST(ProductFacts, RegistryBranchOfAProgramFile)
{
    struct Case {
        std::string file;
        int major;
        std::string branch;
    };
    // The folder and the extension are dropped and letter case is kept. In "/opt/my.app/tool.bin"
    // the dot of the folder name does not count, so the name is "tool", followed by the major
    // version 12.
    const Case cases[] = {
        {"C:\\Apps\\Viewer.exe", 3, "\\Software\\Trelvanex\\Viewer\\3"},
        {"/opt/bin/viewer", 0, "\\Software\\Trelvanex\\viewer\\0"},
        {"/opt/my.app/tool.bin", 12, "\\Software\\Trelvanex\\tool\\12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CurrentProduct::RegistryBranchOf(c.file, c.major), c.branch);
    }
}

TEST(ProductFacts, RunningProgramBranchAndSubKeys)
{
    const std::string branch = CurrentProduct::RegistryBranch();
    // The major version is read at run time, but the name is fixed: renaming the test binary
    // breaks this expectation.
    EXPECT_EQ(branch, "\\Software\\Trelvanex\\base_tests\\" +
                          std::to_string(CurrentProduct::VersionHigh()));
    EXPECT_EQ(CurrentProduct::RegistryBranchOptions(), branch + "\\Options");
    EXPECT_EQ(CurrentProduct::RegistryBranchForms(), branch + "\\Forms");
    EXPECT_EQ(CurrentProduct::RegistryBranchToolbars(), branch + "\\Toolbars");
    EXPECT_EQ(CurrentProduct::RegistryBranchDockingForms(), branch + "\\DockingForms");
    EXPECT_EQ(ApplicationName(), "base_tests");
}

TEST(ProductFacts, ProgramFileAndFolder)
{
    const std::string file = CurrentProduct::ApplicationFileName();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.front(), '/');
    EXPECT_TRUE(FileExists(file));
    const std::string bare = CurrentProduct::ApplicationFolderPath(false);
    const std::string slashed = CurrentProduct::ApplicationFolderPath(true);
    EXPECT_NE(bare.back(), '/');
    EXPECT_EQ(slashed, bare + "/");
    // rfind with start 0 can match only at the very beginning, so this asks whether the file path
    // starts with the folder.
    EXPECT_EQ(file.rfind(slashed, 0), 0u);
}

TEST(ProductFacts, VersionOfTheProgramOnlyAndItsText)
{
    const TFileVersion own = GetFileVersion(CurrentProduct::ProductFileName());
    EXPECT_EQ(own.High, CurrentProduct::VersionHigh());
    EXPECT_EQ(own.Middle, CurrentProduct::VersionMiddle());
    EXPECT_EQ(own.Build, CurrentProduct::VersionBuild());
    EXPECT_GT(own.Date, 0);
    EXPECT_EQ(own.Date, CurrentProduct::VersionDate());

    test::TestFolder folder;
    test::WriteText(folder / "other.exe", "MZ");
    // An existing file that is not the running program gives the same default version as a missing
    // one.
    EXPECT_EQ(GetFileVersion(folder / "other.exe"), TFileVersion{});
    EXPECT_EQ(GetFileVersion(folder / "missing"), TFileVersion{});

    TFileVersion v{1, 2, 3, 456, EncodeDate(2026, 3, 5), pbRelease};
    EXPECT_EQ(CurrentProduct::FormatVersion(v, FormatSettingsRussian()),
              "1.2.3 от 05.03.2026 (сборка 456, Release)");
    v.BuildType = pbDebug;
    EXPECT_EQ(CurrentProduct::FormatVersion(v, FormatSettingsRussian()),
              "1.2.3 от 05.03.2026 (сборка 456, Debug)");
    EXPECT_EQ(ProductBuildCaption(pbPreRelease), "PreRelease");
}

TEST(ProductFacts, CommandLineSwitches)
{
    struct Case {
        std::vector<std::string> args;
        const char* name;
        bool found;
    };
    // A switch needs exactly one leading "/" or "-", and the rest must equal the whole name in any
    // letter case: "-Embedding" matches "embedding", while "/regserver2" does not match
    // "regserver". A lone "-" does not count even when the name is empty.
    const Case cases[] = {
        {{"/REGSERVER"}, "regserver", true},
        {{"file.map", "-Embedding"}, "embedding", true},
        {{"regserver"}, "regserver", false},
        {{"--regserver"}, "regserver", false},
        {{"/regserver2"}, "regserver", false},
        {{"-"}, "", false},
        {{}, "embedded", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindCmdLineSwitch(c.args, c.name), c.found) << c.name;
    }
    EXPECT_FALSE(CurrentProduct::IsRegistering());
    EXPECT_FALSE(CurrentProduct::IsAutomated());
}

TEST(ProductFacts, SpecialAndProductFolders)
{
    const char* home = std::getenv("HOME");
    // Without an absolute HOME there is nothing to compare with, so the check is skipped. A HOME
    // of "/" already ends in the requested slash and must not become "//".
    if (home && *home == '/') {
        EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE | 0x8000, true),
                  std::string(home) + (std::string(home) == "/" ? "" : "/"));
    }
    try {
        // 0x63 is the 99 that the message shows in decimal.
        GetSpecialFolderPath(0x63, false);
        ADD_FAILURE() << "an unknown folder must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ошибка при получении местоположения специальной папки (CSIDL = 99) "
                               "(GetLastError=2)");
    }
    const std::string common = GetProductCommonFolder(true);
    const std::string tail = "Trelvanex/" + std::to_string(CurrentProduct::VersionHigh()) + "." +
                             std::to_string(CurrentProduct::VersionMiddle()) + "/";
    // Only the end is compared, because the leading folder depends on the machine.
    EXPECT_EQ(common.substr(common.size() - tail.size()), tail);
    EXPECT_EQ(GetProductCommonFolder(false) + "/", common);
    EXPECT_EQ(GetBinFolder(true), common + "Bin/");
    EXPECT_EQ(GetBinFolder(false), common + "Bin");
}

} // namespace
} // namespace ovl::test
