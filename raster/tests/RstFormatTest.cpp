// The RST file: golden header and level bytes, exact and picture-coded
// cells, refusals of damaged files in their order, and files cut short.

#include "base/streams/StreamHelpers.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/io/MemoryStream.h"
#include "raster/PictureFileSize.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/rst/RstReader.h"
#include "raster/tests/RasterSamples.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/PeakMemory.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <zlib.h>

namespace ovl {
namespace {

using test::PatternBitmap;

using Bytes = std::vector<std::uint8_t>;

/// Little-endian bytes as the format lays them out, for golden files.
class ByteBuilder {
public:
    // Appends the bytes as they lie in memory and returns the builder, so that calls chain in the
    // order of the file's fields. A size of 0 adds nothing, which lets Data take an empty vector.
    ByteBuilder& Raw(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        FBytes.insert(FBytes.end(), p, p + size);
        return *this;
    }
    // The number goes in as the machine holds it, so the result is little-endian on a
    // little-endian machine. BlackPng, which needs the opposite order, swaps its numbers first.
    ByteBuilder& I32(std::int32_t v) { return Raw(&v, 4); }
    ByteBuilder& I64(std::int64_t v) { return Raw(&v, 8); }
    ByteBuilder& F32(float v) { return Raw(&v, 4); }
    ByteBuilder& Data(const Bytes& b) { return Raw(b.data(), b.size()); }
    std::size_t Size() const { return FBytes.size(); }
    // Handed out for writing: the hand-made files put 0 in the size field at offset 8 and patch it
    // once the length is known.
    Bytes& Result() { return FBytes; }

private:
    Bytes FBytes;
};

// Saves as RST into a stream that already holds "at" filler bytes of 0xEE and returns them along
// with the image, so offsets in the result count from the start of the stream.
Bytes Saved(const TRaster& raster, std::int64_t at = 0)
{
    TBytesStream stream(Bytes(std::size_t(at), 0xEE));
    stream.SetPosition(at);
    raster.SaveToStreamFormat(stream, ffRst, false);
    return stream.Bytes();
}

// The raster takes ownership of a stream with its own copy of the bytes. Cells are read from it
// later, so it has to outlive this call, and the caller may change its bytes afterwards.
void Load(TRaster& raster, const Bytes& bytes)
{
    raster.LoadFromStreamRelease(std::make_unique<TBytesStream>(bytes), false);
}

// Compares the four 8-bit channels, the top one included, each within the tolerance. Subtracting
// whole pixels would not do: a step of 1 in the top channel would count as over 16 million. A
// tolerance of 0 asks for equality; at 12, a value of 100 passes against 112 but not against 113.
void ExpectSamePixels(const TRaster& a, const TRaster& b, int tolerance = 0)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int c = 0; c < 32; c += 8) {
                const int d = int((p >> c) & 0xFF) - int((q >> c) & 0xFF);
                ASSERT_LE(std::abs(d), tolerance)
                    << "pixel " << x << "," << y << ": " << std::hex << p << " against " << q;
            }
        }
}

class RstFormat : public testing::Test {
protected:
    TRasterManager FManager;
};

