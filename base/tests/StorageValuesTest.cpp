/*
 * Checks typed values kept in the registry by TStorageValues and the key paths put together by
 * TStorageBranch. A read looks in the user's hive first, then in the machine's, and falls back to
 * the caller's default last. A write goes to the user's hive and, while storing to the local
 * machine is switched on, to the machine's as well. Tests plant or inspect values through a
 * separate TRegIniFile, so they see what is really in each hive and not just what the object under
 * test reports.
 */
#include "base/streams/StorageValues.h"

#include "platform/registry/RegIniFile.h"
#include "testsupport/RegistryDirTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ovl::test {
namespace {

class StorageValuesTest : public RegistryDirTest {
protected:
    static constexpr const char* kPath = "Software\\Company\\Product\\Forms";

    // Writes a text straight into one hive, bypassing TStorageValues, so the user and machine
    // values can be made to differ.
    static void Put(HKEY root, const std::string& section, const std::string& name,
                    const std::string& value)
    {
        TRegIniFile(root, kPath).WriteString(section, name, value);
    }
};

TEST_F(StorageValuesTest, UserValueWinsMachineValueIsTheDefault)
{
    Put(HKEY_LOCAL_MACHINE, "TForm1", "Both", "7");
    Put(HKEY_CURRENT_USER, "TForm1", "Both", "3");
    Put(HKEY_LOCAL_MACHINE, "TForm1", "MachineOnly", "machine");
    TStorageValues values(kPath, "TForm1");
    EXPECT_EQ(values.ReadInteger("Both", 0), 3);
    EXPECT_EQ(values.ReadString("MachineOnly", "def"), "machine");
    EXPECT_EQ(values.ReadString("Missing", "def"), "def");
    EXPECT_EQ(values.ReadInteger("Missing", -4), -4);
}

TEST_F(StorageValuesTest, TypedValuesRoundTrip)
{
    TStorageValues values(kPath, "TAbstractForm");
    values.WriteInteger("i", -123456);
    values.WriteString("s", "Текст");
    values.WriteBoolean("b", true);
    // 0.1 and 1/3 have no exact binary form and need 17 significant digits to come back unchanged;
    // the others try extreme exponents and zero. The default of 99 is not among them, so a failed
    // read cannot pass for a match.
    const double doubles[] = {0.1, 1.0 / 3.0, -2.5e-300, 1.7e308, 0.0};
    for (double d : doubles) {
        SCOPED_TRACE(d);
        values.WriteDouble("d", d);
        EXPECT_EQ(values.ReadDouble("d", 99), d);
    }
    const std::uint8_t bytes[] = {0, 1, 0xFF, 0x80};
    values.WriteBinary("bin", bytes, sizeof bytes);
    // The reads below come after Close, so the object has to open its keys again by itself.
    values.Close();

    EXPECT_EQ(values.ReadInteger("i", 0), -123456);
    EXPECT_EQ(values.ReadString("s", ""), "Текст");
    EXPECT_TRUE(values.ReadBoolean("b", false));
    std::uint8_t back[8] = {};
    // The buffer is larger than the value, and the result is the number of bytes stored, not the
    // buffer's size.
    EXPECT_EQ(values.ReadBinary("bin", back, sizeof back), 4);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    EXPECT_EQ(values.ReadSectionBinary("NoSuchSection", "bin", back, sizeof back), 0);
}

TEST_F(StorageValuesTest, DoubleTextIsLocaleIndependentAndBadTextGivesDefault)
{
    // The first place holds a blank or a minus, followed by 17 significant digits with a point and
    // a signed four-digit exponent. -0.25 is therefore -2.5 with exponent -1.
    EXPECT_EQ(StorageDoubleText(1.5), " 1.5000000000000000E+0000");
    EXPECT_EQ(StorageDoubleText(-0.25), "-2.5000000000000000E-0001");
    // The comma makes the whole text invalid: the result is the default 2, not the 1 before the
    // comma.
    Put(HKEY_CURRENT_USER, "S", "bad", "1,5");
    Put(HKEY_CURRENT_USER, "S", "empty", "");
    // A text with only 15 significant digits must stay readable.
    Put(HKEY_CURRENT_USER, "S", "old", " 1.50000000000000E+0000");
    TStorageValues values(kPath, "S");
    EXPECT_EQ(values.ReadDouble("bad", 2), 2);
    EXPECT_EQ(values.ReadDouble("empty", 3), 3);
    EXPECT_EQ(values.ReadDouble("old", 0), 1.5);
}

TEST_F(StorageValuesTest, NonZeroIntegerReadsAsTrue)
{
    Put(HKEY_CURRENT_USER, "S", "b", "5");
    TStorageValues values(kPath, "S");
    EXPECT_TRUE(values.ReadBoolean("b", false));
}

TEST_F(StorageValuesTest, StoreToLocalMachineCopiesWritesAndNamedSections)
{
    TStorageValues values(kPath, "TAbstractForm");
    values.SetStoreToLocalMachine(true);
    // Color #n holds n * 10, so the machine's copy can be told from later user values: #16 is 160
    // and #1 is 10.
    for (int i = 1; i <= 16; ++i)
        values.WriteSectionInteger("Custom colors", "Color #" + std::to_string(i), i * 10);
    const std::uint8_t byte = 42;
    values.WriteSectionBinary("Bin", "b", &byte, 1);
    EXPECT_EQ(TRegIniFile(HKEY_LOCAL_MACHINE, kPath).ReadInteger("Custom colors", "Color #16", 0),
              160);
    // From here on writes reach the user's hive only, so Color #1 becomes 1 there and stays 10 in
    // the machine's.
    values.SetStoreToLocalMachine(false);
    values.WriteSectionInteger("Custom colors", "Color #1", 1);
    EXPECT_EQ(TRegIniFile(HKEY_LOCAL_MACHINE, kPath).ReadInteger("Custom colors", "Color #1", 0),
              10);
    EXPECT_EQ(values.ReadSectionInteger("Custom colors", "Color #1", 0), 1);
    EXPECT_EQ(values.ReadSection("Custom colors").size(), 16u);

    // The user's section gone, the machine's copy answers.
    TRegIniFile(HKEY_CURRENT_USER, kPath).EraseSection("Custom colors");
    TRegIniFile(HKEY_CURRENT_USER, kPath).EraseSection("Bin");
    // The sections were erased through another object, so the keys are closed first and the next
    // reads open them afresh.
    values.Close();
    EXPECT_EQ(values.ReadSection("Custom colors").size(), 16u);
    EXPECT_EQ(values.ReadSectionInteger("Custom colors", "Color #1", 0), 10);
    std::uint8_t back = 0;
    EXPECT_EQ(values.ReadSectionBinary("Bin", "b", &back, 1), 1);
    EXPECT_EQ(back, 42);
}

TEST_F(StorageValuesTest, UnwritableMachineHiveIsIgnored)
{
    // An empty file with mode 0444 denies writing to the machine's hive. The copy fails quietly
    // while the user's value is still stored.
    WriteFile(MachineFile(), "", 0444);
    TStorageValues values(kPath, "S");
    values.SetStoreToLocalMachine(true);
    EXPECT_NO_THROW(values.WriteString("x", "user"));
    EXPECT_EQ(values.ReadString("x", ""), "user");
}

TEST(StorageBranchTest, KeyParts)
{
    TStorageBranch branch;
    EXPECT_EQ(branch.Key(true), "Software\\Company\\Product\\");
    branch.SetVersion("2");
    branch.SetPlugin("Plug");
    branch.SetSection("a\\b");
    // The flag adds the plug-in and section parts; the version belongs to both forms. Backslashes
    // inside the section simply make deeper keys.
    EXPECT_EQ(branch.Key(false), "Software\\Company\\Product\\2\\");
    EXPECT_EQ(branch.Key(true), "Software\\Company\\Product\\2\\Plug-ins\\Plug\\a\\b\\");
}

TEST(StorageBranchTest, BadPartsAreRefusedAndKeepTheOldValue)
{
    TStorageBranch branch;
    // Pairs a setter, as a member pointer, with a value it must refuse and the beginning of the
    // expected message.
    struct Case {
        void (TStorageBranch::*Set)(const std::string&);
        std::string Value;
        std::string Message;
    };
    // Company, product, version and plug-in are single key names, so a backslash is refused. A
    // section may contain backslashes, but not at either end and not two in a row.
    const Case cases[] = {
        {&TStorageBranch::SetCompany, "", "Недопустимый название компании \"\""},
        {&TStorageBranch::SetCompany, "A\\B", "Недопустимый название компании \"A\\B\""},
        {&TStorageBranch::SetProduct, "\\", "Недопустимый название продукта"},
        {&TStorageBranch::SetVersion, "1\\", "Недопустимая версия продукта"},
        {&TStorageBranch::SetPlugin, "p\\q", "Недопустимое имя встраиваемого модуля"},
        {&TStorageBranch::SetSection, "\\a", "Недопустимая секция в реестре"},
        {&TStorageBranch::SetSection, "a\\", "Недопустимая секция в реестре"},
        {&TStorageBranch::SetSection, "a\\\\b", "Недопустимая секция в реестре"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " " << c.Message);
        try {
            (branch.*c.Set)(c.Value);
            ADD_FAILURE() << c.Value;
        } catch (const Exception& e) {
            // rfind with position 0 tests for a prefix: it gives 0 only when the message begins
            // with the expected text.
            EXPECT_EQ(e.Message().rfind(c.Message, 0), 0u) << e.Message();
        }
    }
    // One branch went through all the cases, so the default key shows that no refused value was
    // kept.
    EXPECT_EQ(branch.Key(true), "Software\\Company\\Product\\");
    // Unlike the company, the version may be empty, and its part is then left out of the key.
    EXPECT_NO_THROW(branch.SetVersion(""));
}

} // namespace
} // namespace ovl::test
