/*
 * Table-driven tests pin down the regex helpers: matching ignores case in UTF-8 text, Cyrillic
 * included, replacing covers every match, and a malformed pattern raises ERegexError from both
 * calls.
 */
#include "configurator/core/Regex.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(Regex, MatchIgnoresCaseOnUtf8)
{
    struct Case {
        const char* pattern;
        const char* subject;
        bool match;
    };
    // The literal \\x22 reaches the engine as \x22, a double quote, so the first two patterns
    // accept the value with or without quotes.
    const Case cases[] = {
        {"Integrated Security=\\x22?SSPI\\x22?", "x;integrated security=\"sspi\";", true},
        {"Integrated Security=\\x22?SSPI\\x22?", "Integrated Security=SSPX", false},
        {"ДОМ", "мой дом", true},
        {"ё", "ЁЛКА", true},
        {"a", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.subject << " " << c.match);
        EXPECT_EQ(RegexIsMatch(c.pattern, c.subject), c.match) << c.pattern << " / " << c.subject;
    }
}

TEST(Regex, ReplaceAllRunsOnAfterEachReplacement)
{
    struct Case {
        const char* pattern;
        const char* subject;
        const char* replacement;
        const char* result;
    };
    // An empty match is replaced too, even right after a non-empty one: b* on abc matches empty
    // before a, then b, then empty before c and at the end, giving -a--c-.
    const Case cases[] = {
        {"'", "O'Brien's", "''", "O''Brien''s"},
        {".*Location=\\x22?(.*?)\\x22?;.*", "A=1;Location=db;B=2", "$1", "db"},
        {"x", "abc", "y", "abc"},
        {"", "ab", "-", "-a-b-"},
        {"b*", "abc", "-", "-a--c-"},
        {"(д)", "дд", "[$1]", "[д][д]"},
        {"q", "Qq", "$0$0", "QQqq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.subject << " " << c.replacement);
        EXPECT_EQ(RegexReplaceAll(c.pattern, c.subject, c.replacement), c.result) << c.pattern;
    }
}

TEST(Regex, BadPatternRaises)
{
    EXPECT_THROW(RegexIsMatch("(", "x"), ERegexError);
    EXPECT_THROW(RegexReplaceAll("[", "x", "y"), ERegexError);
}

} // namespace
} // namespace ovl::test
