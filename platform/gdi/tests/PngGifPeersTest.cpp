// PNG and GIF files in every colour type, depth and kind of transparency
// GDAL writes (made here through its C API), read by ours and compared pixel
// by pixel, alpha included, with GDAL's own reading of them; and what ours
// read, saved as PNG, read back by GDAL.

#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/tests/GdalPictures.h"

#include <gtest/gtest.h>

#include <cpl_error.h>
#include <cpl_string.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A namespace of its own: the unity build joins this file with the TIFF one.
namespace ovl::png_gif_peers {
namespace {

using namespace gdal_pictures;

constexpr int kWidth = 37;
constexpr int kHeight = 21;

/// How a file says which pixels are clear.
enum TTransparency {
    tNone,    ///< it does not
    tKey,     ///< a gray or RGB colour key (PNG's tRNS), the bands' no-data value
    tPalette, ///< palette entries of their own alpha (PNG's tRNS)
    tIndex,   ///< a transparent index (GIF's graphic control block)
};

struct TCase {
    const char* Driver; ///< "PNG" or "GIF"
    TPeerColour Colours;
    int Bits; ///< significant bits of a value: 1, 2, 4, 8 or 16
    TTransparency Transparency;
    bool Interlaced;
    int OurBits; ///< the layout ours decodes to
};

/// A MEM dataset of the case: every value occurs, the key among them, and
/// palette alphas from clear through half to opaque.
TDataset SourceDataset(const TCase& c)
{
    const int bands = BandCount(c.Colours);
    const GDALDataType type = c.Bits == 16 ? GDT_UInt16 : GDT_Byte;
    TDataset dataset(
        GDALCreate(GDALGetDriverByName("MEM"), "", kWidth, kHeight, bands, type, nullptr));
    const unsigned top = (1u << c.Bits) - 1;
    for (int b = 0; b < bands; ++b) {
        std::vector<std::uint16_t> values;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned mixed = unsigned(x * 2654435761u ^ y * 40503u ^ b * 977u) >> 7;
                // Runs of the key's value in every band, so that whole pixels match it.
                values.push_back(std::uint16_t(x % 4 == 0 ? 1 : mixed % (top + 1)));
            }
        GDALRasterBandH band = GDALGetRasterBand(dataset.get(), b + 1);
        EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, kWidth, kHeight, values.data(), kWidth,
                               kHeight, GDT_UInt16, 0, 0),
                  CE_None);
        const bool alphaBand = (c.Colours == pcGrayAlpha || c.Colours == pcRgba) && b == bands - 1;
        GDALSetRasterColorInterpretation(band, alphaBand    ? GCI_AlphaBand
                                               : bands >= 3 ? GDALColorInterp(GCI_RedBand + b)
                                               : c.Colours == pcPalette ? GCI_PaletteIndex
                                                                        : GCI_GrayIndex);
        if (c.Transparency == tKey || c.Transparency == tIndex)
            GDALSetRasterNoDataValue(band, 1);
    }
    if (c.Colours == pcPalette) {
        GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
        for (unsigned i = 0; i <= top; ++i) {
            const short alpha = c.Transparency != tPalette ? 255
                                : i % 3 == 0               ? 0
                                : i % 3 == 1               ? 128
                                                           : 255;
            const GDALColorEntry entry{short(i * 37 % 256), short(255 - i * 11 % 256),
                                       short(i * 5 % 256), alpha};
            GDALSetColorEntry(table, int(i), &entry);
        }
        GDALSetRasterColorTable(GDALGetRasterBand(dataset.get(), 1), table);
        GDALDestroyColorTable(table);
    }
    return dataset;
}

std::string CaseName(const TCase& c)
{
    const char* colours[] = {"gray", "palette", "rgb", "gray alpha", "rgba", "rgba associated"};
    const char* transparency[] = {"", " key", " palette alpha", " transparent index"};
    return std::string("/vsimem/") + c.Driver + " " + colours[c.Colours] + " " +
           std::to_string(c.Bits) + transparency[c.Transparency] +
           (c.Interlaced ? " interlaced" : "") + (c.Driver[0] == 'P' ? ".png" : ".gif");
}

