/*
 * Builds checked registry key paths and reads and writes typed values below such a path in two
 * hives. Integer and text reads ask the machine's hive first and pass its answer as the default to
 * the user's hive, so the user's value wins; booleans and doubles are converted to and from these
 * two. Their writes go through WriteBoth, which shares the lazily made adapters with the reads.
 * Binary data bypasses the adapters and opens the key anew for each call. Failures in the user's
 * hive reach the caller, while those in the machine's hive are swallowed.
 */
#include "base/streams/StorageValues.h"

#include "platform/registry/RegIniFile.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>

namespace ovl {

namespace {

// The setters call this before they assign, so a refused value leaves the old one in place. The
// message needs one %s for the value.
void CheckNoBackslash(const std::string& value, const char* message, bool mayBeEmpty)
{
    if ((!mayBeEmpty && value.empty()) || value.find('\\') != std::string::npos)
        throw Exception(Format(message, value));
}

// Path "Software\A" with section "Forms" gives "\Software\A\Forms". A path that already ends in
// "\", as TStorageBranch::Key returns it, gets no second separator, and an empty section yields
// the path's own key.
std::string JoinKey(const std::string& path, const std::string& section)
{
    std::string key = "\\" + path;
    if (!section.empty()) {
        if (key.back() != '\\')
            key += '\\';
        key += section;
    }
    return key;
}

// Binary data of one hive's section: -1 when the section is missing there.
int ReadBinaryIn(HKEY root, const std::string& key, const std::string& name, void* buffer, int size)
{
    // Asks for read access only, so reading doesn't depend on the right to write the hive.
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key))
        return -1;
    return reg.ReadBinaryData(name, buffer, size);
}

} // namespace

// ---------------------------------------------------------------------------

void TStorageBranch::SetCompany(const std::string& value)
{
    CheckNoBackslash(value, SStorageBadCompany, false);
    FCompany = value;
}

void TStorageBranch::SetProduct(const std::string& value)
{
    CheckNoBackslash(value, SStorageBadProduct, false);
    FProduct = value;
}

void TStorageBranch::SetVersion(const std::string& value)
{
    CheckNoBackslash(value, SStorageBadVersion, true);
    FVersion = value;
}

void TStorageBranch::SetPlugin(const std::string& value)
{
    CheckNoBackslash(value, SStorageBadPlugin, true);
    FPlugin = value;
}

void TStorageBranch::SetSection(const std::string& value)
{
    // "Forms\Main" passes; "\Forms", "Forms\" and "Forms\\Main" are refused, since Key adds the
    // outer separators itself and each inner one must part two names.
    if (!value.empty() &&
        (value.front() == '\\' || value.back() == '\\' || value.find("\\\\") != std::string::npos))
        throw Exception(Format(SStorageBadSection, value));
    FSection = value;
}

// With version "2", plug-in "Tool" and section "Forms", the default names give
// "Software\Company\Product\2\Plug-ins\Tool\Forms\", or "Software\Company\Product\2\" when the
// flag is false. Empty optional parts are left out together with their separator.
std::string TStorageBranch::Key(bool withPluginAndSection) const
{
    std::string key = "Software\\" + FCompany + "\\" + FProduct + "\\";
    if (!FVersion.empty())
        key += FVersion + "\\";
    if (withPluginAndSection) {
        if (!FPlugin.empty())
            key += "Plug-ins\\" + FPlugin + "\\";
        if (!FSection.empty())
            key += FSection + "\\";
    }
    return key;
}

// ---------------------------------------------------------------------------

TStorageValues::TStorageValues(std::string path, std::string section)
    : FPath(std::move(path)), FSection(std::move(section))
{
}

// Defined here because the header only declares TRegIniFile, and unique_ptr needs the complete
// type to delete it.
TStorageValues::~TStorageValues() = default;

// The adapters were made for the old path, so they have to go before the new one takes effect.
void TStorageValues::SetPath(std::string path)
{
    Close();
    FPath = std::move(path);
}

