#include "shapes/files/DbfCodePage.h"

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ovl {

namespace {

constexpr char Replacement = '?';

// Windows-1252 from 0x80 to 0x9F (0 where it has no character: the byte
// then stands for the control character of its own value).
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePointOf(unsigned char Byte, TDbfCodePage CodePage)
{
    if (CodePage == TDbfCodePage::Cp1252 && Byte >= 0x80 && Byte < 0xA0 &&
        Cp1252High[Byte - 0x80] != 0)
        return Cp1252High[Byte - 0x80];
    return Byte;
}

char ByteOf(char32_t Code, TDbfCodePage CodePage)
{
    if (CodePage == TDbfCodePage::Cp1252) {
        const auto* Found = std::find(Cp1252High.begin(), Cp1252High.end(), Code);
        if (Code >= 0x100 && Found != Cp1252High.end())
            return static_cast<char>(0x80 + (Found - Cp1252High.begin()));
        if (Code >= 0x80 && Code < 0xA0 && Cp1252High[Code - 0x80] != 0)
            return Replacement;
    }
    return Code < 0x100 ? static_cast<char>(Code) : Replacement;
}

// Cpg with its blanks, dashes and underscores dropped, in upper case.
std::string CpgKey(std::string_view Cpg)
{
    std::string Key;
    for (const char C : Cpg)
        if (C != ' ' && C != '-' && C != '_' && C != '\r' && C != '\n' && C != '\t')
            Key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(C))));
    return Key;
}

} // namespace

TDbfCodePage DbfCodePageOf(std::string_view Cpg, std::uint8_t LanguageDriver)
{
    const std::string Key = CpgKey(Cpg);
    if (Key == "UTF8")
        return TDbfCodePage::Utf8;
    if (Key == "ISO88591" || Key == "88591" || Key == "LATIN1")
        return TDbfCodePage::Latin1;
    if (Key == "1252" || Key == "CP1252" || Key == "WINDOWS1252" || Key == "ANSI1252")
        return TDbfCodePage::Cp1252;
    if (!Key.empty())
        return TDbfCodePage::Cp1251;
    switch (LanguageDriver) {
    case 0x57:
        return TDbfCodePage::Latin1;
    case 0x01:
    case 0x03:
        return TDbfCodePage::Cp1252;
    default:
        return TDbfCodePage::Cp1251;
    }
}

std::uint8_t DbfLanguageDriverOf(TDbfCodePage CodePage)
{
    switch (CodePage) {
    case TDbfCodePage::Cp1251:
        return 0xC9;
    case TDbfCodePage::Latin1:
        return 0x57;
    case TDbfCodePage::Cp1252:
        return 0x03;
    case TDbfCodePage::Utf8:
        break;
    }
    return 0;
}

const char* DbfCpgTextOf(TDbfCodePage CodePage)
{
    switch (CodePage) {
    case TDbfCodePage::Cp1251:
        return "CP1251";
    case TDbfCodePage::Latin1:
        return "ISO-8859-1";
    case TDbfCodePage::Cp1252:
        return "CP1252";
    case TDbfCodePage::Utf8:
        break;
    }
    return "UTF-8";
}

std::string DbfTextToUtf8(std::string_view Bytes, TDbfCodePage CodePage)
{
    if (CodePage == TDbfCodePage::Cp1251)
        return Cp1251ToUtf8(Bytes);
    std::string Out;
    Out.reserve(Bytes.size() * 2);
    std::size_t Pos = 0;
    while (Pos < Bytes.size()) {
        char32_t Code = 0;
        if (CodePage == TDbfCodePage::Utf8)
            NextUtf8CodePoint(Bytes, Pos, Code);
        else
            Code = CodePointOf(static_cast<unsigned char>(Bytes[Pos++]), CodePage);
        AppendUtf8(Out, Code);
    }
    return Out;
}

bool DbfCodePageHolds(TDbfCodePage CodePage, std::string_view Text)
{
    if (CodePage == TDbfCodePage::Utf8 ||
        std::all_of(Text.begin(), Text.end(), [](char C) { return (C & 0x80) == 0; }))
        return true;
    return DbfTextToUtf8(Utf8ToDbfText(Text, CodePage), CodePage) == Text;
}

std::string Utf8ToDbfText(std::string_view Text, TDbfCodePage CodePage)
{
    if (CodePage == TDbfCodePage::Cp1251)
        return Utf8ToCp1251(Text);
    if (CodePage == TDbfCodePage::Utf8)
        return std::string(Text);
    std::string Out;
    Out.reserve(Text.size());
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        char32_t Code = 0;
        Out.push_back(NextUtf8CodePoint(Text, Pos, Code) ? ByteOf(Code, CodePage) : Replacement);
    }
    return Out;
}

std::size_t DbfTextCut(std::string_view Bytes, TDbfCodePage CodePage, std::size_t Width)
{
    if (Bytes.size() <= Width)
        return Bytes.size();
    if (CodePage != TDbfCodePage::Utf8)
        return Width;
    // Back to the first byte of the character that would be split.
    std::size_t Cut = Width;
    while (Cut > 0 && (static_cast<unsigned char>(Bytes[Cut]) & 0xC0) == 0x80)
        --Cut;
    return Cut;
}

} // namespace ovl
