/*
 * Converts raw DXF values into the forms the database and the lookups use. Decode tries the
 * readings of each character in a fixed order: escape, ASCII, UTF-8, code page, Latin-1. SafeName
 * is meant to run on its result, since it cuts long names by UTF-8 sequences.
 */
#include "platform/drawing/DxfTextCleanup.h"

#include "platform/drawing/DxfGroups.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ovl::dxf {

std::string Decode(std::string_view raw, const TDxfEncoding& encoding)
{
    // ASCII without a backslash reads the same in these encodings and can hold no escape, so it is
    // copied as it is.
    bool plain = true;
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
            plain = false;
            break;
        }
    if (plain)
        return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    size_t pos = 0;
    while (pos < raw.size()) {
        const unsigned char c = static_cast<unsigned char>(raw[pos]);
        if (c == '\\' && pos + 7 <= raw.size() && raw.substr(pos + 1, 2) == "U+") {
            unsigned cp = 0;
            auto [end, ec] = std::from_chars(raw.data() + pos + 3, raw.data() + pos + 7, cp, 16);
            // All four digits must be hexadecimal, and zero and surrogates are refused: "\U+0416"
            // becomes one letter, while "\U+04G6" stays as written.
            if (ec == std::errc() && end == raw.data() + pos + 7 && cp != 0 &&
                (cp < 0xD800 || cp > 0xDFFF)) {
                AppendUtf8(out, char32_t(cp));
                pos += 7;
                continue;
            }
        }
        if (c < 0x80) {
            out += char(c);
            ++pos;
            continue;
        }
        if (encoding.Utf8) {
            // A copy of the position, so that a failed try leaves `pos` at the same byte for the
            // code page.
            size_t next = pos;
            char32_t cp = 0;
            if (NextUtf8CodePoint(raw, next, cp)) {
                out.append(raw.substr(pos, next - pos));
                pos = next;
                continue;
            }
        }
        if (encoding.Page) {
            // Next moves `pos` past the character itself, hence no step here.
            AppendUtf8(out, encoding.Page->Next(raw, pos));
            continue;
        }
        AppendUtf8(out, char32_t(c));
        ++pos;
    }
    return out;
}

int DxfCodePageNumber(std::string_view name)
{
    name = Trim(name);
    if (name.empty())
        return 1251;
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    int number = 0;
    // A name without digits at its end gives an empty range, which fails to parse and leads to
    // 1252, as does a number too large for int.
    const auto [end, ec] = std::from_chars(name.data() + digits, name.data() + name.size(), number);
    if (ec == std::errc() && end == name.data() + name.size() && TCodePage::IsKnown(number))
        return number;
    return 1252;
}

std::string SafeName(std::string s, bool block)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 ||
            (std::string_view("<>/\\\":;?*|=`").find(char(c)) != std::string_view::npos &&
             !(block && i == 0 && c == '*' && s.size() > 1)))
            s[i] = '_';
    }
    if (s.size() > 255) {
        // Steps back to the start of a character: if a two-byte one lies at 254 and 255, the name
        // is cut to 254 bytes.
        size_t n = 255;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
        s.resize(n);
    }
    return s.empty() ? "_" : s;
}

std::string HandleKey(std::string_view value)
{
    std::string key(Trim(value));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); });
    return key;
}

} // namespace ovl::dxf