void TStorageValues::Close()
{
    FUser.reset();
    FMachine.reset();
    // Without this reset a machine adapter dropped here would never be made again, as Machine()
    // tries only once.
    FMachineTried = false;
}

TRegIniFile& TStorageValues::User()
{
    if (!FUser)
        FUser = std::make_unique<TRegIniFile>(HKEY_CURRENT_USER, FPath);
    return *FUser;
}

// Null means the machine's hive could not be opened; callers must check for it.
TRegIniFile* TStorageValues::Machine()
{
    if (!FMachineTried) {
        // Set before the attempt, so that a failure is remembered too and not repeated on every
        // read until Close().
        FMachineTried = true;
        try {
            FMachine = std::make_unique<TRegIniFile>(HKEY_LOCAL_MACHINE, FPath);
        } catch (const std::exception&) {
            FMachine.reset(); // the machine's hive only supplies defaults
        }
    }
    return FMachine.get();
}

// Calls `write` once or twice, so it must be repeatable. The user's hive comes first and outside
// the try: if that write throws, the caller learns of it and the machine's hive stays untouched.
template <class Write> void TStorageValues::WriteBoth(const Write& write)
{
    write(User());
    if (!FStoreToLocalMachine)
        return;
    try {
        if (TRegIniFile* machine = Machine())
            write(*machine);
    } catch (const std::exception&) {
        // Swallowed: most users may not write the machine's hive; their own copy counts.
    }
}

// With default 5 and a machine value of 7, the result is 7 when the user has no value and 3 when
// the user's value is 3. The machine's hive is consulted whether or not StoreToLocalMachine is
// set.
int TStorageValues::ReadSectionInteger(const std::string& section, const std::string& name, int def)
{
    try {
        if (TRegIniFile* machine = Machine())
            def = machine->ReadInteger(section, name, def);
    } catch (const std::exception&) {
        // Swallowed: an unreadable machine hive leaves the default; the user's value decides.
    }
    return User().ReadInteger(section, name, def);
}

void TStorageValues::WriteSectionInteger(const std::string& section, const std::string& name,
                                         int value)
{
    WriteBoth([&](TRegIniFile& f) { f.WriteInteger(section, name, value); });
}

std::string TStorageValues::ReadSectionString(const std::string& section, const std::string& name,
                                              const std::string& def)
{
    std::string fallback = def;
    try {
        if (TRegIniFile* machine = Machine())
            fallback = machine->ReadString(section, name, def);
    } catch (const std::exception&) {
        // Swallowed: an unreadable machine hive leaves the default; the user's value decides.
    }
    return User().ReadString(section, name, fallback);
}

void TStorageValues::WriteSectionString(const std::string& section, const std::string& name,
                                        const std::string& value)
{
    WriteBoth([&](TRegIniFile& f) { f.WriteString(section, name, value); });
}

bool TStorageValues::ReadSectionBoolean(const std::string& section, const std::string& name,
                                        bool def)
{
    // The default travels as 1 or 0, so a user's stored 0 still overrides a machine's 1.
    return ReadSectionInteger(section, name, def ? 1 : 0) != 0;
}

void TStorageValues::WriteSectionBoolean(const std::string& section, const std::string& name,
                                         bool value)
{
    WriteSectionInteger(section, name, value ? 1 : 0);
}

double TStorageValues::ReadSectionDouble(const std::string& section, const std::string& name,
                                         double def)
{
    const std::string text = ReadSectionString(section, name, "");
    double value = def;
    // An unreadable user text leads straight to the caller's default; the machine's value isn't
    // tried again, because the user's text has already replaced it.
    if (text.empty() || !TryStrToFloat(text, value, FormatSettingsInvariant()))
        return def;
    return value;
}

void TStorageValues::WriteSectionDouble(const std::string& section, const std::string& name,
                                        double value)
{
    WriteSectionString(section, name, StorageDoubleText(value));
}

