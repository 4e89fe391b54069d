/*
 * Supplies tiny pictures and font lists, building them on first request and keeping them in a
 * per-thread cache. A getter looks up its slot in Cache(), has one of the Make functions paint a
 * QImage when the slot is empty, and hands out a reference into the cache. The brush pattern
 * differs: one bitmap is refilled whenever another index is asked for. The painters of colour
 * glyphs bypass the cache and draw straight on the caller's canvas. Charset queries ask
 * QFontDatabase anew on each call and map its writing systems to Windows codes through a fixed
 * table.
 */
#include "controls/trees/SelectorGlyphs.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/QtBridge.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

namespace ovl {

namespace {

// Size of the cache array: 3 rows of 4 columns, as MakeLineTextGlyph splits a placement.
constexpr int LineTextCount = 12;
constexpr int TextLocationCount = 7;

TBitmap FromImage(const QImage& image)
{
    TBitmap bitmap;
    bitmap.AssignImage(image, pf24bit);
    return bitmap;
}

/// A line with a text block above, on or below it, at the left, centre, right
/// or spread along it ("copy": repeated).
TBitmap MakeLineTextGlyph(int placement)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(1, 8, 22, 8);
    // Placement 6, for example, gives row 1 and column 2: one 8 x 4 block at x 8, y 6, straddling
    // the line at y 8. The placement values must therefore run through the four columns before
    // they move to the next row.
    const int row = placement / 4;    // top, centre, bottom
    const int column = placement % 4; // copy, left, centre, right
    const int y = row == 0 ? 2 : row == 1 ? 6 : 10;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    if (column == 0) {
        for (int x : {2, 10, 18})
            p.drawRect(x, y, 4, 4);
    } else {
        const int x = column == 1 ? 2 : column == 2 ? 8 : 14;
        p.drawRect(x, y, 8, 4);
    }
    // The painter has to finish before the image is read for the copy.
    p.end();
    return FromImage(image);
}

/// A point with a text block beside it in the location's corner.
TBitmap MakeTextLocationGlyph(int location)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(7, 7, 2, 2);
    p.setBrush(QColor(0, 0, 160));
    // The corner blocks are 6 x 3 pixels: left, centre and right ones start at x 1, 5 and 9, upper
    // ones at y 2 and lower ones at y 11, which keeps them clear of the point at 7 to 8.
    switch (TTextLocation(location)) {
    case tlAuto:
        // A frame around the point instead of a block. Drawn with a pen, the outline covers pixels
        // 2 to 13, one more than the size given.
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(0, 0, 160));
        p.drawRect(2, 2, 11, 11);
        break;
    case tlLeftUp:
        p.drawRect(1, 2, 6, 3);
        break;
    case tlRightUp:
        p.drawRect(9, 2, 6, 3);
        break;
    case tlCenterUp:
        p.drawRect(5, 2, 6, 3);
        break;
    case tlLeftDown:
        p.drawRect(1, 11, 6, 3);
        break;
    case tlRightDown:
        p.drawRect(9, 11, 6, 3);
        break;
    case tlCenterDown:
        p.drawRect(5, 11, 6, 3);
        break;
    }
    p.end();
    TBitmap bitmap = FromImage(image);
    bitmap.SetTransparentColor(RGB(255, 255, 255));
    return bitmap;
}

/// Rows of brush pattern index: families of hatches and dot grids at growing
/// spacing; bit 7 is the leftmost pixel, a set bit the background.
std::array<uint8_t, 8> BrushPatternRows(int index)
{
    // Index 8 gives family 2 and spacing 3, so row 0 has ink at x 0, 3 and 6 and becomes 0x6D. The
    // spacing grows by one every six indexes, reaches 8 at index 36 and starts again at 2 from
    // index 42, where the checker inversion below sets the patterns apart from the earlier ones.
    std::array<uint8_t, 8> rows{};
    const int family = index % 6;
    const int spacing = 2 + (index / 6) % 7; // 2..8
    for (int y = 0; y < 8; ++y) {
        uint8_t bits = 0xFF;
        for (int x = 0; x < 8; ++x) {
            bool ink = false;
            switch (family) {
            case 0:
                ink = y % spacing == 0;
                break;
            case 1:
                ink = x % spacing == 0;
                break;
            case 2:
                ink = (x + y) % spacing == 0;
                break;
            case 3:
                // The 8 keeps the operand positive, as x - y goes down to -7. It also shifts the
                // phase: at spacing 3, row 0 has ink at x 1, 4 and 7.
                ink = (x - y + 8) % spacing == 0;
                break;
            case 4:
                ink = x % spacing == 0 || y % spacing == 0;
                break;
            default:
                ink = x % spacing == 0 && y % spacing == 0;
                break;
            }
            if (index >= 42 && (x + y) % 2 == 0)
                ink = !ink; // the later patterns are the inverse on a checker
            if (ink)
                bits &= uint8_t(~(0x80u >> x));
        }
        rows[size_t(y)] = bits;
    }
    return rows;
}

