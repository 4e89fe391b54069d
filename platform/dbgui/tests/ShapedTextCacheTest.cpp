#include "platform/dbgui/ShapedTextCache.h"

#include "platform/qt/QtString.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::shaped_text_cache_test {
namespace {

// Texts of the kinds grid cells hold: numbers, dates, Russian and Latin
// words with kerning pairs, ligature candidates, texts wider than their cell,
// spaces, an emoji that falls back to another font, and texts drawText lays
// out by rules of its own (tabs, line breaks).
const std::vector<std::string> Texts = {
    "12345",
    "-0.333333333333333",
    "1,5E-7",
    "31.12.2024",
    "Имя 4711-2",
    "AVATAR Tea fi ffl",
    "Ёлка й",
    "  leading and trailing  ",
    "a much longer text than the cell can show at all",
    "\U0001F600 smile",
    "№ 5 € ½ «ёж»",
    "tab\there",
    "two\nlines",
};

struct TPlacement {
    int Flags;
    QRect Rect;
};

const std::vector<TPlacement> Placements = {
    {Qt::AlignLeft | Qt::AlignVCenter, QRect(2, 0, 96, 19)},
    {Qt::AlignRight | Qt::AlignVCenter, QRect(2, 19, 57, 19)},
    {Qt::AlignHCenter | Qt::AlignVCenter, QRect(3, 40, 61, 20)},
    {Qt::AlignLeft | Qt::AlignVCenter, QRect(5, 61, 30, 9)},
    {Qt::AlignRight | Qt::AlignBottom, QRect(1, 75, 120, 33)},
    {Qt::AlignLeft | Qt::AlignTop, QRect(0, 110, 50, 25)},
};

// The placements painted with drawText (no cache) or through the cache.
QImage Paint(const std::string& text, const QFont& font, ShapedTextCache* cache)
{
    QImage image(140, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const TPlacement& p : Placements) {
        if (cache)
            cache->Draw(painter, p.Rect, p.Flags, text);
        else
            painter.drawText(p.Rect, p.Flags, ToQString(text));
    }
    return image;
}

TEST(ShapedTextCache, DrawsThePixelsOfDrawTextOnceAndAgain)
{
    QFont bold;
    bold.setBold(true);
    QFont large;
    large.setPointSize(large.pointSize() * 2);
    QFont italic;
    italic.setItalic(true);
    ShapedTextCache cache;
    for (const QFont& font : {QFont(), bold, large, italic}) {
        for (const std::string& text : Texts) {
            SCOPED_TRACE(text + " in " + font.toString().toStdString());
            const QImage expected = Paint(text, font, nullptr);
            // Drawn once, laid out on the second drawing, then from the cache.
            EXPECT_EQ(Paint(text, font, &cache), expected) << "first drawings";
            EXPECT_EQ(Paint(text, font, &cache), expected) << "from the cache";
        }
    }
}

TEST(ShapedTextCache, KeepsTextsPerFontAndStaysWithinItsCapacity)
{
    QImage image(100, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    ShapedTextCache cache(3);
    const QRect rect(0, 0, 100, 20);
    auto drawTwice = [&](const char* text) {
        cache.Draw(painter, rect, Qt::AlignLeft, text);
        cache.Draw(painter, rect, Qt::AlignLeft, text);
    };
    cache.Draw(painter, rect, Qt::AlignLeft, "once");
    EXPECT_EQ(cache.Size(), 0u) << "a text drawn once is not kept";
    for (const char* text : {"1", "2", "3", "2", "1"})
        drawTwice(text);
    EXPECT_EQ(cache.Size(), 3u) << "texts drawn again are kept once";
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    drawTwice("1");
    EXPECT_EQ(cache.Size(), 4u) << "another font keeps its own layouts";
    for (const char* text : {"4", "5", "6", "7"})
        drawTwice(text);
    EXPECT_LE(cache.Size(), 6u);
    drawTwice("");
    drawTwice("a\tb");
    EXPECT_LE(cache.Size(), 6u) << "empty and tabbed texts are not kept";
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(ShapedTextCache, LaysOutOnlyTextsOfOneGlyphPerCharacter)
{
    struct TCase {
        const char* Text;
        bool Cacheable;
    };
    const TCase cases[] = {
        {"12345.67", true},
        {"Имя 4711-2", true},
        {"№ 5 € ½ «ёж» Ωμέγα", true},
        {"", false},
        {"x\u0301y", false},                 // a combining mark
        {"tab\there", false},                // drawText expands tabs
        {"two\nlines", false},               // and breaks lines
        {"\u05E9\u05DC\u05D5\u05DD", false}, // right to left
        {"\u0645\u0631\u062D\u0628\u0627", false},
        {"\u0928\u092E\u0938\u094D\u0924\u0947", false},
        {"\U0001F600", false},
        {"\xC3", false}, // a cut UTF-8 sequence
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShapedTextCache::Cacheable(c.Text), c.Cacheable) << c.Text;
}

} // namespace
} // namespace ovl::shaped_text_cache_test
