/*
 * Reads and writes registry values by section and identifier on top of TRegistry. SectionKey turns
 * a section name into a key name, SectionAt looks that key up for reading, and writes and
 * deletions hand the name to the base class. Numbers and booleans are written through WriteString
 * and read through ReadInteger, so the text format is decided in one place. The list readers build
 * a vector first, and their TStrings forms copy it.
 */
#include "platform/registry/RegIniFile.h"

#include "platform/registry/RegistryHive.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"

#include <cstdint>

namespace ovl {

namespace {

constexpr const char* kSInvalidIniRegType = "Invalid data type for '%s'";

[[noreturn]] void RaiseInvalidType(const std::string& name)
{
    std::string message(kSInvalidIniRegType);
    message.replace(message.find('%'), 2, name);
    throw ERegistryException(message);
}

// Joins four bytes stored lowest first, starting from the highest: 2C 01 00 00 gives 1 * 256 + 44
// = 300. Call it only after IsDword, which guarantees the four bytes.
int DwordValue(const TRegistryValue& v)
{
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(v.Data[static_cast<std::size_t>(i)]);
    return static_cast<int>(bits);
}

bool IsDword(const TRegistryValue& v)
{
    return v.Type == REG_DWORD && v.Data.size() == 4;
}
bool IsText(const TRegistryValue& v)
{
    return v.Type == REG_SZ || v.Type == REG_EXPAND_SZ;
}

} // namespace

TRegIniFile::TRegIniFile(const std::string& fileName, std::uint32_t access)
    : TRegIniFile(HKEY_CURRENT_USER, fileName, access)
{
}

TRegIniFile::TRegIniFile(HKEY rootKey, const std::string& fileName, std::uint32_t access)
    : TRegistry(access), FFileName(fileName)
{
    // The root must be set before opening, because changing it closes the current key. If both
    // attempts to open fail, the object still exists with no key open and SectionKey falls back on
    // FFileName.
    SetRootKey(rootKey);
    if (!OpenKey(fileName, true))
        OpenKeyReadOnly(fileName);
}

std::optional<std::string> TRegIniFile::SectionKey(const std::string& section) const
{
    if ((!section.empty() && section.front() == '\\') || KeyOpen())
        return section;
    // No key is open (it could not be, or was closed): stay below FileName,
    // never fall to the root of the hive.
    if (FFileName.empty() || FFileName == "\\")
        return std::nullopt;
    // With FFileName "Software\App" and section "Forms" this gives "\Software\App\Forms"; an empty
    // section gives the file's key itself.
    std::string key = FFileName;
    if (key.front() != '\\')
        key.insert(0, 1, '\\');
    if (!section.empty())
        key += "\\" + section;
    return key;
}

const TRegistryKey* TRegIniFile::SectionAt(const std::string& section)
{
    // No key name and no such key both come back as null, which the readers treat as a missing
    // section.
    const auto key = SectionKey(section);
    return key ? FindKeyAt(*key) : nullptr;
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue)
{
    const TRegistryKey* k = SectionAt(section);
    const TRegistryValue* v = k ? k->FindValue(ident) : nullptr;
    if (!v)
        return defaultValue;
    if (!IsText(*v))
        RaiseInvalidType(ident);
    return v->Data;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value)
{
    const auto key = SectionKey(section);
    if (!key)
        throw ERegistryException("Failed to create key " + section);
    WriteValueAt(*key, {ident, REG_SZ, value});
}

int TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue)
{
    const TRegistryKey* k = SectionAt(section);
    const TRegistryValue* v = k ? k->FindValue(ident) : nullptr;
    if (!v)
        return defaultValue;
    // Text that is no number yields the default, while a value that is neither text nor a
    // four-byte integer raises.
    if (IsText(*v))
        return StrToIntDef(v->Data, defaultValue);
    if (!IsDword(*v))
        RaiseInvalidType(ident);
    return DwordValue(*v);
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int value)
{
    // Stored as text, so the one-name ReadInteger of TRegistry, which accepts only REG_DWORD,
    // raises for it; read it back with the section form.
    WriteString(section, ident, std::to_string(value));
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue)
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section)
{
    std::vector<std::string> names;
    if (const TRegistryKey* k = SectionAt(section))
        for (const TRegistryValue& v : k->Values())
            names.push_back(v.Name);
    return names;
}

std::vector<std::string> TRegIniFile::ReadSections()
{
    const TRegistryKey* k = SectionAt({});
    return k ? k->ChildNames() : std::vector<std::string>{};
}

std::vector<std::string> TRegIniFile::ReadSectionValues(const std::string& section)
{
    std::vector<std::string> lines;
    const TRegistryKey* k = SectionAt(section);
    if (!k)
        return lines;
    for (const TRegistryValue& v : k->Values()) {
        if (IsText(v))
            lines.push_back(v.Name + '=' + v.Data);
        else if (IsDword(v))
            lines.push_back(v.Name + '=' + std::to_string(DwordValue(v)));
        else
            RaiseInvalidType(v.Name);
    }
    return lines;
}

void TRegIniFile::ReadSection(const std::string& section, TStrings& strings)
{
    Fill(strings, ReadSection(section));
}

void TRegIniFile::ReadSections(TStrings& strings)
{
    Fill(strings, ReadSections());
}

void TRegIniFile::ReadSectionValues(const std::string& section, TStrings& strings)
{
    // The list is complete before strings is touched, so a value that raises leaves the caller's
    // items as they were.
    Fill(strings, ReadSectionValues(section));
}

bool TRegIniFile::EraseSection(const std::string& section)
{
    // An empty name stands for the file's own key, which must not be deleted as if it were a
    // section.
    if (section.empty())
        return false;
    const auto key = SectionKey(section);
    return key && TRegistry::DeleteKey(*key);
}

// Removes a single value, unlike the one-argument DeleteKey of the base class, which removes a
// whole key.
bool TRegIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    const auto key = SectionKey(section);
    return key && DeleteValueAt(*key, ident);
}

} // namespace ovl
