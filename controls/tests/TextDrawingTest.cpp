// Text drawing: the passes and their pen widths, the alignment and baseline
// of each placement, tiny texts, and skewed text kept inside its parallelogram.

#include "controls/TextDrawing.h"

#include "controls/TextBlocks.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

TTextDrawStyle Style(double size = 12)
{
    TTextDrawStyle s;
    s.Face = "Arial";
    s.Size = size;
    return s;
}

// Tallies the recorded output of one drawing by pass. The order of the stroke widths matters,
// because later strokes paint over earlier ones.
struct TPassLog {
    std::vector<int> StrokeWidths; ///< pen widths of stroked paths, in order
    int Texts = 0;                 ///< plain text outputs
    int Fills = 0;                 ///< filled paths
};

// Other kinds of call, such as the background polygon, are not counted. The pen width is read from
// the state saved with each call, not from the context's final state.
TPassLog Log(const TRecordingDC& dc)
{
    TPassLog log;
    for (const TRecordedCall& c : dc.Calls()) {
        if (c.Call.Kind == TDrawCall::dcStrokePath)
            log.StrokeWidths.push_back(c.State.Pen.Width);
        else if (c.Call.Kind == TDrawCall::dcText)
            ++log.Texts;
        else if (c.Call.Kind == TDrawCall::dcFillPath)
            ++log.Fills;
    }
    return log;
}

