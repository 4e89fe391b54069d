// TIFF files in every layout GDAL writes (made here through its C API), read
// by ours and compared pixel by pixel with GDAL's own reading of them; and the
// files ours writes, read back by GDAL.

#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/codecs/TiffCodec.h"
#include "platform/gdi/tests/GdalPictures.h"

#include <gtest/gtest.h>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <cstdint>
#include <cstdlib>
#include <gdal.h>
#include <gdal_utils.h>
#include <string>
#include <vector>

namespace ovl {
namespace {

using namespace gdal_pictures;

// Four tiles of 16 and a partial one across, two and a partial one down; the
// strips are 16 rows (what JPEG of subsampled YCbCr needs), the last one
// partial.
constexpr int kWidth = 70;
// 45 rows are 2 * 16 + 13 and 70 columns are 4 * 16 + 6, so both the last row and the last column
// of blocks are cut.
constexpr int kHeight = 45;

/// Colour straight (c) multiplied by alpha (a), rounded: what a file of
/// associated alpha stores for it.
std::uint32_t Premultiplied(std::uint32_t argb)
{
    // Adding 127 before dividing by 255 rounds to the nearest value: colour 200 at alpha 128 gives
    // (25600 + 127) / 255 = 100. Alpha 255 leaves a colour as it is and alpha 0 makes it 0; the
    // alpha byte itself is kept.
    const std::uint32_t a = argb >> 24;
    std::uint32_t result = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (((argb >> shift) & 0xFF) * a + 127) / 255 << shift;
    return result;
}

/// Expects ours to show every pixel as the peer does; premultiplied, our
/// straight colour multiplied again gives the stored one.
void ExpectPeerPixels(const TDecodedPicture& ours, const TPeerPicture& peer, bool premultiplied)
{
    // The sizes come first because the loops index ours by the peer's size. A failed ASSERT leaves
    // only this function, so callers with more to do wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(ours.Width, peer.Width);
    ASSERT_EQ(ours.Height, peer.Height);
    for (int y = 0; y < peer.Height; ++y)
        for (int x = 0; x < peer.Width; ++x) {
            const std::uint32_t mine = DecodedPixel(ours, x, y);
            ASSERT_EQ(premultiplied ? Premultiplied(mine) : mine, PeerPixel(peer, x, y))
                << "pixel " << x << "," << y;
        }
}

/// One layout of the source bands.
struct TPeerLayout {
    const char* Name;
    TPeerColour Colour;
    GDALDataType Type;
    int Bits;                              ///< NBITS, the values' range
    // Must not be empty: the last entry is also the one the BigTIFF files are written with.
    std::vector<const char*> Compressions; ///< GDAL's COMPRESS values
    std::vector<const char*> Options;      ///< further creation options
    // 32 also stands for a picture with alpha; the reading test expects Alpha to be set for
    // exactly these layouts.
    int OurBits;                           ///< the layout ours decodes to
};

/// A MEM dataset of the layout: ramps and bit patterns mixed so that every
/// value and every alpha from transparent to opaque occurs, colour not above
/// alpha where alpha is associated.
TDataset SourceDataset(const TPeerLayout& layout)
{
    const int bands = BandCount(layout.Colour);
    TDataset dataset(
        GDALCreate(GDALGetDriverByName("MEM"), "", kWidth, kHeight, bands, layout.Type, nullptr));
    // The largest sample value: 1, 15, 255 or 65535 for 1, 4, 8 or 16 bits. A 16-bit palette stops
    // at 999, which gives a table of 1000 entries, more than an 8-bit index can reach.
    const unsigned top =
        layout.Colour == pcPalette && layout.Bits == 16 ? 999u : (1u << layout.Bits) - 1;
    // Relies on the order of the enumeration: pcRgba and what follows it carry alpha.
    const bool hasAlpha = layout.Colour == pcGrayAlpha || layout.Colour >= pcRgba;
    std::vector<std::vector<std::uint16_t>> values(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The products wrap as unsigned numbers, and the shift drops the lowest bits of
                // the mix, so neighbouring pixels get unrelated values.
                const unsigned mixed = unsigned(x * 2654435761u ^ y * 40503u ^ b * 977u) >> 7;
                const unsigned ramp = unsigned(x * 5 + y * 3 + b * 11);
                // Every third column holds the ramp, the others the mix. Up to 8 bits, ramp * 257
                // modulo the range is just the ramp, since 257 leaves 1 when divided by 2, 16 or
                // 256; at 16 bits it fills both bytes, 100 becoming 25700 (0x6464).
                values[std::size_t(b)].push_back(
                    std::uint16_t((x % 3 == 0 ? ramp * 257 : mixed) % (top + 1)));
            }
    if (hasAlpha) {
        std::vector<std::uint16_t>& alpha = values.back();
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            // Every fifth pixel is transparent and every seventh opaque, the fifth winning where
            // both apply, as at 35; the rest keep their mixed value.
            const unsigned a = i % 5 == 0 ? 0 : i % 7 == 0 ? top : alpha[i];
            alpha[i] = std::uint16_t(a);
            // Alpha must be final before colour is scaled by it. As no value exceeds top, v * a /
            // top never exceeds a: at 8 bits, 200 under alpha 128 is stored as 100. Even 65535 *
            // 65535 fits in 32 unsigned bits.
            if (layout.Colour == pcRgbaAssociated)
                for (int b = 0; b < 3; ++b)
                    values[std::size_t(b)][i] = std::uint16_t(values[std::size_t(b)][i] * a / top);
        }
    }
    for (int b = 0; b < bands; ++b) {
        // GDAL counts bands from 1. The buffer is 16-bit for every layout and GDAL converts it to
        // the band's type; byte bands lose nothing, as their values stop at 255.
        GDALRasterBandH band = GDALGetRasterBand(dataset.get(), b + 1);
        EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, kWidth, kHeight, values[std::size_t(b)].data(),
                               kWidth, kHeight, GDT_UInt16, 0, 0),
                  CE_None);
        // Gray is what remains when no case below applies, which includes the first band of gray
        // with alpha. Red, green and blue follow each other in GDAL's enumeration, so adding b
        // picks the right one.
        GDALColorInterp interpretation = GCI_GrayIndex;
        if (layout.Colour == pcPalette)
            interpretation = GCI_PaletteIndex;
        else if (hasAlpha && b == bands - 1)
            interpretation = GCI_AlphaBand;
        else if (bands >= 3)
            interpretation = GDALColorInterp(GCI_RedBand + b);
        GDALSetRasterColorInterpretation(band, interpretation);
    }
    if (layout.Colour == pcPalette) {
        GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
        for (unsigned i = 0; i <= top; ++i) {
            // The remainder is taken before the subtraction, so each part stays within 0 to 255:
            // entry 30 is 86, 181, 150. Up to 256 entries no two reds are equal, so a wrong index
            // shows as a wrong colour; beyond that the colours repeat.
            const GDALColorEntry entry{short(i * 37 % 256), short(255 - i * 11 % 256),
                                       short(i * 5 % 256), 255};
            GDALSetColorEntry(table, int(i), &entry);
        }
        GDALSetRasterColorTable(GDALGetRasterBand(dataset.get(), 1), table);
        // The band keeps its own copy of the table, so this one is still ours to destroy.
        GDALDestroyColorTable(table);
    }
    return dataset;
}

