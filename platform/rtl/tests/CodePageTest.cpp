#include "platform/rtl/CodePage.h"

#include "platform/rtl/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

// The characters of UTF-8 `text`.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> out;
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size() && NextUtf8CodePoint(text, pos, c))
        out.push_back(c);
    return out;
}

// Code pages by the converter's name, of one to four bytes a character:
// each text reads from its bytes, writes back to them character by
// character, and a cut at any width keeps whole characters only.
TEST(CodePage, NamedPagesOfEveryCharacterLength)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"CP866", "\x8C\xAE\xE1\xAA\xA2\xA0", "Москва"},
        {"KOI8-R", "\xED\xCF\xD3\xCB\xD7\xC1", "Москва"},
        {"CP932", "\x93\x8C\x8B\x9E\xB6", "東京ｶ"},
        // The low half as the converter reads it: 0x5C is the yen sign.
        {"SHIFT_JIS", "a\x5C", "a¥"},
        {"EUC-JP", "\x8F\xB0\xA1\xC5\xEC", "丂東"},
        {"GB18030",
         "\x95\x32\x82\x36\xA2\xE3"
         "a",
         "𠀀€a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TCodePage> page = TCodePage::Named(c.name);
        ASSERT_TRUE(page);
        const std::string bytes = c.bytes;
        EXPECT_EQ(page->ToUtf8(bytes), c.utf8);
        std::string written;
        std::vector<std::size_t> ends{0};
        for (const char32_t code : CodePoints(c.utf8)) {
            EXPECT_TRUE(page->Append(written, code)) << unsigned(code);
            ends.push_back(written.size());
        }
        EXPECT_EQ(written, bytes);
        std::size_t pos = 0;
        for (const std::size_t end : std::vector<std::size_t>(ends.begin() + 1, ends.end())) {
            const std::size_t start = pos;
            page->Next(bytes, pos);
            EXPECT_EQ(pos, end) << "from " << start;
        }
        for (std::size_t width = 0; width <= bytes.size(); ++width) {
            std::size_t whole = 0;
            for (const std::size_t end : ends)
                if (end <= width)
                    whole = end;
            EXPECT_EQ(page->Cut(bytes, width), whole) << "width " << width;
        }
    }
    EXPECT_FALSE(TCodePage::Named("NO-SUCH-PAGE"));
}

// A byte that starts no character: U+FFFD, or the character of its own
// value where a caller keeps every byte; the bytes after it read on.
TEST(CodePage, BrokenSequencesReadAsTheCallerAsks)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* replaced;
        const char* ownValues;
    };
    const Case cases[] = {
        {"CP932", "a\x93", "a\uFFFD", "a\u0093"},
        {"CP932", "\x93\x0A", "\uFFFD\n", "\u0093\n"},
        {"GB18030", "\x95\x32",
         "\uFFFD"
         "2",
         "\u0095"
         "2"},
        {"EUC-JP", "\x8F\xB0", "\uFFFD\uFFFD", "\u008F\u00B0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.replaced);
        const std::optional<TCodePage> page = TCodePage::Named(c.name);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->ToUtf8(c.bytes), c.replaced);
        EXPECT_EQ(page->ToUtf8(c.bytes, TCodePage::bbOwnValue), c.ownValues);
    }
}

} // namespace
} // namespace ovl::test
