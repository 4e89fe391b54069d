// Bitmap files of 16 and 32 bits written byte by byte as image editors
// write them: the channel masks of every layout the format allows, in the
// plain info header and in the longer ones, alpha included. Where GDAL reads
// the file ours must read what it reads, pixel by pixel; where it does not
// (the longer headers), every channel holds known levels.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/tests/GdalPictures.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

// A namespace of its own: the unity build joins this file with the others.
namespace ovl::bmp_peers {
namespace {

using namespace gdal_pictures;

constexpr int kWidth = 67;
constexpr int kHeight = 3;
constexpr std::uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;

struct TMasks {
    std::uint32_t Red, Green, Blue, Alpha;
};

struct TCase {
    const char* Name;
    std::uint32_t HeaderSize; ///< 40, 56, 108 or 124
    int BitCount;             ///< 16 or 32
    std::uint32_t Compression;
    TMasks Masks; ///< the masks written; the pixels' layout (BI_RGB: the default one)
    bool GdalReads;
};

/// Each channel's level at x, y: every level of a channel up to 6 bits
/// occurs along a row, and the rows mix them.
std::uint32_t Level(std::uint32_t mask, int x, int y, int channel)
{
    if (mask == 0)
        return 0;
    const std::uint32_t top = mask >> std::countr_zero(mask);
    return std::uint32_t(x * (channel + 1) + y * 29 + channel * 7) % (top + 1);
}

std::uint32_t Pixel(const TMasks& m, int x, int y)
{
    std::uint32_t pixel = 0;
    const std::array<std::uint32_t, 4> masks{m.Red, m.Green, m.Blue, m.Alpha};
    for (int c = 0; c < 4; ++c)
        if (masks[std::size_t(c)])
            pixel |= Level(masks[std::size_t(c)], x, y, c)
                     << std::countr_zero(masks[std::size_t(c)]);
    return pixel;
}

/// The level widened to 8 bits as GDAL and Pillow widen it (rounded).
unsigned Widened(std::uint32_t level, std::uint32_t mask)
{
    const std::uint32_t top = mask >> std::countr_zero(mask);
    return unsigned((level * 255 + top / 2) / top);
}

void Put(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

/// The file of the case, rows bottom-up as the format has them.
Bytes BmpFile(const TCase& c)
{
    const std::size_t stride = std::size_t(((kWidth * c.BitCount + 31) / 32) * 4);
    const std::size_t maskBytes = c.HeaderSize > 40                  ? 0
                                  : c.Compression == kBitfields      ? 12
                                  : c.Compression == kAlphaBitfields ? 16
                                                                     : 0;
    const std::uint32_t offBits = std::uint32_t(14 + c.HeaderSize + maskBytes);
    Bytes out{'B', 'M'};
    Put(out, offBits + std::uint32_t(stride * kHeight), 4);
    Put(out, 0, 4);
    Put(out, offBits, 4);
    Put(out, c.HeaderSize, 4);
    Put(out, kWidth, 4);
    Put(out, kHeight, 4);
    Put(out, 1, 2);
    Put(out, std::uint32_t(c.BitCount), 2);
    Put(out, c.Compression, 4);
    Put(out, std::uint32_t(stride * kHeight), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, 0, 8);
    if (c.HeaderSize > 40 || c.Compression != kRgb) {
        Put(out, c.Masks.Red, 4);
        Put(out, c.Masks.Green, 4);
        Put(out, c.Masks.Blue, 4);
        if (c.HeaderSize >= 56 || c.Compression == kAlphaBitfields)
            Put(out, c.Masks.Alpha, 4);
    }
    // The rest of a long header: colour space "sRGB", end points, gammas,
    // intent and profile, as editors leave them.
    if (c.HeaderSize > 56) {
        Put(out, 0x73524742, 4);
        out.resize(14 + c.HeaderSize, 0);
    }
    for (int y = kHeight - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < kWidth; ++x)
            Put(out, Pixel(c.Masks, x, y), c.BitCount / 8);
        out.resize(start + stride, 0);
    }
    return out;
}

/// Every order of four byte-wide channels in a 32-bit pixel.
std::vector<TCase> Cases()
{
    std::vector<TCase> cases{
        {"Rgb555", 40, 16, kRgb, {0x7C00, 0x03E0, 0x001F, 0}, true},
        {"Bitfields555", 40, 16, kBitfields, {0x7C00, 0x03E0, 0x001F, 0}, true},
        {"Bitfields565", 40, 16, kBitfields, {0xF800, 0x07E0, 0x001F, 0}, true},
        {"Bitfields32Bgr", 40, 32, kBitfields, {0xFF0000, 0xFF00, 0xFF, 0}, true},
        {"V4Argb1555", 108, 16, kBitfields, {0x7C00, 0x03E0, 0x001F, 0x8000}, false},
        {"V4Argb4444", 108, 16, kBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000}, false},
        {"V5Rgb565", 124, 16, kBitfields, {0xF800, 0x07E0, 0x001F, 0}, false},
        {"V5Xrgb444", 124, 16, kBitfields, {0x0F00, 0x00F0, 0x000F, 0}, false},
        {"V5A2Bgr10", 124, 32, kBitfields, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, false},
        {"V3Bgra", 56, 32, kBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false},
        {"AlphaBitfields", 40, 32, kAlphaBitfields, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, false},
    };
    std::array<int, 4> order{0, 1, 2, 3};
    static std::vector<std::string> names;
    names.reserve(48);
    do {
        std::array<std::uint32_t, 4> m{};
        std::string name;
        for (int c = 0; c < 4; ++c) {
            m[std::size_t(c)] = 0xFFu << (8 * order[std::size_t(c)]);
            name += "RGBA"[order[std::size_t(c)]];
        }
        for (const std::uint32_t header : {108u, 124u}) {
            names.push_back((header == 108 ? "V4" : "V5") + name);
            cases.push_back(
                {names.back().c_str(), header, 32, kBitfields, {m[0], m[1], m[2], m[3]}, false});
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return cases;
}

class BmpPeersTest : public ::testing::TestWithParam<TCase> {
protected:
    static void SetUpTestSuite() { GDALAllRegister(); }
};

std::string CaseName(const ::testing::TestParamInfo<TCase>& info)
{
    return info.param.Name;
}

} // namespace

TEST_P(BmpPeersTest, ChannelsReadAsTheyWereWritten)
{
    const TCase& c = GetParam();
    const Bytes file = BmpFile(c);
    const TDecodedPicture ours = DecodePictureFile(file);
    ASSERT_EQ(ours.Width, kWidth);
    ASSERT_EQ(ours.Height, kHeight);
    EXPECT_EQ(ours.Alpha, c.Masks.Alpha != 0);
    TPeerPicture peer;
    if (c.GdalReads) {
        const std::string name = std::string("/vsimem/") + c.Name + ".bmp";
        ShareWithGdal(name, file);
        peer = ReadWithGdal(name);
        VSIUnlink(name.c_str());
        ASSERT_EQ(peer.Width, kWidth);
    }
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = ours.Row(y) + x * (ours.BitCount / 8);
            const std::uint32_t alpha = ours.Alpha ? p[3] : 0xFF;
            const std::uint32_t got =
                alpha << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            std::uint32_t want = 0;
            if (c.GdalReads) {
                want = PeerPixel(peer, x, y);
            } else {
                const TMasks& m = c.Masks;
                want = (m.Alpha ? Widened(Level(m.Alpha, x, y, 3), m.Alpha) : 0xFFu) << 24 |
                       Widened(Level(m.Red, x, y, 0), m.Red) << 16 |
                       Widened(Level(m.Green, x, y, 1), m.Green) << 8 |
                       Widened(Level(m.Blue, x, y, 2), m.Blue);
            }
            if (got != want && ++differ <= 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " != " << want;
        }
    EXPECT_EQ(differ, 0);

    // The bitmap class reads the same channels: 16 bits of the plain layouts
    // stay as they are, any other layout becomes 32 bits with its alpha.
    TBitmap bitmap;
    TBytesStream in(file);
    bitmap.LoadFromStream(in);
    const bool plain16 = c.BitCount == 16 && c.Masks.Alpha == 0 && c.Masks.Blue == 0x1F &&
                         (c.Masks.Green == 0x3E0 || c.Masks.Green == 0x7E0);
    if (!plain16) {
        ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
        EXPECT_EQ(std::vector<std::uint8_t>(bitmap.ScanLine(1), bitmap.ScanLine(1) + kWidth * 4),
                  std::vector<std::uint8_t>(ours.Row(1), ours.Row(1) + kWidth * 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpPeersTest, ::testing::ValuesIn(Cases()), CaseName);

// Masks that overlap, leave a gap, reach past the pixel or leave a colour
// out are no layout at all: refused with the reader's error.
TEST(BmpMasks, MasksOfNoLayoutAreRefused)
{
    const TMasks bad[] = {
        {0xFF00, 0xFF0, 0xF, 0},          // red and green share bits
        {0xF0F0, 0x0F00, 0x000F, 0},      // red has a gap
        {0x1F0000, 0x3E0, 0x1F, 0},       // beyond 16 bits
        {0x7C00, 0x03E0, 0, 0},           // no blue
        {0x7C00, 0x03E0, 0x001F, 0x03E0}, // alpha on green
    };
    for (const TMasks& m : bad) {
        SCOPED_TRACE(std::to_string(m.Red) + " " + std::to_string(m.Green));
        const TCase c{"bad", 124, 16, kBitfields, m, false};
        try {
            DecodePictureFile(BmpFile(c));
            ADD_FAILURE() << "read";
        } catch (const EGdiError& e) {
            EXPECT_EQ(e.Message(), "Неверный формат растрового изображения");
        }
    }
}

} // namespace ovl::bmp_peers
