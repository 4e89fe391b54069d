#pragma once
// Texts shaped once: a map draws the same short texts (sign characters,
// numbers, labels) thousands of times in a handful of fonts, and shaping a
// text again for every draw cost more than putting its glyphs on the pixels.

#include "platform/gdi/GdiObjects.h"

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

class QFont;

namespace ovl {

/// A text shaped in one font: its glyph runs placed from (0, 0) on the
/// baseline, and its advance as QFontMetrics::horizontalAdvance gives it.
struct TShapedText {
    QList<QGlyphRun> Runs;
    int Advance = 0;
};

/// The shaped texts of the fonts a painter context drew with most recently.
/// At most FontCapacity fonts of at most TextCapacity texts of at most
/// MaxTextLength UTF-16 units are kept (some 2 MB at the most, a few KB for
/// the usual handful of sign texts); a font's texts are dropped together
/// when it has no room left. Not shared between threads.
class TTextRunCache {
public:
    /// Fonts kept at most; the one used least recently goes first.
    static constexpr std::size_t FontCapacity = 8;
    /// Texts kept per font at most.
    static constexpr std::size_t TextCapacity = 256;
    /// Longer texts are not kept (Find answers null).
    static constexpr qsizetype MaxTextLength = 32;

    /// The shaped form of `text` in `font`, made from `key`; null for a text
    /// too long to keep. The pointer stays valid until the next call.
    const TShapedText* Find(const TLogFont& key, const QFont& font, const QString& text);
    /// Texts kept now, over all fonts.
    std::size_t Count() const;

private:
    struct TFontTexts {
        TLogFont Key;
        QHash<QString, TShapedText> Texts;
    };

    std::vector<TFontTexts> FFonts; ///< most recently used first
};

} // namespace ovl
