/*
 * Picks the code page of a table's texts from its ".cpg" text or language byte and converts those
 * texts to and from UTF-8. TDbfCodePage::Of turns either statement into a converter name, and Load
 * turns that name into a kind, with shared converter tables where the code page is not built in.
 * ToUtf8, FromUtf8 and Cut then branch on that kind alone, while Holds and HoldsWithin convert
 * there and back and compare. The two language byte tables serve opposite directions:
 * LanguageDrivers for reading a byte, WrittenLanguageDrivers for choosing one.
 */
#include "shapes/files/DbfCodePage.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace ovl {

namespace {

// Stands in for a character the code page lacks. Holds relies on the swap being visible: the '?'
// comes back as '?' and so differs from the original text.
constexpr char Replacement = '?';

// Windows-1252 from 0x80 to 0x9F (0 where it has no character: the byte
// then stands for the control character of its own value).
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows code page of each language byte that states one, as the
// format's other readers (GDAL among them) take it; 87 is Latin-1.
struct TLanguageDriver {
    std::uint8_t Byte;
    int CodePage;
};
// Lies in the 28590 + part numbering that NameOfWindowsCodePage resolves, so 28591 becomes
// "ISO-8859-1". WindowsNumberOf maps that name back to this number.
constexpr int Latin1CodePage = 28591;
// Many bytes share a code page (850 has ten or so), so this table cannot be searched backwards for
// the byte to write.
constexpr TLanguageDriver LanguageDrivers[] = {
    {1, 437},
    {2, 850},
    {3, 1252},
    {4, 10000},
    {8, 865},
    {10, 850},
    {11, 437},
    {13, 437},
    {14, 850},
    {15, 437},
    {16, 850},
    {17, 437},
    {18, 850},
    {19, 932},
    {20, 850},
    {21, 437},
    {22, 850},
    {23, 865},
    {24, 437},
    {25, 437},
    {26, 850},
    {27, 437},
    {28, 863},
    {29, 850},
    {31, 852},
    {34, 852},
    {35, 852},
    {36, 860},
    {37, 850},
    {38, 866},
    {55, 850},
    {64, 852},
    {77, 936},
    {78, 949},
    {79, 950},
    {80, 874},
    {87, Latin1CodePage},
    {88, 1252},
    {89, 1252},
    {100, 852},
    {101, 866},
    {102, 865},
    {103, 861},
    {104, 895},
    {105, 620},
    {106, 737},
    {107, 857},
    {108, 863},
    {120, 950},
    {121, 949},
    {122, 936},
    {123, 932},
    {124, 874},
    {134, 737},
    {135, 852},
    {136, 857},
    {150, 10007},
    {151, 10029},
    {200, 1250},
    {201, 1251},
    {202, 1254},
    {203, 1253},
    {204, 1257},
};

// Gives 0 for a byte outside the table, and for byte 0 too; Of has to tell these two cases apart
// itself.
int CodePageOfLanguageDriver(std::uint8_t Byte)
{
    for (const TLanguageDriver& Driver : LanguageDrivers)
        if (Driver.Byte == Byte)
            return Driver.CodePage;
    return 0;
}

// The language byte a table of each code page gets where its ".cpg" alone
// states it: the one the Windows writers of the format give.
constexpr TLanguageDriver WrittenLanguageDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x24, 860},  {0x57, Latin1CodePage},
    {0x64, 852},  {0x65, 866},  {0x66, 865},  {0x67, 861},   {0x6A, 737},  {0x6B, 857},
    {0x6C, 863},  {0x78, 950},  {0x79, 949},  {0x7A, 936},   {0x7B, 932},  {0x7C, 874},
    {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},  {0xCC, 1257},
};

// Gives 0 where no byte is listed, as for 1258. Each byte listed above reads back through
// LanguageDrivers as the same code page (866 gives 0x65, which is 101 and gives 866); a new entry
// must keep this, or a saved table would be read in another code page.
std::uint8_t LanguageDriverOfCodePage(int CodePage)
{
    for (const TLanguageDriver& Driver : WrittenLanguageDrivers)
        if (Driver.CodePage == CodePage)
            return Driver.Byte;
    return 0;
}

// Cpg with its blanks, dashes and underscores dropped, in upper case.
std::string CpgKey(std::string_view Cpg)
{
    std::string Key;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char above 0x7F may have.
    for (const char C : Cpg)
        if (C != ' ' && C != '-' && C != '_' && C != '\r' && C != '\n' && C != '\t')
            Key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(C))));
    return Key;
}

