// Registry hive files read from untrusted text: what is read must be written
// back so that it reads again cleanly and the same.

#include "platform/registry/RegistryHive.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/registry/RegistryHiveFile.h"

#include <string>

namespace ovl::fuzz {

namespace {

const std::string RootName = TRegistryHiveFile::RootName(TRegistryScope::User);

// Puts the lowest byte first, so 10 becomes 0A 00 00 00.
std::string Dword(std::uint32_t Value)
{
    std::string Bytes;
    for (int I = 0; I < 4; ++I)
        Bytes += static_cast<char>((Value >> (8 * I)) & 0xFF);
    return Bytes;
}

} // namespace

void FuzzRegistryHive(TFuzzInput Data)
{
    const TFuzzBytes Bytes(Data);
    TRegistryParseError Error;
    const TRegistryHive Hive = TRegistryHive::Parse(Bytes.RestText(), RootName, Error);
    // Error from the first parse is not checked, since damaged input is expected, and whatever was
    // parsed is still formatted. The second parse reads text made by Format, so an error there
    // counts. Text is compared with text because the input may be laid out differently.
    const std::string Text = Hive.Format();

    TRegistryParseError AgainError;
    const TRegistryHive Again = TRegistryHive::Parse(Text, RootName, AgainError);
    FuzzCheck(!AgainError, "the text of a hive does not read back cleanly");
    FuzzCheck(Again.Format() == Text, "the text of a hive reads back otherwise");
}

void SeedRegistryHive(TFuzzSeeds& Seeds)
{
    TRegistryHive Hive(RootName);
    TRegistryKey& Key = Hive.CreateKey({"Software", "Ostravelin", "Подключения"});
    Key.SetValue({"", REG_SZ, "default"});
    Key.SetValue({"Path", REG_SZ, "C:\\Maps\\\"new\""});
    Key.SetValue({"Lines", REG_SZ, "first\r\nsecond\n"});
    // The explicit length keeps the zero inside the value; built from the bare literal, the string
    // would end after "a".
    Key.SetValue({"Null", REG_SZ, std::string("a\0b", 3)});
    Key.SetValue({"Expand", REG_EXPAND_SZ, "%HOME%/maps"});
    Key.SetValue({"Count", REG_DWORD, Dword(10)});
    // The low half comes first, so the number is 0x200000001.
    Key.SetValue({"Big", REG_QWORD, Dword(1) + Dword(2)});
    Key.SetValue({"Data", REG_BINARY, std::string("\x01\xff\x00", 3)});
    // Nine bytes: two strings of three letters, each with its zero, and one more zero that ends
    // the list.
    Key.SetValue({"Multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9)});
    Key.SetValue({"Other", 0x1234, "kept by number"});
    Hive.CreateKey({"Software", "Empty"});
    Seeds.Add("hive", Hive.Format());
    Seeds.Add("empty", TRegistryHive(RootName).Format());
}

} // namespace ovl::fuzz
