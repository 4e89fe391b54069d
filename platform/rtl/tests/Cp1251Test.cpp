/*
 * Tests the conversions between UTF-8, the Cp1251 code page and UTF-16 in both directions. Input
 * that is malformed or that the target cannot hold must yield a replacement, a question mark in
 * the code page and U+FFFD in Unicode, rather than an error.
 */
#include "platform/rtl/Cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

TEST(Cp1251, RoundTripsCyrillicAndSymbols)
{
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    const Case cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {"АЯая", "\xC0\xDF\xE0\xFF"},
        {"Ёё", "\xA8\xB8"},
        {"№ «»—€", "\xB9 \xAB\xBB\x97\x88"},
        {"ЂђЎўҐґЇїІіЄє", "\x80\x90\xA1\xA2\xA5\xB4\xAF\xBF\xB2\xB3\xAA\xBA"},
        {"Привет, мир!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.utf8 << " " << c.cp1251);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    }
}

TEST(Cp1251, EveryByteSurvivesARoundTrip)
{
    std::string all;
    // The counter is an int because an eight-bit one could not reach 256 to end the loop.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // One mark stands for one character, not one byte: the four-byte emoji gives a single mark.
    EXPECT_EQ(Utf8ToCp1251("Ωé中😀ж"), "????\xE6");
    // Each byte of a malformed sequence is replaced; the rest is kept.
    EXPECT_EQ(Utf8ToCp1251("a\xFF\xD0"), "a??");
    EXPECT_EQ(Utf8ToCp1251("\xE2\x82z"), "??z");
}

TEST(Cp1251, Utf16RoundTripAndMalformedInput)
{
    EXPECT_EQ(Utf8ToUtf16("aЖ€😀"), u"aЖ€😀");
    EXPECT_EQ(Utf16ToUtf8(u"aЖ€😀"), "aЖ€😀");
    EXPECT_EQ(Utf8ToUtf16("a\xC0\x80"), u"a\uFFFD\uFFFD");         // overlong NUL
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "x\uFFFDy\uFFFD");
    // A high surrogate as the last unit has no partner left to read.
    const char16_t trailing[] = {0xD83D, 0};
    EXPECT_EQ(Utf16ToUtf8(trailing), "\uFFFD");
}

} // namespace
} // namespace ovl::test