/// Writes the layout through GDAL's GTiff driver as /vsimem/ file name with
/// the compression; tiled in tiles of 16, else in strips of 16 rows.
void WriteWithGdal(const TPeerLayout& layout, const std::string& name, const char* compression,
                   bool tiled, bool bigTiff)
{
    const TDataset source = SourceDataset(layout);
    std::vector<std::string> options = {std::string("COMPRESS=") + compression};
    if (tiled)
        options.insert(options.end(), {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"});
    else
        options.push_back("BLOCKYSIZE=16");
    // GDAL takes the sample size from the band type, so only samples narrower than a byte have to
    // be announced.
    if (layout.Bits < 8)
        options.push_back("NBITS=" + std::to_string(layout.Bits));
    // States which kind of alpha the file declares; the reader depends on this tag to know whether
    // the stored colour has been multiplied.
    if (layout.Colour == pcGrayAlpha || layout.Colour == pcRgba)
        options.push_back("ALPHA=YES");
    if (layout.Colour == pcRgbaAssociated)
        options.push_back("ALPHA=PREMULTIPLIED");
    if (bigTiff)
        options.push_back("BIGTIFF=YES");
    options.insert(options.end(), layout.Options.begin(), layout.Options.end());
    CPLStringList list;
    for (const std::string& option : options)
        list.AddString(option.c_str());
    // Clears errors left by earlier calls, so that the check after closing speaks of this file
    // alone.
    CPLErrorReset();
    // TRUE asks for a strict copy: GDAL should fail rather than settle for a file that cannot hold
    // the source.
    TDataset file(GDALCreateCopy(GDALGetDriverByName("GTiff"), name.c_str(), source.get(), TRUE,
                                 list.List(), nullptr, nullptr));
    ASSERT_TRUE(file) << CPLGetLastErrorMsg();
    file.reset(); // the last blocks are written as the file closes
    // An error while flushing the last blocks has no return value to show it, hence the look at
    // GDAL's last error.
    ASSERT_EQ(CPLGetLastErrorType(), CE_None) << CPLGetLastErrorMsg();
}

/// Every layout GDAL writes of 1, 4, 8 and 16 bits.
std::vector<TPeerLayout> PeerLayouts()
{
    // The order matters at the end of each list, as the last entry also serves BigTIFF: PACKBITS
    // here, CCITTRLE for one bit, JPEG where it is added.
    const std::vector<const char*> lossless = {"NONE", "LZW", "DEFLATE", "PACKBITS"};
    std::vector<const char*> oneBit = lossless;
    oneBit.insert(oneBit.end(), {"CCITTFAX4", "CCITTFAX3", "CCITTRLE"});
    std::vector<const char*> withJpeg = lossless;
    withJpeg.push_back("JPEG");
    // The last number of a row is the depth after decoding. Samples of 16 bits come down to 8 per
    // channel, gray with alpha widens to 32, and the 16-bit palette becomes 24-bit colour, since
    // its 1000 entries do not fit an 8-bit index.
    return {
        {"gray 1", pcGray, GDT_Byte, 1, oneBit, {}, 1},
        {"gray 1 min-is-white",
         pcGray,
         GDT_Byte,
         1,
         {"NONE", "CCITTFAX4"},
         {"PHOTOMETRIC=MINISWHITE"},
         1},
        {"palette 1", pcPalette, GDT_Byte, 1, lossless, {}, 1},
        {"gray 4", pcGray, GDT_Byte, 4, lossless, {}, 4},
        {"palette 4", pcPalette, GDT_Byte, 4, lossless, {}, 4},
        {"gray 8", pcGray, GDT_Byte, 8, withJpeg, {}, 8},
        {"gray 8 predictor", pcGray, GDT_Byte, 8, {"LZW", "DEFLATE"}, {"PREDICTOR=2"}, 8},
        {"gray 8 min-is-white", pcGray, GDT_Byte, 8, {"NONE"}, {"PHOTOMETRIC=MINISWHITE"}, 8},
        {"palette 8", pcPalette, GDT_Byte, 8, lossless, {}, 8},
        {"gray 16", pcGray, GDT_UInt16, 16, lossless, {}, 8},
        {"gray 16 predictor", pcGray, GDT_UInt16, 16, {"LZW", "DEFLATE"}, {"PREDICTOR=2"}, 8},
        {"palette 16", pcPalette, GDT_UInt16, 16, {"NONE", "LZW"}, {}, 24},
        {"gray alpha 8", pcGrayAlpha, GDT_Byte, 8, {"NONE", "DEFLATE"}, {}, 32},
        {"rgb 8", pcRgb, GDT_Byte, 8, withJpeg, {"PHOTOMETRIC=RGB"}, 24},
        {"rgb 8 ycbcr", pcRgb, GDT_Byte, 8, {"JPEG"}, {"PHOTOMETRIC=YCBCR"}, 24},
        {"rgb 8 bands", pcRgb, GDT_Byte, 8, {"NONE", "LZW"}, {"INTERLEAVE=BAND"}, 24},
        {"rgb 8 predictor", pcRgb, GDT_Byte, 8, {"LZW", "DEFLATE"}, {"PREDICTOR=2"}, 24},
        {"rgb 16", pcRgb, GDT_UInt16, 16, lossless, {"PHOTOMETRIC=RGB"}, 24},
        {"rgba 8", pcRgba, GDT_Byte, 8, withJpeg, {}, 32},
        {"rgba 8 bands", pcRgba, GDT_Byte, 8, {"NONE", "DEFLATE"}, {"INTERLEAVE=BAND"}, 32},
        // Not JPEG: its losses can leave colour above alpha, which no
        // straight colour gives back.
        {"rgba 8 associated", pcRgbaAssociated, GDT_Byte, 8, lossless, {}, 32},
        {"rgba 8 associated bands",
         pcRgbaAssociated,
         GDT_Byte,
         8,
         {"LZW"},
         {"INTERLEAVE=BAND"},
         32},
        {"rgba 16", pcRgba, GDT_UInt16, 16, lossless, {}, 32},
        {"rgba 16 associated", pcRgbaAssociated, GDT_UInt16, 16, lossless, {}, 32},
    };
}

class TiffPeers : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; without registered drivers GDALGetDriverByName
    // finds neither MEM nor GTiff.
    static void SetUpTestSuite() { GDALAllRegister(); }
};

/// One file GDAL writes of layout, read by ours, saved again by ours and read
/// back by GDAL.
void ExpectReadAsGdalReads(const TPeerLayout& layout, const char* compression, bool tiled,
                           bool bigTiff)
{
    // The name carries each parameter, so files of different cases do not collide in /vsimem/ and
    // a failure names its case.
    const std::string name = std::string("/vsimem/peer ") + layout.Name + " " + compression +
                             (tiled ? " tiled" : " striped") + (bigTiff ? " bigtiff" : "") + ".tif";
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(WriteWithGdal(layout, name, compression, tiled, bigTiff));
    const Bytes file = MemoryFile(name);
    ASSERT_GE(file.size(), 4u);
    // The TIFF version number is 42, or 43 for BigTIFF. One of its two bytes is zero in either
    // byte order, so OR-ing them gives the number without looking at the order mark.
    EXPECT_EQ(file[2] | file[3], bigTiff ? 43 : 42);
    const TPeerPicture peer = ReadWithGdal(name);
    // GDAL opens the file by name, so it may be removed only after the peer has been read.
    VSIUnlink(name.c_str());
    TDecodedPicture ours;
    ASSERT_NO_THROW(ours = DecodePictureFile(file));
    EXPECT_EQ(ours.BitCount, layout.OurBits);
    EXPECT_EQ(ours.Alpha, layout.OurBits == 32);
    // For associated alpha GDAL hands out the stored, multiplied colour while ours holds the
    // straight one, so ours is multiplied for the comparison.
    ASSERT_NO_FATAL_FAILURE(ExpectPeerPixels(ours, peer, layout.Colour == pcRgbaAssociated));

    // Saved again by ours, GDAL reads what ours read: nothing darkens or
    // drifts from one save to the next.
    const std::string again = name + " again.tif";
    // LZW is lossless, so the comparison can stay exact even when the first file was JPEG.
    const Bytes saved = EncodeTiff(ours, twcLzw);
    ASSERT_NO_FATAL_FAILURE(ShareWithGdal(again, saved));
    const TPeerPicture back = ReadWithGdal(again);
    VSIUnlink(again.c_str());
    // Not premultiplied, whatever the source was: ours saves the straight colours it holds, and
    // GDAL must give back just these.
    ExpectPeerPixels(ours, back, false);
}

TEST_F(TiffPeers, OursReadsEveryLayoutGdalWritesAsGdalDoes)
{
    for (const TPeerLayout& layout : PeerLayouts()) {
        SCOPED_TRACE(layout.Name);
        for (const bool tiled : {false, true}) {
            SCOPED_TRACE(tiled);
            for (const char* compression : layout.Compressions)
                ExpectReadAsGdalReads(layout, compression, tiled, false);
            // BigTIFF is tried with one compression per layout, once in strips and once in tiles.
            ExpectReadAsGdalReads(layout, layout.Compressions.back(), tiled, true);
        }
    }
}

/// A picture of the layout with every index and colour in use, and alpha
/// from transparent through half to opaque.
TDecodedPicture OurPicture(int bits, bool alpha)
{
    TDecodedPicture picture;
    picture.Width = kWidth;
    picture.Height = kHeight;
    picture.BitCount = bits;
    picture.Alpha = alpha;
    // Size and depth are set before Stride() is asked, as the buffer is sized by it.
    picture.Bits.resize(std::size_t(picture.Stride() * kHeight));
    // Rows are filled up to the stride, so bits beyond the last pixel are set too: at 1 bit, 70
    // pixels leave 2 bits of the ninth byte over. The sums wrap to a byte, and i * y makes the
    // pattern differ from row to row.
    for (int y = 0; y < kHeight; ++y)
        for (std::int64_t i = 0; i < picture.Stride(); ++i)
            picture.Row(y)[i] = std::uint8_t(i * 29 + y * 11 + i * y);
    // One colour for each possible index: 2, 16 or 256. From entry 85 on the product passes 24
    // bits; the remainder cuts it back, so the opaque alpha byte stays untouched. The odd factor
    // keeps the colours distinct.
    if (bits <= 8)
        for (int i = 0; i < 1 << bits; ++i)
            picture.Palette.push_back(0xFF000000u | std::uint32_t(i * 0x0305A7) % 0x1000000u);
    return picture;
}

TEST_F(TiffPeers, GdalReadsWhatOursWrites)
{
    // The CCITT and RLE methods appear with 1 bit only, as they code black and white runs. 32 bits
    // come with and without alpha, because the file then has a different number of bands.
    struct {
        int Bits;
        bool Alpha;
        TTiffWriteCompression Compression;
    } const cases[] = {
        {1, false, twcNone}, {1, false, twcLzw},   {1, false, twcCcitt4}, {1, false, twcCcitt3},
        {1, false, twcRle},  {4, false, twcNone},  {4, false, twcLzw},    {8, false, twcNone},
        {8, false, twcLzw},  {24, false, twcNone}, {24, false, twcLzw},   {32, true, twcNone},
        {32, true, twcLzw},  {32, false, twcLzw},
    };
    for (const auto& c : cases) {
        const std::string name = "/vsimem/ours " + std::to_string(c.Bits) +
                                 (c.Alpha ? " alpha " : " ") + std::to_string(int(c.Compression)) +
                                 ".tif";
        SCOPED_TRACE(name);
        const TDecodedPicture picture = OurPicture(c.Bits, c.Alpha);
        const Bytes file = EncodeTiff(picture, c.Compression);
        ASSERT_NO_FATAL_FAILURE(ShareWithGdal(name, file));
        const TPeerPicture peer = ReadWithGdal(name);
        VSIUnlink(name.c_str());
        // Four bands only where alpha is kept; 32 bits without it are written as three, like 24.
        // Palette pictures have a single band of indices.
        EXPECT_EQ(peer.Bands.size(), std::size_t(c.Bits == 32 && c.Alpha ? 4 : c.Bits > 8 ? 3 : 1));
        ExpectPeerPixels(picture, peer, false);
        // Ours reads its own file as well and is held to GDAL's pixels, so an error shared by
        // writer and reader cannot cancel out.
        ExpectPeerPixels(DecodeTiff(file), peer, false);
    }
}

/// A band of numbers of type (elevations, counts, measurements) written by
/// GDAL as /vsimem/ file name: negative and huge values where the type holds
/// them, fractions and NaN where it is floating.
Bytes WriteDataRaster(const std::string& name, GDALDataType type,
                      const std::vector<const char*>& options)
{
    TDataset source(GDALCreate(GDALGetDriverByName("MEM"), "", kWidth, kHeight, 1, type, nullptr));
    const bool floating = type == GDT_Float32 || type == GDT_Float64;
    // The wave runs from 0 to 100 times the spread. For Int16 that is 1250 above -1000, well
    // inside the type; for UInt32 it goes from 3e9 to 3.13e9, beyond what a signed 32-bit number
    // holds.
    const double spread = type == GDT_Int16 ? 12.5 : type == GDT_Float32 ? 731.25 : 1.3e6;
    const double base = type == GDT_UInt32 ? 3e9 : -1000;
    std::vector<double> values;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double wave = ((x * 7 + y * 13) % 101) * spread;
            // Floating types get NaN along every 17th diagonal, starting at pixel 0,0, and
            // elsewhere an added x / 8, a fraction that binary floating point holds exactly.
            values.push_back(floating && (x + y) % 17 == 0
                                 ? std::nan("")
                                 : base + wave + (floating ? x / 8.0 : 0));
        }
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(source.get(), 1), GF_Write, 0, 0, kWidth, kHeight,
                           values.data(), kWidth, kHeight, GDT_Float64, 0, 0),
              CE_None);
    CPLStringList list;
    for (const char* option : options)
        list.AddString(option);
    CPLErrorReset();
    TDataset file(GDALCreateCopy(GDALGetDriverByName("GTiff"), name.c_str(), source.get(), TRUE,
                                 list.List(), nullptr, nullptr));
    // EXPECT rather than ASSERT, which returns without a value and so cannot be used in a function
    // that returns one.
    EXPECT_TRUE(file) << CPLGetLastErrorMsg();
    // Closing writes out the remaining blocks; MemoryFile must come after it to see the whole
    // file.
    file.reset();
    return MemoryFile(name);
}

