#pragma once
// Reading INI description files: "[Section]" headers and "Key=Value" lines,
// sections and keys found without regard to letter case.

#include <string>
#include <vector>

namespace ovl {

/// An INI text file read whole on construction (UTF-8, or Windows-1251 when
/// the bytes are no valid UTF-8). Read-only: nothing is written back.
class TIniFile {
public:
    /// Reads fileName; a file that cannot be opened reads as empty, as the
    /// readers answer with their defaults then.
    explicit TIniFile(std::string fileName);

    /// The name given to the constructor.
    const std::string& FileName() const { return FFileName; }
    /// True when Section holds Ident.
    bool ValueExists(const std::string& Section, const std::string& Ident) const;
    /// The value of Ident in Section with blanks around it removed;
    /// DefaultValue when absent.
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& DefaultValue) const;
    /// The value as a decimal (or "$"/"0x" hexadecimal) integer; DefaultValue
    /// when absent or not a number.
    int ReadInteger(const std::string& Section, const std::string& Ident, int DefaultValue) const;
    /// The value as a number with "," or "." as the decimal separator, so a
    /// file reads alike whatever locale wrote it; DefaultValue when absent or
    /// empty. Raises EConvertError for text that is no number.
    double ReadFloat(const std::string& Section, const std::string& Ident,
                     double DefaultValue) const;
    /// As above for a value that has no default: absent or empty raises
    /// EConvertError too.
    double ReadFloat(const std::string& Section, const std::string& Ident) const;

    /// Text with "," or "." as the decimal separator as a number; raises
    /// EConvertError for anything else (an empty text included).
    static double TextToFloat(const std::string& Text);

private:
    struct TEntry {
        std::string Section;
        std::string Ident;
        std::string Value;
    };
    const TEntry* Find(const std::string& Section, const std::string& Ident) const;

    std::string FFileName;
    /// Entries in file order; the first of equal keys wins.
    std::vector<TEntry> FEntries;
};

} // namespace ovl
