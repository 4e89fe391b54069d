#include "platform/rtl/TextCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

TEST(TextCase, AsciiFoldingLeavesEverythingElseAlone)
{
    EXPECT_EQ(UpperCase("abz_AZ 09 ёжÄ"), "ABZ_AZ 09 ёжÄ");
    EXPECT_EQ(LowerCase("ABZ_az ЁЖ"), "abz_az ЁЖ");
}

TEST(TextCase, CompareTextFoldsOnlyAsciiToUpper)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ab", "abc", -1},
        {"", "", 0},       {"_", "a", 1}, // folded to upper, '_' (0x5F) is above 'A'..'Z'
        {"ёж", "ЁЖ", 1},                  // Cyrillic is not folded: compared as bytes
        {"Z", "a", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.sign);
        const int r = CompareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.sign == 0) << c.a << " vs " << c.b;
    }
}

TEST(TextCase, AnsiFoldingCoversLatinAndCyrillic)
{
    struct Case {
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"ґєіїўђѓѕјљњћќџ", "ҐЄІЇЎЂЃЅЈЉЊЋЌЏ"},
        {"abcxyz àéöøþ", "ABCXYZ ÀÉÖØÞ"},
        {"łńśźżčř", "ŁŃŚŹŻČŘ"},
        {"12 №-_ ×÷ ß", "12 №-_ ×÷ ß"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << " " << c.upper);
        EXPECT_EQ(AnsiUpperCase(c.lower), c.upper);
        EXPECT_EQ(AnsiLowerCase(c.upper), c.lower);
    }
    EXPECT_EQ(AnsiUpperCase("ÿ"), "Ÿ");
}

TEST(TextCase, AnsiFoldingKeepsMalformedBytes)
{
    const std::string bad = std::string("a\xFF") + "ж\xD0" + "b";
    EXPECT_EQ(AnsiUpperCase(bad), std::string("A\xFF") + "Ж\xD0" + "B");
    EXPECT_EQ(AnsiLowerCase("\xE2\x82"), "\xE2\x82");
}

TEST(TextCase, AnsiCompareTextOrdersAsRussianDictionary)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Москва", "москва", 0},
        {"ЁЖ", "ёж", 0},
        {"еж", "ёж", -1}, // ё after е when all else is
                          // equal
        {"ёа", "еб", -1}, // ...but ё is not a letter after я
        {"ёж", "жук", -1},
        {"я", "ё", 1},
        {"z", "а", -1}, // Latin before Cyrillic
        {"9", "a", -1}, // digits before letters
        {"-", "0", -1}, // symbols before digits
        {"Дом", "дома", -1},
        {"é", "f", -1}, // accented letters sort with their base letter
        {"e", "é", -1},
        {"ґ", "д", -1},
        {"і", "й", -1},
        {"", "а", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.sign);
        EXPECT_EQ(AnsiCompareText(c.a, c.b), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(AnsiCompareText(c.b, c.a), -c.sign) << c.b << " vs " << c.a;
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.sign == 0) << c.a << " vs " << c.b;
    }
}

// Every pair of words of up to two units from an alphabet that mixes ASCII
// with the code points whose weights come closest to it (accented and
// Cyrillic letters, ß, a three-byte sign, malformed and cut-off bytes): the
// quick paths of AnsiSameText must never answer otherwise than the weights.
TEST(TextCase, AnsiSameTextAgreesWithWeightsOnMixedWords)
{
    const std::vector<std::string> units = {"a", "A", "s",    "S",    "1", "-",
                                            "é", "É", "ß",    "е",    "ё", "Ё",
                                            "ÿ", "Ÿ", "\x80", "\xD0", "€", "\xE2\x82"};
    std::vector<std::string> words = {""};
    for (std::size_t from = 0, length = 0; length < 2; ++length) {
        const std::size_t to = words.size();
        for (std::size_t w = from; w < to; ++w)
            for (const std::string& unit : units)
                words.push_back(words[w] + unit);
        from = to;
    }
    int same = 0;
    for (const std::string& a : words)
        for (const std::string& b : words) {
            const bool expected = AnsiCompareText(a, b) == 0;
            ASSERT_EQ(AnsiSameText(a, b), expected) << a << " vs " << b;
            same += expected ? 1 : 0;
        }
    // The alphabet has case pairs, so the words that are the same are more
    // than the identical ones: the check saw both answers.
    EXPECT_GT(same, static_cast<int>(words.size()));
}

TEST(TextCase, AnsiCompareStrPutsLowerCaseFirstOnlyAsTieBreak)
{
    EXPECT_EQ(AnsiCompareStr("абв", "абв"), 0);
    EXPECT_EQ(AnsiCompareStr("а", "А"), -1);
    EXPECT_EQ(AnsiCompareStr("Аб", "аВ"), -1); // letters decide before case
    EXPECT_EQ(AnsiCompareStr("ёж", "Еж"), 1);  // accent decides before case
}

TEST(TextCase, AnsiSortMatchesDictionary)
{
    std::vector<std::string> words = {"Яблоко", "ёлка", "Ель", "ель",  "apple",
                                      "Zebra",  "10",   "_x",  "ель2", "\xFF"};
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return AnsiCompareStr(a, b) < 0; });
    const std::vector<std::string> expected = {"_x",  "10",  "apple", "Zebra",  "ёлка",
                                               "ель", "Ель", "ель2",  "Яблоко", "\xFF"};
    EXPECT_EQ(words, expected);
}

} // namespace
} // namespace ovl::test
