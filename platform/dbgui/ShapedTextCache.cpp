#include "platform/dbgui/ShapedTextCache.h"

#include "platform/qt/QtString.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace ovl {

namespace {

/// Slots of the texts drawn lately (a power of two).
constexpr std::size_t SeenSlots = 8192;

/// Fonts a grid draws with (columns, titles) are few; beyond this many the
/// earliest go.
constexpr std::size_t FontsLimit = 16;

/// Decodes the UTF-8 sequence at `i` (advancing it); a malformed one gives
/// 0xFFFD.
char32_t NextCodePoint(const std::string& s, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + std::size_t(extra) > s.size())
        return 0xFFFD;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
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

} // namespace

/// A text laid out in one line, with the sizes drawText places it by.
struct ShapedTextCache::TShaped {
    QTextLayout Layout;
    qreal Width = 0;   ///< natural width, decides the clipping
    qreal Advance = 0; ///< horizontal advance, places a right or centred text
    qreal Height = 0;  ///< ascent and descent
};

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

void ShapedTextCache::Draw(QPainter& painter, const QRect& rect, int flags, const std::string& text)
{
    if (text.empty())
        return;
    if (!Cacheable(text)) {
        painter.drawText(rect, flags, ToQString(text));
        return;
    }
    TFontTexts& fontTexts = TextsOf(painter.font());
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