// Cpg without the blanks around it.
std::string_view Trimmed(std::string_view Cpg)
{
    const auto Blank = [](char C) { return std::isspace(static_cast<unsigned char>(C)) != 0; };
    while (!Cpg.empty() && Blank(Cpg.front()))
        Cpg.remove_prefix(1);
    while (!Cpg.empty() && Blank(Cpg.back()))
        Cpg.remove_suffix(1);
    return Cpg;
}

// The number Text is in full; nullopt when it is none.
std::optional<int> NumberOf(std::string_view Text)
{
    int Value = 0;
    // std::from_chars stops at the first character that is no digit, so the check that End reached
    // the end of Text is what rejects "866X". A number too large for int is reported through
    // Error.
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
        return std::nullopt;
    return Value;
}

// The converter's name of Windows code page Number; "" for none we know of.
std::string NameOfWindowsCodePage(int Number)
{
    if (Number == 65001)
        return "UTF-8";
    if (Number == 20866)
        return "KOI8-R";
    if (Number == 21866)
        return "KOI8-U";
    // The part is the distance from 28590: 28595 gives "ISO-8859-5", and 28606 gives the last one,
    // "ISO-8859-16".
    if (Number > 28590 && Number <= 28606)
        return "ISO-8859-" + std::to_string(Number - 28590);
    if (Number == 10000)
        return "MACINTOSH";
    // The ranges are wider than the set of real code pages. A number such as 500 still gets a name
    // here, and Load decides whether the converter knows it.
    if ((Number >= 437 && Number <= 950) || (Number >= 1250 && Number <= 1258) ||
        (Number >= 10001 && Number <= 10082))
        return "CP" + std::to_string(Number);
    // The empty name sends Of down its branch for unknown statements.
    return {};
}

// The converter's name of the code page a ".cpg" text names, as GDAL reads
// such texts: a Windows number, a name with it ("CP866", "ANSI 1250",
// "WINDOWS-1253"), ISO-8859 parts with or without the prefix, else the name
// as it stands (KOI8-R, Big5, Shift_JIS and the like).
std::string NameOfCpg(std::string_view Cpg)
{
    const std::string Key = CpgKey(Cpg);
    if (Key.rfind("UTF8", 0) == 0)
        return "UTF-8";
    if (Key == "LATIN1")
        return "ISO-8859-1";
    const std::string_view Whole(Key);
    // This must come before the plain numbers below: "8859-5" has the key "88595", which would
    // otherwise be taken for code page 88595 and give no name. Here the prefix "8859" leaves "5",
    // hence "ISO-8859-5".
    for (const std::string_view Prefix : {"8859", "ISO8859"})
        if (Whole.rfind(Prefix, 0) == 0 && NumberOf(Whole.substr(Prefix.size())))
            return "ISO-8859-" + Key.substr(Prefix.size());
    // The empty prefix matches any key and so takes bare numbers like "866". A prefix counts only
    // when the whole rest is a number; once it is, the result is final, even when
    // NameOfWindowsCodePage returns an empty name.
    for (const std::string_view Prefix : {"", "CP", "ANSI", "WINDOWS", "MS"})
        if (Whole.rfind(Prefix, 0) == 0)
            if (const std::optional<int> Number = NumberOf(Whole.substr(Prefix.size())))
                return NameOfWindowsCodePage(*Number);
    // The original spelling is passed on, since Key has lost the dashes and underscores that
    // belong to names like "Shift_JIS".
    return std::string(Trimmed(Cpg));
}

// The Windows code page number of a converter's name ("CP866" -> 866); 0
// for the others.
int WindowsNumberOf(std::string_view Name)
{
    // Of the ISO parts only the first has a language byte in the tables, so the others fall
    // through to 0, as do the KOI8 names.
    if (Name == "ISO-8859-1")
        return Latin1CodePage;
    if (Name == "MACINTOSH")
        return 10000;
    if (Name.rfind("CP", 0) == 0)
        return NumberOf(Name.substr(2)).value_or(0);
    return 0;
}

} // namespace

TDbfCodePage::TDbfCodePage() : TDbfCodePage(ckCp1251, "CP1251", "CP1251", 0xC9) {}

// Kind is taken as given and FConverted stays empty, so this suits only the built-in kinds, with a
// Name that Load would map to the same Kind.
TDbfCodePage::TDbfCodePage(TKind Kind, std::string Name, std::string Cpg,
                           std::uint8_t LanguageDriver)
    : FKind(Kind), FName(std::move(Name)), FCpg(std::move(Cpg)), FLanguageDriver(LanguageDriver)
{
}

