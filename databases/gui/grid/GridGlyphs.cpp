/*
 * Draws the small pictures the grid shows in place of cell text, and maps field types to them. A
 * field's type gives an index, a null field moves it to the hollow variant, and GridGlyph returns
 * the picture, all of them being painted together on the first request. The arithmetic rests on
 * the order of TGridGlyph: four data kinds, their four empty twins, then the check boxes.
 */
#include "databases/gui/grid/GridGlyphs.h"

#include "platform/dataset/Field.h"

#include <QPainter>

#include <array>

namespace ovl {

int FieldTypeGlyphIndex(TFieldType type)
{
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftTypedBinary:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftOraBlob:
    case ftOraClob:
        return ggBlob;
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        return ggMemo;
    case ftGraphic:
        return ggPicture;
    case ftParadoxOle:
    case ftDBaseOle:
    case ftInterface:
    case ftIDispatch:
        return ggObject;
    default:
        return -1;
    }
}

// A null memo gives 1 + 4 = 5, ggMemoEmpty. The -1 of a type without a glyph is passed on
// unchanged, null or not, so callers must test for it before GridGlyph.
int FieldGlyphIndex(const TField& field)
{
    const int index = FieldTypeGlyphIndex(field.DataType());
    return index >= 0 && field.IsNull() ? index + 4 : index;
}

namespace {

/// A sheet with a folded corner: the face of the data glyphs; empty fields
/// show it hollow and grey.
void DrawSheet(QPainter& p, bool empty)
{
    const QColor ink = empty ? QColor(160, 160, 160) : QColor(40, 40, 40);
    p.setPen(ink);
    p.setBrush(empty ? Qt::NoBrush : QBrush(QColor(255, 255, 240)));
    const QPoint outline[] = {{3, 0}, {12, 0}, {15, 3}, {15, 12}, {3, 12}};
    p.drawPolygon(outline, 5);
    p.drawLine(12, 0, 12, 3);
    p.drawLine(12, 3, 15, 3);
}

// Expects DrawSheet to have run: the filled sheet would cover the mark, and the picture's sun is
// filled with the brush the sheet left behind.
void DrawMark(QPainter& p, int index)
{
    const bool empty = index >= ggBlobEmpty;
    const QColor ink = empty ? QColor(160, 160, 160) : QColor(0, 0, 128);
    p.setPen(ink);
    // The remainder joins each empty kind with its own: 5 % 4 is 1, ggMemo. Check-box indexes must
    // not come here, as 8 % 4 would draw a blob.
    switch (index % 4) {
    case ggBlob: // bits
        for (int y = 3; y <= 9; y += 3)
            for (int x = 5; x <= 11; x += 3)
                p.drawPoint(x + ((y / 3) % 2), y);
        break;
    case ggMemo: // lines of text
        for (int y = 4; y <= 10; y += 2)
            p.drawLine(5, y, y == 10 ? 9 : 12, y);
        break;
    case ggPicture: // a hill under a sun
        p.drawLine(5, 10, 8, 6);
        p.drawLine(8, 6, 10, 8);
        p.drawLine(10, 8, 13, 10);
        p.drawEllipse(10, 3, 2, 2);
        break;
    default: // an object: a small frame inside
        p.setBrush(empty ? Qt::NoBrush : QBrush(QColor(0, 128, 128)));
        p.drawRect(6, 4, 6, 5);
        break;
    }
}

// An unchecked box stops after the frame; the grayed one has a tick too, in grey on grey. With its
// outline the frame covers rows 0 to 12, the full glyph height of 13.
void DrawCheck(QPainter& p, int index)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(index == ggGrayed ? QColor(200, 200, 200) : QColor(255, 255, 255));
    p.drawRect(3, 0, 12, 12);
    if (index == ggUnchecked)
        return;
    QPen pen(index == ggGrayed ? QColor(128, 128, 128) : QColor(0, 0, 0));
    pen.setWidth(2);
    p.setPen(pen);
    const QPoint tick[] = {{6, 6}, {8, 9}, {12, 3}};
    p.drawPolyline(tick, 3);
}

QPixmap DrawGlyph(int index)
{
    QPixmap pixmap(GridGlyphWidth, GridGlyphHeight);
    // A new pixmap has undefined contents; the transparent fill lets the cell's background show
    // around the glyph.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (index >= ggChecked) {
        DrawCheck(p, index);
    } else {
        DrawSheet(p, index >= ggBlobEmpty);
        DrawMark(p, index);
    }
    return pixmap;
}

} // namespace

const QPixmap& GridGlyph(int index)
{
    // Drawn on first use and never changed: shared by every grid.
    static const std::array<QPixmap, GridGlyphCount> glyphs = [] {
        std::array<QPixmap, GridGlyphCount> all;
        for (int i = 0; i < GridGlyphCount; ++i)
            all[size_t(i)] = DrawGlyph(i);
        return all;
    }();
    // An index outside the range, -1 included, makes at() throw std::out_of_range. The first call
    // needs a running QGuiApplication, as pixmaps cannot be made before it.
    return glyphs.at(size_t(index));
}

} // namespace ovl
