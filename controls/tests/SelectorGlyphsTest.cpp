// Selector glyphs and font lists: the shared brush bitmap, the none and
// undefined painters, the family list and character sets.

#include "controls/trees/SelectorGlyphs.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>

namespace ovl::test {
namespace {

// Takes the first byte of each of the eight rows, by value, so that a pattern can still be
// compared after the bitmap has been redrawn. The bitmap must be at least eight rows high.
std::array<uint8_t, 8> Rows(TBitmap& b)
{
    std::array<uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y)
        rows[size_t(y)] = b.ScanLine(y)[0];
    return rows;
}

TEST(SelectorGlyphsTest, BrushPatternBitmapIsShared)
{
    // Valid indexes run from 0 to 65; one past either end gives null.
    EXPECT_EQ(GetBrushPatternBitmap(66), nullptr);
    EXPECT_EQ(GetBrushPatternBitmap(-1), nullptr);
    TBitmap* first = GetBrushPatternBitmap(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 8);
    EXPECT_EQ(first->Height(), 8);
    // This copy has to be taken before the next call, which draws pattern 7 into the same bitmap
    // and so changes what first points to.
    const auto rows0 = Rows(*first);
    TBitmap* second = GetBrushPatternBitmap(7);
    EXPECT_EQ(second, first);
    EXPECT_NE(Rows(*second), rows0);
    EXPECT_EQ(Rows(*GetBrushPatternBitmap(0)), rows0);
    EXPECT_NE(GetBrushPatternBitmap(65), nullptr);
}

TEST(SelectorGlyphsTest, GlyphBitmapsAreMadeOnce)
{
    const TBitmap& a = GetLineTextBitmap(ltpBottomRight);
    // Comparing addresses rather than pixels shows that a repeated request returns the same
    // object.
    EXPECT_EQ(&a, &GetLineTextBitmap(ltpBottomRight));
    EXPECT_NE(&a, &GetLineTextBitmap(ltpTopCopy));
    EXPECT_GT(a.Width(), 0);
    const TBitmap& t = GetTextLocationBitmap(tlCenterDown);
    EXPECT_EQ(t.TransparentColor(), RGB(255, 255, 255));
}

TEST(SelectorGlyphsTest, NoneAndUndefinedPainters)
{
    const TRect r{10, 20, 30, 40};
    // For r the value painter's diagonals stop at x 30 and y 39, while the cell painter's run
    // further, to x 31 and to y 41 and 19.
    const struct {
        void (*paint)(TCanvas&, const TRect&);
        std::vector<TPoint> lines; // start, end of each line
    } cases[] = {
        {DrawNoneValue, {{10, 20}, {30, 39}, {10, 39}, {30, 20}}},
        {DrawNoneCell, {{10, 20}, {31, 41}, {10, 40}, {31, 19}}},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TRecordingDC dc;
        TCanvas canvas(&dc);
        c.paint(canvas, r);
        std::vector<TPoint> lines;
        bool filled = false;
        for (const TRecordedCall& call : dc.Calls()) {
            // A later fill overwrites the flag, so the last one recorded must be the white fill of
            // the whole rectangle.
            if (call.Call.Kind == TDrawCall::dcFillRect) {
                filled = call.Call.Rect == r && call.Call.Brush.Color == RGB(255, 255, 255);
            } else if (call.Call.Kind == TDrawCall::dcPolyline) {
                EXPECT_EQ(call.State.Pen.Color, RGB(0, 0, 0));
                lines.insert(lines.end(), call.Call.Points.begin(), call.Call.Points.end());
            }
        }
        EXPECT_TRUE(filled);
        EXPECT_EQ(lines, c.lines);
    }

    TRecordingDC dc;
    TCanvas canvas(&dc);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(10);
    canvas.Font().SetStyle(fsItalic);
    DrawUndefinedValue(canvas, r);
    auto text = std::find_if(dc.Calls().begin(), dc.Calls().end(), [](const TRecordedCall& c) {
        return c.Call.Kind == TDrawCall::dcText;
    });
    ASSERT_NE(text, dc.Calls().end());
    EXPECT_EQ(text->Call.Text, "?");
    EXPECT_EQ(text->Call.Points.front(), (TPoint{18, 25}));
    EXPECT_EQ(text->State.Font.Weight, FW_BOLD);
    EXPECT_EQ(canvas.Font().Name(), "Arial");
    EXPECT_EQ(canvas.Font().Size(), 10);
    // The name and size outlive the call, but the italic set above does not: the style comes back
    // as 0.
    EXPECT_EQ(canvas.Font().Style(), 0);
}

TEST(SelectorGlyphsTest, FontFamiliesAndCharsets)
{
    const std::vector<TFontFamily>& families = GetFontNames();
    EXPECT_EQ(&families, &GetFontNames());
    ASSERT_FALSE(families.empty());
    auto liberation = std::find_if(families.begin(), families.end(), [](const TFontFamily& f) {
        return f.Name == "Liberation Sans";
    });
    ASSERT_NE(liberation, families.end());
    EXPECT_EQ(liberation->Kind, fkTrueType);
    // Names that differ just in case compare as 0 and may stand in either order.
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LE(QString::compare(QString::fromStdString(families[i - 1].Name),
                                   QString::fromStdString(families[i].Name), Qt::CaseInsensitive),
                  0);

    std::vector<TFontCharset> sets;
    GetFontCharsets("Liberation Sans", &sets);
    auto cyrillic = std::find_if(sets.begin(), sets.end(),
                                 [](const TFontCharset& c) { return c.Name == "Cyrillic"; });
    ASSERT_NE(cyrillic, sets.end());
    EXPECT_EQ(cyrillic->Charset, 204);
    EXPECT_TRUE(std::is_sorted(sets.begin(), sets.end(),
                               [](const auto& a, const auto& b) { return a.Name < b.Name; }));

    // sets still holds the previous answer, so a size of 1 also shows that the call replaces the
    // list and does not add to it.
    GetFontCharsets("No Such Family", &sets);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].Name, SDefaultCharsetName);
    EXPECT_EQ(sets[0].Charset, 1);
    GetFontCharsets("Liberation Sans", nullptr);

    std::string name;
    GetFontCharsetName("Liberation Sans", 204, name);
    EXPECT_EQ(name, "Cyrillic");
    GetFontCharsetName("Liberation Sans", 77, name);
    EXPECT_EQ(name, SDefaultCharsetName);

    // A name longer than a logical font holds is cut before the lookup.
    EXPECT_EQ(CutFaceName(std::string(40, 'x')), std::string(31, 'x'));
    // Five letters take ten bytes in UTF-8, well under the limit, so the name comes back whole.
    EXPECT_EQ(CutFaceName("Шрифт"), "Шрифт");
    // 15 characters and 30 spaces make 45; the cut leaves 31, with 16 trailing spaces. That
    // matches no family, so the default name is given even though 204 is found under the plain
    // name.
    GetFontCharsetName("Liberation Sans" + std::string(30, ' '), 204, name);
    EXPECT_EQ(name, SDefaultCharsetName);
}

} // namespace
} // namespace ovl::test
