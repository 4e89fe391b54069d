#pragma once
// The registry seen as an INI file: a key is the "file", its subkeys are the
// sections and their values the identifiers.

#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <vector>

namespace ovl {

/// A TRegistry opened on one key (FileName). Section names are taken below
/// the current key (normally FileName), or from the root when they start
/// with "\"; the empty section is the key itself. While no key is open they
/// are taken below FileName, and with an empty FileName they name nothing
/// (reads give the defaults, writes raise): never the root of the hive. Integers and booleans are
/// stored as decimal text (REG_SZ); integer values (REG_DWORD) read as well.
class TRegIniFile : public TRegistry {
public:
    /// Opens fileName in the current user's hive, creating it when missing.
    explicit TRegIniFile(const std::string& fileName, std::uint32_t access = KEY_ALL_ACCESS);
    /// Opens fileName in the given hive, creating it when missing. When the
    /// hive cannot be written the key is opened for reading (if it exists), so
    /// that its values still read; writes then raise.
    TRegIniFile(HKEY rootKey, const std::string& fileName, std::uint32_t access = KEY_ALL_ACCESS);

    /// The key this object was opened on.
    const std::string& FileName() const { return FFileName; }

    using TRegistry::DeleteKey;
    using TRegistry::GetKeyNames;
    using TRegistry::GetValueNames;
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;

    /// The text of ident in section; defaultValue when either is missing.
    /// Raises ERegistryException for a value that is not text.
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue);
    /// Stores text, creating the section when missing. Raises
    /// ERegistryException when the hive or the key is not open for writing.
    void WriteString(const std::string& section, const std::string& ident,
                     const std::string& value);
    /// A decimal text or integer value; defaultValue when missing or when the
    /// text is no number. Raises ERegistryException for binary data.
    int ReadInteger(const std::string& section, const std::string& ident, int defaultValue);
    /// Stores the decimal text of value.
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    /// ReadInteger(section, ident, defaultValue ? 1 : 0) != 0.
    bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
    /// Stores "1" or "0".
    void WriteBool(const std::string& section, const std::string& ident, bool value);

    /// Names of the values of section (empty when it is missing).
    std::vector<std::string> ReadSection(const std::string& section);
    /// Names of the sections (subkeys) of the current key.
    std::vector<std::string> ReadSections();
    /// "name=value" for every value of section: text as it is, integers in
    /// decimal. Raises ERegistryException for binary data.
    std::vector<std::string> ReadSectionValues(const std::string& section);
    /// The same lists put into strings in place of its items.
    void ReadSection(const std::string& section, TStrings& strings);
    void ReadSections(TStrings& strings);
    void ReadSectionValues(const std::string& section, TStrings& strings);
    /// Deletes section with everything in it; false when it is missing, is
    /// the key itself (empty name), or the hive is not writable.
    bool EraseSection(const std::string& section);
    /// Deletes the value ident of section; false when missing or refused.
    bool DeleteKey(const std::string& section, const std::string& ident);

private:
    std::optional<std::string> SectionKey(const std::string& section) const;
    const TRegistryKey* SectionAt(const std::string& section);

    std::string FFileName;
};

} // namespace ovl
