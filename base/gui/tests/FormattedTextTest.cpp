/*
 * Checks drawing, measuring, plain-text conversion and search highlighting of text with "$" marks.
 * The fixture points a canvas at a recording device; Draw draws one text and turns the recorded
 * text calls into glyphs, whose character, position, font and colour the tests compare. Expected
 * positions are measured on the same canvas, so they hold whatever metrics the font has. Two tests
 * draw real pixels and count the coloured ones, and the string functions are checked with tables.
 */
#include "base/gui/FormattedText.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/Utf8.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

// One drawn character as the device saw it.
struct TGlyph {
    char32_t Char;
    int X, Y;
    TLogFont Font;
    COLORREF Color;
};

// Draws through a recording device with the label font and returns the glyphs.
class FormattedTextTest : public testing::Test {
protected:
    FormattedTextTest() : Canvas(&Dc)
    {
        Canvas.Font().SetName("Tahoma");
        Canvas.Font().SetHeight(-11);
    }

    // Clearing first keeps the calls of an earlier Draw out of the result. The canvas font is not
    // reset, so a test can set it up beforehand. With the default offsets of 2 and a top of 20,
    // normal text lies at 20, raised text at 18 and lowered text at 22.
    std::vector<TGlyph> Draw(const std::string& text, const TRect& rect = {10, 20, 500, 100},
                             TAlignment alignment = taLeftJustify, bool endEllipsis = false,
                             bool enabled = true, bool showAccel = false, int top = 2,
                             int bottom = 2)
    {
        Dc.Clear();
        DrawFormattedText(Canvas, text, rect, alignment, endEllipsis, enabled, showAccel, nullptr,
                          top, bottom);
        std::vector<TGlyph> glyphs;
        for (const TRecordedCall& c : Dc.Calls()) {
            if (c.Call.Kind != TDrawCall::dcText)
                continue;
            // pos ends behind the first code point. If bytes remain, the call held several
            // characters, and the positions of the later ones would go unchecked.
            std::size_t pos = 0;
            char32_t ch = 0;
            NextUtf8CodePoint(c.Call.Text, pos, ch);
            EXPECT_EQ(pos, c.Call.Text.size()) << "one character per text-out";
            glyphs.push_back(
                {ch, c.Call.Points[0].X, c.Call.Points[0].Y, c.State.Font, c.State.TextColor});
        }
        return glyphs;
    }

    static std::u32string Chars(const std::vector<TGlyph>& glyphs)
    {
        std::u32string s;
        for (const TGlyph& g : glyphs)
            s.push_back(g.Char);
        return s;
    }

    // Measured with the canvas font at its normal size, so it does not fit raised or lowered
    // characters, which are smaller.
    int Width(const std::string& text) { return Canvas.TextWidth(text); }

    // The canvas is constructed from the address of Dc, so Dc has to be declared first; it is then
    // also destroyed last.
    TRecordingDC Dc;
    TCanvas Canvas;
};

// Level of each glyph drawn at line top 20: N normal, R raised, L lowered.
std::string Levels(const std::vector<TGlyph>& glyphs)
{
    std::string s;
    for (const TGlyph& g : glyphs) {
        // Height and position have to agree: full-size text at 18 or small text at 20 gives '?',
        // which no case expects. This relies on the fixture's height of -11 and on Draw's default
        // rectangle and offsets.
        const bool small = g.Font.Height != -11;
        s += g.Y == 20 && !small ? 'N' : g.Y == 18 && small ? 'R' : g.Y == 22 && small ? 'L' : '?';
    }
    return s;
}

struct TRunCase {
    const char* Text;
    std::u32string Chars;
    // One letter for each entry of Chars, in the form that Levels() returns.
    const char* Levels;
};