/// The file GDAL writes of the case.
Bytes WriteWithGdal(const TCase& c, const std::string& name)
{
    const TDataset source = SourceDataset(c);
    CPLStringList options;
    if (c.Bits < 8 && c.Driver[0] == 'P')
        options.AddString(("NBITS=" + std::to_string(c.Bits)).c_str());
    if (c.Interlaced)
        options.AddString("INTERLACING=YES");
    CPLErrorReset();
    TDataset file(GDALCreateCopy(GDALGetDriverByName(c.Driver), name.c_str(), source.get(), TRUE,
                                 options.List(), nullptr, nullptr));
    EXPECT_TRUE(file) << CPLGetLastErrorMsg();
    file.reset();
    return MemoryFile(name);
}

/// Every colour type and depth of PNG without and with transparency, and
/// GIF of 2, 16 and 256 colours, interlaced or not (GDAL interlaces only
/// GIF), without and with a transparent index.
std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (const int bits : {1, 2, 4, 8, 16}) {
        // 2 bits become 8, and so do 16 after the high byte is taken.
        const int indexBits = bits == 2 || bits == 16 ? 8 : bits;
        cases.push_back({"PNG", pcGray, bits, tNone, false, indexBits});
        cases.push_back({"PNG", pcGray, bits, tKey, false, 32});
        if (bits >= 8) {
            cases.push_back({"PNG", pcRgb, bits, tNone, false, 24});
            cases.push_back({"PNG", pcRgb, bits, tKey, false, 32});
            cases.push_back({"PNG", pcGrayAlpha, bits, tNone, false, 32});
            cases.push_back({"PNG", pcRgba, bits, tNone, false, 32});
        }
        if (bits <= 8) {
            cases.push_back({"PNG", pcPalette, bits, tNone, false, indexBits});
            cases.push_back({"PNG", pcPalette, bits, tPalette, false, 32});
        }
    }
    for (const bool interlaced : {false, true})
        for (const int bits : {1, 4, 8}) {
            cases.push_back({"GIF", pcPalette, bits, tNone, interlaced, 8});
            // The transparent index stays a clear palette entry.
            cases.push_back({"GIF", pcPalette, bits, tIndex, interlaced, 8});
        }
    return cases;
}

TEST(PngGifPeers, OursReadsEveryKindGdalWritesAsGdalDoesAlphaIncluded)
{
    GDALAllRegister();
    int count = 0;
    for (const TCase& c : Cases()) {
        const std::string name = CaseName(c);
        SCOPED_TRACE(name);
        const Bytes file = WriteWithGdal(c, name);
        const TPeerPicture peer = ReadWithGdal(name);
        VSIUnlink(name.c_str());
        TDecodedPicture ours;
        ASSERT_NO_THROW(ours = DecodePictureFile(file));
        EXPECT_EQ(ours.BitCount, c.OurBits);
        EXPECT_EQ(ours.Alpha, c.OurBits == 32);
        ASSERT_EQ(ours.Width, peer.Width);
        ASSERT_EQ(ours.Height, peer.Height);
        int clear = 0;
        for (int y = 0; y < peer.Height; ++y)
            for (int x = 0; x < peer.Width; ++x) {
                const std::uint32_t expected = PeerPixel(peer, x, y);
                clear += expected >> 24 == 0;
                ASSERT_EQ(DecodedPixel(ours, x, y), expected) << "pixel " << x << "," << y;
            }
        // The case tries what it says: some pixels are clear where the file says so.
        if (c.Transparency != tNone)
            EXPECT_GT(clear, 0);
        // Saved again by ours as PNG (GIF keeps indices only), GDAL reads
        // what ours read, the clear pixels clear.
        const std::string again = name + " again.png";
        const Bytes saved = EncodePng(ours);
        ASSERT_NO_FATAL_FAILURE(ShareWithGdal(again, saved));
        const TPeerPicture back = ReadWithGdal(again);
        VSIUnlink(again.c_str());
        for (int y = 0; y < back.Height; ++y)
            for (int x = 0; x < back.Width; ++x)
                ASSERT_EQ(PeerPixel(back, x, y), DecodedPixel(ours, x, y))
                    << "saved pixel " << x << "," << y;
        ++count;
    }
    EXPECT_EQ(count, 26 + 12);
}