TEST_F(RstFormat, GoldenHeaderAndLevelAtPosition100)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(100, 50, pf24bit));
    ASSERT_TRUE(raster.IsOpen());
    const Bytes file = Saved(raster, 100);

    ByteBuilder expected;
    // The size field holds the length of the whole stream, the 100 filler bytes included, not that
    // of the image alone.
    expected.Raw("VOZIDEDO", 8)
        .I64(std::int64_t(file.size()))
        .I32(1)
        .I32(100)
        .I32(50)
        .I32(9)
        .I32(9);
    expected.I32(0).I32(0).I32(0).I32(0).I32(1);
    expected.F32(100).F32(50).I32(100).I32(50).I32(9).I32(1).I32(0).I32(0);
    // A row is 100 x 3 = 300 bytes, already a multiple of 4, and the cell 300 x 50 = 15000. Both
    // numbers describe the decoded cell, not the PNG stored.
    expected.I32(100).I32(50).I32(1).I32(1).I32(300).I32(15000).I32(
        std::int32_t(TCompressionMethod::cmPng));
    // Cell places count from the start of the stream as well. The fields so far take 116 bytes and
    // the cell's own table entry 16, an offset and a size of 8 each, so the cell begins at 100 +
    // 116 + 16 = 232.
    const std::int64_t cellOffset = 100 + std::int64_t(expected.Size()) + 16;
    expected.I64(cellOffset).I64(std::int64_t(file.size()) - cellOffset);
    ASSERT_GE(file.size(), 100 + expected.Size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 100), Bytes(100, 0xEE));
    EXPECT_EQ(Bytes(file.begin() + 100, file.begin() + 100 + std::ptrdiff_t(expected.Size())),
              expected.Result());

    // The cell is a PNG file of the nominal cell that another decoder reads alike.
    QImage cell;
    ASSERT_TRUE(cell.loadFromData(file.data() + cellOffset, qsizetype(file.size()) - cellOffset));
    ASSERT_EQ(cell.size(), QSize(100, 50));
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 3)
            EXPECT_EQ(cell.pixel(x, y), raster.GetPixel(x, y)) << x << "," << y;

    // The image embedded at 100 reads back from the same position.
    TBytesStream stream(file);
    stream.SetPosition(100);
    TRaster again(&FManager);
    again.ReadFrom(stream, {}, nullptr, false);
    ExpectSamePixels(raster, again);
}

TEST_F(RstFormat, PaletteRecordsOfLevels)
{
    TRaster raster(&FManager);
    TBitmap bitmap(40, 10, pf1bit);
    bitmap.SetPalette(std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)});
    raster.AssignBitmap(bitmap);
    ASSERT_EQ(raster.Kind(), rtBitmap1bppGrayscale);
    const Bytes file = Saved(raster);
    // Strings, level count, then level 0: sizes, kind, scale, palette.
    const std::size_t palette = 56 + 24;
    // The palette record starts at 80 with the count, has the flags at 84 and two entries of 4
    // bytes from 88 to 95, so the cell width follows at 96, which is palette + 16.
    std::int32_t count, flags;
    std::uint32_t entries[2];
    std::memcpy(&count, file.data() + palette, 4);
    std::memcpy(&flags, file.data() + palette + 4, 4);
    std::memcpy(entries, file.data() + palette + 8, 8);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(flags, 0); // a bitmap's palette comes with no flags
    EXPECT_EQ(entries[0], 0xFF000000u);
    EXPECT_EQ(entries[1], 0xFFFFFFFFu);
    std::int32_t cellWidth;
    std::memcpy(&cellWidth, file.data() + palette + 16, 4);
    // 40 pixels at one bit take 5 bytes; padded to a multiple of 4 that makes 8 bytes, or 64
    // pixels. The cell width counts the padding.
    EXPECT_EQ(cellWidth, 64);
}

/// An RST file of one level of kind (24-bit or grid) whose cells are coded
/// by method, made by hand.
Bytes HandMadeFile(TCompressionMethod method)
{
    // A 5 x 3 24-bit level: cells 8 pixels wide, rows of 24 bytes.
    Bytes cell(72);
    // The bytes run 0, 7, 14 and so on modulo 256, so a pixel fetched from the wrong place shows a
    // wrong colour.
    for (std::size_t i = 0; i < cell.size(); ++i)
        cell[i] = std::uint8_t(i * 7);
    Bytes coded = cell;
    if (method == TCompressionMethod::cmZlib) {
        // compressBound gives the worst case, so the buffer cannot be too small. compress2 then
        // replaces size by the length really used, and the second resize cuts off the rest.
        uLongf size = compressBound(uLong(cell.size()));
        coded.resize(size);
        compress2(coded.data(), &size, cell.data(), uLong(cell.size()), Z_DEFAULT_COMPRESSION);
        coded.resize(size);
    }
    ByteBuilder b;
    // These fields fix the offsets that the damage tests patch: file size 8, version 16, width 20,
    // kind 28, title length 36, level count 52. Level 0 starts at 56, with its data width at 64,
    // kind 72, scale 76, palette count 80, cell width 88, cells across 96, row bytes 104, cell
    // bytes 108, compression 112, cell offset 116 and cell size 124. A field added or moved shifts
    // those behind it.
    b.Raw("VOZIDEDO", 8).I64(0).I32(1).I32(5).I32(3).I32(9).I32(9);
    b.I32(0).I32(0).I32(0).I32(0).I32(1);
    b.F32(5).F32(3).I32(5).I32(3).I32(9).I32(1).I32(0).I32(0);
    b.I32(8).I32(3).I32(1).I32(1).I32(24).I32(72).I32(std::int32_t(method));
    const auto offset = std::int64_t(b.Size() + 16);
    b.I64(offset).I64(std::int64_t(coded.size())).Data(coded);
    const auto size = std::int64_t(b.Size());
    std::memcpy(b.Result().data() + 8, &size, 8);
    return b.Result();
}