TEST_F(FormattedTextTest, RunsLevelsAndSigns)
{
    // "с$1" draws a raised "-1" after the normal letter, hence "NRR", while inside a "$^" run the
    // same mark adds just "1". "$x" takes two hex digits and "$u" four. In the last two texts the
    // marks change style or colour and draw no character of their own.
    const TRunCase cases[] = {
        {"м$2", U"м2", "NR"},
        {"с$1", U"с-1", "NRR"},
        {"$^23$~x", U"23x", "RRN"},
        {"x$_i$~", U"xi", "NL"},
        {"H$02O", U"H02O", "NLNN"}, // "$0" lowers one zero and returns to normal
        {"$^a$1", U"a1", "RR"},     // inside a raised run "$1" is a plain one
        {"$_a$0b", U"a0b", "LLL"},
        {"$$", U"$", "N"},
        {"ab$", U"ab", "NN"},
        {"$z", U"", ""},
        {"$x41$u0041", U"AA", "NN"},
        {"$x1F", U"", ""},
        {"$x4", U"", ""}, // right-aligned: 0x04, below 32: nothing
        {"$f68$f12", U"\u215E\u00BD", "NN"},
        {"$f78", U"", ""},
        {"45$g $e$n$o$d$s$=$%$-$<$>$p$m$r$t", U"45° …№\u2126∆±≈‰–().∙®©", "NNNNNNNNNNNNNNNNNN"},
        {"a$+bb$*bc$+x", U"abc", "NNN"},
        {"$cFF0000red$i0", U"red", "NNN"},
    };
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto glyphs = Draw(c.Text);
        EXPECT_EQ(Chars(glyphs), c.Chars) << c.Text;
        // The counts are compared first, so a missing or extra glyph is reported as that and not
        // as a shifted level string.
        if (std::string(c.Levels).size() == glyphs.size())
            EXPECT_EQ(Levels(glyphs), c.Levels) << c.Text;
        else
            ADD_FAILURE() << c.Text << ": " << glyphs.size() << " glyphs";
    }
}

TEST_F(FormattedTextTest, EmptyRunDoesNotMoveThePenButTheDotMarkDoes)
{
    const int a = Width("a");
    auto plain = Draw("ab");
    ASSERT_EQ(plain.size(), 2u);
    // Both letters belong to one run, so no run-end pixel lies between them.
    EXPECT_EQ(plain[1].X, 10 + a);
    // A run ends one pixel after its last character; "$." adds one more.
    auto dotted = Draw("a$.b");
    EXPECT_EQ(dotted[1].X, 10 + a + 2);
    // A colour mark with nothing before it draws no run and moves nothing.
    EXPECT_EQ(Draw("$i1a")[0].X, 10);
}

struct TColorCase {
    const char* Text;
    bool Enabled;
    COLORREF Expected; // of the last glyph
};

TEST_F(FormattedTextTest, Colours)
{
    // None of the other cases expects this colour, so the "$iz" case can tell a fallback to the
    // starting colour from a table entry.
    Canvas.Font().SetColor(RGB(1, 2, 3));
    // clGrayText is a system colour and has to be resolved to RGB before it can be compared with
    // the recorded value.
    const COLORREF grey = COLORREF(ColorToRGB(clGrayText));
    // The digits of "$cZZ80zz" are read in pairs, giving 0, 0x80 and 0. When the text is disabled,
    // grey wins over both kinds of colour mark.
    const TColorCase cases[] = {
        {"$cFF0000t", true, RGB(255, 0, 0)},
        {"$c00FF00t", true, RGB(0, 255, 0)},
        {"$cZZ80zzt", true, RGB(0, 0x80, 0)}, // non-digits count as 0
        {"$i1t", true, RGB(0, 0, 128)},       // navy
        {"$ict", true, RGB(255, 0, 0)},
        {"$i9t", true, RGB(0, 0, 255)},
        {"$iwt", true, COLORREF(ColorToRGB(clWindowText))},
        {"$izt", true, RGB(1, 2, 3)}, // not in the table: the starting colour
        {"t", false, grey},
        {"$cFF0000t", false, grey},
        {"$i1t", false, grey},
    };
    for (const TColorCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto glyphs = Draw(c.Text, {10, 20, 500, 100}, taLeftJustify, false, c.Enabled);
        ASSERT_FALSE(glyphs.empty()) << c.Text;
        EXPECT_EQ(glyphs.back().Color, c.Expected) << c.Text;
    }
}

TEST_F(FormattedTextTest, StylesSwitchOnAndOff)
{
    // Each mark switches one style and leaves the others alone: a is bold, b bold and italic, c
    // italic after "$*b", d underlined after "$*i$+u", and e struck out after "$*u$+s".
    const auto glyphs = Draw("$+ba$+ib$*bc$*i$+ud$*u$+se");
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[0].Font.Weight, FW_BOLD);
    EXPECT_TRUE(glyphs[1].Font.Italic && glyphs[1].Font.Weight == FW_BOLD);
    EXPECT_TRUE(glyphs[2].Font.Italic && glyphs[2].Font.Weight == FW_NORMAL);
    EXPECT_TRUE(glyphs[3].Font.Underline && !glyphs[3].Font.Italic);
    EXPECT_TRUE(glyphs[4].Font.StrikeOut && !glyphs[4].Font.Underline);
}