// An empty pointer means not made yet. A slot is filled once and not replaced, so references
// handed out stay valid until the thread ends; only the pixels of Brush change.
struct TGlyphCache {
    std::array<std::unique_ptr<TBitmap>, LineTextCount> LineText;
    std::array<std::unique_ptr<TBitmap>, TextLocationCount> TextLocation;
    std::unique_ptr<TBitmap> Brush;
    // Index whose rows are in Brush; -1 equals no valid index, so the first request fills the
    // bitmap.
    int BrushIndex = -1;
    std::unique_ptr<std::vector<TFontFamily>> Families;
};

// Each thread has its own cache, so no locking is needed, but nothing handed out may be used after
// that thread has ended.
TGlyphCache& Cache()
{
    thread_local TGlyphCache cache;
    return cache;
}

struct TWritingSystemCharsets {
    QFontDatabase::WritingSystem System;
    std::vector<std::pair<const char*, uint8_t>> Sets;
};

/// Windows character sets that a writing system of a family stands for.
const std::vector<TWritingSystemCharsets>& CharsetTable()
{
    // No code occurs twice in the table, so GetFontCharsetName finds at most one match.
    static const std::vector<TWritingSystemCharsets> table = {
        {QFontDatabase::Latin,
         {{"Western", 0}, {"Central European", 238}, {"Turkish", 162}, {"Baltic", 186}}},
        {QFontDatabase::Cyrillic, {{"Cyrillic", 204}}},
        {QFontDatabase::Greek, {{"Greek", 161}}},
        {QFontDatabase::Hebrew, {{"Hebrew", 177}}},
        {QFontDatabase::Arabic, {{"Arabic", 178}}},
        {QFontDatabase::Thai, {{"Thai", 222}}},
        {QFontDatabase::Vietnamese, {{"Vietnamese", 163}}},
        {QFontDatabase::Japanese, {{"Japanese", 128}}},
        {QFontDatabase::Korean, {{"Hangul", 129}}},
        {QFontDatabase::SimplifiedChinese, {{"CHINESE_GB2312", 134}}},
        {QFontDatabase::TraditionalChinese, {{"CHINESE_BIG5", 136}}},
        {QFontDatabase::Symbol, {{"Symbol", 2}}},
    };
    return table;
}

/// The charsets of an outline family (none for other families).
std::vector<TFontCharset> FamilyCharsets(const std::string& fontName)
{
    std::vector<TFontCharset> result;
    const QString family = ToQString(CutFaceName(fontName));
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive) ||
        !QFontDatabase::isSmoothlyScalable(family))
        return result;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    // Walks the table rather than the family's systems, so the result is in table order: a family
    // with Greek and Latin gives the four Latin sets and then Greek.
    for (const TWritingSystemCharsets& entry : CharsetTable())
        if (systems.contains(entry.System))
            for (const auto& [name, code] : entry.Sets)
                result.push_back({name, code});
    return result;
}

} // namespace

// Counts UTF-16 units, not UTF-8 bytes: a name of 20 accented letters may take 40 bytes and still
// comes back whole.
std::string CutFaceName(const std::string& fontName)
{
    const QString name = ToQString(fontName);
    return name.size() <= 31 ? fontName : name.left(31).toStdString();
}

const TBitmap& GetLineTextBitmap(TLineTextPlacement placement)
{
    // The reference binds to the slot itself, so filling it fills the cache. A placement outside
    // 0..11 makes at() throw std::out_of_range; a negative one does too, as it turns into a huge
    // size_t.
    auto& slot = Cache().LineText.at(size_t(placement));
    if (!slot)
        slot = std::make_unique<TBitmap>(MakeLineTextGlyph(int(placement)));
    return *slot;
}

const TBitmap& GetTextLocationBitmap(TTextLocation location)
{
    auto& slot = Cache().TextLocation.at(size_t(location));
    if (!slot)
        slot = std::make_unique<TBitmap>(MakeTextLocationGlyph(int(location)));
    return *slot;
}