TEST_F(RstFormat, ExactCellsReadAndWriteByteForByte)
{
    for (const TCompressionMethod method :
         {TCompressionMethod::cmNone, TCompressionMethod::cmZlib}) {
        SCOPED_TRACE(int(method));
        const Bytes file = HandMadeFile(method);
        TRaster raster(&FManager);
        Load(raster, file);
        // The first pixel's bytes 0, 7 and 14 are blue, green and red, hence 0xFF0E0700. Pixel (4,
        // 2) starts at byte 2 x 24 + 4 x 3 = 60, and 60 x 7 = 420 leaves 164, or 0xA4, modulo 256.
        EXPECT_EQ(raster.GetPixel(0, 0), 0xFF0E0700u);
        EXPECT_EQ(raster.GetPixel(4, 2), 0xFFB2ABA4u);
        EXPECT_EQ(raster.MainLayer().GetCell(0, 0).State(), rcsLoaded);
        // The padding has to survive too: columns 5 to 7 of each row lie outside the raster but
        // hold bytes other than 0.
        EXPECT_EQ(Saved(raster), file);
    }
}

TEST_F(RstFormat, PicturesAndPalettesRoundTrip)
{
    struct {
        const char* Name;
        TPixelFormat Format;
        TRasterKind Kind;
        std::vector<COLORREF> Palette;
        TPictureFileKind Cell; ///< what level 0's cells are written as
    } const cases[] = {
        {"1 bit", pf1bit, rtBitmap1bppPaletted, {RGB(200, 0, 0), RGB(0, 0, 250)}, pfkTiff},
        {"4 bit", pf4bit, rtBitmap4bppPaletted, {}, pfkTiff},
        {"8 bit",
         pf8bit,
         rtBitmap8bppPaletted,
         {RGB(1, 2, 3), RGB(40, 50, 60), RGB(7, 8, 9)},
         pfkGif},
        {"15 bit", pf15bit, rtBitmap16bppRGB555, {}, pfkPng},
        {"16 bit", pf16bit, rtBitmap16bppRGB565, {}, pfkPng},
        {"24 bit", pf24bit, rtBitmap24bppRGB, {}, pfkPng},
        {"32 bit", pf32bit, rtBitmap32bppRGB, {}, pfkPng},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap bitmap = PatternBitmap(1100, 300, c.Format);
        if (!c.Palette.empty())
            bitmap.SetPalette(c.Palette);
        TRaster raster(&FManager);
        raster.AssignBitmap(bitmap);
        ASSERT_EQ(raster.Kind(), c.Kind);
        TRaster again(&FManager);
        const Bytes file = Saved(raster);
        Load(again, file);
        EXPECT_EQ(again.Kind(), c.Kind);
        const TRasterCell& first = again.MainLayer().GetCell(0, 0);
        EXPECT_EQ(PictureFileKind(std::span(file).subspan(std::size_t(first.SourceFileDataOffset()),
                                                          std::size_t(first.SourceFileDataSize()))),
                  c.Cell);
        EXPECT_EQ(again.MainLayer().Palette().Entries, raster.MainLayer().Palette().Entries);
        ExpectSamePixels(raster, again);
        ASSERT_EQ(again.LayerCount(), raster.LayerCount());
    }
}

