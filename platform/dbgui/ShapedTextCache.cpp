#include "platform/dbgui/ShapedTextCache.h"

#include "platform/qt/QtString.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRect>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

namespace ovl {

namespace {

/// Slots of the texts drawn lately (a power of two).
constexpr std::size_t SeenSlots = 8192;

/// Fonts a grid draws with (columns, titles) are few; beyond this many the
/// earliest go.
constexpr std::size_t FontsLimit = 16;

/// Decodes the UTF-8 sequence at `i` (advancing it); a malformed, overlong
/// or surrogate one gives 0xFFFD, which no fast path takes.
char32_t NextCodePoint(const std::string& s, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    const int extra = lead >= 0xF8   ? -1
                      : lead >= 0xF0 ? 3
                      : lead >= 0xE0 ? 2
                      : lead >= 0xC0 ? 1
                                     : -1;
    if (extra < 0 || i + std::size_t(extra) > s.size())
        return 0xFFFD;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(s[i]);
        if ((next & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (c < Least[extra] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        return 0xFFFD;
    return c;
}

/// Characters laid out one glyph after another, left to right, without
/// marks: Latin, Cyrillic, Greek, punctuation, currency and letterlike signs.
bool SimpleCodePoint(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300) || (c >= 0x370 && c < 0x483) ||
           (c >= 0x48A && c < 0x530) || (c >= 0x2000 && c < 0x2028) ||
           (c >= 0x2030 && c < 0x2060) || (c >= 0x20A0 && c < 0x20D0) ||
           (c >= 0x2100 && c < 0x2150);
}

/// The glyph runs of `text` laid out in one line as drawText lays it out,
/// and the line's advance and height (ascent plus descent).
QList<QGlyphRun> LineGlyphs(const QString& text, const QFont& font, qreal& advance, qreal& ascent,
                            qreal& height)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    advance = line.horizontalAdvance();
    ascent = line.ascent();
    height = line.ascent() + line.descent();
    return layout.glyphRuns();
}

} // namespace

/// A text laid out in one line, with the sizes drawText places it by.
struct ShapedTextCache::TShaped {
    QTextLayout Layout;
    qreal Width = 0;   ///< natural width, decides the clipping
    qreal Advance = 0; ///< horizontal advance, places a right or centred text
    qreal Height = 0;  ///< ascent and descent
};

/// The glyphs of the characters of one font, learnt as they are met, and
/// whether each pair of them is shaped as the two glyphs side by side.
struct ShapedTextCache::TGlyphs {
    enum TKnown : signed char { Unknown = -1, No = 0, Yes = 1 };
    struct TGlyph {
        TKnown Known = Unknown;
        quint32 Index = 0;
        qreal Advance = 0;
    };
    static constexpr char32_t AsciiFirst = 0x20;
    static constexpr std::size_t AsciiCount = 0x7F - AsciiFirst;
    bool Usable = true; ///< the font has no decorations or extra spacing
    bool Learnt = false;
    QRawFont Raw;
    qreal Ascent = 0;
    qreal Height = 0;
    TGlyph Ascii[AsciiCount];
    std::unordered_map<char32_t, TGlyph> Others;
    std::vector<TKnown> AsciiPairs = std::vector<TKnown>(AsciiCount * AsciiCount, Unknown);
    std::unordered_map<std::uint64_t, TKnown> OtherPairs;
    /// The run drawn last and its glyphs: kept so that drawing a text
    /// allocates nothing.
    std::vector<quint32> RunIndexes;
    std::vector<QPointF> RunPositions;
    QGlyphRun Run;

    static bool IsAscii(char32_t c) { return c >= AsciiFirst && c < AsciiFirst + AsciiCount; }
    /// The entry of `c`; nullptr for characters never placed glyph by glyph.
    TGlyph* Entry(char32_t c)
    {
        if (IsAscii(c))
            return &Ascii[c - AsciiFirst];
        // Joiners, direction marks and the soft hyphen act on their
        // neighbours; marks and complex scripts are not simple at all.
        if (!SimpleCodePoint(c) || c == 0xAD || (c >= 0x200B && c <= 0x200F))
            return nullptr;
        return &Others[c];
    }
    TKnown& Pair(char32_t a, char32_t b)
    {
        if (IsAscii(a) && IsAscii(b))
            return AsciiPairs[(a - AsciiFirst) * AsciiCount + (b - AsciiFirst)];
        // Bounded: past this many pairs they are learnt again.
        if (OtherPairs.size() >= 65536)
            OtherPairs.clear();
        const auto key = (std::uint64_t(a) << 32) | b;
        return OtherPairs.try_emplace(key, Unknown).first->second;
    }

