// Grid rasters: the renderer's ranges and their stream form, and the visual
// level drawn from the grid's values through them.

#include "base/streams/StreamHelpers.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/MemoryStream.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/RasterPixels.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace ovl {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// A 300 x 40 16-bit grid of values x - 50 along each row, written
/// straight into the grid's cell.
void RampGrid(TRaster& raster)
{
    // The grid fits one cell, as 300 and 40 are both under the largest cell side, so cell (0, 0)
    // holds all of it. The last argument is the kind of the visual level drawn from the values.
    raster.CreateNew(300, 40, rtGrid16bppInt, rtBitmap24bppRGB);
    TRasterCell& cell = raster.MainLayer().GetCell(0, 0);
    // Locked before UseCell, which may move other cells out to keep the memory budget; the lock
    // keeps this cell's data in place while it is written.
    cell.Lock();
    raster.Manager().UseCell(cell);
    // Rows lie CellRowMemory bytes apart, and x counts values within the row. The ramp runs from
    // -50 at x 0 to 249 at x 299.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            WriteGridValue(rtGrid16bppInt,
                           cell.Data() +
                               std::size_t(y) * std::size_t(raster.MainLayer().CellRowMemory()),
                           x, x - 50);
    // Marked before the unlock, because from then on the cell may be moved out and the mark says
    // that its values exist nowhere else.
    cell.SetModified();
    cell.Unlock();
}

// A negative count is taken as 0, and asking for a range at or past the count throws.
TEST(RasterGridRenderer, RangeCountGrowsAndShrinks)
{
    TRasterManager manager;
    TRaster raster(&manager);
    TRasterGridRenderer& renderer = raster.GridRenderer();
    renderer.SetRangeCount(3);
    EXPECT_EQ(renderer.RangeCount(), 3);
    // Writing to the last of the three ranges shows that growing the count made ranges that can be
    // used.
    renderer.Range(2).SetMinValue(5);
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

    // Numbers are stored low byte first. Bytes 0 to 3 are the version, 4 to 7 the default colour,
    // and the range count starts at byte 8; one more 32-bit 1 comes before the fields of the
    // range.
    Bytes expected = {1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0, 1, 0, 0, 0};
    const double values[] = {1.5, 2.5};
    // The bounds follow as the raw eight bytes of each double, minimum first.
    for (const double v : values) {
        std::uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        expected.insert(expected.end(), bytes, bytes + 8);
    }
    // The colours again have the low byte first, so 0xFF000010 becomes 10 00 00 FF, and the colour
    // row takes one byte at the end.
    const Bytes tail = {0, 1, 0x10, 0, 0, 0xFF, 0xF0, 0, 0, 0xFF, 7};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(stream.Bytes(), expected);

    TRaster other(&manager);
    // Saving left the position at the end of the stream, so it must be rewound before the load.
    stream.SetPosition(0);
    other.GridRenderer().LoadFromStream(stream);
    ASSERT_EQ(other.GridRenderer().RangeCount(), 1);
    EXPECT_EQ(other.GridRenderer().Range(0).ColorRow(), 7);
    // 2.0 is half way from 1.5 to 2.5, so the blue channel is half way from 0x10 to 0xF0: (16 +
    // 240) / 2 = 128, or 0x80.
    EXPECT_EQ(other.GridRenderer().ColorOf(2.0), 0xFF000080u);
    // 9.0 lies in no range and gets the default colour.
    EXPECT_EQ(other.GridRenderer().ColorOf(9.0), 0x11223344u);

    // A version of 2 in the first byte must be refused with the message about updating the
    // program.
    Bytes newer = expected;
    newer[0] = 2;
    TBytesStream newerStream(newer);
    EXPECT_EQ(test::ErrorOf([&] { other.GridRenderer().LoadFromStream(newerStream); }),
              "Необходимо обновить версию программы, т.к. произошла ошибка версии при "
              "считывании [параметров отрисовки регулярной сети данных]");
    // The count becomes 65535 while the bytes for only one range follow. The load throws, and the
    // renderer still has the one range it had before.
    Bytes many = expected;
    many[8] = 0xFF, many[9] = 0xFF;
    TBytesStream manyStream(many);
    EXPECT_THROW(other.GridRenderer().LoadFromStream(manyStream), EReadError);
    EXPECT_EQ(other.GridRenderer().RangeCount(), 1);
}