/// The grays GDAL renders the file's first band as: gdal_translate -ot Byte
/// -scale, its smallest value to 0 and its largest to 255.
std::vector<std::uint8_t> GdalScaledGrays(const std::string& name)
{
    const TDataset file(GDALOpen(name.c_str(), GA_ReadOnly));
    EXPECT_TRUE(file);
    CPLStringList arguments;
    // Without numbers after it, -scale takes the range from the band itself: the Int16 raster
    // spans -1000 to 250, which become 0 and 255.
    for (const char* argument : {"-of", "MEM", "-ot", "Byte", "-scale"})
        arguments.AddString(argument);
    GDALTranslateOptions* options = GDALTranslateOptionsNew(arguments.List(), nullptr);
    const TDataset scaled(GDALTranslate("", file.get(), options, nullptr));
    GDALTranslateOptionsFree(options);
    // Starts as zeros, which are returned if the translation fails, so the caller still gets a
    // full-sized buffer to index.
    std::vector<std::uint8_t> grays(std::size_t(kWidth) * kHeight);
    EXPECT_TRUE(scaled);
    if (scaled)
        EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(scaled.get(), 1), GF_Read, 0, 0, kWidth, kHeight,
                               grays.data(), kWidth, kHeight, GDT_Byte, 0, 0),
                  CE_None);
    return grays;
}

