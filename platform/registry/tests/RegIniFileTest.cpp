/*
 * Checks the INI-style view of the registry, where sections are subkeys of the opened key and
 * identifiers are values in them. The tests write through a TRegIniFile, in some cases read back
 * through a second one, and compare return values, exceptions and, where the stored form matters,
 * the file's own text. Missing data must give the caller's default, data of an unsuitable kind an
 * exception, and a hive or key without write access must refuse changes while still answering
 * reads.
 */
#include "platform/registry/RegIniFile.h"

#include "platform/rtl/StringList.h"
#include "testsupport/RegistryDirTest.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

class RegIniFileTest : public RegistryDirTest {};

const char* const kForms = "Software\\Company\\Product\\Forms";

TEST_F(RegIniFileTest, SectionsAreSubkeysAndIdentifiersValues)
{
    {
        TRegIniFile ini(kForms);
        ini.WriteInteger("TMainForm", "Flags", 2);
        ini.WriteString("TMainForm", "NormPos", "10,20,300,400");
        ini.WriteBool("TMainForm", "Maximized", true);
        ini.WriteInteger("Custom colors", "Color #1", -16777216);
        // An empty section name stands for the opened key itself, so this value lands beside the
        // subkeys and not in one.
        ini.WriteString("", "AtTheKey", "x");
    }
    TRegIniFile ini(kForms);
    EXPECT_EQ(ini.ReadInteger("tmainform", "FLAGS", 0), 2);
    EXPECT_EQ(ini.ReadString("TMainForm", "NormPos", ""), "10,20,300,400");
    EXPECT_TRUE(ini.ReadBool("TMainForm", "Maximized", false));
    EXPECT_EQ(ini.ReadInteger("Custom colors", "Color #1", 0), -16777216);
    EXPECT_EQ(ini.ReadString("", "AtTheKey", ""), "x");
    EXPECT_EQ(ini.ReadSection("TMainForm"),
              (std::vector<std::string>{"Flags", "NormPos", "Maximized"}));
    // Sections come back in alphabetical order, while the identifiers above keep the order they
    // were written in.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Custom colors", "TMainForm"}));
    EXPECT_EQ(ini.ReadSectionValues("TMainForm"),
              (std::vector<std::string>{"Flags=2", "NormPos=10,20,300,400", "Maximized=1"}));

    // Integers are kept as text, as the platform's INI adapter keeps them.
    EXPECT_NE(ReadFile(UserFile())
                  .find("[HKEY_CURRENT_USER\\Software\\Company\\Product\\Forms"
                        "\\TMainForm]\n\"Flags\"=\"2\"\n"),
              std::string::npos);
}