TEST_F(RstFormat, SmallerCellsAreWrittenAndReadAsChosen)
{
    TRaster raster(&FManager);
    raster.SetCellSide(300);
    raster.AssignBitmap(PatternBitmap(1100, 300, pf24bit));
    // 1100 pixels need four cells of at most 300. 1100 / 4 is 275, and 276 is the next width
    // divisible by 4; four such cells cover 1104 pixels.
    ASSERT_EQ(raster.MainLayer().CellWidth(), 276);
    TRaster again(&FManager);
    // A raster reading the file keeps the file's cells, whatever it would cut.
    EXPECT_EQ(again.CellSide(), TRasterLayer::kMaxCellSide);
    Load(again, Saved(raster));
    ASSERT_EQ(again.LayerCount(), raster.LayerCount());
    for (int i = 0; i < raster.LayerCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.Layer(i).CellWidth(), raster.Layer(i).CellWidth());
        EXPECT_EQ(again.Layer(i).CellHeight(), raster.Layer(i).CellHeight());
        EXPECT_EQ(again.Layer(i).CellCount(), raster.Layer(i).CellCount());
    }
    ExpectSamePixels(raster, again);
}

TEST_F(RstFormat, AlphaStaysLosslessAndQualityIsHonoured)
{
    TBitmap bitmap = PatternBitmap(300, 200, pf32bit);
    bitmap.SetAlphaFormat(afDefined);
    TRaster alpha(&FManager);
    alpha.AssignBitmap(bitmap);
    ASSERT_EQ(alpha.Kind(), rtBitmap32bppARGB);
    // JPEG has no alpha channel, so the quality must not turn these cells into JPEG: the
    // comparison below is exact and includes alpha.
    alpha.SetRstQuality(80);
    TRaster again(&FManager);
    Load(again, Saved(alpha));
    ExpectSamePixels(alpha, again);

    // Level 0 of a raster built while lossless becomes JPEG once a quality is
    // set, and a raster built with a quality writes that quality, not 75.
    TRaster colour(&FManager);
    colour.AssignBitmap(PatternBitmap(300, 200, pf24bit));
    EXPECT_EQ(colour.MainLayer().CompressionMethod(), TCompressionMethod::cmPng);
    EXPECT_EQ(colour.Layer(1).CompressionMethod(), TCompressionMethod::cmJpegRGB);
    // Returns the coded bytes of cell (0, 0) of a level, found by opening the file in a fresh
    // raster and asking the cell where its data lie. The first bytes tell the coding: a PNG has P
    // as its second byte, a JPEG starts with 0xFF.
    auto cellBytes = [](const Bytes& file, int level) {
        TRaster read;
        read.LoadFromStreamRelease(std::make_unique<TBytesStream>(file), false);
        const TRasterCell& cell = read.Layer(level).GetCell(0, 0);
        return Bytes(file.begin() + cell.SourceFileDataOffset(),
                     file.begin() + cell.SourceFileDataOffset() + cell.SourceFileDataSize());
    };
    EXPECT_EQ(cellBytes(Saved(colour), 0)[1], 'P');
    EXPECT_EQ(cellBytes(Saved(colour), 1)[0], 0xFF);
    // The pixels were assigned before the quality was set, so the coding of level 0 has to be
    // settled when saving, not when assigning.
    colour.SetRstQuality(80);
    EXPECT_EQ(cellBytes(Saved(colour), 0)[0], 0xFF);

    TRaster built(&FManager);
    built.SetRstQuality(50);
    built.AssignBitmap(PatternBitmap(300, 200, pf24bit));
    EXPECT_EQ(built.MainLayer().CompressionMethod(), TCompressionMethod::cmJpegRGB);
    built.SetRstQuality(5);
    const std::size_t low = cellBytes(Saved(built), 0).size();
    built.SetRstQuality(95);
    const std::size_t high = cellBytes(Saved(built), 0).size();
    EXPECT_LT(low * 2, high);
}

TEST_F(RstFormat, JpegCellsStayNearTheirPixels)
{
    TBitmap bitmap(200, 100, pf24bit);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Smooth gradients suit the tolerance, as JPEG errs most at sharp edges. The largest
            // values are 199, 198 and (199 + 99) / 2 = 149, so no channel wraps at 256 and makes
            // such an edge.
            std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(2 * y), p[2] = std::uint8_t((x + y) / 2);
        }
    TRaster raster(&FManager);
    raster.SetRstQuality(95);
    raster.AssignBitmap(bitmap);
    TRaster again(&FManager);
    Load(again, Saved(raster));
    ExpectSamePixels(raster, again, 12);
}

