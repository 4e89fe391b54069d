#include "platform/dbgui/ShapedTextCache.h"

#include "platform/qt/QtString.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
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
    for (int caseIndex = 0; const QFont& font : {QFont(), bold, large, italic}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        for (const std::string& text : Texts) {
            SCOPED_TRACE(text + " in " + font.toString().toStdString());
            const QImage expected = Paint(text, font, nullptr);
            // Drawn once, laid out on the second drawing, then from the cache.
            EXPECT_EQ(Paint(text, font, &cache), expected) << "first drawings";
            EXPECT_EQ(Paint(text, font, &cache), expected) << "from the cache";
        }
    }
}

// Numbers, dates, codes and words are placed glyph by glyph from the
// advances of their characters: over many of them, fonts and placements that
// centre on fractions of a pixel, the pixels stay those of drawText, and
// pairs a font kerns or joins fall back to shaping.
TEST(ShapedTextCache, PlacesSimpleTextsOnTheSamePixels)
{
    std::vector<std::string> texts = {"AV",
                                      "Te",
                                      "LT",
                                      "WA.",
                                      "ffi",
                                      "fl",
                                      "Yo",
                                      "T.",
                                      "r,",
                                      "1,5E-7",
                                      "-1.5E+308",
                                      "12:30:05",
                                      "N/A",
                                      "a-b_c",
                                      "Имя 4711-2",
                                      "Город 132",
                                      "Север",
                                      "ГУ",
                                      "Тт",
                                      "ЁЖИК ёжик",
                                      "Ущелье",
                                      "Ω μέγα",
                                      "«Да»",
                                      "№ 5",
                                      "1\u00A0234,50 ₽",
                                      "Г.А. Туполев",
                                      "x\u00ADy",
                                      "a\u200Db",
                                      "Latin и кириллица"};
    const char* const letters[] = {"а", "б", "в", "Г", "д", "Е", "ж", "З", "и", "й", "К", "л",
                                   "м", "Н", "о", "П", "р", "С", "т", "У", "ф", "Х", "ц", "Ч",
                                   "ш", "щ", "ъ", "ы", "ь", "Э", "ю", "Я", " ", "-", "1", "."};
    std::uint64_t state = 0x853C49E6748FEA9Bu;
    auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    char buf[64];
    for (int i = 0; i < 60; ++i) {
        std::snprintf(buf, sizeof buf, "%.*g", int(next() % 15) + 1,
                      (double(next()) - 2e9) / double(next() % 100000 + 1));
        texts.push_back(buf);
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", int(next() % 28) + 1, int(next() % 12) + 1,
                      int(next() % 300) + 1900);
        texts.push_back(buf);
        texts.push_back(std::to_string(std::int64_t(next()) * 7919 - 123456789));
        std::string word;
        for (int k = int(next() % 12) + 1; k > 0; --k)
            word += letters[next() % std::size(letters)];
        texts.push_back(word);
    }
    std::vector<QFont> fonts(4);
    fonts[1].setBold(true);
    fonts[2].setPointSize(7);
    fonts[3].setPointSize(13);
    fonts[3].setItalic(true);
    ShapedTextCache cache;
    for (const QFont& font : fonts)
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            ASSERT_EQ(Paint(text, font, &cache), Paint(text, font, nullptr))
                << text << " in " << font.toString().toStdString();
        }
}

// A scaled painter (a screen of twice the resolution) still draws the
// pixels of drawText.
TEST(ShapedTextCache, ScaledPaintingDrawsThePixelsOfDrawText)
{
    ShapedTextCache cache;
    for (const char* text : {"12.05.2024", "Город 132", "-0.333333333333333"}) {
        SCOPED_TRACE(text);
        QImage expected(280, 280, QImage::Format_RGB32);
        QImage drawn(280, 280, QImage::Format_RGB32);
        for (QImage* image : {&expected, &drawn}) {
            image->fill(Qt::white);
            QPainter painter(image);
            painter.scale(2, 2);
            for (const TPlacement& p : Placements)
                for (int again = 0; again < 2; ++again) {
                    if (image == &drawn)
                        cache.Draw(painter, p.Rect, p.Flags, text);
                    else
                        painter.drawText(p.Rect, p.Flags, ToQString(text));
                }
        }
        EXPECT_TRUE(drawn == expected) << text;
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
    drawTwice("12.05.2024");
    drawTwice("Город 12");
    EXPECT_EQ(cache.Size(), 0u) << "numbers and words are placed glyph by glyph, not kept";
    // Spaces at a text's ends are measured by drawText's rules: such texts
    // are laid out, and kept from their second drawing.
    cache.Draw(painter, rect, Qt::AlignLeft, " Однажды");
    EXPECT_EQ(cache.Size(), 0u) << "a text drawn once is not kept";
    for (const char* text : {" Юг", " Тула", " Омск", " Тула", " Юг"})
        drawTwice(text);
    EXPECT_EQ(cache.Size(), 3u) << "texts drawn again are kept once";
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    drawTwice(" Юг");
    EXPECT_EQ(cache.Size(), 4u) << "another font keeps its own layouts";
    for (const char* text : {" Сочи", " Орёл", " Уфа", " Чита"})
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
        {"\xC3"
         "A",
         false},                 // a lead without its continuation
        {"\xC0\xAF", false},     // an overlong slash
        {"\xED\xA0\x80", false}, // a surrogate
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ShapedTextCache::Cacheable(c.Text), c.Cacheable) << c.Text;
    }
}

} // namespace
} // namespace ovl::shaped_text_cache_test
