/*
 * Holds the cache to exact agreement with Qt: for a face, a set of style flags and a line, its
 * ascent, height, advance and cursor positions must equal what Qt gives for the same reference
 * font. FreshCursorXs lays the line out anew, and ExpectAnswersAsQt compares both sides. One test
 * asks twice for each combination on one cache; the other overfills a cache and then asks again
 * for early lines.
 */
#include "controls/TextMeasureCache.h"

#include "controls/TextBlocks.h"
#include "platform/gdi/QtBridge.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::text_measure_cache_test {
namespace {

// What the cache stands for: the reference font measured afresh.
std::vector<double> FreshCursorXs(const std::string& face, unsigned flags, const std::string& line)
{
    const QString text = ToQString(line);
    QTextLayout layout(text, ReferenceTextFont(face, flags));
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    std::vector<double> xs;
    for (qsizetype i = 0; i < text.size();) {
        // Steps in UTF-16 units but takes a surrogate pair as one character, so there is one x per
        // character, after it. The emoji line has four units, and i stops at 1, 3 and 4.
        i += text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        xs.push_back(textLine.cursorToX(int(i)));
    }
    return xs;
}

void ExpectAnswersAsQt(TTextMeasureCache& cache, const std::string& face, unsigned flags,
                       const std::string& line)
{
    SCOPED_TRACE("\"" + face + "\" flags " + std::to_string(flags) + " \"" + line + "\"");
    const QFontMetricsF fm(ReferenceTextFont(face, flags));
    EXPECT_EQ(cache.Ascent(face, flags), fm.ascent());
    EXPECT_EQ(cache.Height(face, flags), fm.height());
    EXPECT_EQ(cache.Advance(face, flags, line), fm.horizontalAdvance(ToQString(line)));
    EXPECT_EQ(cache.CursorXs(face, flags, line), FreshCursorXs(face, flags, line));
}

// Lines of one text in other faces and styles must not share measures.
TEST(TextMeasureCache, AnswersAsQtForEveryFaceStyleAndLine)
{
    const std::string faces[] = {"Arial", "Times New Roman", ""};
    const unsigned styles[] = {0, tffBold, tffItalic, tffBold | tffItalic};
    // The last literal is split because A is a hex digit and would otherwise join the \x80 escape.
    const std::string lines[] = {"Mg", "Привет", "", " ",
                                 "W\xF0\x9F\x98\x80"
                                 "A"};
    TTextMeasureCache cache;
    // The second round repeats the first one's questions, when measures of all the other faces and
    // styles are already there to be confused.
    for (int round = 0; round < 2; ++round)
        for (const std::string& face : faces) {
            SCOPED_TRACE(face);
            for (const unsigned flags : styles) {
                SCOPED_TRACE(flags);
                for (const std::string& line : lines) {
                    SCOPED_TRACE(line);
                    ExpectAnswersAsQt(cache, face, flags, line);
                }
            }
        }
}

TEST(TextMeasureCache, StartsAfreshBeyondItsLinesAndStillAnswers)
{
    TTextMeasureCache cache;
    const double first = cache.Advance("Arial", 0, "line 0");
    for (std::size_t i = 1; i < TTextMeasureCache::MaxLines + 10; ++i)
        cache.Advance("Arial", i % 2 ? tffBold : 0u, "line " + std::to_string(i));
    EXPECT_EQ(cache.Advance("Arial", 0, "line 0"), first);
    ExpectAnswersAsQt(cache, "Arial", tffBold, "line 1");
}

} // namespace
} // namespace ovl::test::text_measure_cache_test
