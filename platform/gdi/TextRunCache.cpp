/*
 * Keeps shaped glyph runs by font and text, so a repeated text need not be laid out again while
 * its entry lasts. Find moves the font's entry to the front, which keeps the fonts in order of
 * last use and lets the last one go when the cache is full. The QFont only serves to shape a
 * missing text, so it has to match key. The result points into the cache and is to be used before
 * the next Find.
 */
#include "platform/gdi/TextRunCache.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace ovl {

namespace {

/// `text` laid out on one line in `font`, moved so that the baseline
/// starts at (0, 0).
TShapedText Shape(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    TShapedText shaped;
    shaped.Advance = QFontMetrics(font).horizontalAdvance(text);
    if (!line.isValid())
        return shaped;
    const qreal ascent = line.ascent();
    shaped.Runs = layout.glyphRuns();
    for (QGlyphRun& run : shaped.Runs) {
        QList<QPointF> positions = run.positions();
        // The layout puts the top of the line at y 0; with an ascent of 12, a baseline at 12 moves
        // to 0.
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
    }
    return shaped;
}

} // namespace

const TShapedText* TTextRunCache::Find(const TLogFont& key, const QFont& font, const QString& text)
{
    if (text.size() > MaxTextLength)
        return nullptr;
    // Texts come in runs of one font: the first entry answers most calls.
    auto it = std::find_if(FFonts.begin(), FFonts.end(),
                           [&](const TFontTexts& f) { return f.Key == key; });
    if (it == FFonts.end()) {
        if (FFonts.size() >= FontCapacity)
            FFonts.pop_back();
        FFonts.insert(FFonts.begin(), TFontTexts{key, {}});
    } else if (it != FFonts.begin()) {
        // With fonts A, B, C and C found, the order becomes C, A, B.
        std::rotate(FFonts.begin(), it, it + 1);
    }
    QHash<QString, TShapedText>& texts = FFonts.front().Texts;
    auto found = texts.constFind(text);
    if (found != texts.constEnd())
        return &found.value();
    // A full font entry drops its texts all at once; other fonts keep theirs.
    if (std::size_t(texts.size()) >= TextCapacity)
        texts.clear();
    return &texts.insert(text, Shape(font, text)).value();
}

std::size_t TTextRunCache::Count() const
{
    std::size_t count = 0;
    for (const TFontTexts& f : FFonts)
        count += std::size_t(f.Texts.size());
    return count;
}

} // namespace ovl
