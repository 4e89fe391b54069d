/*
 * Checks a text form of binary data in which two bytes, low byte first, become three base-51
 * digits from 'A' to 's', lowest digit first, and an odd last byte becomes two digits. The encoder
 * is compared with worked strings, and the decoder with the encoder's output and with text it must
 * refuse. The last test puts compressed data through the same text form, where the caller has to
 * know the exact unpacked size.
 */
#include "base/streams/BinaryText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BinaryText, EncodesPairsAndALastSingleByte)
{
    struct Case {
        Bytes data;
        std::string text;
    };
    // 65535 is 0 + 10 * 51 + 25 * 2601, so FF FF gives "AKZ"; a lone FF is 0 + 5 * 51, which gives
    // "AF".
    const Case cases[] = {
        {{}, ""},
        {{0x01, 0x00}, "BAA"},
        {{0xFF}, "AF"},
        {{0xFF, 0xFF},
         std::string{char(65 + 65535 % 51), char(65 + 65535 / 51 % 51), char(65 + 65535 / 2601)}},
        {{0x00, 0x00, 0x07}, "AAAHA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeBinaryText(c.data.data(), c.data.size()), c.text);
        Bytes back(c.data.size(), 0xEE);
        EXPECT_TRUE(DecodeBinaryText(c.text, back.data(), back.size()));
        EXPECT_EQ(back, c.data);
    }
}

TEST(BinaryText, RoundTripsEveryByteValue)
{
    Bytes data(513);
    // 7 is odd, so the first 256 indices already reach every byte value. The odd size ends the
    // text with a single-byte group: 256 * 3 + 2 = 770 characters.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const std::string text = EncodeBinaryText(data.data(), data.size());
    EXPECT_EQ(text.size(), BinaryTextLength(data.size()));
    Bytes back(data.size());
    ASSERT_TRUE(DecodeBinaryText(text, back.data(), back.size()));
    EXPECT_EQ(back, data);
}

TEST(BinaryText, DecodeRefusesBadTextAndLeavesTheBuffer)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
    };
    // "sss" is 50 + 50 * 51 + 50 * 2601 = 132650, above 65535, and "sF" is 50 + 5 * 51 = 305,
    // above 255.
    const Case cases[] = {
        {"4 characters for 3 bytes", "AAAA", 3}, {"4 characters for 2 bytes", "AAAA", 2},
        {"character below A", "@AA", 2},         {"character above the 51 digits", "tAA", 2},
        {"pair beyond 16 bits", "sss", 2},       {"single byte beyond 255", "sF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes buffer(c.count, 0xEE);
        EXPECT_FALSE(DecodeBinaryText(c.text, buffer.data(), buffer.size()));
        EXPECT_EQ(buffer, Bytes(c.count, 0xEE));
    }
    Bytes three(3);
    EXPECT_TRUE(DecodeBinaryText("AAAAA", three.data(), 3));
}

TEST(BinaryText, CompressedTextRoundTripsOnlyToItsExactSize)
{
    const std::string source(5000, 'x');
    const std::string text = CompressToText(source.data(), source.size());
    EXPECT_LT(text.size(), 200u); // deflated before encoding
    std::string back(source.size(), '\0');
    ASSERT_TRUE(DecompressFromText(text, back.data(), back.size()));
    EXPECT_EQ(back, source);

    std::string small(4999, '-');
    EXPECT_FALSE(DecompressFromText(text, small.data(), small.size()));
    EXPECT_EQ(small, std::string(4999, '-'));
    std::string large(5001, '-');
    EXPECT_FALSE(DecompressFromText(text, large.data(), large.size()));
    // Three characters less is still a possible text length, two bytes shorter, so here it is the
    // incomplete compressed data that has to be refused.
    EXPECT_FALSE(DecompressFromText(text.substr(0, text.size() - 3), back.data(), back.size()));
    EXPECT_FALSE(DecompressFromText(EncodeBinaryText("junk", 4), back.data(), back.size()));

    const std::string empty = CompressToText(nullptr, 0);
    EXPECT_TRUE(DecompressFromText(empty, nullptr, 0));
}

} // namespace
} // namespace ovl::test
