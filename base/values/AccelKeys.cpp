/*
 * Finds the hot key in a caption and matches a typed character against it, first directly and then
 * through a table of keyboard positions. The table is searched with an upper-case letter and
 * answers in lower case, so both sides are folded again before they are compared. Zero stands for
 * "no key" and never matches.
 */
#include "base/values/AccelKeys.h"

#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <array>
#include <utility>

namespace ovl {

namespace {

// Searched in this order; a letter listed twice maps to its first pair.
constexpr std::array<std::pair<char32_t, char32_t>, 41> kLayoutPairs{{
    {U'Й', U'Q'},  {U'Ц', U'W'}, {U'У', U'E'}, {U'К', U'R'}, {U'Е', U'T'}, {U'Н', U'Y'},
    {U'Г', U'U'},  {U'Ш', U'I'}, {U'Щ', U'O'}, {U'З', U'P'}, {U'Х', U'['}, {U'Ъ', U']'},
    {U'Х', U'{'},  {U'Ъ', U'}'}, {U'Ф', U'A'}, {U'Ы', U'S'}, {U'В', U'D'}, {U'А', U'F'},
    {U'П', U'G'},  {U'Р', U'H'}, {U'О', U'J'}, {U'Л', U'K'}, {U'Д', U'L'}, {U'Ж', U';'},
    {U'Э', U'\''}, {U'Ж', U':'}, {U'Э', U'"'}, {U'Я', U'Z'}, {U'Ч', U'X'}, {U'С', U'C'},
    {U'М', U'V'},  {U'И', U'B'}, {U'Т', U'N'}, {U'Ь', U'M'}, {U'Б', U','}, {U'Ю', U'.'},
    {U'Б', U'<'},  {U'Ю', U'>'}, {U'Ё', U'`'}, {U'Ё', U'~'}, {U'?', U'/'},
}};

} // namespace

char32_t CaptionHotKey(std::string_view caption)
{
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < caption.size()) {
        NextUtf8CodePoint(caption, pos, c);
        if (c != U'&')
            continue;
        // An ampersand that ends the caption marks nothing.
        if (pos >= caption.size())
            return 0;
        char32_t next = 0;
        NextUtf8CodePoint(caption, pos, next);
        // A doubled ampersand is consumed as a pair and the scan goes on: "A && &B" skips the pair
        // and returns B.
        if (next != U'&')
            return next;
    }
    return 0;
}

char32_t CyrillicKeyToLatin(char32_t ch)
{
    const char32_t upper = AnsiUpperChar(ch);
    for (const auto& [cyrillic, latin] : kLayoutPairs)
        if (cyrillic == upper)
            return AnsiLowerChar(latin);
    return 0;
}

bool IsAccelAnyLayout(char32_t charCode, std::string_view caption)
{
    const char32_t hotKey = CaptionHotKey(caption);
    if (hotKey == 0 || charCode == 0)
        return false;
    const char32_t key = AnsiUpperChar(charCode);
    if (key == AnsiUpperChar(hotKey))
        return true;
    // For the hot key Ф the table gives "a", so typing "a" or "A" matches.
    const char32_t latin = CyrillicKeyToLatin(hotKey);
    return latin != 0 && key == AnsiUpperChar(latin);
}

} // namespace ovl