/// The hand-made TCompressionMethod::cmNone file with one field replaced.
Bytes Patched(std::size_t offset, const void* value, std::size_t size)
{
    Bytes file = HandMadeFile(TCompressionMethod::cmNone);
    std::memcpy(file.data() + offset, value, size);
    return file;
}

Bytes PatchedI32(std::size_t offset, std::int32_t value)
{
    return Patched(offset, &value, 4);
}

TEST_F(RstFormat, DamagedFilesAreRefusedInOrder)
{
    // The file is 132 bytes of header and table and 72 of cell, 204 in all; the first case claims
    // 205.
    const std::int64_t size = std::int64_t(HandMadeFile(TCompressionMethod::cmNone).size());
    const std::int64_t longer = size + 1;
    const Bytes badSize = Patched(8, &longer, 8);
    Bytes badSizeAndVersion = badSize;
    // Two faults in one file show which check runs first: the wrong size is reported, not version
    // 2.
    badSizeAndVersion[16] = 2;
    const std::int64_t farAway = size;
    struct {
        const char* Name;
        Bytes File;
        std::string Message;
    } const cases[] = {
        {"size field", badSize, SRstBadFileSize},
        {"size before version", badSizeAndVersion, SRstBadFileSize},
        {"version 2", PatchedI32(16, 2),
         "Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании "
         "[растр]"},
        {"width 0", PatchedI32(20, 0), SRstBadRasterSize},
        {"width 1000001", PatchedI32(20, 1000001), SRstBadRasterSize},
        {"kind 17", PatchedI32(28, 17), SRstBadKind},
        {"title longer than the file", PatchedI32(36, 8000000), SRstDamaged},
        {"level count 0", PatchedI32(52, 0), SRstBadLayerCount},
        {"level count huge", PatchedI32(52, 100000), SRstBadLayerCount},
        {"level width 0", PatchedI32(56, 0), SRstBadLayerSize},
        {"level data width", PatchedI32(64, 6), SRstBadLayerSize},
        {"level kind", PatchedI32(72, -1), SRstBadKind},
        {"level scale 0", PatchedI32(76, 0), SRstBadLayerScale},
        {"scale before kind",
         [] {
             // The scale lies behind the kind in the file but is checked before it: with both
             // wrong, the scale is reported.
             Bytes f = PatchedI32(76, 0);
             std::memcpy(f.data() + 72, "\xff\xff\xff\xff", 4);
             return f;
         }(),
         SRstBadLayerScale},
        {"palette on a 24-bit level", PatchedI32(80, 1), SRstBadPalette},
        {"negative palette", PatchedI32(80, -1), SRstBadPalette},
        {"cell width 0", PatchedI32(88, 0), SRstBadCells},
        {"cell width 2000", PatchedI32(88, 2000), SRstBadCells},
        {"cell count", PatchedI32(96, 2), SRstBadCells},
        {"huge cell grid",
         [] {
             Bytes f = PatchedI32(88, 1);
             std::memcpy(f.data() + 96, "\x05\x00\x00\x00", 4);
             return f;
         }(),
         SRstBadCells},
        {"row memory", PatchedI32(104, 28), SRstBadCells},
        {"cell memory", PatchedI32(108, 100000000), SRstBadCells},
        {"compression", PatchedI32(112, 8), SRstDamaged},
        {"cell beyond the file", Patched(116, &farAway, 8), SRstBadCellPlace},
        {"raw cell of another size", PatchedI32(124, 71), SRstBadCellPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRaster raster(&FManager);
        EXPECT_EQ(test::ErrorOf([&] { Load(raster, c.File); }), c.Message);
        EXPECT_FALSE(raster.IsOpen());
    }
    TRaster raster(&FManager);
    // A version mismatch has an exception type of its own, apart from the ERasterError of a
    // damaged file.
    EXPECT_THROW(Load(raster, PatchedI32(16, 2)), EVersionMismatch);
    EXPECT_THROW(Load(raster, PatchedI32(20, 0)), ERasterError);
}

TEST_F(RstFormat, FilesCutAtEveryOffsetAreRefused)
{
    TRaster source(&FManager);
    TBitmap bitmap = PatternBitmap(150, 20, pf8bit);
    source.AssignBitmap(bitmap);
    const Bytes file = Saved(source);
    // Tries each prefix, from the empty file to the one a single byte short of the whole.
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes part(file.begin(), file.begin() + std::ptrdiff_t(cut));
        TRaster raster(&FManager);
        EXPECT_THROW(Load(raster, part), ERasterError);
        // With a size field that agrees, the checks further in must hold too.
        if (cut >= 16) {
            // Below 16 bytes there is no complete size field to patch. From there on the stored
            // size is made to agree, so that check passes and the later ones have to refuse the
            // file: a cut within the cell data, for instance, leaves a cell reaching past the end.
            const auto size = std::int64_t(cut);
            std::memcpy(part.data() + 8, &size, 8);
            EXPECT_THROW(Load(raster, part), ERasterError);
        }
        EXPECT_FALSE(raster.IsOpen());
    }
}

