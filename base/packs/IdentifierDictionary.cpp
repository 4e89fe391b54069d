/*
 * Turns identifiers into captions through a map from upper-cased names to translations. Loading
 * splits lines at "=" into the map; translating upper-cases a name, makes it singular, looks it up
 * whole and then looks up only its Latin core. The free functions share one dictionary, filled on
 * first use and constant afterwards.
 */
#include "base/packs/IdentifierDictionary.h"

#include "base/ProductFacts.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

namespace ovl {

namespace {

bool IsLatinLetter(char c)
{
    // Bytes of multi-byte UTF-8 characters never match, so trimming by this test cannot split a
    // character.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// The first `count` characters of UTF-8 `s`.
std::string FirstCharacters(const std::string& s, int count)
{
    std::size_t pos = 0;
    for (int seen = 0; pos < s.size() && seen < count; ++seen) {
        char32_t cp;
        NextUtf8CodePoint(s, pos, cp);
    }
    return s.substr(0, pos);
}

std::string Singular(std::string key)
{
    if (key.empty() || key.back() != 'S')
        return key;
    // "CITIES" becomes "CITY", while "IES" itself is too short and only loses its "S".
    if (key.size() >= 4 && key.compare(key.size() - 3, 3, "IES") == 0)
        return key.substr(0, key.size() - 3) + "Y";
    key.pop_back();
    return key;
}

} // namespace

void TIdentifierDictionary::AddLine(const std::string& Line)
{
    const std::size_t eq = Line.find('=');
    if (eq == std::string::npos)
        return;
    const std::string translation = FirstCharacters(Line.substr(eq + 1), kMaxTranslationLength);
    if (translation.empty())
        return;
    FEntries.emplace(UpperCase(Line.substr(0, eq)), translation);
}

void TIdentifierDictionary::LoadFromStream(TStream& Stream)
{
    // Every line is read before the first is added, so a stream that fails midway leaves the
    // entries as they were.
    TStringList lines;
    lines.LoadFromStream(Stream);
    for (int i = 0; i < lines.Count(); ++i)
        AddLine(lines.Strings(i));
}

void TIdentifierDictionary::LoadFromFile(const std::string& FileName)
{
    if (!FileExists(FileName))
        return;
    try {
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(file);
    } catch (const Exception&) {
        // Swallowed: a dictionary that cannot be read only leaves names untranslated.
    }
}

std::string TIdentifierDictionary::Lookup(const std::string& Key) const
{
    const auto it = FEntries.find(Key);
    return it == FEntries.end() ? std::string() : it->second;
}

std::string TIdentifierDictionary::Translate(const std::string& Name) const
{
    // The ending is dropped once, before trimming: "ROADS_2" ends in a digit, so its core is
    // looked up as "ROADS".
    const std::string key = Singular(UpperCase(Name));
    std::string hit = Lookup(key);
    if (!hit.empty())
        return hit;
    std::size_t first = 0;
    while (first < key.size() && !IsLatinLetter(key[first]))
        ++first;
    if (first == key.size())
        return Name;
    std::size_t last = key.size();
    // Needs no bounds check, since key[first] is a letter and stops the loop.
    while (!IsLatinLetter(key[last - 1]))
        --last;
    hit = Lookup(key.substr(first, last - first));
    if (hit.empty())
        return Name;
    // For "12_road_3", first is 3 and last is 7, so "ROAD" is looked up and "12_" and "_3" frame
    // the result. The frame holds no Latin letters, so upper-casing left it unchanged.
    return key.substr(0, first) + hit + key.substr(last);
}

const TIdentifierDictionary& ProgramDictionary()
{
    static const TIdentifierDictionary dictionary = [] {
        TIdentifierDictionary d;
        const std::string name = ResolveFileNameCase(CurrentProduct::ApplicationFolderPath(true) +
                                                     kIdentifierDictionaryFile);
        if (!name.empty())
            d.LoadFromFile(name);
        return d;
    }();
    return dictionary;
}

std::string TranslateIdentifier(const std::string& Name)
{
    return ProgramDictionary().Translate(Name);
}

std::string FileNameToCaption(const std::string& FileName, const TIdentifierDictionary* Dictionary)
{
    const std::string name = ChangeFileExt(ExtractFileName(NormalizeStoredPath(FileName)), "");
    return Dictionary ? Dictionary->Translate(name) : name;
}

std::string FileNameToCaption(const std::string& FileName, bool Translate)
{
    // Both branches give a pointer, which selects the other overload; without Translate the
    // dictionary is not even loaded.
    return FileNameToCaption(FileName, Translate ? &ProgramDictionary() : nullptr);
}

} // namespace ovl
