/*
 * Parses INI text into a flat list of section, key and value entries while the object is
 * constructed, then answers lookups by scanning that list. The encoding is settled before the text
 * is split, so the parser works on UTF-8 whichever encoding the file had. The readers go through
 * Find, and the numeric ones build on ReadString with an empty default, so an absent key and an
 * empty value look alike to them.
 */
#include "platform/io/IniFile.h"

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <fstream>
#include <sstream>

namespace ovl {

namespace {

std::string TrimmedIniText(std::string_view s)
{
    const auto First = s.find_first_not_of(" \t\r\n");
    if (First == std::string_view::npos)
        return {};
    const auto Last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(First, Last - First + 1));
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t Pos = 0;
    char32_t Cp = 0;
    while (Pos < s.size())
        if (!NextUtf8CodePoint(s, Pos, Cp))
            return false;
    return true;
}

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName))
{
    std::ifstream In(FFileName, std::ios::binary);
    if (!In)
        return;
    std::ostringstream Bytes;
    Bytes << In.rdbuf();
    std::string Text = Bytes.str();
    // A byte order mark left in place would stick to the first line, and a "[Section]" there would
    // no longer start with "[".
    if (Text.starts_with("\xEF\xBB\xBF"))
        Text.erase(0, 3);
    else if (!IsValidUtf8(Text))
        Text = Cp1251ToUtf8(Text);

    std::string Section;
    std::istringstream Lines(Text);
    std::string Line;
    while (std::getline(Lines, Line)) {
        // getline splits at the newline alone; trimming also drops the carriage return of a CRLF
        // file.
        const std::string T = TrimmedIniText(Line);
        if (T.empty() || T[0] == ';')
            continue;
        if (T.front() == '[') {
            const auto Close = T.find(']');
            // "[Main] x" has Close at 5, so four characters from index 1 give "Main" and the rest
            // is ignored. Without a "]" the whole remainder of the line is the name.
            Section = TrimmedIniText(std::string_view(T).substr(
                1, Close == std::string::npos ? std::string::npos : Close - 1));
            continue;
        }
        const auto Eq = T.find('=');
        if (Eq == std::string::npos)
            continue;
        // The first "=" splits the line: "a=b=c" stores key "a" with value "b=c". Lines ahead of
        // any header go under the empty section name.
        FEntries.push_back({Section, TrimmedIniText(std::string_view(T).substr(0, Eq)),
                            TrimmedIniText(std::string_view(T).substr(Eq + 1))});
    }
}

const TIniFile::TEntry* TIniFile::Find(const std::string& Section, const std::string& Ident) const
{
    for (const TEntry& E : FEntries)
        if (AnsiCompareText(E.Section, Section) == 0 && AnsiCompareText(E.Ident, Ident) == 0)
            return &E;
    return nullptr;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const
{
    return Find(Section, Ident) != nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& DefaultValue) const
{
    const TEntry* E = Find(Section, Ident);
    return E ? E->Value : DefaultValue;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                          int DefaultValue) const
{
    std::string Text = ReadString(Section, Ident, "");
    // Rewrites the C prefix in the "$" form, so "0x1F" becomes "$1F"; a bare "0x" has no digits
    // and is left as it is.
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
        Text = "$" + Text.substr(2);
    int Value = DefaultValue;
    return TryStrToInt(Text, Value) ? Value : DefaultValue;
}

double TIniFile::TextToFloat(const std::string& Text)
{
    std::string Dotted = Text;
    // Every comma becomes a point, so a comma is never a thousands separator: "1,234" reads as
    // 1.234.
    for (char& C : Dotted)
        if (C == ',')
            C = '.';
    return static_cast<double>(StrToFloat(Dotted));
}

double TIniFile::ReadFloat(const std::string& Section, const std::string& Ident,
                           double DefaultValue) const
{
    const std::string Text = ReadString(Section, Ident, "");
    return Text.empty() ? DefaultValue : TextToFloat(Text);
}

double TIniFile::ReadFloat(const std::string& Section, const std::string& Ident) const
{
    return TextToFloat(ReadString(Section, Ident, ""));
}

} // namespace ovl
