#pragma once
// Cell texts laid out once and drawn many times.

#include <QFont>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QRect;
class QTextLayout;

namespace ovl {

/// Keeps the laid-out (shaped) form of the texts a grid draws, per font.
/// A grid shows the same dates, codes and captions row after row and paints
/// the same rows again whenever the current cell moves, and shaping a text
/// costs more than drawing its glyphs. A text is kept from its second
/// drawing on: keeping one drawn once (most numbers, names) costs more than
/// it saves. Texts of Latin, Cyrillic and Greek letters, digits and signs that
/// the font shapes one glyph per character (numbers, dates, codes, most
/// names) are not shaped at all: their glyphs are placed by the advances of
/// the characters, known per font. The drawn pixels are those of
/// QPainter::drawText with the same rectangle and flags: a text is laid out and placed by the same
/// rules.
class ShapedTextCache {
public:
    /// At most `capacity` texts are kept per font (at least one).
    explicit ShapedTextCache(std::size_t capacity = 4096);
    ~ShapedTextCache();
    ShapedTextCache(const ShapedTextCache&) = delete;
    ShapedTextCache& operator=(const ShapedTextCache&) = delete;

    /// Draws the one-line `text` (UTF-8) in `rect` with the painter's font,
    /// pen and clipping, aligned by `flags` (Qt::Alignment values), as
    /// painter.drawText(rect, flags, text) does.
    void Draw(QPainter& painter, const QRect& rect, int flags, const std::string& text);
    /// Forgets every text.
    void Clear();
    /// Texts kept, over every font.
    std::size_t Size() const;
    /// Whether `text` is laid out here; others (line breaks, tabs, marks,
    /// right-to-left and complex scripts) are left to drawText's own rules.
    static bool Cacheable(const std::string& text);

private:
    struct TShaped;
    struct TGlyphs;
    struct TFontTexts {
        TFontTexts();
        ~TFontTexts();
        QFont Font;
        std::unordered_map<std::string, std::unique_ptr<TShaped>> Texts;
        std::unique_ptr<TGlyphs> Glyphs;
    };
    TFontTexts& TextsOf(const QFont& font);
    static std::unique_ptr<TShaped> Shape(const std::string& text, const QFont& font);
    /// Draws a text of simple characters glyph by glyph, its glyphs and
    /// advances those the font shapes each character and pair with;
    /// false when some character or pair is shaped otherwise (kerning,
    /// ligatures, a fallback font).
    static bool DrawGlyphs(QPainter& painter, const QRect& rect, int flags, const std::string& text,
                           TFontTexts& fontTexts);

    std::size_t FCapacity;
    std::vector<std::unique_ptr<TFontTexts>> FFonts;
    /// Hashes of texts drawn lately, one per slot (a clash only delays keeping).
    std::vector<std::size_t> FSeen;
};

} // namespace ovl