TDbfCodePage TDbfCodePage::Utf8()
{
    return TDbfCodePage(ckUtf8, "UTF-8", "UTF-8", 0);
}

TDbfCodePage TDbfCodePage::Cp1252()
{
    return TDbfCodePage(ckCp1252, "CP1252", "CP1252", 0x03);
}

// Compares exact names, so it relies on NameOfCpg and NameOfWindowsCodePage for the canonical
// spelling. Page is left unchanged when it returns false.
bool TDbfCodePage::Load(TDbfCodePage& Page)
{
    if (Page.FName == "CP1251")
        Page.FKind = ckCp1251;
    else if (Page.FName == "UTF-8")
        Page.FKind = ckUtf8;
    else if (Page.FName == "ISO-8859-1")
        Page.FKind = ckLatin1;
    else if (Page.FName == "CP1252")
        Page.FKind = ckCp1252;
    else {
        std::optional<TCodePage> Converted = TCodePage::Named(Page.FName);
        if (!Converted)
            return false;
        Page.FKind = ckConverted;
        // Copies of the page share these tables through the pointer; they are const, so no copy
        // can alter another's conversion.
        Page.FConverted = std::make_shared<const TCodePage>(std::move(*Converted));
    }
    return true;
}

// The ".cpg" text wins over the byte, but a nonzero byte is kept for saving even when the two
// disagree. For example, Of("866", 0) gets the name "CP866", keeps "866" as its ".cpg" text and,
// if the converter knows the name, takes language byte 0x65.
TDbfCodePage TDbfCodePage::Of(std::string_view Cpg, std::uint8_t LanguageDriver)
{
    const std::string_view Stated = Trimmed(Cpg);
    TDbfCodePage Page;
    std::string Name;
    if (!Stated.empty()) {
        Name = NameOfCpg(Stated);
        Page.FCpg = std::string(Stated);
    } else {
        const int Number = CodePageOfLanguageDriver(LanguageDriver);
        // Byte 0 states nothing, so the default page is returned with its own byte 0xC9. A nonzero
        // byte missing from the table goes on with an empty name and ends as unknown.
        if (Number == 0 && LanguageDriver == 0)
            return Page;
        Name = Number == 0 ? std::string() : NameOfWindowsCodePage(Number);
        if (Number == Latin1CodePage)
            Name = "ISO-8859-1";
        Page.FCpg = Name;
    }
    Page.FName = Name;
    Page.FLanguageDriver = LanguageDriver;
    if (Name.empty() || !Load(Page)) {
        char Byte[8];
        std::snprintf(Byte, sizeof Byte, "0x%02X", LanguageDriver);
        // Starts from the default page, so texts convert as Windows-1251, while the ".cpg" text
        // and the byte stay as the table stated them.
        TDbfCodePage Unknown;
        Unknown.FCpg = Stated.empty() ? std::string() : Page.FCpg;
        Unknown.FLanguageDriver = LanguageDriver;
        Unknown.FUnknownName = Stated.empty() ? std::string(Byte) : std::string(Stated);
        return Unknown;
    }
    // A ".cpg" with no language byte beside it gets the byte that states
    // its code page in a copy, as the other writers give it.
    if (Page.FLanguageDriver == 0 && Page.FKind != ckUtf8)
        Page.FLanguageDriver = LanguageDriverOfCodePage(WindowsNumberOf(Page.FName));
    return Page;
}

bool TDbfCodePage::StatedByLanguageDriver() const
{
    // The comparison includes the ".cpg" text: a page with byte 0x65 and text "CP866" is stated by
    // its byte alone, but one with the text "866" is not, because the byte would give back
    // "CP866".
    return FLanguageDriver != 0 && Of("", FLanguageDriver) == *this;
}

bool TDbfCodePage::operator==(const TDbfCodePage& Other) const
{
    // FKind and FConverted need no comparison, as both follow from FName.
    return FName == Other.FName && FCpg == Other.FCpg && FLanguageDriver == Other.FLanguageDriver &&
           FUnknownName == Other.FUnknownName;
}