TEST(TextDrawingTest, Passes)
{
    // A stroke straddles the glyph's edge, so w pixels outside need a pen of 2 * w + 1: an outline
    // of 1 gives 3, and an outline of 2 gives 5. A halo lies outside the outline, so halo 2 around
    // outline 1 gives 2 * 3 + 1 = 7, and it comes first so that the outline covers its inner part.
    // A 1-pixel halo of a small text uses no stroke but four extra text outputs. Outline only with
    // no outline still strokes with a pen of 1.
    const struct {
        const char* what;
        bool halo;
        // Has no effect unless halo is set, as the plain case with its width of 2 shows.
        int haloWidth;
        int outline;
        bool outlineOnly;
        bool asPath;
        double size;
        std::vector<int> strokes;
        int texts;
        int fills;
    } cases[] = {
        {"plain", false, 2, 0, false, false, 12, {}, 1, 0},
        {"path", false, 2, 0, false, true, 12, {}, 0, 1},
        {"halo of width 0 uses 2", true, 0, 0, false, false, 12, {5}, 1, 0},
        {"1-pixel halo of a small text", true, 1, 0, false, false, 12, {}, 5, 0},
        {"1-pixel halo of a large text", true, 1, 0, false, false, 200, {3}, 1, 0},
        {"outline", false, 2, 1, false, false, 12, {3}, 1, 0},
        {"halo around an outline", true, 2, 1, false, false, 12, {7, 3}, 1, 0},
        {"outline only", false, 2, 2, true, false, 12, {5}, 0, 0},
        {"outline only without outline", false, 2, 0, true, false, 12, {1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordingDC dc;
        dc.SetBkMode(TRANSPARENT);
        TTextDrawStyle s = Style(c.size);
        s.Halo = c.halo;
        s.HaloWidth = c.haloWidth;
        s.OutlineWidth = c.outline;
        s.OutlineOnly = c.outlineOnly;
        s.AsPath = c.asPath;
        DrawTextAtFloatPoint(dc, {100, 100}, "Ab", s);
        const TPassLog log = Log(dc);
        EXPECT_EQ(log.StrokeWidths, c.strokes) << c.what;
        EXPECT_EQ(log.Texts, c.texts) << c.what;
        EXPECT_EQ(log.Fills, c.fills) << c.what;
    }
}

TEST(TextDrawingTest, TinyAndEmptyTextsDrawNothing)
{
    // Calls the single-line routine directly, so that each pass has to reject the tiny size on its
    // own.
    for (TTextPass pass : {tpHalo, tpOutline, tpText}) {
        SCOPED_TRACE(static_cast<int>(pass));
        TRecordingDC dc;
        DrawTextLine(dc, {10, 10}, "Ab", Style(0.5), pass, 1, 0);
        EXPECT_TRUE(dc.Calls().empty()) << pass;
    }
    TRecordingDC dc;
    // Blanks and a line break alone leave no ink, so no call may be recorded even at a normal
    // size.
    DrawTextAtFloatPoint(dc, {10, 10}, "  \r\n", Style(12));
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(TextDrawingTest, PlacementAlignsAndPlacesTheBaseline)
{
    const TTextDrawStyle base = Style(12);
    const double h = MeasureTextBlock("Ab", "Arial", 0, DEFAULT_CHARSET, 12).Height;
    const QFontMetricsF fm(ReferenceTextFont("Arial", 0));
    // The reference font's ascent is scaled linearly to size 12, the way block measures scale, so
    // the expected baseline carries no rounding of its own until the end.
    const double ascent = fm.ascent() * 12 / ReferenceFontSize;
    for (int p = 0; p <= 8; ++p) {
        TRecordingDC dc;
        // An opaque background would add a polygon and break the count of exactly one call below.
        dc.SetBkMode(TRANSPARENT);
        TTextDrawStyle s = base;
        s.Placement = TPointTextPlacement(p);
        DrawTextAtFloatPoint(dc, {200, 100}, "Ab", s);
        ASSERT_EQ(dc.Calls().size(), 1u) << p;
        const TRecordedCall& call = dc.Calls()[0];
        const unsigned align = call.State.TextAlign;
        EXPECT_EQ(align & TA_BASELINE, TA_BASELINE);
        // TA_CENTER (6) includes the bit of TA_RIGHT (2), and TA_LEFT is 0, so this one mask tells
        // all three apart.
        const unsigned horizontal = align & (TA_CENTER);
        EXPECT_EQ(horizontal, p % 3 == 0 ? TA_RIGHT : p % 3 == 1 ? TA_CENTER : TA_LEFT) << p;
        // The row decides where the block's top lies, and the baseline is one ascent below it.
        // With h = 18 and an ascent of 14, the three rows would give 96, 105 and 114.
        const double top = p / 3 == 0 ? 100 - h : p / 3 == 1 ? 100 - h / 2 : 100;
        EXPECT_EQ(call.Call.Points.front().Y, int(std::lround(top + ascent))) << p;
        // X is the anchor's in every column: the alignment flag does the horizontal placing, not a
        // shift of the point.
        EXPECT_EQ(call.Call.Points.front().X, 200);
        // Negative, as Win32 takes a negative height as the character height and a positive one as
        // the cell height.
        EXPECT_EQ(call.State.Font.Height, -16);
    }
}

TEST(TextDrawingTest, OpaqueBackgroundFillsTheBlock)
{
    TRecordingDC dc;
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(1, 2, 3));
    DrawTextAtFloatPoint(dc, {50, 50}, "Ab\rCd", Style(12));
    // One background polygon and at least one output for each of the two lines.
    ASSERT_GE(dc.Calls().size(), 3u);
    EXPECT_EQ(dc.Calls()[0].Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(dc.Calls()[0].State.Brush.Color, RGB(1, 2, 3));
    // The block is filled once, before the text. The lines must then be drawn transparent, or each
    // would paint a background of its own over what is already there.
    for (size_t i = 1; i < dc.Calls().size(); ++i)
        EXPECT_EQ(dc.Calls()[i].State.BkMode, TRANSPARENT);
}

TEST(TextDrawingTest, SkewedTextStaysInItsParallelogram)
{
    TTextDrawStyle s = Style(40);
    s.Skew = 0.4;
    s.RatioXY = 1.5;
    s.Rotation = 0.5;
    s.Placement = ptpCenter;
    // Taken from the same style and anchor as the drawing, so the outline tested against is the
    // one the text should fill.
    const auto corners = TextSurfaceCorners({300, 300}, "Hello", s);
    TRecordingDC dc({800, 600});
    DrawTextAtFloatPoint(dc, {300, 300}, "Hello", s);
    ASSERT_FALSE(dc.Calls().empty());
    // Every point inside the parallelogram (in its own u, v coordinates).
    const double ux = corners[2].X - corners[1].X, uy = corners[2].Y - corners[1].Y;
    const double vx = corners[0].X - corners[1].X, vy = corners[0].Y - corners[1].Y;
    // Corner 1 is the origin, u runs along the base to corner 2 and v up the side to corner 0.
    // Cramer's rule solves point = u * U + v * V: for corner 2 itself, px = ux and py = uy, giving
    // u = det / det = 1 and v = 0.
    const double det = ux * vy - uy * vx;
    for (const TRecordedCall& c : dc.Calls()) {
        // Skewed text has to arrive as polygons alone; a text call would carry only its anchor,
        // and the points below would prove nothing about the glyphs.
        EXPECT_EQ(c.Call.Kind, TDrawCall::dcPolygon);
        for (const TPoint& p : c.Call.Points) {
            const double px = p.X - corners[1].X, py = p.Y - corners[1].Y;
            const double u = (px * vy - py * vx) / det;
            const double v = (ux * py - uy * px) / det;
            // The margins leave room for recorded points being whole pixels. The one for v is
            // wider, since the same pixel error is a larger share of the shorter side.
            EXPECT_GT(u, -0.05);
            EXPECT_LT(u, 1.05);
            EXPECT_GT(v, -0.1);
            EXPECT_LT(v, 1.1);
        }
    }
    // The centre placement puts the anchor at the parallelogram's centre.
    EXPECT_NEAR((corners[0].X + corners[2].X) / 2, 300, 1e-6);
    // Corners 0 and 2 are opposite each other, so their midpoint is the centre whatever the skew
    // and rotation.
    EXPECT_NEAR((corners[0].Y + corners[2].Y) / 2, 300, 1e-6);
}

TEST(TextDrawingTest, DefaultFace)
{
    EXPECT_EQ(ChooseDefaultFontFace(), "Tahoma");
}

} // namespace
} // namespace ovl::test