TEST_F(RstFormat, DamagedCellFailsAloneWhenProduced)
{
    Bytes file = HandMadeFile(TCompressionMethod::cmZlib);
    // A zlib stream ends in a 4-byte Adler-32 checksum, and this is its second byte. The deflated
    // data stay whole, so the damage can be noticed by the checksum alone.
    file[file.size() - 3] ^= 0x55;
    TRaster raster(&FManager);
    // Opening does not unpack the cells, so it succeeds. The damage shows when GetPixel asks for
    // the cell, and the answer is 0 instead of an opaque colour.
    Load(raster, file);
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_EQ(raster.GetPixel(1, 1), 0u);
    EXPECT_EQ(raster.MainLayer().GetCell(0, 0).State(), rcsError);
    // A save would carry the hole on as black: it is refused, in the raster's
    // own form and as a picture, and the cell is not left locked.
    for (const TFileFormat format : {ffRst, ffBmp}) {
        SCOPED_TRACE(int(format));
        TBytesStream out;
        EXPECT_EQ(test::ErrorOf([&] { raster.SaveToStreamFormat(out, format, false); }),
                  SRasterDataAccess);
        EXPECT_FALSE(raster.MainLayer().GetCell(0, 0).IsLocked());
    }
}

/// A one-level 24-bit file of cellsX x cellsY cells of `side` pixels coded
/// by method, whose table gives cell i the bytes places[i] (offset from the
/// start of `data`, size) of the data that follow the table.
Bytes TiledFile(int cellsX, int cellsY, int side, TCompressionMethod method, const Bytes& data,
                const std::vector<std::pair<std::int64_t, std::int64_t>>& places)
{
    const int width = cellsX * side, height = cellsY * side;
    ByteBuilder b;
    b.Raw("VOZIDEDO", 8).I64(0).I32(1).I32(width).I32(height).I32(9).I32(9);
    b.I32(0).I32(0).I32(0).I32(0).I32(1);
    b.F32(float(width)).F32(float(height)).I32(width).I32(height).I32(9).I32(1).I32(0).I32(0);
    // Rows get no padding here, so side has to be a multiple of 4 for 3 x side to be one; the
    // tests use 4 and 1024.
    b.I32(side).I32(side).I32(cellsX).I32(cellsY).I32(3 * side).I32(3 * side * side);
    b.I32(std::int32_t(method));
    const auto dataAt = std::int64_t(b.Size() + 16 * places.size());
    for (const auto& [offset, size] : places)
        b.I64(dataAt + offset).I64(size);
    b.Data(data);
    const auto size = std::int64_t(b.Size());
    std::memcpy(b.Result().data() + 8, &size, 8);
    return b.Result();
}

