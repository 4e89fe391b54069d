#include "platform/rtl/TextCase.h"

#include "platform/rtl/AsciiCase.h"
#include "platform/rtl/Utf8.h"

#include <array>
#include <cstdint>

namespace ovl {

namespace {

// Pairs laid out as upper at an even code point, lower at the next odd one.
// İ and ı (U+0130, U+0131) are left alone: they pair with plain I and i.
constexpr bool InEvenOddPairs(char32_t c)
{
    return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
           (c >= 0x014A && c <= 0x0177) || (c >= 0x0460 && c <= 0x0481) ||
           (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x04FF);
}

// Pairs laid out as upper at an odd code point, lower at the next even one.
constexpr bool InOddEvenPairs(char32_t c)
{
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) ||
           (c >= 0x04C1 && c <= 0x04CE);
}

// Collation weights of one code point, see AnsiCompareStr.
struct Weights {
    std::uint32_t primary;
    std::uint32_t secondary;
    std::uint32_t tertiary; // 0 lower case or caseless, 1 upper case
};

enum Group : std::uint32_t { gSymbol = 1, gDigit, gLatin, gCyrillic, gOther, gMalformed };

constexpr std::uint32_t Primary(Group g, std::uint32_t value)
{
    return (g << 24) | value;
}

// Lower-case Cyrillic letters in dictionary order; ё is handled apart.
constexpr std::u32string_view kCyrillicOrder = U"абвгґѓдђеєжзѕиіїйјклљмнњопрстћќуўфхцчџшщъыьэюя";

// Base letter of the Latin-1 letters U+00E0..U+00FE ('*' for ÷).
constexpr std::string_view kLatin1Base = "aaaaaaaceeeeiiiidnooooo*ouuuuy{";

std::uint32_t CyrillicIndex(char32_t lower)
{
    const auto at = kCyrillicOrder.find(lower);
    return at == std::u32string_view::npos ? 0 : static_cast<std::uint32_t>(at + 1);
}

Weights WeightsOf(char32_t c, bool malformed)
{
    if (malformed)
        return {Primary(gMalformed, c), 0, 0};
    const char32_t lower = AnsiLowerChar(c);
    const std::uint32_t upper = lower != c ? 1 : 0;
    if (c >= '0' && c <= '9')
        return {Primary(gDigit, c - '0'), 0, 0};
    if (lower >= 'a' && lower <= 'z')
        return {Primary(gLatin, lower - 'a'), 0, upper};
    if (lower == 0xDF) // ß: an accented s
        return {Primary(gLatin, 's' - 'a'), 0x20, 0};
    if ((lower >= 0xE0 && lower <= 0xFE && lower != 0xF7) || lower == 0xFF) {
        // '{' stands for þ, the letter after z.
        const char base = lower == 0xFF ? 'y' : kLatin1Base[lower - 0xE0];
        return {Primary(gLatin, static_cast<std::uint32_t>(base - 'a')), lower - 0xDF, upper};
    }
    if (lower == U'ё')
        return {Primary(gCyrillic, CyrillicIndex(U'е')), 1, upper};
    if (const auto index = CyrillicIndex(lower))
        return {Primary(gCyrillic, index), 0, upper};
    const bool symbol = c < 0x0100 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F);
    if (symbol)
        return {Primary(gSymbol, c), 0, 0};
    return {Primary(gOther, lower), 0, upper};
}

// Weights of the code points below kTableSize, computed once.
constexpr char32_t kTableSize = 0x0500;

const std::array<Weights, kTableSize>& WeightTable()
{
    static const std::array<Weights, kTableSize> table = [] {
        std::array<Weights, kTableSize> t{};
        for (char32_t c = 0; c < kTableSize; ++c)
            t[c] = WeightsOf(c, false);
        return t;
    }();
    return table;
}

// Steps through a UTF-8 string yielding collation weights.
class WeightReader {
public:
    explicit WeightReader(std::string_view text) : FText(text), FTable(WeightTable()) {}

    bool AtEnd() const { return FPos >= FText.size(); }

