/*
 * Checks cached text drawing in two ways. The first draws each case twice through TPainterDC and
 * compares the image, pixel for pixel, with one made by plain QPainter::drawText, so a repeated
 * drawing must match the first. The second works on TTextRunCache directly, asking for more fonts
 * and texts than it may hold and for texts at and just over the length limit. The reference
 * drawing takes its fonts from ToQFont, as the direct cache lookups do.
 */
#include "platform/gdi/TextRunCache.h"

#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::text_run_cache_test {
namespace {

// By GDI's convention a negative height is that of the characters without the internal leading, a
// positive one that of the whole cell.
TLogFont Arial(int height = -14)
{
    return {height, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"};
}

QImage Blank()
{
    QImage image(160, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

struct TTextCase {
    const char* Name;
    TLogFont Font;
    std::string Text;
    unsigned Align;
    std::vector<int> Dx; ///< empty: the font's own advances
};

/// The case drawn by QPainter::drawText alone: at the reference point, or
/// one character at each advance, moved by the alignment.
QImage DrawnByQPainter(const TTextCase& c, QPoint at)
{
    QImage image = Blank();
    QPainter p(&image);
    // The images are compared for equality, so smoothing is switched off here explicitly.
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
    const QFont font = ToQFont(c.Font);
    const QFontMetrics m(font);
    p.setFont(font);
    p.setPen(Qt::black);
    p.translate(at);
    // Escapement counts tenths of a degree anticlockwise, while QPainter turns clockwise: 300
    // becomes -30 degrees. Turning after the translation makes the reference point the pivot.
    if (c.Font.Escapement != 0)
        p.rotate(-c.Font.Escapement / 10.0);
    const QString text = QString::fromStdString(c.Text);
    int width = 0;
    for (const int d : c.Dx)
        width += d;
    if (c.Dx.empty())
        width = m.horizontalAdvance(text);
    // TA_CENTER shares a bit with TA_RIGHT, so the whole mask is compared, not just tested for
    // non-zero.
    int x = (c.Align & TA_CENTER) == TA_CENTER ? -width / 2 : 0;
    if (c.Dx.empty()) {
        p.drawText(QPoint(x, 0), text);
        return image;
    }
    std::size_t i = 0;
    // Dx needs an entry for each code point. For 11, 9, 10 the characters start at 0, 11 and 20;
    // the last advance counts only towards the width.
    for (const char32_t cp : text.toUcs4()) {
        p.drawText(QPoint(x, 0), QString::fromUcs4(&cp, 1));
        x += c.Dx[i++];
    }
    return image;
}

TEST(TextRunCache, TextsDrawAsQPainterDrawsThemAlsoWhenDrawnAgain)
{
    TLogFont bold = Arial(-18);
    bold.Weight = FW_BOLD;
    bold.Italic = true;
    TLogFont underlined = Arial();
    underlined.Underline = true;
    TLogFont turned = Arial();
    turned.Escapement = 300;
    const TTextCase cases[] = {
        {"one letter", Arial(), "H", TA_BASELINE | TA_LEFT, {}},
        {"a word and digits, centred", Arial(), "Abc 123", TA_BASELINE | TA_CENTER, {}},
        {"Cyrillic", Arial(), "Жук и ёж", TA_BASELINE | TA_LEFT, {}},
        {"bold italic", bold, "Wavy fj", TA_BASELINE | TA_LEFT, {}},
        {"given advances", Arial(), "H5ж", TA_BASELINE | TA_LEFT, {11, 9, 10}},
        {"underlined", underlined, "Under", TA_BASELINE | TA_LEFT, {}},
        {"turned", turned, "Turn", TA_BASELINE | TA_LEFT, {}},
    };
    const QPoint at(60, 40);
    QImage image = Blank();
    TPainterDC dc(image);
    dc.SetBkMode(TRANSPARENT);
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage expected = DrawnByQPainter(c, at);
        dc.SelectFont(c.Font);
        dc.SetTextAlign(c.Align);
        // The second pass repeats the same call on a cleared image, so leftovers of the first
        // cannot hide a missing drawing.
        for (int pass = 0; pass < 2; ++pass) {
            image.fill(Qt::white);
            dc.ExtTextOut(at.x(), at.y(), 0, nullptr, c.Text, c.Dx);
            EXPECT_EQ(image, expected) << "pass " << pass;
        }
        // Guards against a match of two empty images.
        EXPECT_NE(expected, Blank());
    }
}

TEST(TextRunCache, KeepsItsBoundsAndLeavesLongTextsOut)
{
    TTextRunCache cache;
    // Both loops run past the capacities, so Find must still give a correct result when the cache
    // has no room left for a new entry.
    for (int f = 0; f < int(TTextRunCache::FontCapacity) + 2; ++f) {
        const TLogFont key = Arial(-10 - f);
        const QFont font = ToQFont(key);
        for (int t = 0; t < int(TTextRunCache::TextCapacity) + 10; ++t) {
            const QString text = QString::number(t);
            const TShapedText* shaped = cache.Find(key, font, text);
            ASSERT_NE(shaped, nullptr);
            EXPECT_EQ(shaped->Advance, QFontMetrics(font).horizontalAdvance(text));
            EXPECT_FALSE(shaped->Runs.isEmpty());
        }
    }
    EXPECT_LE(cache.Count(), TTextRunCache::FontCapacity * TTextRunCache::TextCapacity);
    // The limit is inclusive: one character more gives null, exactly MaxTextLength is still
    // shaped.
    const QString longText(TTextRunCache::MaxTextLength + 1, QChar('x'));
    EXPECT_EQ(cache.Find(Arial(), ToQFont(Arial()), longText), nullptr);
    const QString fits(TTextRunCache::MaxTextLength, QChar('x'));
    EXPECT_NE(cache.Find(Arial(), ToQFont(Arial()), fits), nullptr);
}

} // namespace
} // namespace ovl::test::text_run_cache_test
