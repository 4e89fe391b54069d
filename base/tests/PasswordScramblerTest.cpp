/*
 * Checks that a string scrambled and then unscrambled comes back unchanged, keeps its length in
 * Windows-1251 bytes, and is scrambled by a rule that repeats every eight positions.
 */
#include "base/PasswordScrambler.h"

#include "platform/rtl/Cp1251.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(PasswordScramblerTest, RoundTripsLatinCyrillicAndEveryByte)
{
    // Byte 0 comes first, so code that stopped at a terminator would lose the whole string.
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    const std::string cases[] = {"", "secret", "Пароль №1", "ёЁ mixed Текст 123",
                                 Cp1251ToUtf8(allBytes)};
    for (const std::string& s : cases) {
        SCOPED_TRACE(s);
        const std::string scrambled = ScrambleString(s);
        EXPECT_EQ(UnscrambleString(scrambled), s) << s;
        // Counted in Windows-1251, one byte per character, since a Latin letter scrambled into a
        // Cyrillic one lengthens the UTF-8 form.
        EXPECT_EQ(Utf8ToCp1251(scrambled).size(), Utf8ToCp1251(s).size()) << s;
        if (!s.empty()) {
            EXPECT_NE(scrambled, s);
        }
    }
}

TEST(PasswordScramblerTest, ScrambledFormDependsOnPositionModuloEight)
{
    // The same character at positions 1 and 9 scrambles alike, at 1 and 2 not.
    const std::string bytes = Utf8ToCp1251(ScrambleString("aaaaaaaaa"));
    ASSERT_EQ(bytes.size(), 9u);
    EXPECT_EQ(bytes[0], bytes[8]);
    EXPECT_NE(bytes[0], bytes[1]);
}

TEST(PasswordScramblerTest, CharacterOutsideCodePageBecomesQuestionMark)
{
    EXPECT_EQ(UnscrambleString(ScrambleString("a\u4E2Db")), "a?b");
}

} // namespace
} // namespace ovl::test