// The choice between hives depends on the section, not the value: if the user's section exists but
// lacks the name, the result is 0 and the machine's hive isn't asked. This differs from the
// integer and text reads.
int TStorageValues::ReadSectionBinary(const std::string& section, const std::string& name,
                                      void* buffer, int size)
{
    const std::string key = JoinKey(FPath, section);
    const int user = ReadBinaryIn(HKEY_CURRENT_USER, key, name, buffer, size);
    if (user >= 0)
        return user;
    try {
        // Turns the -1 of a missing section into 0, so callers never see the marker.
        return std::max(ReadBinaryIn(HKEY_LOCAL_MACHINE, key, name, buffer, size), 0);
    } catch (const std::exception&) {
        return 0;
    }
}

void TStorageValues::WriteSectionBinary(const std::string& section, const std::string& name,
                                        const void* buffer, int size)
{
    const std::string key = JoinKey(FPath, section);
    auto write = [&](HKEY root) {
        TRegistry reg;
        reg.SetRootKey(root);
        // Passing true creates the key when it is missing, so a first write needs no preparation.
        if (!reg.OpenKey(key, true))
            throw ERegistryException(Format("Failed to create key %s", key));
        reg.WriteBinaryData(name, buffer, size);
    };
    write(HKEY_CURRENT_USER);
    if (FStoreToLocalMachine) {
        try {
            write(HKEY_LOCAL_MACHINE);
        } catch (const std::exception&) {
            // Swallowed: most users may not write the machine's hive; their own copy counts.
        }
    }
}

std::vector<std::string> TStorageValues::ReadSection(const std::string& section)
{
    std::vector<std::string> names = User().ReadSection(section);
    // The two lists are never merged: one name in the user's section is enough to hide the
    // machine's names.
    if (names.empty()) {
        try {
            if (TRegIniFile* machine = Machine())
                names = machine->ReadSection(section);
        } catch (const std::exception&) {
            // Swallowed: an unreadable machine hive lists nothing, as the user's own did.
        }
    }
    return names;
}

// Unless StoreToLocalMachine is set, the machine's values remain and show through again as
// defaults in later reads.
void TStorageValues::EraseSection(const std::string& section)
{
    WriteBoth([&](TRegIniFile& f) { f.EraseSection(section); });
}

// This and the following short forms pass FSection at the time of the call, so SetSection takes
// effect at once without Close(); the adapters are bound only to the path.
int TStorageValues::ReadInteger(const std::string& name, int def)
{
    return ReadSectionInteger(FSection, name, def);
}

void TStorageValues::WriteInteger(const std::string& name, int value)
{
    WriteSectionInteger(FSection, name, value);
}

std::string TStorageValues::ReadString(const std::string& name, const std::string& def)
{
    return ReadSectionString(FSection, name, def);
}

void TStorageValues::WriteString(const std::string& name, const std::string& value)
{
    WriteSectionString(FSection, name, value);
}

bool TStorageValues::ReadBoolean(const std::string& name, bool def)
{
    return ReadSectionBoolean(FSection, name, def);
}

void TStorageValues::WriteBoolean(const std::string& name, bool value)
{
    WriteSectionBoolean(FSection, name, value);
}

double TStorageValues::ReadDouble(const std::string& name, double def)
{
    return ReadSectionDouble(FSection, name, def);
}

void TStorageValues::WriteDouble(const std::string& name, double value)
{
    WriteSectionDouble(FSection, name, value);
}

int TStorageValues::ReadBinary(const std::string& name, void* buffer, int size)
{
    return ReadSectionBinary(FSection, name, buffer, size);
}

void TStorageValues::WriteBinary(const std::string& name, const void* buffer, int size)
{
    WriteSectionBinary(FSection, name, buffer, size);
}

// 1.5 becomes " 1.5000000000000000E+0000", and -1.5 has the minus in place of the blank, so both
// texts have the same length.
std::string StorageDoubleText(double value)
{
    // The reader's layout (blank for a plus sign, four exponent digits), with
    // enough digits that every double reads back unchanged.
    const std::string text = FloatToStrF(value, ffExponent, 17, 4);
    return (text.empty() || text[0] == '-') ? text : " " + text;
}

} // namespace ovl
