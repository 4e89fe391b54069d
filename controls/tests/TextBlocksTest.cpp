// Text blocks: measures on the reference font, word wrapping, the text's
// parallelogram for the nine placements.

#include "controls/TextBlocks.h"

#include "geometry/primitives/Parallelograms.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

const std::string Face = "Arial";

// The wrapping cases take their limits from this helper instead of fixed numbers, so they hold
// whatever the font's real metrics are.
double Width(const std::string& text, double size = 12)
{
    return GetTextBlockWidth(text, Face, 0, DEFAULT_CHARSET, size);
}

TEST(TextBlocksTest, Measures)
{
    const TTextBlockSize one = MeasureTextBlock("Mg", Face, 0, DEFAULT_CHARSET, 12);
    EXPECT_GT(one.Width, 0);
    EXPECT_GT(one.Height, 0);

    // Expected values are multiples of the measures of one line. The sign of the size is ignored,
    // and a lone CR breaks a line just as CR LF does. The width is that of the widest line.
    // Trailing breaks count: two breaks after Mg make three lines, and an empty text is still one
    // line high.
    const struct {
        std::string text;
        double size;
        double width; // in units of one's measures
        double height;
    } cases[] = {
        {"Mg", -12, one.Width, one.Height},
        {"Mg", 24, 2 * one.Width, 2 * one.Height},
        {"Mg\r\nM", 12, one.Width, 2 * one.Height},
        {"M\rMg", 12, one.Width, 2 * one.Height},
        {"Mg\r\n\r\n", 12, one.Width, 3 * one.Height},
        {"", 12, 0, one.Height},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TTextBlockSize s = MeasureTextBlock(c.text, Face, 0, DEFAULT_CHARSET, c.size);
        EXPECT_NEAR(s.Width, c.width, 1e-9) << c.text << " at " << c.size;
        EXPECT_NEAR(s.Height, c.height, 1e-9) << c.text << " at " << c.size;
    }
    EXPECT_GT(Width("Mg", 12), 0);
    EXPECT_GT(GetTextBlockWidth("Mg", Face, tffBold, DEFAULT_CHARSET, 100),
              GetTextBlockWidth("Mg", Face, 0, DEFAULT_CHARSET, 100));

    TLogFont font;
    font.FaceName = Face;
    font.Height = -20;
    // A negative font height of -20 has to match a block of size 20, with both lines counted and
    // the total rounded once.
    EXPECT_EQ(GetFontTextHeight("a\rb", font),
              int(std::lround(MeasureTextBlock("a\rb", Face, 0, DEFAULT_CHARSET, 20).Height)));

    const std::vector<int> advances = TextLineAdvances("Привет", Face, 0, DEFAULT_CHARSET, 12);
    // One advance per character, not per byte: these six letters take twelve bytes in UTF-8.
    ASSERT_EQ(advances.size(), 6u);
    int sum = 0;
    for (int a : advances)
        sum += a;
    // The whole advances must add up to the rounded total, so they can't be rounded independently.
    // Six widths of 6.4 would give 6 * 6 = 36, while the line is 38.4 and rounds to 38.
    EXPECT_EQ(sum, int(std::lround(Width("Привет"))));
}

TEST(TextBlocksTest, WrapTextToWidth)
{
    // Keeps a line that fits exactly from being wrapped because of floating-point error, while
    // staying far below a character's width.
    const double slack = 0.01;
    // The blank or tab at a wrap is replaced by the break, not kept at the line's end. After a
    // word is cut, its rest goes on filling the next line, which is why ef and g share one.
    const struct {
        std::string text;
        double width;
        std::string wrapped;
    } cases[] = {
        {"aa bb cc", Width("aa bb cc") + slack, "aa bb cc"},
        {"aa bb cc", Width("aa bb") + slack, "aa bb\r\ncc"},
        {"aa bb cc", Width("aa") + slack, "aa\r\nbb\r\ncc"},
        {"aa\tbb", Width("aa") + slack, "aa\r\nbb"},
        // Narrower than one character: one character per line.
        {"abc", 0.5, "a\r\nb\r\nc"},
        {"жук", 0.5, "ж\r\nу\r\nк"},
        // A word too wide alone is cut after the longest prefix that fits.
        {"abcdef g", Width("abcd") + slack, "abcd\r\nef g"},
        // Existing breaks stay.
        {"aa\r\nbb", Width("aa bb") + slack, "aa\r\nbb"},
        {"", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapTextToWidth(c.text, Face, 0, c.width, 12, DEFAULT_CHARSET), c.wrapped)
            << c.text << " in " << c.width;
    }
}

