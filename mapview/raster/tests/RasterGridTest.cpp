// Grid rasters: the renderer's ranges and their stream form, and the visual
// level drawn from the grid's values through them.

#include "base/StreamHelpers.h"
#include "mapview/raster/Raster.h"
#include "mapview/raster/RasterManager.h"
#include "mapview/raster/RasterPixels.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ovl {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RasterGridRenderer, RangeCountGrowsAndShrinks)
{
    TRasterManager manager;
    TRaster raster(&manager);
    TRasterGridRenderer& renderer = raster.GridRenderer();
    renderer.SetRangeCount(3);
    EXPECT_EQ(renderer.RangeCount(), 3);
    // Touching the last index proves that the third range really exists, not just that the count
    // says so.
    renderer.Range(2).SetMinValue(5);
    // A negative count is taken as 0, after which even index 0 must raise.
    renderer.SetRangeCount(-1);
    EXPECT_EQ(renderer.RangeCount(), 0);
    EXPECT_THROW(renderer.Range(0), ERasterError);
}

TEST(RasterGridRenderer, StreamFormBytesAndRefusals)
{
    TRasterManager manager;
    TRaster raster(&manager);
    TRasterGridRenderer& renderer = raster.GridRenderer();
    renderer.SetDefaultColor(0x11223344);
    renderer.SetRangeCount(1);
    TRasterGridRange& range = renderer.Range(0);
    range.SetMinValue(1.5);
    range.SetMaxValue(2.5);
    range.SetStyle(rgsLinear);
    range.SetMinColor(0xFF000010);
    range.SetMaxColor(0xFF0000F0);
    range.SetColorRow(7);
    TBytesStream stream;
    renderer.SaveToStream(stream);

    // The numbers lie low byte first: the version at byte 0, the default colour 0x11223344 at byte
    // 4 and the range count at byte 8. The altered copies further down rely on these offsets.
    Bytes expected = {1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0, 1, 0, 0, 0};
    const double values[] = {1.5, 2.5};
    for (const double v : values) {
        // memcpy takes the double in the machine's own byte order, so the comparison holds only
        // where the stream uses that order too.
        std::uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        expected.insert(expected.end(), bytes, bytes + 8);
    }
    // Ends with the two colours, low byte first, and the colour row 7 in a single byte.
    const Bytes tail = {0, 1, 0x10, 0, 0, 0xFF, 0xF0, 0, 0, 0xFF, 7};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(stream.Bytes(), expected);

    TRaster other(&manager);
    stream.SetPosition(0);
    other.GridRenderer().LoadFromStream(stream);
    ASSERT_EQ(other.GridRenderer().RangeCount(), 1);
    EXPECT_EQ(other.GridRenderer().Range(0).ColorRow(), 7);
    // 2.0 lies half way from 1.5 to 2.5, so blue is half way from 0x10 to 0xF0: (16 + 240) / 2 =
    // 128 = 0x80. The 9.0 below lies in no range and gets the default colour.
    EXPECT_EQ(other.GridRenderer().ColorOf(2.0), 0xFF000080u);
    EXPECT_EQ(other.GridRenderer().ColorOf(9.0), 0x11223344u);

    Bytes newer = expected;
    newer[0] = 2;
    TBytesStream newerStream(newer);
    EXPECT_EQ(test::ErrorOf([&] { other.GridRenderer().LoadFromStream(newerStream); }),
              "Необходимо обновить версию программы, т.к. произошла ошибка версии при "
              "считывании [параметров отрисовки регулярной сети данных]");
    Bytes many = expected;
    // The count becomes 0xFFFF = 65535 while the data of one range follows. The load must raise,
    // and the range loaded earlier must still be there.
    many[8] = 0xFF, many[9] = 0xFF;
    TBytesStream manyStream(many);
    EXPECT_THROW(other.GridRenderer().LoadFromStream(manyStream), EReadError);
    EXPECT_EQ(other.GridRenderer().RangeCount(), 1);
}

TEST(RasterGridRenderer, VisualLevelShowsValuesThroughRanges)
{
    TRasterManager manager;
    TRaster raster(&manager);
    raster.CreateNew(300, 40, rtGrid16bppInt, rtBitmap24bppRGB);
    // Values x - 50 along each row, written straight into the grid's cell.
    TRasterCell& cell = raster.MainLayer().GetCell(0, 0);
    // WriteGridValue gets just a row pointer and cannot mark the cell, so the test calls
    // SetModified itself, before giving up the lock.
    cell.Lock();
    manager.UseCell(cell);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            WriteGridValue(rtGrid16bppInt,
                           cell.Data() +
                               std::size_t(y) * std::size_t(raster.MainLayer().CellRowMemory()),
                           x, x - 50);
    cell.SetModified();
    cell.Unlock();

    TRasterGridRenderer& renderer = raster.GridRenderer();
    renderer.SetDefaultColor(0xFF00FF00);
    renderer.SetRangeCount(2);
    renderer.Range(0).SetMinValue(0);
    renderer.Range(0).SetMaxValue(100);
    renderer.Range(0).SetStyle(rgsLinear);
    renderer.Range(0).SetMinColor(0xFF000000);
    renderer.Range(0).SetMaxColor(0xFFC8C8C8);
    renderer.Range(1).SetMinValue(150);
    renderer.Range(1).SetMaxValue(200);
    // This range is given no style and no maximum colour: the check at column 220 expects the
    // minimum colour unblended.
    renderer.Range(1).SetMinColor(0xFFFF0000);

    EXPECT_EQ(raster.GetPixel(10, 5), 0xFF00FF00u);  // -40: no range
    // Column 100 holds 50, the middle of 0 to 100, so each channel is half of 0xC8: 200 / 2 = 100
    // = 0x64.
    EXPECT_EQ(raster.GetPixel(100, 5), 0xFF646464u); // 50: half way
    EXPECT_EQ(raster.GetPixel(220, 5), 0xFFFF0000u); // 170: fixed
    const std::unique_ptr<TBitmap> bitmap = raster.MakeBitmap();
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
    // Pixels take three bytes, blue first, so offset 2 within pixel 220 is its red byte.
    EXPECT_EQ(bitmap->ScanLine(5)[3 * 220 + 2], 0xFF);
    // A hidden range leaves its values to the next range or the default.
    raster.Layer(1).InvalidateCells();
    // Column 220 holds 170, which lies only in this range, so hiding it leaves the default green.
    renderer.Range(1).SetHidden(true);
    EXPECT_EQ(raster.GetPixel(220, 5), 0xFF00FF00u);
}

} // namespace
} // namespace ovl
