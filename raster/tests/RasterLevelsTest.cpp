// Level geometry, the pyramid, default palettes and codings, and the memory
// budget with its order of use.

#include "platform/gdi/Bitmap.h"
#include "platform/io/FileStream.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovl {
namespace {

// 64 bits wide, because products such as 10000 * kMB do not fit a 32-bit int.
constexpr std::int64_t kMB = 1024 * 1024;

// One row of the geometry table: the kind, size and side that go in, and the cell size, cell
// counts and row bytes that must come out.
struct TLevelCase {
    TRasterKind Kind;
    int Width;
    int Height;
    int CellWidth;
    int CellHeight;
    int CountX;
    int CountY;
    int RowMemory;
    // Last and with a default, so that rows which do not name a side ask for the largest one.
    int Side = TRasterLayer::kMaxCellSide; ///< the side asked for
};

// The count is the size over the side, rounded up; a cell's width is its even share, rounded up
// until its row fills whole groups of four bytes. 1025 pixels of 24 bits make 2 cells with a share
// of 513, widened to 516 pixels or 1548 bytes. 2049 pixels of 1 bit make 3 cells with a share of
// 683, widened to 704 pixels or 88 bytes. Heights are rounded up only to whole rows: 2500 / 3
// gives 834.
TEST(RasterLevels, GeometryFollowsKindAlignment)
{
    const TLevelCase cases[] = {
        {rtBitmap24bppRGB, 1024, 1024, 1024, 1024, 1, 1, 3072},
        {rtBitmap24bppRGB, 1025, 10, 516, 10, 2, 1, 1548},
        {rtBitmap1bppPaletted, 10, 3, 32, 3, 1, 1, 4},
        {rtBitmap1bppGrayscale, 2049, 5, 704, 5, 3, 1, 88},
        {rtBitmap4bppPaletted, 3, 3, 8, 3, 1, 1, 4},
        {rtBitmap8bppGrayscale, 5, 2, 8, 2, 1, 1, 8},
        {rtBitmap16bppRGB565, 3, 1, 4, 1, 1, 1, 8},
        {rtBitmap32bppARGB, 3000, 2500, 1000, 834, 3, 3, 4000},
        {rtGrid64bppFloat, 7, 7, 7, 7, 1, 1, 56},
        {rtGrid16bppInt, 3, 1, 4, 1, 1, 1, 8},
        // Smaller cells asked for, and sides outside the range clamped.
        {rtBitmap24bppRGB, 20000, 20000, 500, 500, 40, 40, 1500, 512},
        {rtBitmap1bppPaletted, 100, 10, 32, 10, 4, 1, 4, 20},
        {rtBitmap24bppRGB, 1025, 10, 516, 10, 2, 1, 1548, 4096},
    };
    for (const TLevelCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Kind << " " << c.Width << "x" << c.Height << " side " << c.Side);
        // The size goes in as float because the size of a coarser level can be fractional, such as
        // 12.5.
        const TRasterLevelGeometry g =
            TRasterLayer::ComputeGeometry(c.Kind, float(c.Width), float(c.Height), 1, c.Side);
        EXPECT_EQ(g.CellWidth, c.CellWidth);
        EXPECT_EQ(g.CellHeight, c.CellHeight);
        EXPECT_EQ(g.CellCountX, c.CountX);
        EXPECT_EQ(g.CellCountY, c.CountY);
        EXPECT_EQ(g.CellRowMemory, c.RowMemory);
        EXPECT_EQ(g.CellMemory, c.RowMemory * c.CellHeight);
    }
}

// The first cell has the aligned width of 516, and the last takes what is left: 1025 - 516 = 509
// pixels. Its row is 509 * 3 = 1527 bytes, which is not padded to a multiple of four.
TEST(RasterLevels, LastColumnHasTheRestOfTheWidth)
{
    TRasterManager manager;
    TRaster raster(&manager);
    raster.CreateNew(1025, 10, rtBitmap24bppRGB, rtBitmap24bppRGB);
    const TRasterLayer& level = raster.MainLayer();
    ASSERT_EQ(level.CellCountX(), 2);
    EXPECT_EQ(level.GetCell(0, 0).Width(), 516);
    EXPECT_EQ(level.GetCell(1, 0).Width(), 509);
    EXPECT_EQ(level.GetCell(1, 0).OriginX(), 516);
    EXPECT_EQ(level.GetCell(1, 0).RowMemory(), 1527);
}

