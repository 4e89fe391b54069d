#include "platform/rtl/Cp1251.h"

#include "platform/rtl/Utf8.h"

#include <array>

namespace ovl {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are А..я in order.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char16_t kReplacementChar = 0xFFFD;

} // namespace

char32_t Cp1251ToCodePoint(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHighHalf[byte - 0x80];
}

char CodePointToCp1251(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<char>(0xC0 + (c - 0x0410));
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return kCp1251Replacement;
}

std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        out.push_back(NextUtf8CodePoint(text, pos, c) ? CodePointToCp1251(c) : kCp1251Replacement);
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    // Sized exactly first and then written in place: appending character
    // by character cost more than the conversion itself, and the strings
    // stay as long as the items that hold them.
    std::size_t length = 0;
    for (const char b : bytes) {
        const char32_t c = Cp1251ToCodePoint(static_cast<unsigned char>(b));
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    std::string out(length, '\0');
    char* at = out.data();
    // Every code point of the table is valid and below 0x10000.
    for (const char b : bytes)
        at = WriteUtf8(at, Cp1251ToCodePoint(static_cast<unsigned char>(b)));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        if (!NextUtf8CodePoint(text, pos, c)) {
            out.push_back(kReplacementChar);
        } else if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    // Sized first and written in place: datasets and lists convert every
    // text they hold, most of them short and plain.
    const auto CodePointAt = [&](std::size_t& i) -> char32_t {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            return 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        // A lone surrogate comes out as U+FFFD.
        return unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit;
    };
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        length += Utf8Length(CodePointAt(i));
    std::string out(length, '\0');
    char* at = out.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        at = WriteUtf8(at, CodePointAt(i));
    return out;
}

} // namespace ovl