TEST(TextBlocksTest, ParallelogramPlacesTheAnchor)
{
    const TTextBlockSize block{40, 10};
    const TModelPoint anchor{100, 50};
    for (double skew : {0.0, 0.3, -0.4}) {
        SCOPED_TRACE(skew);
        for (double rotation : {0.0, 0.7, 3.5}) {
            SCOPED_TRACE(rotation);
            // The placement number encodes a 3 by 3 grid: p % 3 is the column and p / 3 the row.
            // For p = 5 that gives u = 0 and v = 0.5, so the anchor sits halfway up the text's
            // left end.
            for (int p = 0; p <= 8; ++p) {
                const TModelParallelogram q = TextParallelogramOfBlock(
                    anchor, block, false, 1.5, skew, TPointTextPlacement(p), rotation);
                // Column: right end, centre, left end; row: bottom, middle, top.
                const double u = p % 3 == 0 ? 1 : p % 3 == 1 ? 0.5 : 0;
                const double v = p / 3 == 0 ? 0 : p / 3 == 1 ? 0.5 : 1;
                const TModelPoint at = ParallelogramPointAt(q, u, v);
                EXPECT_NEAR(at.X, anchor.X, 1e-9) << p << " skew " << skew << " rot " << rotation;
                EXPECT_NEAR(at.Y, anchor.Y, 1e-9) << p << " skew " << skew << " rot " << rotation;
                // The ratio stretches only the width: 40 * 1.5 = 60, while the height stays 10.
                // Neither skew nor rotation may change these two measures.
                EXPECT_NEAR(ParallelogramWidth(q), 60, 1e-9);
                EXPECT_NEAR(ParallelogramHeight(q), 10, 1e-9);
            }
        }
    }
    // Unrotated and unskewed: the exact corners of the left-top placement.
    const TModelParallelogram q =
        TextParallelogramOfBlock(anchor, block, false, 1, 0, ptpLeftTop, 0);
    // Model Y grows upwards, so a block hanging from the anchor at Y 50 has its base at 50 - 10 =
    // 40. Corner 0 lies above corner 1, and corner 2 at the far end of the base.
    EXPECT_NEAR(q.Corners[1].X, 100, 1e-9); // base corner: bottom left
    EXPECT_NEAR(q.Corners[1].Y, 40, 1e-9);
    EXPECT_NEAR(q.Corners[2].X, 140, 1e-9);
    EXPECT_NEAR(q.Corners[0].Y, 50, 1e-9);

    const TModelParallelogram measured = GetTextParallelogram(
        anchor, "Mg", Face, false, 1, 0, ptpLeftBottom, 0, 12, DEFAULT_CHARSET, 0);
    EXPECT_NEAR(ParallelogramWidth(measured), Width("Mg"), 1e-9);
}

TEST(TextBlocksTest, ShiftToBaseline)
{
    TRecordingDC dc;
    TLogFont font;
    font.FaceName = Face;
    // Selected beforehand so that the last check can tell whether ShiftToBaseline puts the
    // caller's font back.
    dc.SelectFont(font);
    const double h = MeasureTextBlock("M", Face, 0, DEFAULT_CHARSET, 12).Height;
    for (double rotation : {0.0, M_PI / 2}) {
        SCOPED_TRACE(rotation);
        for (int row = 0; row < 3; ++row) {
            TSurfacePoint p{100, 100};
            // Moves p in place and returns the descent. The placements tried are 0, 3 and 6, one
            // for each row.
            const double descent =
                ShiftToBaseline(dc, p, "M", true, TPointTextPlacement(row * 3), rotation, 12);
            EXPECT_GT(descent, 0);
            // Downwards by the part of the block above the anchor less the descent.
            const double down = (row == 0 ? 0 : row == 1 ? h / 2 : h) - descent;
            // Surface Y grows downwards. Were h 10 and the descent 2, the unrotated rows would
            // land at Y 98, 103 and 108; with a quarter turn the same shift goes into X.
            EXPECT_NEAR(p.X, 100 + down * std::sin(rotation), 1e-9) << row << " " << rotation;
            EXPECT_NEAR(p.Y, 100 + down * std::cos(rotation), 1e-9) << row << " " << rotation;
        }
    }
    TSurfacePoint p{5, 5};
    // With the flag off the call returns 0 and must leave the point alone.
    EXPECT_EQ(ShiftToBaseline(dc, p, "M", false, ptpLeftBottom, 0, 12), 0);
    EXPECT_EQ(p.Y, 5);
    EXPECT_EQ(dc.Font(), font);
}

} // namespace
} // namespace ovl::test
