/*
 * Checks that cached fonts match a direct ToQFont conversion, that the cache stays bounded, and
 * that switching fonts leaves no trace in what is drawn. Variants() feeds both the cache
 * comparison and the drawing comparison, where one long-lived context must give the same pixels as
 * DrawnAlone's new one. Each test goes through its fonts twice, so the second round meets whatever
 * state the first left behind.
 */
#include "platform/gdi/FontCache.h"

#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::font_cache_test {
namespace {

TLogFont Base()
{
    return {-14, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"};
}

// Logical fonts that differ from Base() in one field each: a cache keyed on
// less than the whole logical font hands one of them the other's Qt font.
struct TFontVariant {
    const char* Name;
    TLogFont Font;
};

std::vector<TFontVariant> Variants()
{
    std::vector<TFontVariant> v;
    // Every call starts from a new Base(), so changes never add up from one variant to the next.
    auto add = [&](const char* name, auto change) {
        TLogFont f = Base();
        change(f);
        v.push_back({name, f});
    };
    add("base", [](TLogFont&) {});
    add("em height", [](TLogFont& f) { f.Height = -20; });
    // Same magnitude as Base()'s -14 with only the sign changed, so a key that dropped the sign
    // would confuse the two.
    add("cell height", [](TLogFont& f) { f.Height = 14; });
    add("default height", [](TLogFont& f) { f.Height = 0; });
    add("width", [](TLogFont& f) { f.Width = 12; });
    add("escapement", [](TLogFont& f) { f.Escapement = 900; });
    add("bold", [](TLogFont& f) { f.Weight = FW_BOLD; });
    add("italic", [](TLogFont& f) { f.Italic = true; });
    add("underline", [](TLogFont& f) { f.Underline = true; });
    add("strike-out", [](TLogFont& f) { f.StrikeOut = true; });
    add("charset", [](TLogFont& f) { f.CharSet = 204; });
    add("face", [](TLogFont& f) { f.FaceName = "Times New Roman"; });
    add("default face", [](TLogFont& f) { f.FaceName.clear(); });
    return v;
}

QImage Blank()
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void DrawSample(TDeviceContext& dc, const TLogFont& font)
{
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.TextOut(60, 40, "Шрифт Ag");
    // One advance for each of the eight characters, not for each of the 13 UTF-8 bytes.
    const int dx[] = {9, 7, 9, 8, 8, 4, 10, 8};
    dc.ExtTextOut(60, 55, 0, nullptr, "Шрифт Ag", dx);
}

QImage DrawnAlone(const TLogFont& font)
{
    QImage image = Blank();
    TPainterDC dc(image);
    DrawSample(dc, font);
    return image;
}

TEST(FontCache, GivesEveryLogicalFontItsOwnQtFont)
{
    TFontCache cache;
    const std::vector<TFontVariant> variants = Variants();
    // Twice round, so the second asks are answered from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const TFontVariant& v : variants) {
            SCOPED_TRACE(v.Name);
            const QFont expected = ToQFont(v.Font);
            const TCachedFont& got = cache.Get(v.Font);
            EXPECT_EQ(got.Key, v.Font);
            EXPECT_EQ(got.Font, expected);
            EXPECT_EQ(got.Metrics.ascent(), QFontMetrics(expected).ascent());
            EXPECT_EQ(got.Metrics.horizontalAdvance("Ag"),
                      QFontMetrics(expected).horizontalAdvance("Ag"));
        }
    }
}

TEST(FontCache, KeepsAtMostItsCapacityAndStillAnswersEvictedFonts)
{
    TFontCache cache;
    // Five more fonts than fit, so some asked for in the first round must have been evicted before
    // the second asks again.
    const std::size_t asked = TFontCache::Capacity + 5;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < asked; ++i) {
            TLogFont f = Base();
            // Converted to int before negating, since 8 + i is unsigned and would wrap. For i = 0
            // the height is -8 and the expected pixel size 8.
            f.Height = -int(8 + i);
            const TCachedFont& got = cache.Get(f);
            EXPECT_EQ(got.Font.pixelSize(), int(8 + i));
            EXPECT_LE(cache.Count(), TFontCache::Capacity);
        }
    }
    EXPECT_EQ(cache.Count(), TFontCache::Capacity);
}

// One context drawing every variant in turn, each after another font, draws
// each as a new context drawing it alone does.
TEST(FontCache, AContextSwitchingFontsDrawsAsFreshContexts)
{
    const std::vector<TFontVariant> variants = Variants();
    QImage shared = Blank();
    TPainterDC dc(shared);
    for (int round = 0; round < 2; ++round) {
        for (const TFontVariant& v : variants) {
            SCOPED_TRACE(std::string(v.Name) + (round ? " (again)" : ""));
            // Clears the pixels under the live context, which keeps its selected font; otherwise
            // earlier samples would show in the comparison.
            shared.fill(Qt::white);
            DrawSample(dc, v.Font);
            EXPECT_EQ(shared, DrawnAlone(v.Font));
            // Measured after DrawSample, which leaves v.Font selected in dc.
            const TSize extent = dc.GetTextExtentPoint32("Шрифт Ag");
            const QFontMetrics m(ToQFont(v.Font));
            EXPECT_EQ(extent.cx, m.horizontalAdvance(QString::fromUtf8("Шрифт Ag")));
            EXPECT_EQ(dc.GetTextMetrics().tmAscent, m.ascent());
        }
    }
}

} // namespace
} // namespace ovl::test::font_cache_test