TEST(RasterLevels, PyramidOfOneBitRaster)
{
    TRasterManager manager;
    TRaster raster(&manager);
    raster.CreateNew(3000, 100, rtBitmap1bppPaletted, rtBitmap1bppPaletted);
    // The first step divides a 1-bit raster by 4 and the later ones by 2, until the larger side is
    // at most 128. Depth grows on the way down, from 1 to 4 to 16 bits, to hold the mixed colours.
    // The sizes are divided by powers of two, so comparing the floats exactly is sound.
    struct {
        float Width, Height;
        int Scale;
        TRasterKind Kind;
    } const expected[] = {{3000, 100, 1, rtBitmap1bppPaletted},
                          {750, 25, 4, rtBitmap4bppPaletted},
                          {375, 12.5f, 8, rtBitmap16bppRGB555},
                          {187.5f, 6.25f, 16, rtBitmap16bppRGB555},
                          {93.75f, 3.125f, 32, rtBitmap16bppRGB555}};
    ASSERT_EQ(raster.LayerCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const TRasterLayer& level = raster.Layer(i);
        EXPECT_EQ(level.Width(), expected[i].Width) << i;
        EXPECT_EQ(level.Height(), expected[i].Height) << i;
        EXPECT_EQ(level.Scale(), expected[i].Scale) << i;
        EXPECT_EQ(level.DataKind(), expected[i].Kind) << i;
    }
    // A height of 12.5 needs 13 rows of data, as a partly covered row is stored whole.
    EXPECT_EQ(raster.Layer(2).DataHeight(), 13);
}

TEST(RasterLevels, PyramidEndsAt128Pixels)
{
    TRasterManager manager;
    TRaster raster(&manager);
    // A side of exactly 128 needs no coarser level, while 129 in one direction is enough for a
    // second one, however small the other side is.
    raster.CreateNew(128, 128, rtBitmap24bppRGB, rtBitmap24bppRGB);
    EXPECT_EQ(raster.LayerCount(), 1);
    raster.CreateNew(129, 10, rtBitmap24bppRGB, rtBitmap24bppRGB);
    EXPECT_EQ(raster.LayerCount(), 2);
    // A grid raster has its visual level beside level 0, of the same size.
    raster.CreateNew(100, 100, rtGrid32bppFloat, rtBitmap32bppARGB);
    ASSERT_EQ(raster.LayerCount(), 2);
    // Scale 1 tells that the visual level is no reduced copy; it has a pixel for each grid value.
    EXPECT_EQ(raster.MainDrawLayer().DataKind(), rtBitmap32bppARGB);
    EXPECT_EQ(raster.MainDrawLayer().Scale(), 1);
}

TEST(RasterLevels, DefaultPalettes)
{
    const TColorPalette twoColours = DefaultPalette(rtBitmap1bppPaletted);
    EXPECT_EQ(twoColours.Flags, 2);
    EXPECT_EQ(twoColours.Entries, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF}));

    const TColorPalette grays16 = DefaultPalette(rtBitmap4bppGrayscale);
    ASSERT_EQ(grays16.Entries.size(), 16u);
    EXPECT_EQ(grays16.Flags, 2);
    // Sixteen grays are 0x11 apart, so entry i is i * 17 in each channel, and 15 * 17 reaches 255
    // exactly.
    EXPECT_EQ(grays16.Entries[1], 0xFF111111u);
    EXPECT_EQ(grays16.Entries[15], 0xFFFFFFFFu);

    const TColorPalette colours16 = DefaultPalette(rtBitmap4bppPaletted);
    EXPECT_EQ(colours16.Flags, 0);
    EXPECT_EQ(colours16.Entries[8], 0xFF404040u);
    EXPECT_EQ(colours16.Entries[9], 0xFF0000FFu);

    const TColorPalette grays256 = DefaultPalette(rtBitmap8bppGrayscale);
    EXPECT_EQ(grays256.Flags, 6);
    // With 256 grays the index is itself the gray value.
    EXPECT_EQ(grays256.Entries[0x80], 0xFF808080u);

    const TColorPalette colours256 = DefaultPalette(rtBitmap8bppPaletted);
    ASSERT_EQ(colours256.Entries.size(), 256u);
    EXPECT_EQ(colours256.Entries[8], 0xFFC0DCC0u);
    EXPECT_EQ(colours256.Entries[9], 0xFFF0CAA6u);
    EXPECT_EQ(colours256.Entries[246], 0xFFF0FBFFu);
    EXPECT_EQ(colours256.Entries[255], 0xFFFFFFFFu);

    // Pixels of this kind hold colours and not indices, so there is no palette.
    EXPECT_TRUE(DefaultPalette(rtBitmap24bppRGB).Entries.empty());
}