TEST(RasterGridRenderer, VisualLevelShowsValuesThroughRanges)
{
    TRasterManager manager;
    TRaster raster(&manager);
    RampGrid(raster);

    TRasterGridRenderer& renderer = raster.GridRenderer();
    renderer.SetDefaultColor(0xFF00FF00);
    renderer.SetRangeCount(2);
    // Range 0 blends from black to 0xC8, which is 200, over values 0 to 100. Value 50 therefore
    // gives 100, or 0x64, in each channel.
    renderer.Range(0).SetMinValue(0);
    renderer.Range(0).SetMaxValue(100);
    renderer.Range(0).SetStyle(rgsLinear);
    renderer.Range(0).SetMinColor(0xFF000000);
    renderer.Range(0).SetMaxColor(0xFFC8C8C8);
    // No style is set for range 1, and its minimum colour is then shown for the whole range.
    renderer.Range(1).SetMinValue(150);
    renderer.Range(1).SetMaxValue(200);
    renderer.Range(1).SetMinColor(0xFFFF0000);

    EXPECT_EQ(raster.GetPixel(10, 5), 0xFF00FF00u);  // -40: no range
    EXPECT_EQ(raster.GetPixel(100, 5), 0xFF646464u); // 50: half way
    EXPECT_EQ(raster.GetPixel(220, 5), 0xFFFF0000u); // 170: fixed
    const std::unique_ptr<TBitmap> bitmap = raster.MakeBitmap();
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
    // A 24-bit pixel is stored as blue, green, red, so pixel 220 starts at byte 660 and its red is
    // at 662.
    EXPECT_EQ(bitmap->ScanLine(5)[3 * 220 + 2], 0xFF);
    // A hidden range leaves its values to the next range or the default.
    raster.Layer(1).InvalidateCells();
    renderer.Range(1).SetHidden(true);
    EXPECT_EQ(raster.GetPixel(220, 5), 0xFF00FF00u);
}

/// RampGrid shown by one fixed range 150..200 in red over a green default.
void ShownGrid(TRaster& raster)
{
    // Values 150 to 200 lie at x 200 to 250, so x 220 (170) shows red and x 10 (-40) the green
    // default.
    RampGrid(raster);
    TRasterGridRenderer& renderer = raster.GridRenderer();
    renderer.SetDefaultColor(0xFF00FF00);
    renderer.SetRangeCount(1);
    renderer.Range(0).SetMinValue(150);
    renderer.Range(0).SetMaxValue(200);
    renderer.Range(0).SetMinColor(0xFFFF0000);
}

// Each change to the renderer must show in the next pixel read, with no call to InvalidateCells by
// the test.
TEST(RasterGridRenderer, ChangesRedrawTheVisualLevels)
{
    // The stored look of a renderer with a default colour and no range set. Loading it turns even
    // x 220 into 0xFF123456.
    TBytesStream plain;
    {
        TRasterManager manager;
        TRaster raster(&manager);
        raster.GridRenderer().SetDefaultColor(0xFF123456);
        raster.GridRenderer().SaveToStream(plain);
    }
    // X is a column where the change is visible and Shown its colour afterwards. A new minimum of
    // -100, for example, stretches the range to -100..200, which takes in the -40 at x 10 and
    // turns it red.
    struct {
        const char* Name;
        std::function<void(TRasterGridRenderer&)> Change;
        int X;
        std::uint32_t Shown;
    } const cases[] = {
        {"default colour", [](TRasterGridRenderer& r) { r.SetDefaultColor(0xFF0000FF); }, 10,
         0xFF0000FFu},
        {"hidden range", [](TRasterGridRenderer& r) { r.Range(0).SetHidden(true); }, 220,
         0xFF00FF00u},
        {"range colour", [](TRasterGridRenderer& r) { r.Range(0).SetMinColor(0xFF00FFFF); }, 220,
         0xFF00FFFFu},
        {"range bounds", [](TRasterGridRenderer& r) { r.Range(0).SetMinValue(-100); }, 10,
         0xFFFF0000u},
        {"range count", [](TRasterGridRenderer& r) { r.SetRangeCount(0); }, 220, 0xFF00FF00u},
        {"stream form",
         [&plain](TRasterGridRenderer& r) {
             // The stream is read once for each way of making the raster, so every load has to
             // rewind it.
             plain.SetPosition(0);
             r.LoadFromStream(plain);
         },
         220, 0xFF123456u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each change is tried on a raster whose visual level is drawn here and on one whose
        // visual level came with an RST file.
        for (const bool fromRst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Name << (fromRst ? " from RST" : ""));
            TRasterManager manager;
            TRaster shown(&manager);
            ShownGrid(shown);
            TRaster raster(&manager);
            if (fromRst) {
                // The visual level stored in the file shows the look it was saved with.
                TBytesStream file;
                shown.SaveToStreamFormat(file, ffRst, false);
                // The raster takes the stream over, so it gets one of its own made from the saved
                // bytes, not the local one.
                raster.LoadFromStreamRelease(std::make_unique<TBytesStream>(file.Bytes()), false);
                // The ranges are carried over through the renderer's own stream form, so that
                // Range(0) exists and the change starts from the same look as in the other branch.
                TBytesStream look;
                shown.GridRenderer().SaveToStream(look);
                look.SetPosition(0);
                raster.GridRenderer().LoadFromStream(look);
            } else {
                ShownGrid(raster);
            }
            // Every level drawn before the change, the coarsest included.
            ASSERT_EQ(raster.GetPixel(220, 5), 0xFFFF0000u);
            const TRasterLayer& coarsest = raster.Layer(raster.LayerCount() - 1);
            // This read makes the coarsest level draw its corner before the change; without it, an
            // outdated cell could not be noticed later.
            const std::uint32_t before = coarsest.GetPixel(0, 0);
            c.Change(raster.GridRenderer());
            EXPECT_EQ(raster.GetPixel(c.X, 5), c.Shown);
            // The corner covers the low values at the left end of the ramp. A change checked at x
            // 220 may leave it alone, so only the cases at x 10 compare it.
            if (c.X == 10) {
                EXPECT_NE(coarsest.GetPixel(0, 0), before);
            }
        }
    }
}

} // namespace
} // namespace ovl