TEST_F(RegIniFileTest, ListsReplaceTheItemsOfAStringList)
{
    TRegIniFile ini("K");
    ini.WriteString("S", "a", "1");
    ini.WriteInteger("S", "b", 2);
    ini.WriteString("T", "c", "3");
    TStringList list;
    // Put in beforehand to show that the call replaces the list's content; the last call, on a
    // missing section, must leave the list empty.
    list.Add("stale");
    ini.ReadSectionValues("S", list);
    EXPECT_EQ(list.CommaText(), "a=1,b=2");
    ini.ReadSection("S", list);
    EXPECT_EQ(list.CommaText(), "a,b");
    ini.ReadSections(list);
    EXPECT_EQ(list.CommaText(), "S,T");
    ini.ReadSection("Missing", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(RegIniFileTest, DefaultsForWhatIsMissing)
{
    TRegIniFile ini(kForms);
    EXPECT_EQ(ini.ReadString("None", "x", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("None", "x", -1), -1);
    EXPECT_TRUE(ini.ReadBool("None", "x", true));
    EXPECT_TRUE(ini.ReadSection("None").empty());
    EXPECT_TRUE(ini.ReadSectionValues("None").empty());
}

TEST_F(RegIniFileTest, IntegerText)
{
    TRegIniFile ini("K");
    // The default -5 marks text that is not taken as an integer. Hex digits may fill 32 bits and
    // are read as signed, so $FFFFFFFF gives -1, while decimal 2147483648 is one above INT32_MAX
    // and gives -5. A leading blank is accepted, a trailing one is not.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},         {" 42", 42},   {"-2147483648", INT32_MIN},
        {"+7", 7},          {"$FF", 255},  {"0x10", 16},
        {"$FFFFFFFF", -1},  {"42 ", -5},   {"2147483648", -5},
        {"", -5},           {"-", -5},     {"1e3", -5},
        {"$100000000", -5}, {"12abc", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteString("S", "v", c.text);
        EXPECT_EQ(ini.ReadInteger("S", "v", -5), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(RegIniFileTest, ReadsValuesOfOtherKinds)
{
    {
        TRegistry reg;
        // The leading backslash counts from the root, so this is the same key as section S of an
        // ini opened at K.
        ASSERT_TRUE(reg.OpenKey("\\K\\S", true));
        reg.WriteInteger("Dword", 12);
        reg.WriteBinaryData("Bin", "ab", 2);
    }
    TRegIniFile ini("K");
    EXPECT_EQ(ini.ReadInteger("S", "Dword", 0), 12);
    EXPECT_TRUE(ini.ReadBool("S", "Dword", false));
    EXPECT_THROW(ini.ReadString("S", "Dword", ""), ERegistryException);
    EXPECT_THROW(ini.ReadInteger("S", "Bin", 0), ERegistryException);
    // S holds values that cannot be read as text, so listing them as name=value pairs fails as a
    // whole.
    EXPECT_THROW(ini.ReadSectionValues("S"), ERegistryException);
}

TEST_F(RegIniFileTest, EraseSectionAndDeleteKey)
{
    TRegIniFile ini("Software\\Trelvanex\\Viewer\\3\\Calculator");
    ini.WriteString("History", "Item 0", "1+2");
    ini.WriteString("History", "Item 1", "sin(x)");
    ini.WriteInteger("History", "Count", 2);

    // DeleteKey removes one value of the section, not a key; the second call finds nothing left
    // and answers false.
    EXPECT_TRUE(ini.DeleteKey("History", "item 1"));
    EXPECT_FALSE(ini.DeleteKey("History", "Item 1"));
    EXPECT_EQ(ini.ReadSection("History"), (std::vector<std::string>{"Item 0", "Count"}));

    EXPECT_FALSE(ini.EraseSection("")); // never the key itself
    EXPECT_TRUE(ini.EraseSection("history"));
    EXPECT_FALSE(ini.EraseSection("History"));
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_TRUE(ini.KeyExists("\\Software\\Trelvanex\\Viewer\\3\\Calculator"));
}

// The sign catalogue's pattern: size first, then the raw data of the opened key.
TEST_F(RegIniFileTest, BinaryDataThroughTheOpenedKey)
{
    const std::uint32_t codes[] = {7, 70000};
    {
        TRegIniFile ini("Software\\Trelvanex\\Viewer\\3\\LastUsedSigns");
        ini.WriteBinaryData("PointSigns", codes, sizeof codes);
    }
    TRegIniFile ini("Software\\Trelvanex\\Viewer\\3\\LastUsedSigns");
    ASSERT_EQ(ini.GetDataSize("PointSigns"), 8);
    std::uint32_t back[2] = {};
    EXPECT_EQ(ini.ReadBinaryData("PointSigns", back, sizeof back), 8);
    // 70000 does not fit in 16 bits, so a read that lost the upper half of the number would not
    // match.
    EXPECT_EQ(back[1], 70000u);
}

// An ordinary user's view of the machine hive: its values are the defaults
// and must read even though nothing can be written there.
TEST_F(RegIniFileTest, ReadOnlyMachineHiveStillReads)
{
    // Two TMainForm keys differ by value: 3 lies under the path to be opened and 99 directly under
    // the root. An answer of 99 would mean that a key that failed to open had fallen back to the
    // root.
    WriteFile(MachineFile(),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Company\\Product\\Forms\\TMainForm]\n"
              "\"Flags\"=\"3\"\n\n"
              "[HKEY_LOCAL_MACHINE\\TMainForm]\n"
              "\"Flags\"=\"99\"\n",
              0444);
    const std::string before = ReadFile(MachineFile());
    TRegIniFile machine(HKEY_LOCAL_MACHINE, kForms);
    EXPECT_EQ(machine.ReadInteger("TMainForm", "Flags", 0), 3);
    EXPECT_EQ(machine.Access(), KEY_ALL_ACCESS);
    EXPECT_THROW(machine.WriteInteger("TMainForm", "Flags", 4), ERegistryException);
    EXPECT_FALSE(machine.EraseSection("TMainForm"));
    EXPECT_FALSE(machine.DeleteKey("TMainForm", "Flags"));
    EXPECT_EQ(ReadFile(MachineFile()), before);

    // A path that cannot be opened reads the defaults, never the root's sections.
    TRegIniFile missing(HKEY_LOCAL_MACHINE, "Software\\Other");
    EXPECT_EQ(missing.ReadInteger("TMainForm", "Flags", -1), -1);
    EXPECT_TRUE(missing.ReadSections().empty());
    // Nor when the key is asked for after construction and refused.
    TRegIniFile late("");
    late.SetRootKey(HKEY_LOCAL_MACHINE);
    // The key is in the file, yet this call with creation asked for is refused; the read after it
    // must give the default, neither 3 nor 99.
    EXPECT_FALSE(late.OpenKey(kForms, true));
    EXPECT_EQ(late.ReadInteger("TMainForm", "Flags", -1), -1);
    EXPECT_THROW(late.WriteInteger("TMainForm", "Flags", 1), ERegistryException);
    EXPECT_EQ(Listing(), std::vector<std::string>{"machine.reg"});
}

TEST_F(RegIniFileTest, ReadOnlyAccessRefusesWrites)
{
    {
        // Makes the key in advance, since the object opened next has read access alone.
        TRegIniFile create("K");
    }
    TRegIniFile ini("K", KEY_READ);
    EXPECT_EQ(ini.CurrentPath(), "K");
    EXPECT_THROW(ini.WriteString("S", "v", "x"), ERegistryException);
    EXPECT_TRUE(ini.ReadSections().empty());
}

} // namespace
} // namespace ovl::test