Bytes Deflated(const Bytes& plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// Cells that share bytes would let a small file stand for gigabytes of
// pixels (61,440 cells of 3 MB over one block of 3 KB): refused on opening.
// Cells whose bytes meet end to start are fine.
TEST_F(RstFormat, CellsThatShareBytesAreRefused)
{
    const Bytes blank = Deflated(Bytes(3 * 1024 * 1024, 0));
    const auto blockSize = std::int64_t(blank.size());
    // 61,440 table entries of 16 bytes make 983,040 bytes, which together with the one small block
    // stays under the 1 MiB asserted below.
    const std::vector<std::pair<std::int64_t, std::int64_t>> oneBlock(240 * 256, {0, blockSize});
    const Bytes bomb = TiledFile(240, 256, 1024, TCompressionMethod::cmZlib, blank, oneBlock);
    ASSERT_LE(bomb.size(), std::size_t(1) << 20);
    TRaster raster(&FManager);
    EXPECT_EQ(test::ErrorOf([&] { Load(raster, bomb); }), SRstBadCellPlace);
    EXPECT_FALSE(raster.IsOpen());

    Bytes two = blank;
    two.insert(two.end(), blank.begin(), blank.end());
    // The second place starts on the last byte of the first block: a single shared byte is enough
    // for a refusal.
    const Bytes overlapping = TiledFile(2, 1, 1024, TCompressionMethod::cmZlib, two,
                                        {{0, blockSize}, {blockSize - 1, blockSize}});
    EXPECT_EQ(test::ErrorOf([&] { Load(raster, overlapping); }), SRstBadCellPlace);

    // Cell 0 has the second block and cell 1 the first, so the data need not lie in the order of
    // the cells.
    const Bytes apart = TiledFile(2, 1, 1024, TCompressionMethod::cmZlib, two,
                                  {{blockSize, blockSize}, {0, blockSize}});
    Load(raster, apart);
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_EQ(raster.GetPixel(1500, 700), 0xFF000000u);
    EXPECT_EQ(raster.MainLayer().GetCell(1, 0).State(), rcsLoaded);
}

// No writer gives a cell no bytes: such cells would each cost a cell's
// memory to refuse when drawn (62,500 of them in a file of 1 MB).
TEST_F(RstFormat, CellsWithoutBytesAreRefused)
{
    const Bytes blank = Deflated(Bytes(3 * 4 * 4, 0));
    const auto blockSize = std::int64_t(blank.size());
    const std::vector<std::pair<std::int64_t, std::int64_t>> empty(250 * 250, {0, 0});
    TRaster raster(&FManager);
    EXPECT_EQ(test::ErrorOf([&] {
                  Load(raster, TiledFile(250, 250, 4, TCompressionMethod::cmZlib, blank, empty));
              }),
              SRstBadCellPlace);
    // One empty cell beside a good one is refused as well.
    EXPECT_EQ(test::ErrorOf([&] {
                  Load(raster, TiledFile(2, 1, 4, TCompressionMethod::cmZlib, blank,
                                         {{0, blockSize}, {blockSize, 0}}));
              }),
              SRstBadCellPlace);
    EXPECT_FALSE(raster.IsOpen());
}

// Each level past the first is smaller than the one before: a second level
// larger than the raster is refused.
TEST_F(RstFormat, ALevelLargerThanTheOneBeforeIsRefused)
{
    const auto file = [](int secondSide) {
        ByteBuilder b;
        const int side = 4;
        b.Raw("VOZIDEDO", 8).I64(0).I32(1).I32(side).I32(side).I32(9).I32(9);
        b.I32(0).I32(0).I32(0).I32(0).I32(2);
        std::vector<std::int64_t> tables;
        for (const int s : {side, secondSide}) {
            b.F32(float(s)).F32(float(s)).I32(s).I32(s).I32(9).I32(s == side ? 1 : 2);
            b.I32(0).I32(0);
            b.I32(s).I32(s).I32(1).I32(1).I32(3 * s).I32(3 * s * s);
            b.I32(std::int32_t(TCompressionMethod::cmZlib));
            // The records of both levels come before the cells, so each table entry is written as
            // zeros and its position kept for the second loop. With two levels the entries lie at
            // 116 and 192, and the first cell starts at 208.
            tables.push_back(std::int64_t(b.Size()));
            b.I64(0).I64(0);
        }
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const int s = i == 0 ? side : secondSide;
            const Bytes cell = Deflated(Bytes(std::size_t(3 * s * s), 0));
            const auto at = std::int64_t(b.Size()), size = std::int64_t(cell.size());
            std::memcpy(b.Result().data() + tables[i], &at, 8);
            std::memcpy(b.Result().data() + tables[i] + 8, &size, 8);
            b.Data(cell);
        }
        const auto size = std::int64_t(b.Size());
        std::memcpy(b.Result().data() + 8, &size, 8);
        return b.Result();
    };
    TRaster raster(&FManager);
    // A second level of the same size as the first is accepted; both then carry scale 1.
    Load(raster, file(4));
    EXPECT_TRUE(raster.IsOpen());
    TRaster larger(&FManager);
    EXPECT_EQ(test::ErrorOf([&] { Load(larger, file(1000)); }), SRstBadLayerSize);
    EXPECT_FALSE(larger.IsOpen());
}

