#pragma once
// The identifier dictionary: readable captions for the identifiers that
// name files, tables and fields ("ROADS" -> "Дороги"), read from the file
// "KalvoDictionary.dic" beside the program.

#include <map>
#include <string>

namespace ovl {

class TStream;

/// File name of the program's dictionary, in the program's folder.
inline constexpr const char* kIdentifierDictionaryFile = "KalvoDictionary.dic";
/// Longest translation kept, in characters.
inline constexpr int kMaxTranslationLength = 1024;

/// Identifier -> translation. Lines "NAME=translation"; the name is
/// upper-cased (a-z) when read, so lookups ignore the case of Latin letters;
/// translations are cut to kMaxTranslationLength characters. Lines without
/// "=" and empty translations are left out; of two lines with one name the
/// first counts.
class TIdentifierDictionary {
public:
    /// Reads the lines of `Stream` from its position (encoding by preamble,
    /// Windows-1251 without one), adding to what is there.
    void LoadFromStream(TStream& Stream);
    /// LoadFromStream of the file; a missing or unreadable file adds
    /// nothing.
    void LoadFromFile(const std::string& FileName);
    /// Number of entries.
    int Count() const { return static_cast<int>(FEntries.size()); }
    /// Translation of the upper-cased `Key`; empty when there is none.
    std::string Lookup(const std::string& Key) const;

    /// Translation of an identifier: the key is Name upper-cased (a-z) and
    /// made singular when it ends in "S" ("IES" -> "Y" for keys of 4 or more
    /// characters, else the "S" dropped). Without an entry, the characters
    /// before the first and after the last Latin letter are set aside and
    /// the rest looked up, the set-aside characters then framing the
    /// translation. Name unchanged when nothing is found.
    std::string Translate(const std::string& Name) const;

private:
    void AddLine(const std::string& Line);

    std::map<std::string, std::string> FEntries;
};

/// The program's dictionary, read from its folder on first use (the file
/// name's letter case ignored); empty when there is no file.
const TIdentifierDictionary& ProgramDictionary();
/// ProgramDictionary().Translate(Name).
std::string TranslateIdentifier(const std::string& Name);
/// File name without folder and last extension; with a Dictionary, its
/// translation when there is one. Names keep their letter case.
std::string FileNameToCaption(const std::string& FileName, const TIdentifierDictionary* Dictionary);
/// FileNameToCaption with the program's dictionary when Translate.
std::string FileNameToCaption(const std::string& FileName, bool Translate);

} // namespace ovl
