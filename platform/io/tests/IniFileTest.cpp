/*
 * Writes small ini files into a temporary folder and reads them back through TIniFile, checking
 * name matching, number parsing and text encoding. The typed reads differ on bad text: ReadInteger
 * falls back to its default, while ReadFloat raises.
 */
#include "platform/io/IniFile.h"

#include "platform/rtl/Exception.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(IniFile, SectionsAndKeysIgnoreCase)
{
    TestFolder Dir;
    // CRLF and LF endings are mixed, and the space after data/x.raw must be trimmed for the first
    // read below to match.
    WriteText(Dir / "a.ini", "; comment\r\n[Common]\r\nFileName = data/x.raw \r\n"
                             "[grid]\nCOUNTX=12\nStepX=2,5\nStepY= 0.25\nBad=1.2.3\nHex=0x1F\n"
                             "Empty=\n[Сетка]\nКлюч=значение\n");
    const TIniFile F(Dir / "a.ini");
    EXPECT_EQ(F.ReadString("COMMON", "filename", "-"), "data/x.raw");
    EXPECT_EQ(F.ReadString("Common", "Other", "-"), "-");
    EXPECT_EQ(F.ReadString("сетка", "КЛЮЧ", "-"), "значение");
    EXPECT_EQ(F.ReadInteger("Grid", "CountX", 0), 12);
    EXPECT_EQ(F.ReadInteger("Grid", "Hex", 0), 31);
    // "2,5" is no integer, so the default 7 comes back.
    EXPECT_EQ(F.ReadInteger("Grid", "StepX", 7), 7);
    // Both separators, whatever the locale that wrote the file.
    EXPECT_EQ(F.ReadFloat("Grid", "StepX"), 2.5);
    EXPECT_EQ(F.ReadFloat("Grid", "StepY"), 0.25);
    EXPECT_EQ(F.ReadFloat("Grid", "Empty", 1.0), 1.0);
    EXPECT_EQ(F.ReadFloat("Grid", "Missing", 3.0), 3.0);
    // Without a default, a missing key raises.
    EXPECT_THROW(F.ReadFloat("Grid", "Missing"), EConvertError);
    // A default covers missing and empty values, not malformed ones.
    EXPECT_THROW(F.ReadFloat("Grid", "Bad", 0), EConvertError);
    EXPECT_TRUE(F.ValueExists("GRID", "bad"));
}

TEST(IniFile, AnsiTextAndMissingFile)
{
    TestFolder Dir;
    WriteText(Dir / "cp.ini", "[A]\nName=\xCF\xEB\xE0\xED\n"); // "План" in Windows-1251
    EXPECT_EQ(TIniFile(Dir / "cp.ini").ReadString("a", "name", ""), "План");
    // Constructing over a missing file succeeds and acts as an empty one.
    const TIniFile None(Dir / "none.ini");
    EXPECT_EQ(None.FileName(), Dir / "none.ini");
    EXPECT_EQ(None.ReadInteger("A", "B", 5), 5);
}

} // namespace
} // namespace ovl::test