    Weights Next()
    {
        const auto byte = static_cast<unsigned char>(FText[FPos]);
        if (byte < 0x80) {
            ++FPos;
            return FTable[byte];
        }
        // Two-byte sequences (Latin-1, Cyrillic) decoded in place.
        if (byte >= 0xC2 && byte <= 0xDF && FPos + 1 < FText.size()) {
            const auto next = static_cast<unsigned char>(FText[FPos + 1]);
            const char32_t c = static_cast<char32_t>((byte & 0x1F) << 6 | (next & 0x3F));
            if ((next & 0xC0) == 0x80 && c < kTableSize) {
                FPos += 2;
                return FTable[c];
            }
        }
        char32_t c = 0;
        const bool ok = NextUtf8CodePoint(FText, FPos, c);
        if (ok && c < kTableSize)
            return FTable[c];
        return WeightsOf(c, !ok);
    }

private:
    std::string_view FText;
    const std::array<Weights, kTableSize>& FTable;
    std::size_t FPos = 0;
};

int Sign(std::uint32_t x, std::uint32_t y)
{
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Compares one weight level over the whole strings.
template <std::uint32_t Weights::*Level> int ComparePass(std::string_view a, std::string_view b)
{
    WeightReader ra(a);
    WeightReader rb(b);
    while (!ra.AtEnd() && !rb.AtEnd()) {
        if (const int r = Sign(ra.Next().*Level, rb.Next().*Level))
            return r;
    }
    return ra.AtEnd() ? (rb.AtEnd() ? 0 : -1) : 1;
}

template <char32_t (*Fold)(char32_t)> std::string FoldUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (NextUtf8CodePoint(s, pos, c))
            AppendUtf8(out, Fold(c));
        else
            out.append(s.substr(start, pos - start));
    }
    return out;
}

} // namespace

std::string UpperCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

std::string LowerCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const int y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y)
            return x - y;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b)
{
    return CompareText(a, b) == 0;
}

char32_t AnsiUpperChar(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0x80)
        return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x0430 && c <= 0x044F)
        return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F)
        return c - 0x50;
    if (c == 0x0491)
        return 0x0490;
    if (InEvenOddPairs(c) && (c & 1) == 1)
        return c - 1;
    if (InOddEvenPairs(c) && (c & 1) == 0)
        return c - 1;
    if (c == 0x04CF)
        return 0x04C0;
    return c;
}

char32_t AnsiLowerChar(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x0490)
        return 0x0491;
    if (InEvenOddPairs(c) && (c & 1) == 0)
        return c + 1;
    if (InOddEvenPairs(c) && (c & 1) == 1)
        return c + 1;
    if (c == 0x04C0)
        return 0x04CF;
    return c;
}

std::string AnsiUpperCase(std::string_view s)
{
    return FoldUtf8<AnsiUpperChar>(s);
}

std::string AnsiLowerCase(std::string_view s)
{
    return FoldUtf8<AnsiLowerChar>(s);
}

int AnsiCompareText(std::string_view a, std::string_view b)
{
    if (const int r = ComparePass<&Weights::primary>(a, b))
        return r;
    return ComparePass<&Weights::secondary>(a, b);
}

int AnsiCompareStr(std::string_view a, std::string_view b)
{
    if (const int r = AnsiCompareText(a, b))
        return r;
    return ComparePass<&Weights::tertiary>(a, b);
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    // Names looked up by name (fields, parameters, tables) are mostly ASCII
    // and mostly differ early, so the ASCII head is compared byte by byte
    // before any weight is read. This gives the same answer as the weights:
    // every ASCII byte is a code point of its own whose weights no other code
    // point shares but its other case, and a non-ASCII byte always starts a
    // code point (or a malformed byte) outside ASCII; the collation weighs
    // code point by code point, so the tails compare on their own. Texts of
    // unlike byte lengths are never the same: a code point weighs the same
    // only as itself or its other case, which is as long in UTF-8, and a
    // malformed byte only as the same byte.
    if (a.size() != b.size())
        return false;
    const std::size_t n = a.size();
    std::size_t i = 0;
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            break;
        if (AsciiLower(static_cast<char>(x)) != AsciiLower(static_cast<char>(y)))
            return false;
    }
    if (i == n)
        return true;
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x < 0x80) != (y < 0x80))
        return false;
    return AnsiCompareText(a.substr(i), b.substr(i)) == 0;
}

} // namespace ovl