TEST(RasterLevels, GivenPaletteFillsTheLevelsEntries)
{
    TRasterManager manager;
    TRaster raster(&manager);
    raster.CreateNew(10, 10, rtBitmap8bppPaletted, rtBitmap8bppPaletted);
    // Two entries for a level that indexes 256: both are kept, and the rest are filled with 0, not
    // with default colours.
    TColorPalette few{0, {0xFF102030, 0xFF405060}};
    const auto level =
        TRasterLayer::CreateLevel(raster, 0, 1, rtBitmap8bppPaletted, 10, 10, nullptr, &few);
    ASSERT_EQ(level->Palette().Entries.size(), 256u);
    EXPECT_EQ(level->Palette().Entries[1], 0xFF405060u);
    EXPECT_EQ(level->Palette().Entries[2], 0u);
    // More entries than the level indexes: the default palette.
    TColorPalette many{0, std::vector<std::uint32_t>(3, 0xFF112233)};
    const auto oneBit =
        TRasterLayer::CreateLevel(raster, 0, 1, rtBitmap1bppPaletted, 10, 10, nullptr, &many);
    EXPECT_EQ(oneBit->Palette().Entries, DefaultPalette(rtBitmap1bppPaletted).Entries);
}

TEST(RasterLevels, CompressionByKindLevelAndQuality)
{
    // A quality of -1 keeps level 0 lossless, yet the coarser levels of gray and 24-bit rasters
    // still take JPEG. 0 is a real quality and already chooses JPEG on level 0. The palette, alpha
    // and grid kinds listed here keep a lossless method even when a quality is given.
    struct {
        TRasterKind Kind;
        int Level;
        int Quality;
        TCompressionMethod Method;
    } const cases[] = {
        {rtBitmap1bppGrayscale, 0, -1, TCompressionMethod::cmTiff4},
        {rtBitmap4bppPaletted, 2, 50, TCompressionMethod::cmTiffLZW},
        {rtBitmap8bppPaletted, 0, -1, TCompressionMethod::cmGif},
        {rtBitmap8bppGrayscale, 0, -1, TCompressionMethod::cmPng},
        {rtBitmap8bppGrayscale, 1, -1, TCompressionMethod::cmJpegGray},
        {rtBitmap8bppGrayscale, 0, 0, TCompressionMethod::cmJpegGray},
        {rtBitmap24bppRGB, 0, -1, TCompressionMethod::cmPng},
        {rtBitmap24bppRGB, 1, -1, TCompressionMethod::cmJpegRGB},
        {rtBitmap24bppRGB, 0, 80, TCompressionMethod::cmJpegRGB},
        {rtBitmap32bppARGB, 0, 80, TCompressionMethod::cmPng},
        {rtBitmap16bppARGB1555, 3, 80, TCompressionMethod::cmPng},
        {rtGrid16bppInt, 0, 80, TCompressionMethod::cmZlib},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Level << " " << c.Quality);
        EXPECT_EQ(TRasterLayer::ChooseCompression(c.Kind, c.Level, c.Quality), c.Method)
            << c.Kind << " level " << c.Level << " quality " << c.Quality;
    }
}

TEST(RasterManagerBudget, PercentIsClampedAndHasAFloor)
{
    // The argument is the memory the percentage is taken of: the default 40 percent of 10000 MB is
    // 4000 MB. Percentages are held within 1 and 95, so 100 gives 9500 MB.
    TRasterManager manager(std::int64_t(10000) * kMB);
    EXPECT_EQ(manager.MaxMemoryUsage(), 40);
    EXPECT_EQ(manager.MaxAllocatedMemory(), 4000 * kMB);
    manager.SetMaxMemoryUsage(0);
    EXPECT_EQ(manager.MaxMemoryUsage(), 1);
    manager.SetMaxMemoryUsage(100);
    EXPECT_EQ(manager.MaxMemoryUsage(), 95);
    EXPECT_EQ(manager.MaxAllocatedMemory(), 9500 * kMB);

    // 40 percent of 1 MB would be less than a single cell of pixels, so the floor applies instead.
    TRasterManager small(kMB);
    EXPECT_EQ(small.MaxAllocatedMemory(), TRasterManager::kMinAllocatedMemory);
}

