/*
 * Two grid pickers on TCustomSelector, one for brush patterns and one for text locations. Their
 * constructors size the grid and hook painting into the base's cell and value events. Neither
 * keeps its choice in a field of its own: the base's current column and row are the choice, and
 * BrushIndex and TextLocation are worked out from them.
 */
#include "controls/trees/PictureSelectors.h"

#include "controls/colors/ColorRefOf.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <array>

namespace ovl {

namespace {

// Draws a location glyph centred in r, its white left out.
void DrawLocationGlyph(TCanvas& canvas, TTextLocation location, const TRect& r, int left = -1)
{
    TBitmap glyph = GetTextLocationBitmap(location);
    glyph.SetTransparent(true);
    // A negative left asks for centring: a glyph 16 wide in a rectangle 40 wide starts 12 pixels
    // in.
    const int x = left >= 0 ? left : r.Left + (r.Width() - glyph.Width()) / 2;
    canvas.Draw(x, r.Top + (r.Height() - glyph.Height()) / 2, glyph);
}

} // namespace

// ---- brush selector

TBrushSelector::TBrushSelector(QWidget* parent) : TCustomSelector(parent)
{
    // Multiplying before dividing keeps the integer scaling exact: 144 pixels per inch give 24.
    const int cell = SelectorPixelsPerInch(this) * 16 / 96;
    SetGridColCount(11);
    SetGridRowCount(6);
    SetGridColWidth(cell);
    SetGridRowHeight(cell);
    const TPaintCellEvent painter = [this](TCustomSelector*, TCanvas& canvas, const TRect& r,
                                           int col, int row) { PaintPattern(canvas, r, col, row); };
    OnPaintCell = painter;
    OnPaintValue = painter;
}

uint8_t TBrushSelector::BrushIndex() const
{
    // The last cell, row 5 and column 10, gives 5 * 11 + 10 = 65, which fits the byte.
    return uint8_t(CurRow() * GridColCount() + CurCol());
}

void TBrushSelector::SetBrushIndex(int value)
{
    if (value < 0 || value >= GridColCount() * GridRowCount())
        return;
    // The inverse of BrushIndex: 25 becomes column 3, row 2.
    SelectCell(value % GridColCount(), value / GridColCount());
    CloseUp(false);
    ValueBox()->update();
}

void TBrushSelector::SetBrushForeColor(TColor value)
{
    if (value != FBrushForeColor) {
        FBrushForeColor = value;
        CloseUp(false);
        ValueBox()->update();
    }
}

void TBrushSelector::SetBrushBackColor(TColor value)
{
    if (value != FBrushBackColor) {
        FBrushBackColor = value;
        CloseUp(false);
        ValueBox()->update();
    }
}

TBitmap* TBrushSelector::GetBrushBitmap() const
{
    return GetBrushPatternBitmap(BrushIndex());
}

void TBrushSelector::PaintPattern(TCanvas& canvas, const TRect& r, int col, int row)
{
    // One pixel more to the right and below, so the pattern also covers the line just past the
    // cell.
    DrawBrushPattern(canvas, {r.Left, r.Top, r.Right + 1, r.Bottom + 1}, row * GridColCount() + col,
                     FBrushForeColor, FBrushBackColor);
}

void DrawBrushPattern(TCanvas& canvas, const TRect& r, int index, TColor foreColor,
                      TColor backColor)
{
    const TBitmap* pattern = GetBrushPatternBitmap(index);
    if (!pattern)
        return;
    // A pattern is 8 x 8 with one bit per pixel, so the first byte of each scan line holds a whole
    // row.
    std::array<uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y)
        rows[std::size_t(y)] = pattern->ScanLine(y)[0];
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetPattern(rows);
    // As with a monochrome GDI brush, the text colour paints the clear bits and the brush colour
    // the set ones.
    canvas.Font().SetColor(ColorRefOf(foreColor));
    canvas.Brush().SetColor(ColorRefOf(backColor));
    canvas.FillRect(r);
    // Pattern and styles are put back so that later drawing on this canvas is solid; the font and
    // brush colours stay changed.
    canvas.Brush().ClearPattern();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Pen().SetStyle(psSolid);
}

// ---- text-location selector

TTextAlignSelector::TTextAlignSelector(QWidget* parent) : TCustomSelector(parent)
{
    const int ppi = SelectorPixelsPerInch(this);
    SetGridColCount(3);
    SetGridRowCount(3);
    SetGridColWidth(ppi * 40 / 96);
    SetGridRowHeight(ppi * 16 / 96);
    resize(ppi * 75 / 96, height());
    OnPaintCell = [this](TCustomSelector*, TCanvas& canvas, const TRect& r, int col, int row) {
        PaintCell(canvas, r, col, row);
    };
    OnPaintValue = [this](TCustomSelector*, TCanvas& canvas, const TRect& r, int, int) {
        PaintLocationValue(canvas, r);
    };
}

TTextLocation TTextAlignSelector::LocationOfCell(int col, int row)
{
    static constexpr TTextLocation Up[3] = {tlLeftUp, tlCenterUp, tlRightUp};
    static constexpr TTextLocation Down[3] = {tlLeftDown, tlCenterDown, tlRightDown};
    // Every column of row 0 means tlAuto, as does a column outside the grid.
    if (row <= 0 || col < 0 || col > 2)
        return tlAuto;
    return row == 1 ? Up[col] : Down[col];
}

void TTextAlignSelector::CellOfLocation(TTextLocation location, int& col, int& row)
{
    // Searching through LocationOfCell keeps the two directions in step. tlAuto is found at once
    // in cell (0, 0), tlCenterDown at column 1, row 2; a location without a cell falls back to (0,
    // 0).
    for (row = 0; row < 3; ++row)
        for (col = 0; col < 3; ++col)
            if (LocationOfCell(col, row) == location)
                return;
    col = row = 0;
}

void TTextAlignSelector::SetTextLocation(TTextLocation value)
{
    if (value == TextLocation())
        return;
    int col = 0, row = 0;
    CellOfLocation(value, col, row);
    // Between these calls TextLocation() mixes the new column with the old row: going from
    // tlLeftUp to tlRightDown passes through tlRightUp.
    SetCurCol(col);
    SetCurRow(row);
}

void TTextAlignSelector::GetHotRect(int col, int row, TRect& rect) const
{
    if (row == 0)
        GetCellsRect(0, 0, 2, 0, rect);
    else
        TCustomSelector::GetHotRect(col, row, rect);
}

void TTextAlignSelector::PaintCell(TCanvas& canvas, const TRect& r, int col, int row)
{
    if (row == 0) {
        // The three cells of row 0 are drawn as one, by column 2 alone, so that the cells before
        // it do not paint over the joined area.
        if (col != 2)
            return;
        TRect whole;
        GetCellsRect(0, 0, 2, 0, whole);
        canvas.Brush().SetColor(ColorRefOf(clBtnShadow));
        canvas.FrameRect({whole.Left - 1, whole.Top - 1, whole.Right + 1, whole.Bottom + 1});
        canvas.Brush().SetColor(RGB(255, 255, 255));
        canvas.FillRect(whole);
        DrawLocationGlyph(canvas, tlAuto, whole, whole.Left + 2);
        return;
    }
    DrawLocationGlyph(canvas, LocationOfCell(col, row), r);
}

void TTextAlignSelector::PaintLocationValue(TCanvas& canvas, const TRect& r)
{
    // With tlAuto the value box gets no glyph.
    if (TextLocation() != tlAuto)
        DrawLocationGlyph(canvas, TextLocation(), r);
}

} // namespace ovl