    /// Learns the glyph of `c` in `font` into `glyph`: known when one glyph
    /// of the font and metrics of the others draws it; the first one learnt
    /// sets the font and metrics.
    void Learn(char32_t c, TGlyph& glyph, const QFont& font)
    {
        qreal advance = 0;
        qreal ascent = 0;
        qreal height = 0;
        const QList<QGlyphRun> runs =
            LineGlyphs(QString(QChar(char16_t(c))), font, advance, ascent, height);
        glyph.Known = No;
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1 ||
            runs[0].glyphIndexes()[0] == 0)
            return;
        if (!Learnt) {
            Raw = runs[0].rawFont();
            Ascent = ascent;
            Height = height;
            Learnt = true;
        }
        if (runs[0].rawFont() != Raw || ascent != Ascent || height != Height ||
            runs[0].positions()[0] != QPointF(0, ascent))
            return;
        glyph.Index = runs[0].glyphIndexes()[0];
        glyph.Advance = advance;
        glyph.Known = Yes;
    }
    /// Whether `a` then `b` (glyphs `ga` and `gb`) lay out in `font` as the
    /// two glyphs side by side, with no kerning or ligature; learnt once.
    bool PairFits(char32_t a, const TGlyph& ga, char32_t b, const TGlyph& gb, const QFont& font)
    {
        TKnown& known = Pair(a, b);
        if (known == Unknown) {
            qreal advance = 0;
            qreal ascent = 0;
            qreal height = 0;
            const QString pair = QString(QChar(char16_t(a))) + QChar(char16_t(b));
            const QList<QGlyphRun> runs = LineGlyphs(pair, font, advance, ascent, height);
            const bool fits = runs.size() == 1 && runs[0].rawFont() == Raw &&
                              runs[0].glyphIndexes() == QList<quint32>{ga.Index, gb.Index} &&
                              runs[0].positions() ==
                                  QList<QPointF>{QPointF(0, Ascent), QPointF(ga.Advance, Ascent)} &&
                              advance == ga.Advance + gb.Advance;
            known = fits ? Yes : No;
        }
        return known == Yes;
    }
    /// Draws the run of RunIndexes at RunPositions, `width` pixels wide, in
    /// `rect` aligned by `flags` (Qt::Alignment), clipped to it where it
    /// does not fit.
    void DrawRun(QPainter& painter, const QRect& rect, int flags, qreal width)
    {
        const qreal height = Height;
        qreal y = 0;
        if (flags & Qt::AlignBottom)
            y = rect.height() - height;
        else if (flags & Qt::AlignVCenter)
            y = (rect.height() - height) / 2;
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = rect.width() - width;
        else if (flags & Qt::AlignHCenter)
            x = (rect.width() - width) / 2;
        const bool clip = !QRectF(rect).contains(QRectF(rect.x() + x, rect.y() + y, width, height));
        // A clipped text (a long number in a narrow column) hands the painter
        // only the glyphs near the rectangle: the others would be blended
        // nowhere. Ink may stand out of a glyph's advance, never by a line's
        // height.
        std::size_t first = 0;
        std::size_t last = RunIndexes.size();
        if (clip) {
            // The rectangle's edges from the run's origin, widened.
            const qreal left = -x - height;
            const qreal right = rect.width() - x + height;
            const auto glyphEnd = [&](std::size_t i) {
                return i + 1 < RunPositions.size() ? RunPositions[i + 1].x() : width;
            };
            while (first < last && glyphEnd(first) < left)
                ++first;
            while (last > first && RunPositions[last - 1].x() > right)
                --last;
        }
        QGlyphRun& run = Run;
        if (run.rawFont() != Raw)
            run.setRawFont(Raw);
        run.setRawData(RunIndexes.data() + first, RunPositions.data() + first, int(last - first));
        if (clip) {
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
        }
        // A laid-out line starts at its origin in 64ths of a pixel (cut towards
        // zero) and adds whole 64ths; the glyphs land on the same 64ths so.
        const auto sixtyFourths = [](qreal v) { return qreal(int(v * 64)) / 64; };
        painter.drawGlyphRun(QPointF(sixtyFourths(rect.x() + x), sixtyFourths(rect.y() + y)), run);
        if (clip)
            painter.restore();
    }
};

ShapedTextCache::TFontTexts::TFontTexts() = default;
ShapedTextCache::TFontTexts::~TFontTexts() = default;

ShapedTextCache::ShapedTextCache(std::size_t capacity)
    : FCapacity(std::max<std::size_t>(capacity, 1)), FSeen(SeenSlots, 0)
{
}

ShapedTextCache::~ShapedTextCache() = default;

void ShapedTextCache::Clear()
{
    FFonts.clear();
    std::fill(FSeen.begin(), FSeen.end(), 0);
}

std::size_t ShapedTextCache::Size() const
{
    std::size_t size = 0;
    for (const auto& f : FFonts)
        size += f->Texts.size();
    return size;
}

bool ShapedTextCache::Cacheable(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
        if (!SimpleCodePoint(NextCodePoint(text, i)))
            return false;
    return !text.empty();
}

ShapedTextCache::TFontTexts& ShapedTextCache::TextsOf(const QFont& font)
{
    for (const auto& f : FFonts)
        if (f->Font == font)
            return *f;
    if (FFonts.size() >= FontsLimit)
        FFonts.erase(FFonts.begin());
    FFonts.push_back(std::make_unique<TFontTexts>());
    FFonts.back()->Font = font;
    return *FFonts.back();
}

std::unique_ptr<ShapedTextCache::TShaped> ShapedTextCache::Shape(const std::string& text,
                                                                 const QFont& font)
{
    auto shaped = std::make_unique<TShaped>();
    QTextLayout& layout = shaped->Layout;
    layout.setText(ToQString(text));
    layout.setFont(font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // As drawText lays out a line that does not wrap.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    shaped->Width = line.naturalTextWidth();
    shaped->Advance = line.horizontalAdvance();
    shaped->Height = line.ascent() + line.descent();
    return shaped;
}

bool ShapedTextCache::DrawGlyphs(QPainter& painter, const QRect& rect, int flags,
                                 const std::string& text, TFontTexts& fontTexts)
{
    if (!fontTexts.Glyphs) {
        fontTexts.Glyphs = std::make_unique<TGlyphs>();
        const QFont& f = fontTexts.Font;
        fontTexts.Glyphs->Usable = !f.underline() && !f.strikeOut() && !f.overline() &&
                                   f.letterSpacing() == 0 && f.wordSpacing() == 0 &&
                                   f.capitalization() == QFont::MixedCase;
    }
    TGlyphs& g = *fontTexts.Glyphs;
    // Glyphs learnt at one pixel a unit; scaled or turned painting (high
    // resolution screens, printing) lays texts out.
    if (!g.Usable || painter.deviceTransform().type() > QTransform::TxTranslate)
        return false;
    // The font and metrics all glyphs must share are a digit's: a first
    // character from a fallback font would turn every other one away.
    if (!g.Learnt && g.Ascii['0' - TGlyphs::AsciiFirst].Known == TGlyphs::Unknown)
        g.Learn(U'0', g.Ascii['0' - TGlyphs::AsciiFirst], fontTexts.Font);
    std::vector<quint32>& indexes = g.RunIndexes;
    std::vector<QPointF>& positions = g.RunPositions;
    indexes.clear();
    positions.clear();
    qreal width = 0;
    char32_t previous = 0;
    const TGlyphs::TGlyph* previousGlyph = nullptr;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        // Spaces at the ends are measured by rules of their own.
        const bool end = !previousGlyph || i == text.size();
        if (end && (c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A)))
            return false;
        TGlyphs::TGlyph* glyph = g.Entry(c);
        if (!glyph)
            return false;
        if (glyph->Known == TGlyphs::Unknown)
            g.Learn(c, *glyph, fontTexts.Font);
        if (glyph->Known != TGlyphs::Yes ||
            (previousGlyph && !g.PairFits(previous, *previousGlyph, c, *glyph, fontTexts.Font)))
            return false;
        indexes.push_back(glyph->Index);
        positions.push_back(QPointF(width, g.Ascent));
        width += glyph->Advance;
        previous = c;
        previousGlyph = glyph;
    }
    g.DrawRun(painter, rect, flags, width);
    return true;
}