/// A raster of 30 level-0 cells of 1024 x 1024 x 3 bytes under a manager of
/// a 16 MB budget, whose cells are used directly.
class RasterManagerCells : public testing::Test {
protected:
    // With only 1 MB given, the budget is the floor, whatever memory the machine has.
    RasterManagerCells() : FManager(kMB), FRaster(&FManager)
    {
        // Six by five cells of 3 MB each; five of them already fill 15 of the 16 MB.
        FRaster.CreateNew(1024 * 6, 1024 * 5, rtBitmap24bppRGB, rtBitmap24bppRGB);
    }
    // Cells are numbered row by row, so cell 17 is column 5 of row 2.
    TRasterCell& Cell(int i) { return FRaster.MainLayer().GetCell(i % 6, i / 6); }
    /// Gives the cell pixels of its own and marks them as existing nowhere
    /// else; locked meanwhile, as producers of pixels do.
    void Fill(int i)
    {
        Cell(i).Lock();
        FManager.UseCell(Cell(i));
        // The value i + 1 differs from cell to cell and is not 0 for cell 0, so a cell's pixels
        // can be recognised when they come back.
        std::memset(Cell(i).Data(), i + 1, std::size_t(FRaster.MainLayer().CellMemory()));
        Cell(i).SetModified();
        Cell(i).Unlock();
    }

    // The manager is declared first, so it is made before the raster that registers with it and
    // destroyed after it.
    TRasterManager FManager;
    TRaster FRaster;
};

TEST_F(RasterManagerCells, SeventeenCellsStayWhateverTheBudget)
{
    // 17 cells take 51 MB, far over the budget, and still none is moved out: this number of cells
    // stays in any case.
    for (int i = 0; i < 17; ++i)
        Fill(i);
    EXPECT_GT(FManager.AllocatedMemory(), FManager.MaxAllocatedMemory());
    FManager.CompactMemory();
    EXPECT_EQ(FManager.UsedCellCount(), 17);
    // The eighteenth cell goes past that number, and the oldest one, cell 0, is moved out to make
    // room.
    Fill(17);
    EXPECT_EQ(FManager.UsedCellCount(), 17);
    EXPECT_FALSE(Cell(0).IsLoaded());
    EXPECT_EQ(Cell(0).State(), rcsDisplaced);
}

TEST_F(RasterManagerCells, LeastRecentlyUsedGoesFirst)
{
    for (int i = 0; i < 17; ++i)
        Fill(i);
    // Using cell 0 again makes cell 1 the oldest; a swap with the last would
    // have put cell 16 in front.
    FManager.UseCell(Cell(0));
    EXPECT_EQ(FManager.LeastRecentlyUsed(), &Cell(1));
    // One more cell pushes out exactly one, which must now be cell 1.
    Fill(17);
    EXPECT_TRUE(Cell(0).IsLoaded());
    EXPECT_FALSE(Cell(1).IsLoaded());
    EXPECT_TRUE(Cell(16).IsLoaded());
}

TEST_F(RasterManagerCells, LockedCellsAreStepped)
{
    for (int i = 0; i < 17; ++i)
        Fill(i);
    // Cell 0 is the oldest and would go first; locked, it is passed over and cell 1 goes in its
    // place.
    Cell(0).Lock();
    Fill(17);
    EXPECT_TRUE(Cell(0).IsLoaded());
    EXPECT_FALSE(Cell(1).IsLoaded());
    Cell(0).Unlock();
    Cell(0).Unlock(); // never below 0
    EXPECT_FALSE(Cell(0).IsLocked());
}

TEST_F(RasterManagerCells, ModifiedCellComesBackFromTheTemporaryFile)
{
    Fill(3);
    // The pixels are copied out first, because Release gives the cell's memory back.
    const std::vector<std::uint8_t> before(Cell(3).Data(),
                                           Cell(3).Data() + FRaster.MainLayer().CellMemory());
    // The pixels exist nowhere else, so the release first writes them to the temporary file.
    Cell(3).Release();
    EXPECT_EQ(Cell(3).State(), rcsDisplaced);
    EXPECT_EQ(FManager.AllocatedMemory(), 0);
    Cell(3).EnsureLoaded();
    // Loaded again and equal to its copy in the file, the cell is no longer modified.
    EXPECT_EQ(Cell(3).State(), rcsTemporal);
    ASSERT_TRUE(Cell(3).IsLoaded());
    EXPECT_EQ(std::memcmp(Cell(3).Data(), before.data(), before.size()), 0);
    // An unchanged copy goes without a second write, and comes back again.
    Cell(3).Release();
    EXPECT_EQ(Cell(3).State(), rcsDisplaced);
    // Reading a pixel loads the cell again by itself. Fill(3) set every byte to 4, and a 24-bit
    // pixel reads as opaque.
    EXPECT_EQ(Cell(3).GetPixel(5, 5), 0xFF040404u);
}