/// A PNG file of side x side black pixels (8-bit RGB) that packs about a
/// thousandfold: its rows are deflated one at a time.
Bytes BlackPng(int side)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one chunk: the big-endian length of the data alone, the type, the data and a CRC-32.
    // The CRC covers the type and the data but not the length, hence the 4 bytes skipped.
    const auto chunk = [&png](const char* type, const Bytes& data) {
        ByteBuilder b;
        const std::uint32_t length = __builtin_bswap32(std::uint32_t(data.size()));
        b.Raw(&length, 4).Raw(type, 4).Data(data);
        uLong crc = crc32(0, b.Result().data() + 4, uInt(4 + data.size()));
        const std::uint32_t stored = __builtin_bswap32(std::uint32_t(crc));
        b.Raw(&stored, 4);
        png.insert(png.end(), b.Result().begin(), b.Result().end());
    };
    const std::uint32_t bigSide = __builtin_bswap32(std::uint32_t(side));
    ByteBuilder header;
    header.Raw(&bigSide, 4).Raw(&bigSide, 4);
    header.Result().insert(header.Result().end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header.Result());
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    // Each PNG row starts with a filter byte, here 0 for no filter, before its 3 bytes per pixel:
    // 24,577 bytes for a side of 8192.
    Bytes row(std::size_t(3 * side + 1), 0), packed, piece(1 << 16);
    for (int y = 0; y < side; ++y) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled piece means that deflate may hold more output, so it is called again
        // until it leaves room. Moving on earlier would overwrite the row's unread input or lose
        // the end of the stream.
        do {
            z.next_out = piece.data();
            z.avail_out = uInt(piece.size());
            deflate(&z, flush);
            packed.insert(packed.end(), piece.data(), z.next_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

// A picture cell whose header announces more than its cell (8192 x 8192
// pixels, 200 MB, for a cell of 1024 x 1024) is refused before it is
// decoded: the cell fails alone and nothing near the picture's size is
// allocated.
TEST_F(RstFormat, PictureCellLargerThanItsCellFailsBeforeDecoding)
{
    const Bytes png = BlackPng(8192);
    ASSERT_LE(png.size(), std::size_t(1) << 20);
    std::int64_t width = 0, height = 0;
    ASSERT_TRUE(PictureFileSize(png, width, height));
    ASSERT_EQ(width, 8192);
    const Bytes file =
        TiledFile(1, 1, 1024, TCompressionMethod::cmPng, png, {{0, std::int64_t(png.size())}});
    TRaster raster(&FManager);
    Load(raster, file);
    ASSERT_TRUE(raster.IsOpen());
    // Started after the load, so it measures the decoding attempt alone. The limit of 32 MiB lies
    // well above the 3 MiB of the cell and well below the 192 MiB that the whole picture would
    // take.
    test::TPeakMemory peak;
    EXPECT_EQ(raster.GetPixel(5, 5), 0u);
    EXPECT_EQ(raster.MainLayer().GetCell(0, 0).State(), rcsError);
    EXPECT_LE(peak.Growth(), 32 << 20);

    // The same picture at the cell's size is a cell like any other.
    const Bytes fits = BlackPng(1024);
    TRaster other(&FManager);
    Load(other,
         TiledFile(1, 1, 1024, TCompressionMethod::cmPng, fits, {{0, std::int64_t(fits.size())}}));
    EXPECT_EQ(other.GetPixel(5, 5), 0xFF000000u);
}

TEST_F(RstFormat, ClosedRasterIsNotSaved)
{
    TRaster raster(&FManager);
    TBytesStream out;
    // The raster was never given pixels, so the save is refused with the message for an empty
    // raster.
    EXPECT_EQ(test::ErrorOf([&] { raster.SaveToStreamFormat(out, ffRst, false); }),
              SRasterEmptySave);
}

} // namespace
} // namespace ovl
