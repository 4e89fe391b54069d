/*
 * Checks helpers that read and edit delimited fields, merge file dialog filters, and format byte
 * sizes and hex dump lines. The tests are mostly tables of input and exact output, so a change in
 * spacing, order or wording fails a row. Functions that edit their argument get a copy of the
 * row's text, or outputs filled with old values, to show what is overwritten.
 */
#include "base/values/ByteFormat.h"
#include "base/values/DelimitedFields.h"
#include "base/values/FileFilters.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ovl::test {
namespace {

TEST(DelimitedFields, CountGetAndSet)
{
    // An empty text still has one field, an empty one; in general the count is the number of
    // delimiters plus one.
    EXPECT_EQ(GetFieldCount("", ';'), 1);
    EXPECT_EQ(GetFieldCount("a;;b;", ';'), 4);
    EXPECT_EQ(GetDelimitedField("a;;b", 2, ';'), "b");
    EXPECT_EQ(GetDelimitedField("a;;b", 1, ';'), "");
    // Indexes start at 0. One outside the text gives an empty string, the same answer as for the
    // empty field at index 1, so the caller can't tell the two apart.
    EXPECT_EQ(GetDelimitedField("a;;b", 3, ';'), "");
    EXPECT_EQ(GetDelimitedField("a;;b", -1, ';'), "");

    struct Case {
        std::string text;
        int index;
        std::string value;
        std::string expected;
    };
    // Setting past the end pads first: "a;b" has fields 0 and 1, so index 3 needs an empty field 2
    // and gives "a;b;;x". A negative index changes nothing.
    const Case sets[] = {
        {"a;b", 3, "x", "a;b;;x"}, {"a;b;c", 1, "xyz", "a;xyz;c"}, {"", 0, "v", "v"},
        {"a;b", 0, "", ";b"},      {"a;b", -1, "x", "a;b"},
    };
    for (const Case& c : sets) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        SetDelimitedField(text, c.index, c.value, ';');
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.index;
    }
}

TEST(DelimitedFields, SetFieldCountCutsOrPads)
{
    struct Case {
        std::string text;
        int count;
        std::string expected;
    };
    // A count of 0 leaves the text alone, since even an empty text has one field. For the same
    // reason the empty text needs one delimiter to reach two fields.
    const Case cases[] = {
        {"a;b;c", 2, "a;b"}, {"a;b;c", 1, "a"}, {"a", 3, "a;;"},
        {"a;b", 0, "a;b"},   {"a;b", 2, "a;b"}, {"", 2, ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        SetFieldCount(text, c.count, ';');
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.count;
    }
}

TEST(FileFilters, MergesEntriesOfOneDescription)
{
    struct Case {
        const char* name;
        std::string filter;
        std::string result;
        std::string all;
    };
    // The masks in brackets are not part of the description, so "Bitmaps (*.bmp)" and "Bitmaps"
    // join. That exact wording becomes "Windows bitmaps", which sorts after "JPEG"; the lower-case
    // form is not renamed and so stays a separate entry. Masks differ by case, hence both *.shp
    // and *.SHP.
    const Case cases[] = {
        {"joined and sorted", "Bitmaps (*.bmp)|*.bmp|JPEG|*.jpg|Bitmaps|*.dib",
         "JPEG (*.jpg)|*.jpg|Windows bitmaps (*.bmp;*.dib)|*.bmp;*.dib", "*.jpg;*.bmp;*.dib"},
        {"lower-case bitmaps keep their wording", "bitmaps|*.bmp|Bitmaps|*.dib",
         "bitmaps (*.bmp)|*.bmp|Windows bitmaps (*.dib)|*.dib", "*.bmp;*.dib"},
        {"case-blind join keeps the first wording", "Shape files (*.shp)|*.shp|SHAPE FILES|*.SHP",
         "Shape files (*.shp;*.SHP)|*.shp;*.SHP", "*.shp;*.SHP"},
        {"Cyrillic order", "Растры|*.tif|Векторы|*.shp",
         "Векторы (*.shp)|*.shp|Растры (*.tif)|*.tif", "*.shp;*.tif"},
        {"no bar", "*.txt", "*.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old values show that both outputs are replaced, even for a filter without a bar, where
        // the list of masks ends up empty.
        std::string result = "stale", all = "stale";
        MergeFileFilter(c.filter, result, all);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(all, c.all);
    }
    EXPECT_EQ(MakeFileFilterWithAll("JPEG|*.jpg|PNG|*.png", "Все файлы"),
              "Все файлы|*.jpg;*.png|JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png");
}

TEST(ByteFormat, SizeTakesTheLargestUnitReached)
{
    const TFormatSettings& ru = FormatSettingsRussian();
    struct Case {
        int decimals;
        std::int64_t size;
        std::string text;
    };
    // 1536 / 1024 is 1.5, while 1023 stays in bytes. INT64_MAX is one below 2^63, and 2^63 / 2^50
    // is 8192. INT64_MIN has no positive counterpart in 64 bits, so its row guards the handling of
    // the sign.
    const Case cases[] = {
        {1, 1536, "1,5 Кб"},
        {0, 1023, "1023 б"},
        {0, -2048, "-2 Кб"},
        {2, 0, "0,00 б"},
        {0, 1024LL * 1024 * 1024 * 1024 * 1024, "1 Пб"},
        {0, INT64_MAX, "8192 Пб"},
        {0, INT64_MIN, "-8192 Пб"},
        {1, 3LL * 1024 * 1024 * 1024 / 2, "1,5 Гб"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatByteSize(c.decimals, c.size, ru), c.text) << c.size;
    }
    // The settings change the decimal separator; the unit names stay the same.
    EXPECT_EQ(FormatByteSize(1, 1536, FormatSettingsInvariant()), "1.5 Кб");
}

TEST(ByteFormat, HexDumpLines)
{
    const std::uint8_t data[] = {0x41, 0x00, 0xE9, 0x1F};
    struct Case {
        const char* name;
        std::int64_t offset, total;
        int perLine, lastIndex;
        TBinaryViewerOptions options;
        std::string line;
    };
    // A missing byte is padded with three blanks, so the short line is as long as a full one and a
    // text column would line up. The address has four digits for a total of 100 and eight for
    // 65536. Byte E9 is shown as the character U+00E9, and a last index of -1 gives an empty line
    // even with an address asked for.
    const Case cases[] = {
        {"full line", 0, 4, 4, 3, 0, "41 00 E9 1F"},
        {"short line padded", 0, 2, 4, 1, 0, "41 00      "},
        {"address of a small file", 0x12, 100, 2, 1, bvoShowAddress, "0012  41 00"},
        {"address of a large file", 0x12, 65536, 2, 1, bvoShowAddress, "00000012  41 00"},
        {"text with dots", 0, 4, 4, 3, bvoShowAsText | bvoCtrlCharAsDots, "41 00 E9 1F  A.é."},
        {"no byte", 0, 0, 4, -1, bvoShowAddress | bvoShowAsText, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatHexDumpLine(c.offset, c.total, c.perLine, data, c.lastIndex, c.options),
                  c.line);
    }
    // Five characters of hex, two blanks, 'A' and a NUL make nine. The expected length is spelled
    // out because a plain literal would stop at the NUL.
    const std::string raw = FormatHexDumpLine(0, 4, 2, data, 1, bvoShowAsText);
    EXPECT_EQ(raw, std::string("41 00  A\0", 9)); // control characters kept without the option
}

} // namespace
} // namespace ovl::test