TEST_F(TiffPeers, DataRastersShowAsGdalScalesThemToGrays)
{
    struct TType {
        GDALDataType Type;
        const char* Predictor; ///< the predictor of the type's kind
    };
    // Predictor 2 takes differences of whole samples and suits integers; 3 works on the bytes of
    // floating-point samples.
    const TType types[] = {{GDT_Int16, "PREDICTOR=2"},
                           {GDT_Int32, "PREDICTOR=2"},
                           {GDT_UInt32, "PREDICTOR=2"},
                           {GDT_Float32, "PREDICTOR=3"},
                           {GDT_Float64, "PREDICTOR=3"}};
    int cases = 0;
    for (const TType& t : types)
        for (const char* compression : {"COMPRESS=NONE", "COMPRESS=LZW", "COMPRESS=DEFLATE"})
            for (const bool predictor : {false, true})
                for (const bool tiled : {false, true}) {
                    // Index 9 is the first letter after "COMPRESS=", and N means NONE. A predictor
                    // belongs to LZW and DEFLATE, so it is left out for uncompressed files.
                    if (predictor && compression[9] == 'N')
                        continue;
                    std::vector<const char*> options = {compression};
                    if (predictor)
                        options.push_back(t.Predictor);
                    if (tiled)
                        options.insert(options.end(),
                                       {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"});
                    const std::string name = std::string("/vsimem/data ") +
                                             GDALGetDataTypeName(t.Type) + " " + compression +
                                             (predictor ? " predictor" : "") +
                                             (tiled ? " tiled" : "") + ".tif";
                    SCOPED_TRACE(name);
                    const Bytes file = WriteDataRaster(name, t.Type, options);
                    const std::vector<std::uint8_t> grays = GdalScaledGrays(name);
                    VSIUnlink(name.c_str());
                    TDecodedPicture ours;
                    ASSERT_NO_THROW(ours = DecodePictureFile(file));
                    ASSERT_EQ(ours.BitCount, 8);
                    EXPECT_TRUE(ours.Gray);
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x)
                            ASSERT_EQ(DecodedPixel(ours, x, y),
                                      0xFF000000u | grays[std::size_t(y * kWidth + x)] * 0x010101u)
                                << "pixel " << x << "," << y;
                    ++cases;
                }
    // Each of the 5 types has 2 uncompressed files (strips, tiles) and 2 * 2 * 2 compressed ones,
    // 10 in all; the count shows that no case was skipped unnoticed.
    EXPECT_EQ(cases, 5 * 10);
}

TEST_F(TiffPeers, SamplesNoPictureShowsAreRefusedByTheirFormatNotAsDamage)
{
    // The bits in the message are those of a whole sample: a complex one has two parts, so CInt16
    // counts as 32 and CFloat32 as 64. The last number is the samples per pixel.
    struct {
        GDALDataType Type;
        int Bands;
        const char* Expected;
    } const cases[] = {
        {GDT_Float32, 3,
         "Файл TIFF не может быть показан: отсчёты по 32 бит, с плавающей точкой, "
         "в пикселе 3"},
        {GDT_CInt16, 1,
         "Файл TIFF не может быть показан: отсчёты по 32 бит, комплексные целые, "
         "в пикселе 1"},
        {GDT_CFloat32, 1,
         "Файл TIFF не может быть показан: отсчёты по 64 бит, комплексные с "
         "плавающей точкой, в пикселе 1"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("/vsimem/refused ") + GDALGetDataTypeName(c.Type) +
                                 " " + std::to_string(c.Bands) + ".tif";
        SCOPED_TRACE(name);
        // The bands are left unwritten, since the sample format alone has to bring about the
        // refusal.
        TDataset source(
            GDALCreate(GDALGetDriverByName("MEM"), "", kWidth, kHeight, c.Bands, c.Type, nullptr));
        TDataset file(GDALCreateCopy(GDALGetDriverByName("GTiff"), name.c_str(), source.get(), TRUE,
                                     nullptr, nullptr, nullptr));
        ASSERT_TRUE(file);
        file.reset();
        const Bytes bytes = MemoryFile(name);
        VSIUnlink(name.c_str());
        // Written out instead of EXPECT_THROW because the message is compared too: it must name
        // the format, not report a damaged file. A normal return is a failure.
        try {
            DecodePictureFile(bytes);
            ADD_FAILURE() << "read";
        } catch (const EGdiError& e) {
            EXPECT_EQ(e.Message(), c.Expected);
        }
    }
}

} // namespace
} // namespace ovl