TEST_F(FormattedTextTest, AcceleratorIsUnderlinedOverItself)
{
    // Glyphs 0 to 2 are the ordinary text; glyph 3 is the b drawn a second time, underlined, at
    // the x of glyph 1. Without showAccel the "&" is drawn like another character.
    const auto shown = Draw("a&bc", {10, 20, 500, 100}, taLeftJustify, false, true, true);
    ASSERT_EQ(Chars(shown), U"abcb");
    EXPECT_EQ(shown[3].X, shown[1].X);
    EXPECT_TRUE(shown[3].Font.Underline);
    EXPECT_FALSE(shown[1].Font.Underline);
    EXPECT_EQ(Chars(Draw("a&bc")), U"a&bc");
    // "&" at the end underlines nothing.
    EXPECT_EQ(Chars(Draw("ab&", {10, 20, 500, 100}, taLeftJustify, false, true, true)), U"ab");
}

TEST_F(FormattedTextTest, EndEllipsisKeepsClearOfTheRightEdge)
{
    const TRect rect{0, 0, 80, 20};
    const auto glyphs = Draw("Длинный текст, который не помещается", rect, taLeftJustify, true);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.back().Char, U'…');
    // Room is kept for the ellipsis and 10 pixels more. With an ellipsis 8 wide, the other glyphs
    // have to start left of 80 - 18 = 62.
    const int reserve = Width("…") + 10;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i)
        EXPECT_LT(glyphs[i].X + reserve, rect.Right) << "glyph " << i;
    // A text that fits gets no ellipsis; nor does a right-aligned one.
    EXPECT_EQ(Chars(Draw("ab", rect, taLeftJustify, true)), U"ab");
    EXPECT_NE(Draw("Длинный текст, который не помещается", rect, taRightJustify, true).back().Char,
              U'…');
}

TEST_F(FormattedTextTest, AlignmentAndMeasuring)
{
    const TSize size = MeasureFormattedText(Canvas, "abc", false, nullptr);
    EXPECT_EQ(size.cx, Width("abc") + 2); // one pixel after the run, one for the pen
    EXPECT_EQ(size.cy, Canvas.TextHeight("Gg"));
    const TRect rect{10, 20, 210, 60};
    // The text stays one pixel inside the right edge: a cx of 20 starts at 210 - 20 - 1 = 189.
    // Centring starts from the middle, (10 + 210) / 2 = 110, and goes back half the width.
    EXPECT_EQ(Draw("abc", rect, taRightJustify)[0].X, 210 - size.cx - 1);
    EXPECT_EQ(Draw("abc", rect, taCenter)[0].X, 110 - size.cx / 2);
    // Never left of the rectangle.
    EXPECT_EQ(Draw("abc", {10, 20, 12, 60}, taRightJustify)[0].X, 10);
}

TEST_F(FormattedTextTest, LinesAndOffsets)
{
    const int h = Canvas.TextHeight("Gg");
    // The "\n" at the end adds no third line, and the width is that of the wider line, "cdef".
    const TSize two = MeasureFormattedText(Canvas, "ab\rcdef\n", false, nullptr);
    EXPECT_EQ(two.cy, 2 * h);
    EXPECT_EQ(two.cx, Width("cdef") + 2);
    // Each \x01 at the start of a line moves that line down one pixel, here by 2. The literal is
    // split because c and d are hex digits and would otherwise be taken into the escape.
    const auto glyphs = Draw("ab\r\x01\x01"
                             "cd");
    ASSERT_EQ(Chars(glyphs), U"abcd");
    EXPECT_EQ(glyphs[2].Y, 20 + h + 2);
    EXPECT_EQ(glyphs[2].X, 10);
    EXPECT_EQ(MeasureFormattedText(Canvas, "\x01x", false, nullptr).cy, h + 1);
    // Larger offsets make room above and below.
    EXPECT_EQ(MeasureFormattedText(Canvas, "x", false, nullptr, 5, 4).cy, h + 3 + 2);
    const auto raised =
        Draw("a$^b$~$_c", {10, 20, 500, 100}, taLeftJustify, false, true, false, 5, 4);
    // A top offset of 5 is 3 more than the default, so normal text moves from 20 to 23. Raised
    // text then lies 5 above that, at 18, and lowered text 4 below it, at 27.
    EXPECT_EQ(raised[0].Y, 23);
    EXPECT_EQ(raised[1].Y, 18);
    EXPECT_EQ(raised[2].Y, 27);
}