/// The file named as GDAL reads it, or nothing when GDAL cannot open it or
/// fails to read its pixels (its messages kept quiet).
std::optional<TPeerPicture> ReadWithGdalIfItCan(const std::string& name)
{
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::optional<TPeerPicture> peer;
    if (TDataset dataset(GDALOpen(name.c_str(), GA_ReadOnly)); dataset) {
        const int width = GDALGetRasterXSize(dataset.get());
        const int height = GDALGetRasterYSize(dataset.get());
        std::vector<std::uint8_t> values(std::size_t(width) * std::size_t(height));
        bool read = true;
        for (int b = 1; b <= GDALGetRasterCount(dataset.get()); ++b)
            read = read &&
                   GDALRasterIO(GDALGetRasterBand(dataset.get(), b), GF_Read, 0, 0, width, height,
                                values.data(), width, height, GDT_Byte, 0, 0) == CE_None;
        dataset.reset();
        if (read)
            peer = ReadWithGdal(name);
    }
    CPLPopErrorHandler();
    return peer;
}

/// How a GIF GDAL wrote is changed.
struct TGifChange {
    const char* Name;
    std::function<Bytes(const Bytes&)> Change;
};

/// Bytes after the trailer, screens far larger than the image, and files cut
/// short at every part of their structure.
std::vector<TGifChange> GifChanges()
{
    std::vector<TGifChange> changes = {
        {"98 KB after the trailer",
         [](const Bytes& file) {
             Bytes out = file;
             out.insert(out.end(), 98 * 1024, 0x21);
             return out;
         }},
        {"the file again after the trailer",
         [](const Bytes& file) {
             Bytes out = file;
             out.insert(out.end(), file.begin(), file.end());
             return out;
         }},
        {"a screen of 16384 x 16384",
         [](const Bytes& file) {
             Bytes out = file;
             out[6] = 0, out[7] = 0x40, out[8] = 0, out[9] = 0x40;
             return out;
         }},
    };
    for (const int cut : {1, 2, 3, 40, 200})
        changes.push_back({"the last bytes cut", [cut](const Bytes& file) {
                               return Bytes(file.begin(),
                                            file.end() - std::min<int>(cut, int(file.size()) - 14));
                           }});
    changes.push_back({"cut in half", [](const Bytes& file) {
                           return Bytes(file.begin(),
                                        file.begin() + std::ptrdiff_t(file.size() / 2));
                       }});
    return changes;
}

/// Whether ours decoded the pixels GDAL read, pixel by pixel.
::testing::AssertionResult SamePixels(const TDecodedPicture& ours, const TPeerPicture& peer)
{
    if (ours.Width != peer.Width || ours.Height != peer.Height)
        return ::testing::AssertionFailure() << "ours " << ours.Width << "x" << ours.Height
                                             << ", GDAL " << peer.Width << "x" << peer.Height;
    for (int y = 0; y < peer.Height; ++y)
        for (int x = 0; x < peer.Width; ++x)
            if (DecodedPixel(ours, x, y) != PeerPixel(peer, x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    return ::testing::AssertionSuccess();
}

// A GIF GDAL wrote, changed as a damaged or careless writer leaves it: where
// GDAL reads pixels, ours reads the same. Where GDAL refuses, ours either
// refuses the file clearly or reads what the whole file holds (a file cut
// only in its trailer still holds its image): never pixels of its own
// making. Nothing after the image's codes is taken as codes.
TEST(PngGifPeers, ChangedGifsReadAsGdalReadsThemOrAreRefused)
{
    GDALAllRegister();
    for (const TCase& c : Cases()) {
        if (c.Driver[0] != 'G')
            continue;
        const std::string name = CaseName(c);
        const Bytes file = WriteWithGdal(c, name);
        const TPeerPicture whole = ReadWithGdal(name);
        VSIUnlink(name.c_str());
        for (const TGifChange& change : GifChanges()) {
            const Bytes changed = change.Change(file);
            SCOPED_TRACE(name + ", " + change.Name + ": " + std::to_string(changed.size()) +
                         " bytes");
            const std::string changedName = name + " changed.gif";
            ASSERT_NO_FATAL_FAILURE(ShareWithGdal(changedName, changed));
            const std::optional<TPeerPicture> peer = ReadWithGdalIfItCan(changedName);
            VSIUnlink(changedName.c_str());
            std::optional<TDecodedPicture> ours;
            try {
                ours = DecodeGif(changed);
            } catch (const EGdiError& e) {
                EXPECT_EQ(std::string(e.what()), SGifDamaged);
            }
            if (peer) {
                ASSERT_TRUE(ours) << "GDAL reads it";
                EXPECT_TRUE(SamePixels(*ours, *peer));
            } else if (ours) {
                EXPECT_TRUE(SamePixels(*ours, whole));
            }
        }
    }
}

} // namespace
} // namespace ovl::png_gif_peers
