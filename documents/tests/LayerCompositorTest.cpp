#include "documents/composition/LayerCompositor.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ovl::test {
namespace {

constexpr int RowWidth = 15;

/// A one-row 32-bit bitmap of the given pixels (B, G, R, A each).
TBitmap PictureRow(const std::vector<std::uint32_t>& pixels)
{
    TBitmap bitmap(int(pixels.size()), 1, pf32bit);
    std::memcpy(bitmap.ScanLine(0), pixels.data(), pixels.size() * 4);
    return bitmap;
}

std::vector<std::uint32_t> CompositedRow(TBitmap& bitmap)
{
    std::vector<std::uint32_t> pixels(size_t(bitmap.Width()));
    std::memcpy(pixels.data(), bitmap.ScanLine(0), pixels.size() * 4);
    return pixels;
}

TEST(LayerCompositorTest, APictureBlendedWholeGivesWhatEachPixelBlendedAloneGives)
{
    // Whole rows go four pixels at a time where they can; a pixel blended
    // alone never does. Runs of blank, fully covered and partly covered
    // pixels, mixed inside a run of four and left over at the row's end,
    // over a target whose alpha is not all 255.
    const std::vector<std::uint32_t> picture{
        0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, // covered
        0x00000000, 0xFF112233, 0x80C08040, 0xFF445566, // mixed
        0xFF778899, 0x00FFFFFF, 0x00000000, 0xFFAABBCC, // covered and blank
        0x00FFFFFF, 0x01010101, 0x7F336699};            // left over
    std::vector<std::uint32_t> under;
    for (int x = 0; x < RowWidth; ++x)
        under.push_back((x % 3 == 0 ? 0x80000000U : 0xFF000000U) | std::uint32_t(x * 0x0A0B0C));
    for (const std::uint8_t opacity : {std::uint8_t(255), std::uint8_t(128)}) {
        SCOPED_TRACE(int(opacity));
        TBitmap source = PictureRow(picture);
        TBitmap whole = PictureRow(under);
        TLayerCompositor::Blend(source, whole.Canvas(), {0, 0, RowWidth, 1}, opacity);
        TBitmap alone = PictureRow(under);
        for (int x = 0; x < RowWidth; ++x)
            TLayerCompositor::Blend(source, alone.Canvas(), {x, 0, x + 1, 1}, opacity);
        EXPECT_EQ(CompositedRow(whole), CompositedRow(alone));
        // A covered pixel at full opacity takes the picture's colour and
        // keeps the target's alpha; a blank one is left alone.
        if (opacity == 255) {
            EXPECT_EQ(CompositedRow(whole)[0], 0x80102030U);
            EXPECT_EQ(CompositedRow(whole)[4], under[4]);
        }
    }
}

} // namespace
} // namespace ovl::test