TBitmap* GetBrushPatternBitmap(int index)
{
    if (index < 0 || index >= BrushPatternCount)
        return nullptr;
    TGlyphCache& cache = Cache();
    if (!cache.Brush) {
        cache.Brush = std::make_unique<TBitmap>(8, 8, pf1bit);
        // Entry 0 is black and entry 1 white, in keeping with BrushPatternRows, where ink is a
        // cleared bit.
        const COLORREF palette[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
        cache.Brush->SetPalette(palette);
    }
    // The rows are written only when the index changes. Callers must not draw into the bitmap,
    // since their pixels would stay for later requests of the same index.
    if (cache.BrushIndex != index) {
        const std::array<uint8_t, 8> rows = BrushPatternRows(index);
        for (int y = 0; y < 8; ++y)
            cache.Brush->ScanLine(y)[0] = rows[size_t(y)];
        cache.BrushIndex = index;
    }
    return cache.Brush.get();
}

namespace {

// Leaves a solid black pen, one pixel wide, on the canvas; the painters of the crosses rely on it
// for their lines.
void FillWhite(TCanvas& canvas, const TRect& r)
{
    canvas.Brush().SetColor(RGB(255, 255, 255));
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(r);
    canvas.Pen().SetColor(RGB(0, 0, 0));
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
}

} // namespace

void DrawNoneValue(TCanvas& canvas, const TRect& r)
{
    FillWhite(canvas, r);
    // For r 0, 0, 10, 10 the lines go from 0, 0 to 10, 9 and from 0, 9 to 10, 0.
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Bottom - 1);
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Right, r.Top);
}

void DrawNoneCell(TCanvas& canvas, const TRect& r)
{
    FillWhite(canvas, r);
    // For r 0, 0, 10, 10 the lines go from 0, 0 to 11, 11 and from 0, 10 to 11, -1.
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right + 1, r.Bottom + 1);
    canvas.MoveTo(r.Left, r.Bottom);
    canvas.LineTo(r.Right + 1, r.Top - 1);
}

void DrawUndefinedValue(TCanvas& canvas, const TRect& r)
{
    FillWhite(canvas, r);
    const int size = canvas.Font().Size();
    // Kept as a copy, because SetName below replaces the name in the canvas font.
    const std::string name = canvas.Font().Name();
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetName("MS Sans Serif");
    canvas.Font().SetSize(7);
    canvas.Font().SetStyle(fsBold);
    canvas.Font().SetColor(RGB(0, 0, 0));
    // Starts a little left of and above the middle: r 0, 0, 20, 16 puts the text at 8, 3.
    canvas.TextOut((r.Left + r.Right) / 2 - 2, (r.Top + r.Bottom) / 2 - 5, "?");
    canvas.Font().SetSize(size);
    canvas.Font().SetName(name);
    canvas.Font().SetStyle(0);
}

const std::vector<TFontFamily>& GetFontNames()
{
    auto& families = Cache().Families;
    if (!families) {
        families = std::make_unique<std::vector<TFontFamily>>();
        for (const QString& family : QFontDatabase::families()) {
            if (family.startsWith('@'))
                continue;
            // Smooth scalability is asked first, so a family that answers yes to both questions
            // counts as an outline one.
            const int kind = QFontDatabase::isSmoothlyScalable(family) ? fkTrueType
                             : QFontDatabase::isBitmapScalable(family) ? fkRaster
                                                                       : fkOther;
            const std::string name = family.toStdString();
            // Duplicates are compared exactly while the sort below ignores case, so names that
            // differ only in case both stay in the list.
            const bool known = std::any_of(families->begin(), families->end(),
                                           [&](const TFontFamily& f) { return f.Name == name; });
            if (!known)
                families->push_back({name, kind});
        }
        std::sort(families->begin(), families->end(),
                  [](const TFontFamily& a, const TFontFamily& b) {
                      return QString::compare(ToQString(a.Name), ToQString(b.Name),
                                              Qt::CaseInsensitive) < 0;
                  });
    }
    return *families;
}

void GetFontCharsets(const std::string& fontName, std::vector<TFontCharset>* charsets)
{
    if (!charsets)
        return;
    std::vector<TFontCharset> found = FamilyCharsets(fontName);
    // std::unique drops only equal neighbours, so the sort by name has to come first.
    std::sort(found.begin(), found.end(),
              [](const TFontCharset& a, const TFontCharset& b) { return a.Name < b.Name; });
    found.erase(
        std::unique(found.begin(), found.end(),
                    [](const TFontCharset& a, const TFontCharset& b) { return a.Name == b.Name; }),
        found.end());
    if (found.empty())
        found.push_back({SDefaultCharsetName, 1});
    *charsets = std::move(found);
}

void GetFontCharsetName(const std::string& fontName, uint8_t charset, std::string& name)
{
    // Written before fontName is read, so the two arguments must not be the same string.
    name = SDefaultCharsetName;
    for (const TFontCharset& c : FamilyCharsets(fontName))
        if (c.Charset == charset)
            name = c.Name;
}

} // namespace ovl
