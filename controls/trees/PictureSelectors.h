#pragma once
// Picture selectors on the selector base: the brush selector (66 patterns in
// two colours) and the text-location selector (seven label locations).

#include "controls/TextPlacement.h"
#include "controls/trees/Selector.h"

#include <cstdint>

namespace ovl {

class TBitmap;

class TBrushSelector : public TCustomSelector {
public:
    explicit TBrushSelector(QWidget* parent = nullptr);

    /// Pattern index: row * column count + column (0..65).
    uint8_t BrushIndex() const;
    /// Selects that pattern and closes the popup; indexes past the last
    /// pattern are ignored.
    void SetBrushIndex(int value);
    /// Colour of the pattern's clear bits.
    TColor BrushForeColor() const { return FBrushForeColor; }
    void SetBrushForeColor(TColor value);
    /// Colour of the pattern's set bits.
    TColor BrushBackColor() const { return FBrushBackColor; }
    void SetBrushBackColor(TColor value);
    /// The pattern bitmap of BrushIndex (the shared pattern bitmap).
    TBitmap* GetBrushBitmap() const;

private:
    void PaintPattern(TCanvas& canvas, const TRect& rect, int col, int row);

    TColor FBrushForeColor = 0xFFFFFF;
    TColor FBrushBackColor = 0x808000;
};

/// Fills r with pattern index (0..65) in foreColor (clear bits) and
/// backColor (set bits); nothing for another index.
void DrawBrushPattern(TCanvas& canvas, const TRect& r, int index, TColor foreColor,
                      TColor backColor);

class TTextAlignSelector : public TCustomSelector {
public:
    explicit TTextAlignSelector(QWidget* parent = nullptr);

    /// The location of a grid cell: row 0 is tlAuto, rows 1 and 2 the upper and
    /// lower locations from left to right.
    static TTextLocation LocationOfCell(int col, int row);
    /// The cell that stands for a location.
    static void CellOfLocation(TTextLocation location, int& col, int& row);

    TTextLocation TextLocation() const { return LocationOfCell(CurCol(), CurRow()); }
    /// Selects the location's column, then its row.
    void SetTextLocation(TTextLocation value);

    /// Row 0 is one choice: its hot frame spans the row.
    void GetHotRect(int col, int row, TRect& rect) const override;

private:
    void PaintCell(TCanvas& canvas, const TRect& rect, int col, int row);
    void PaintLocationValue(TCanvas& canvas, const TRect& rect);
};

} // namespace ovl