TEST_F(RasterManagerCells, CellThatCannotBeWrittenStaysAndThePassGoesOn)
{
    // Without a temporary stream, modified cells have nowhere to go.
    FRaster.MainLayer().SetTemporalStream(nullptr);
    for (int i = 0; i < 20; ++i)
        Fill(i);
    // None can be moved out; the pass ends and every cell keeps its pixels.
    EXPECT_EQ(FManager.UsedCellCount(), 20);
    // Moving out a cell that cannot be written would lose its pixels, so the state and the data of
    // all twenty are checked.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Cell(i).State(), rcsModified);
        EXPECT_EQ(Cell(i).Data()[7], i + 1);
    }
    // Asked for directly, the write throws; within the manager's pass the same failure leaves the
    // cell in place and does not reach the caller.
    EXPECT_THROW(Cell(0).WriteToTemporal(), ERasterError);
}

TEST_F(RasterManagerCells, CellWithoutSourceFailsOnceAndForAll)
{
    TRasterCell& cell = Cell(0);
    // The cell was never filled and has nothing to load from. The load does not throw but puts the
    // cell in the error state.
    cell.EnsureLoaded();
    EXPECT_EQ(cell.State(), rcsError);
    EXPECT_FALSE(cell.IsLoaded());
    EXPECT_EQ(cell.GetPixel(0, 0), 0u);
    // Invalidating does not clear the error, so a cell that failed is not tried again at every
    // read.
    cell.Invalidate();
    EXPECT_EQ(cell.State(), rcsError);
    // The failed cell does not stay among the used cells.
    EXPECT_EQ(FManager.UsedCellCount(), 0);
}

TEST(RasterManagerRegistry, RastersRegisterWithTheirManager)
{
    TRasterManager manager;
    {
        // A raster leaves its manager in its destructor, so the manager has to outlive it.
        TRaster a(&manager), b(&manager);
        EXPECT_EQ(manager.RasterCount(), 2);
    }
    EXPECT_EQ(manager.RasterCount(), 0);
}

TEST(RasterLevelsDrawnDown, CoarserLevelsKeepColoursAndEdges)
{
    TRasterManager manager;
    // Left half black, right half white, 24 bits: level 1 keeps the two
    // plain areas exactly and passes the edge through grays.
    TBitmap halves(1024, 300, pf24bit);
    // The right half starts at byte 3 * 512 of each row; the left half stays at the zeros of the
    // new bitmap.
    for (int y = 0; y < 300; ++y)
        std::memset(halves.ScanLine(y) + 3 * 512, 0xFF, 3 * 512);
    TRaster raster(&manager);
    raster.AssignBitmap(halves);
    // Level 1 is half the size, so the edge at x 512 falls at x 256 here.
    const TRasterLayer& level1 = raster.Layer(1);
    EXPECT_EQ(level1.GetPixel(10, 10), 0xFF000000u);
    EXPECT_EQ(level1.GetPixel(250, 149), 0xFF000000u);
    // White is 31 in 5 bits, and 31 * 8 is 248, or 0xF8.
    EXPECT_EQ(level1.GetPixel(262, 0), 0xFFF8F8F8u); // white in 5 bits
    EXPECT_EQ(level1.GetPixel(511, 149), 0xFFF8F8F8u);
    // The last pixel left of the edge takes in some of the white beside it. One channel is enough,
    // as the picture is gray.
    const std::uint32_t edge = level1.GetPixel(255, 20) & 0xFF;
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 0xF8u); // 5 bits a channel

    // Alternating 1-bit columns become the middle grays of the 4-bit level.
    TBitmap stripes(3000, 100, pf1bit);
    stripes.SetPalette(std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)});
    // 0x55 is 01010101 in bits, so each row alternates black and white pixels.
    for (int y = 0; y < 100; ++y)
        std::memset(stripes.ScanLine(y), 0x55, std::size_t(stripes.BytesPerScanLine()));
    // This gives the raster new levels, so level 1 is fetched anew below and level1 is not used
    // again.
    raster.AssignBitmap(stripes);
    ASSERT_EQ(raster.Layer(1).DataKind(), rtBitmap4bppGrayscale);
    // Half black and half white lies between the grays 0x77 and 0x88; the bounds allow one step of
    // 0x11 more on either side.
    const std::uint32_t gray = raster.Layer(1).GetPixel(300, 10) & 0xFF;
    EXPECT_GE(gray, 0x66u);
    EXPECT_LE(gray, 0x99u);
}

} // namespace
} // namespace ovl