void ShapedTextCache::Draw(QPainter& painter, const QRect& rect, int flags, const std::string& text)
{
    if (text.empty())
        return;
    if (!Cacheable(text)) {
        painter.drawText(rect, flags, ToQString(text));
        return;
    }
    TFontTexts& fontTexts = TextsOf(painter.font());
    if (DrawGlyphs(painter, rect, flags, text, fontTexts))
        return;
    auto found = fontTexts.Texts.find(text);
    if (found == fontTexts.Texts.end()) {
        const std::size_t hash = std::hash<std::string>{}(text);
        std::size_t& seen = FSeen[hash & (SeenSlots - 1)];
        if (seen != hash) {
            seen = hash;
            painter.drawText(rect, flags, ToQString(text));
            return;
        }
        if (fontTexts.Texts.size() >= FCapacity)
            fontTexts.Texts.clear();
        found = fontTexts.Texts.emplace(text, Shape(text, fontTexts.Font)).first;
    }
    const TShaped& shaped = *found->second;
    // The placement and clipping rules of drawText for one line.
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = rect.height() - shaped.Height;
    else if (flags & Qt::AlignVCenter)
        y = (rect.height() - shaped.Height) / 2;
    qreal boundsX = 0;
    qreal x = 0;
    if (flags & Qt::AlignRight) {
        boundsX = rect.width() - shaped.Width;
        x = rect.width() - shaped.Advance;
    } else if (flags & Qt::AlignHCenter) {
        boundsX = (rect.width() - shaped.Width) / 2;
        x = (rect.width() - shaped.Advance) / 2;
    }
    const QRectF bounds(rect.x() + boundsX, rect.y() + y, shaped.Width, shaped.Height);
    const bool clip = !QRectF(rect).contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    shaped.Layout.lineAt(0).draw(&painter, QPointF(rect.x() + x, rect.y() + y));
    if (clip)
        painter.restore();
}

} // namespace ovl
