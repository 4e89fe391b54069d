#include "base/values/PathNames.h"

#include "base/packs/IdentifierDictionary.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

TEST(PathNames, RelativeOrAbsolute)
{
    struct Case {
        const char* name;
        bool relative;
    };
    const Case cases[] = {{"", true},        {"a/b", true},    {"../x", true}, {"/usr/x", false},
                          {"\\x\\y", false}, {"C:\\x", false}, {"c:", false},  {"x:y", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRelativePath(c.name), c.relative) << c.name;
    }
}

TEST(PathNames, MakeRelativeClimbsTheBase)
{
    struct Case {
        std::string base, file, expected;
    };
    const Case cases[] = {
        {"/A/B/", "/A/C/x.txt", "../C/x.txt"},
        {"/A/B/", "/A/B/sub/x.txt", "sub/x.txt"},
        {"/A/B", "/A/B/x.txt", "x.txt"},            // a base without its "/"
        {"/A/B/", "/A/Bc/x.txt", "../Bc/x.txt"},    // a longer name is another folder
        {"/A/B/", "/a/b/x.txt", "../../a/b/x.txt"}, // letter case counts
        {"/A/B/", "/x.txt", "../../x.txt"},
        {"/A/./B/../B/", "/A/B/x.txt", "x.txt"},
        {"/A/B/", "", ""},
        {"", "y/x.txt", "y/x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(MakeRelativePath(c.base, c.file), c.expected) << c.base << " " << c.file;
    }
}

TEST(PathNames, MakeAbsoluteJoinsOnlyRelativeNames)
{
    EXPECT_EQ(MakeAbsolutePath("/A/B/", "../C/x.txt"), "/A/C/x.txt");
    EXPECT_EQ(MakeAbsolutePath("/A/B", "x.txt"), "/A/B/x.txt");
    EXPECT_EQ(MakeAbsolutePath("/A/B/", "/etc/x"), "/etc/x");
    EXPECT_EQ(MakeAbsolutePath("/A/B/", "C:\\x.txt"), "C:\\x.txt");
    EXPECT_EQ(MakeAbsolutePath("/A/B/", ""), "");
    EXPECT_EQ(MakeAbsolutePath("/A/B/", MakeRelativePath("/A/B/", "/A/Q/r.txt")), "/A/Q/r.txt");
}

TEST(PathNames, ShortenPathText)
{
    struct Case {
        std::string path;
        int max;
        std::string expected;
    };
    const Case cases[] = {
        {"", 30, ""},
        {"/short/name.txt", 30, "/short/name.txt"},
        // Middle folders give way first; the root part and the file name stay.
        {"/home/user/documents/projects/2024/report.docx", 30, "/home/user/docu.../report.docx"},
        // Below 20 counts as 20; the root part "/home/u" stays, then the
        // file name gives way before its extension.
        {"/home/user/documents/projects/2024/report.docx", 5, "/home/u.../re...docx"},
        // A long file name gives way before its extension.
        {"/home/averyveryverylongfilename_of_a_report.docx", 30, "/home/averyveryverylong...docx"},
        // Characters, not bytes.
        {"/дом/пользователь/документы/проекты/отчёт.docx", 30, "/дом/пользовател.../отчёт.docx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShortenPathText(c.path, c.max), c.expected) << c.path;
    }
}

class DictionaryTest : public ::testing::Test {
protected:
    DictionaryTest()
    {
        // Windows-1251, as the dictionary files are kept: "ROAD=Дорога" and
        // so on, names in any case, one line without "=", an empty line.
        const std::string text = "road=\xC4\xEE\xF0\xEE\xE3\xE0\r\n"
                                 "City=\xC3\xEE\xF0\xEE\xE4\r\n"
                                 "ROADS=\xC4\xEE\xF0\xEE\xE3\xE8\r\n"
                                 "no separator\r\n"
                                 "\r\n"
                                 "EMPTY=\r\n"
                                 "ROAD=second\r\n";
        TMemoryStream stream;
        stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
        stream.SetPosition(0);
        FDictionary.LoadFromStream(stream);
    }

    TIdentifierDictionary FDictionary;
};

TEST_F(DictionaryTest, TranslatesSingularKeysAndFramedNames)
{
    EXPECT_EQ(FDictionary.Count(), 3);
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Road", "Дорога"},
        {"Roads", "Дорога"},     // plural turned singular before the lookup
        {"Cities", "Город"},     // IES -> Y
        {"_Road2", "_Дорога2"},  // framing characters kept around the translation
        {"_Roads2", "_Дороги2"}, // the plural step sees the final '2'
        {"Ies", "Ies"},          // too short for IES -> Y: IE, unknown
        {"Empty", "Empty"},      // empty translations count as none
        {"12", "12"},            // no Latin letter at all
        {"", ""},
        {"Улица", "Улица"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FDictionary.Translate(c.name), c.expected) << c.name;
    }
}

TEST_F(DictionaryTest, CaptionsFromFileNames)
{
    EXPECT_EQ(FileNameToCaption("/data/Roads.shp", &FDictionary), "Дорога");
    EXPECT_EQ(FileNameToCaption("C:\\data\\Lakes.backup.shp", &FDictionary), "Lakes.backup");
    EXPECT_EQ(FileNameToCaption("/data/Roads.shp", nullptr), "Roads");
    EXPECT_EQ(FileNameToCaption("/data/ROADS", false), "ROADS");
}

TEST(Dictionary, FileLoadKeepsAtMostTheLongestTranslationAndMissingFilesGiveNothing)
{
    test::TestFolder folder;
    std::string longText;
    for (int i = 0; i < 1100; ++i)
        longText += "\xDF"; // 'Я' in Windows-1251
    test::WriteText(folder / "d.dic", "\xEF\xBB\xBFLONG=" + std::string(1100, 'x') + "\r\n");
    TIdentifierDictionary d;
    d.LoadFromFile(folder / "d.dic");
    EXPECT_EQ(d.Lookup("LONG").size(), 1024u);
    test::WriteText(folder / "r.dic", "WIDE=" + longText);
    d.LoadFromFile(folder / "r.dic");
    EXPECT_EQ(d.Lookup("WIDE"), [] {
        std::string s;
        for (int i = 0; i < 1024; ++i)
            s += "Я";
        return s;
    }());
    d.LoadFromFile(folder / "missing.dic");
    EXPECT_EQ(d.Count(), 2);
}

} // namespace
} // namespace ovl::test
