/*
 * Checks hashes of memory, streams and strings that are folded down to a size the caller asks for.
 * Folding XORs each digest byte i into result byte i % size, so one digest serves sizes 1, 2, 4, 8
 * and 16. Sizes outside that list raise, while an unknown provider or algorithm only returns
 * false. The string functions work on UTF-16 units, not on the UTF-8 bytes of the argument.
 */
#include "base/packs/DataHash.h"

#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace ovl::test {
namespace {

using Digest = std::array<std::uint8_t, 16>;

// MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
const Digest kAbcMd5 = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                        0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};

TEST(DataHash, FoldsTheDigestIntoTheAskedSize)
{
    for (int size : {1, 2, 4, 8, 16}) {
        SCOPED_TRACE(size);
        std::array<std::uint8_t, 16> hash;
        hash.fill(0xEE);
        ASSERT_TRUE(GetDataHash("abc", 3, hash.data(), size));
        for (int i = 0; i < size; ++i) {
            std::uint8_t folded = 0;
            // For size 8 the first byte is 0x90 ^ 0xd6 = 0x46; for size 16 the loop runs once and
            // the digest comes through unchanged.
            for (int j = i; j < 16; j += size)
                folded ^= kAbcMd5[j];
            EXPECT_EQ(hash[i], folded);
        }
        for (int i = size; i < 16; ++i)
            EXPECT_EQ(hash[i], 0xEE); // nothing beyond the asked size
    }
}

TEST(DataHash, LongerDigestsFoldAndSizesOutsideTheListRaise)
{
    // SHA-1 (20 bytes) folded to 16: bytes 16..19 fold onto 0..3.
    Digest sha{};
    ASSERT_TRUE(GetDataHash("abc", 3, sha.data(), 16, PROV_RSA_FULL, CALG_SHA1));
    EXPECT_EQ(sha[4], 0x47); // a9993e364706816aba3e25717850c26c9cd0d89d
    // Byte 16 of the digest, 0x9c, lands on byte 0 and gives 0x35. Byte 4 above has no partner,
    // since the digest ends at byte 19.
    EXPECT_EQ(sha[0], 0xa9 ^ 0x9c);

    std::array<std::uint8_t, 32> wide{};
    EXPECT_THROW(GetDataHash("abc", 3, wide.data(), 32), EDataHashError);
    EXPECT_THROW(GetDataHash("abc", 3, wide.data(), 3), EDataHashError);
    EXPECT_FALSE(GetDataHash("abc", 3, wide.data(), 16, PROV_RSA_FULL, 0x1234));
    EXPECT_FALSE(GetDataHash("abc", 3, wide.data(), 16, 99, CALG_MD5));
}

TEST(DataHash, StreamHashReadsFromTheStartAndKeepsThePosition)
{
    TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    stream.SetPosition(2);
    // The block size sets only how the stream is read: blocks of 2 split "abc" into "ab" and "c"
    // and must give the same digest.
    for (int block : {1, 2, 64}) {
        SCOPED_TRACE(block);
        Digest hash{};
        ASSERT_TRUE(GetStreamHash(stream, hash.data(), 16, block));
        EXPECT_EQ(hash, kAbcMd5);
        EXPECT_EQ(stream.Position(), 2);
    }
    Digest hash{};
    EXPECT_FALSE(GetStreamHash(stream, hash.data(), 16, 0));
    EXPECT_EQ(stream.Position(), 2);
}

TEST(DataHash, StringGuidHashesUtf16Bytes)
{
    // MD5 of "a\0b\0c\0" (the UTF-16 form of "abc").
    const std::string utf16("a\0b\0c\0", 6);
    Digest expected{};
    ASSERT_TRUE(GetDataHash(utf16.data(), utf16.size(), expected.data(), 16));
    EXPECT_EQ(GetStringMD5GUID("abc", false).ToBytes(), expected);
    EXPECT_EQ(GetStringMD5GUID("", true), GUID_NULL);
    EXPECT_NE(GetStringMD5GUID("", false), GUID_NULL);
}

// The result is the number of units plus their sum, modulo the second argument: "ab" gives (2 + 97
// + 98) % 64 = 5. A character beyond 16 bits counts as its two surrogates.
TEST(DataHash, StringHashModCountsUtf16Units)
{
    EXPECT_EQ(StringHashMod("", 64), 0);
    EXPECT_EQ(StringHashMod("ab", 64), (2 + 97 + 98) % 64);
    EXPECT_EQ(StringHashMod("Я", 1000), (1 + 0x42F) % 1000);
    EXPECT_EQ(StringHashMod("\U0001F600", 100000), (2 + 0xD83D + 0xDE00) % 100000);
}

} // namespace
} // namespace ovl::test