TEST_F(FormattedTextTest, DrawsRealPixelsInTheMarkedColour)
{
    TBitmap bmp(120, 30, pf32bit);
    bmp.Canvas().Brush().SetColor(RGB(255, 255, 255));
    bmp.Canvas().FillRect({0, 0, 120, 30});
    bmp.Canvas().Font().SetHeight(-16);
    DrawFormattedText(bmp.Canvas(), "$cFF0000ЖЖЖ$i0", {0, 0, 120, 30}, taLeftJustify, false, true,
                      false, nullptr);
    const QImage img = bmp.ToImage();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The bounds accept strong red only. The white background has green at 255, and pale
            // edge pixels of smoothed letters fall outside too, so neither is counted.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 10);
}

TEST(FormattedTextGdiPlus, MeasuresAndDrawsWithThePainter)
{
    QImage img(120, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    const TGdiPlusFont font{"Tahoma", 16, 0};
    const TSize one = MeasureFormattedTextGdiPlus(painter, font, "ab", false);
    const TSize raised = MeasureFormattedTextGdiPlus(painter, font, "a$^b", false);
    EXPECT_GT(one.cx, 0);
    // The raised letter does not make the line higher; only the width changes.
    EXPECT_EQ(one.cy, raised.cy);
    EXPECT_NE(one.cx, raised.cx); // the raised "b" is smaller
    // clBlue is the starting colour and holds for the first two letters. The mark turns the rest
    // red, so both colours have to turn up in the image.
    DrawFormattedTextGdiPlus(painter, font, clBlue, "ЖЖ$cFF0000ЖЖ", {0, 0, 120, 30}, taLeftJustify,
                             false, true, false);
    painter.end();
    int red = 0, blue = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            blue += c.blue() > 200 && c.green() < 80 && c.red() < 80;
        }
    EXPECT_GT(red, 5);
    EXPECT_GT(blue, 5);
}

struct TPlainCase {
    const char* Text;
    // Concerns the "$&" mark; a bare "&" is kept even when this is set.
    bool DropAmpersand;
    const char* Plain;
};

TEST(FormattedTextToPlain, Table)
{
    // Some marks give simpler text here than when drawn: "$e" becomes three dots instead of one
    // "…" character, and "$n" becomes N instead of "№". "$cF" has too few digits, yet its F is
    // taken as an argument and does not end up in the text.
    const TPlainCase cases[] = {
        {"угол 45$g", true, "угол 45°"},
        {"м$2", true, "м2"},
        {"с$1", true, "с-1"},      // drawn as a raised "-1"
        {"$^10$1$~", true, "101"}, // inside a raised run it is a plain "1"
        {"H$02O", true, "H02O"},   // "$0" is drawn, so it stays
        {"5$%", true, "5‰"},
        {"$$5", true, "$5"},
        {"a$", true, "a"},
        {"$z$.$^$_$~", true, ""},
        {"$cFF0000red$i0 $+bbold$*b", true, "red bold"},
        {"$cF", true, ""}, // arguments consumed even past the end
        {"$e $m $n $o $d $- $= $< $>", true, "... * N Ом d - = ( )"},
        {"$p$r$t$s", true, ".®©±"},
        {"$x41$u0042$x1F", true, "AB"},
        {"$f12 $f68 $f78", true, "½ ⅞ "},
        {"a$&b", false, "a&b"},
        {"a$&b", true, "ab"},
        {"a&b", true, "a&b"}, // an accelerator is not a mark
        {"line1\rline2", true, "line1\rline2"},
    };
    for (const TPlainCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FormattedTextToPlain(c.Text, c.DropAmpersand), c.Plain) << c.Text;
    }
}

struct THighlightCase {
    const char* Text;
    const char* Sub;
    const char* Result;
};

TEST(HighlightFoundText, Table)
{
    // The search ignores case, for Cyrillic too, and the found letters keep their own case. Each
    // hit is wrapped in marks that turn bold and colour on and then off again. The search goes on
    // behind a hit, so "aaaa" holds two hits of "AA", not three.
    const THighlightCase cases[] = {
        {"Улица Ленина", "ЛЕН", "Улица $+b$icЛен$i0$*bина"},
        {"abcabc", "BC", "a$+b$icbc$i0$*ba$+b$icbc$i0$*b"},
        {"aaaa", "AA", "$+b$icaa$i0$*b$+b$icaa$i0$*b"}, // no overlap
        {"text", "", "text"},
        {"", "A", ""},
        {"abc", "X", "abc"},
    };
    for (const THighlightCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(HighlightFoundText(c.Text, c.Sub), c.Result) << c.Text << " / " << c.Sub;
    }
}

} // namespace
} // namespace ovl::test
