/*
 * Checks a GUID in its three shapes, the struct, the 16 stored bytes and the braced text, and the
 * conversions among them. One sample value serves most tests, so an error in a single conversion
 * shows up against constants, not only against its inverse. Ordering and creation follow; the
 * creation test relies on both, since it keeps the identifiers in a std::set and sends each
 * through text and back.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <set>

namespace ovl::test {
namespace {

// The signature of a stored format: its bytes and its text must agree.
const TGUID kSample{0x7770C003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
// The first field 0x7770C003 is stored low byte first as 03 C0 70 77, the next two as 0B 17 and D7
// 11. The last eight are single bytes and keep their order.
const std::array<std::uint8_t, 16> kSampleBytes = {0x03, 0xC0, 0x70, 0x77, 0x0B, 0x17, 0xD7, 0x11,
                                                   0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A};

TEST(Guid, BytesAreLittleEndianInTheFirstThreeFields)
{
    EXPECT_EQ(kSample.ToBytes(), kSampleBytes);
    EXPECT_EQ(TGUID::FromBytes(kSampleBytes), kSample);
    EXPECT_EQ(sizeof(TGUID), 16u);
}

TEST(Guid, TextRoundTrip)
{
    EXPECT_EQ(GUIDToString(kSample), "{7770C003-170B-11D7-A13A-0050BF5A903A}");
    EXPECT_EQ(StringToGUID("{7770C003-170B-11D7-A13A-0050BF5A903A}"), kSample);
    EXPECT_EQ(StringToGUID("{7770c003-170b-11d7-a13a-0050bf5a903a}"), kSample);
    EXPECT_EQ(GUIDToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, BadTextsRaise)
{
    const char* bad[] = {
        "",
        "7770C003-170B-11D7-A13A-0050BF5A903A",    // no braces
        "{7770C003-170B-11D7-A13A-0050BF5A903}",   // short
        "{7770C003-170B-11D7-A13A-0050BF5A903AA}", // long
        "{7770C003-170B-11D7-A13A0-050BF5A903A}",  // dash misplaced
        "{7770C003-170B-11D7-A13A-0050BF5A903G}",  // not hex
        "{7770C003 170B-11D7-A13A-0050BF5A903A}",
        "(7770C003-170B-11D7-A13A-0050BF5A903A)",
        "{+770C003-170B-11D7-A13A-0050BF5A903A}",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Starts from a valid value, so a parser that writes some fields before it finds the error
        // is caught.
        TGUID untouched = kSample;
        EXPECT_FALSE(TryStringToGUID(text, untouched)) << text;
        EXPECT_EQ(untouched, kSample);
        EXPECT_THROW(StringToGUID(text), EConvertError) << text;
    }
    try {
        StringToGUID("x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid GUID value");
    }
}

TEST(Guid, OrderingIsByFields)
{
    TGUID a = kSample;
    TGUID b = kSample;
    b.D4[7] = 0x3B;
    EXPECT_LT(a, b);
    b = kSample;
    // The first field drops by one while the second rises to its maximum, so b is less only if the
    // first field decides.
    b.D1 = 0x7770C002;
    b.D2 = 0xFFFF;
    EXPECT_LT(b, a);
    EXPECT_NE(a, GUID_NULL);
}

TEST(Guid, CreateGivesDistinctVersion4Identifiers)
{
    std::set<TGUID> seen;
    for (int i = 0; i < 100; ++i) {
        const TGUID g = CreateGUID();
        // The top four bits of the third field hold the version, 4 for random identifiers. The top
        // two bits of D4[0] hold the variant, binary 10, hence 0x80 under the mask 0xC0.
        EXPECT_EQ(g.D3 >> 12, 4);
        EXPECT_EQ(g.D4[0] & 0xC0, 0x80);
        EXPECT_EQ(StringToGUID(GUIDToString(g)), g);
        seen.insert(g);
    }
    // A set drops duplicates, so one repeated identifier would leave 99.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
} // namespace ovl::test
