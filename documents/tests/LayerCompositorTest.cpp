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

TEST(LayerCompositorTest, AStackOfPicturesGivesWhatBlendingEachInTurnGives)
{
    // Pictures laid over the target together, a group of four at a time;
    // each group below mixes blank, covered and partly covered pixels
    // differently across the pictures, so that a picture laid in the wrong
    // order, a partly covered pixel taken for a covered one or a group left
    // alone when one picture covers it shows. Five pictures are more than
    // go over a row at once.
    const std::vector<std::vector<std::uint32_t>> pictures{
        {0xFF0000FF, 0xFF0000FF, 0x00000000, 0xFF0000FF, // covered by every picture
         0xFF0000FF, 0x00000000, 0x00000000, 0x00000000, // covered by the first only
         0x00000000, 0x00000000, 0x00000000, 0x00000000, // blank in every picture
         0xFF0000FF, 0xFF0000FF, 0x00FFFFFF},            // left over
        {0xFF00FF00, 0x00000000, 0xFF00FF00, 0xFF00FF00, //
         0x00000000, 0x00000000, 0x00000000, 0x00000000, //
         0x00000000, 0x00000000, 0x00000000, 0x00000000, //
         0x80408000, 0x00000000, 0xFF00FF00},
        {0xFFFF0000, 0x00000000, 0x00000000, 0x00000000, //
         0x00000000, 0x00000000, 0x40FF0000, 0x00000000, // partly covered above a covered one
         0x00000000, 0x00000000, 0x00000000, 0x00000000, //
         0x00000000, 0xFFFF0000, 0x40FF0000},
        {0x00000000, 0x00000000, 0x00000000, 0xFF123456, //
         0x00000000, 0xFF654321, 0x00000000, 0x00000000, //
         0x00000000, 0x00000000, 0x00000000, 0x00000000, //
         0x00000000, 0x00000000, 0x00000000},
        {0x00000000, 0xC0ABCDEF, 0x00000000, 0x00000000, //
         0x00000000, 0x00000000, 0x00000000, 0xFF777777, //
         0x00000000, 0x00000000, 0x00000000, 0x00000000, //
         0x00000000, 0x00000000, 0xFF999999}};
    std::vector<std::uint32_t> under;
    for (int x = 0; x < RowWidth; ++x)
        under.push_back((x % 3 == 0 ? 0x80000000U : 0xFF000000U) | std::uint32_t(x * 0x0A0B0C));
    std::vector<TBitmap> rows;
    for (const auto& pixels : pictures)
        rows.push_back(PictureRow(pixels));
    for (const size_t count : {size_t(1), size_t(2), size_t(3), size_t(5)}) {
        SCOPED_TRACE(count);
        for (const TRect rect : {TRect{0, 0, RowWidth, 1}, TRect{1, 0, 13, 1}}) {
            SCOPED_TRACE(rect.Left);
            std::vector<const TBitmap*> stack;
            for (size_t i = 0; i < count; ++i)
                stack.push_back(&rows[i]);
            TBitmap together = PictureRow(under);
            TLayerCompositor::BlendStack(stack, together.Canvas(), rect);
            TBitmap inTurn = PictureRow(under);
            for (const TBitmap* picture : stack)
                TLayerCompositor::Blend(*picture, inTurn.Canvas(), rect, 255);
            EXPECT_EQ(CompositedRow(together), CompositedRow(inTurn));
        }
    }
    // A picture narrower than the target cuts the rectangle for every one.
    TBitmap narrow = PictureRow({0xFF0000FF, 0xFF0000FF});
    const std::vector<const TBitmap*> cut{&rows[1], &narrow};
    TBitmap target = PictureRow(under);
    TLayerCompositor::BlendStack(cut, target.Canvas(), {0, 0, RowWidth, 1});
    const std::vector<std::uint32_t> result = CompositedRow(target);
    EXPECT_EQ(result[0], 0x800000FFU);
    EXPECT_EQ(result[3], under[3]);
}

} // namespace
} // namespace ovl::test