std::string TDbfCodePage::ToUtf8(std::string_view Bytes) const
{
    if (FKind == ckCp1251)
        return Cp1251ToUtf8(Bytes);
    std::string Out;
    Out.reserve(Bytes.size() * 2);
    if (FKind == ckConverted)
        return FConverted->ToUtf8(Bytes, TCodePage::bbOwnValue);
    std::size_t Pos = 0;
    while (Pos < Bytes.size()) {
        char32_t Code = 0;
        if (FKind == ckUtf8) {
            // The result is ignored because a malformed sequence must still yield a character. The
            // loop ends only because Pos moves forward on failure too.
            NextUtf8CodePoint(Bytes, Pos, Code);
        } else {
            const auto Byte = static_cast<unsigned char>(Bytes[Pos++]);
            Code = Byte;
            // Byte 0x80 becomes U+20AC, while 0x81 has a 0 in the table and stays U+0081. Latin-1
            // bytes skip this and keep their own value throughout.
            if (FKind == ckCp1252 && Byte >= 0x80 && Byte < 0xA0 && Cp1252High[Byte - 0x80] != 0)
                Code = Cp1252High[Byte - 0x80];
        }
        AppendUtf8(Out, Code);
    }
    return Out;
}

std::string TDbfCodePage::FromUtf8(std::string_view Text) const
{
    if (FKind == ckCp1251)
        return Utf8ToCp1251(Text);
    // Returned byte for byte, malformed sequences included.
    if (FKind == ckUtf8)
        return std::string(Text);
    std::string Out;
    Out.reserve(Text.size());
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        char32_t Code = 0;
        if (!NextUtf8CodePoint(Text, Pos, Code)) {
            Out.push_back(Replacement);
            continue;
        }
        char Byte = Replacement;
        if (Code < 0x80) {
            Byte = static_cast<char>(Code);
        } else if (FKind == ckConverted) {
            // Append puts the bytes into Out itself, possibly more than one, hence the continue;
            // when it fails, the '?' is pushed below.
            if (FConverted->Append(Out, Code))
                continue;
        } else if (FKind == ckCp1252) {
            // Code is at least 0x80 here, so the search cannot hit the 0 slots. U+20AC is found at
            // index 0 and gives 0x80; U+00E9 gives 0xE9; U+0080 becomes '?', since byte 0x80
            // already means U+20AC.
            const auto* Found = std::find(Cp1252High.begin(), Cp1252High.end(), Code);
            if (Code >= 0x100 && Found != Cp1252High.end())
                Byte = static_cast<char>(0x80 + (Found - Cp1252High.begin()));
            else if (Code < 0x100 && !(Code < 0xA0 && Cp1252High[Code - 0x80] != 0))
                Byte = static_cast<char>(Code);
        } else if (Code < 0x100) {
            // Only Latin-1 is left at this point, where the code point is the byte.
            Byte = static_cast<char>(Code);
        }
        Out.push_back(Byte);
    }
    return Out;
}

bool TDbfCodePage::Holds(std::string_view Text) const
{
    if (FKind == ckUtf8 ||
        std::all_of(Text.begin(), Text.end(), [](char C) { return (C & 0x80) == 0; }))
        return true;
    // Any character replaced by '?' makes the round trip differ from Text.
    return ToUtf8(FromUtf8(Text)) == Text;
}

bool TDbfCodePage::HoldsWithin(std::string_view Text, std::size_t Width) const
{
    if (Holds(Text))
        return true;
    // Cuts the converted bytes, not Text, because Width counts table bytes. With Windows-1252,
    // "abcЖ" becomes "abc?": at width 3 the kept "abc" still begins Text, so the answer is true;
    // at width 4 "abc?" does not, so it is false.
    const std::string Bytes = FromUtf8(Text);
    const std::string Kept = ToUtf8(std::string_view(Bytes).substr(0, Cut(Bytes, Width)));
    return Text.substr(0, Kept.size()) == Kept;
}

std::size_t TDbfCodePage::Cut(std::string_view Bytes, std::size_t Width) const
{
    if (Bytes.size() <= Width)
        return Bytes.size();
    if (FKind == ckUtf8) {
        // Back to the first byte of the character that would be split.
        std::size_t Cut = Width;
        // Bytes[Cut] is the first byte left out, and it exists because Bytes is longer than Width.
        // For 61 D0 96 and width 2 it is 96, a continuation byte, so Cut steps back to 1 and the
        // split letter is dropped whole.
        while (Cut > 0 && (static_cast<unsigned char>(Bytes[Cut]) & 0xC0) == 0x80)
            --Cut;
        return Cut;
    }
    if (FKind == ckConverted)
        return FConverted->Cut(Bytes, Width);
    // The remaining kinds use one byte per character, so any cut is clean.
    return Width;
}

} // namespace ovl
