#pragma once
// A header of a database grid: the title row, drawn by the grid, or the
// indicator column.

#include <QHeaderView>

namespace ovl {

class TCustomDBGrid;

/// A header of the grid. Horizontal: the title row, whose sections the grid
/// paints (PaintTitle). Vertical: the indicator column, painted as Qt does.
/// Its size hint across the sections (the title row's height, the indicator
/// column's width) is measured once and kept until the sections change in
/// number, a title text changes, or the font or style changes: every record
/// move lays the view out again, and measuring every section's text with the
/// font machinery each time costs more than the rest of the move.
class TDBGridHeader : public QHeaderView {
public:
    /// The header of `grid` in `orientation`; owned by the grid (as its parent).
    TDBGridHeader(TCustomDBGrid& grid, Qt::Orientation orientation);

    /// The measured size across the sections (kept), and the sections' length.
    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void changeEvent(QEvent* event) override;

private:
    void TextsChanged(Qt::Orientation orientation);
    void ForgetSizeHint() { FCrossHint = -1; }

    TCustomDBGrid& FGrid;
    /// The measured height of the title row or width of the indicator
    /// column, in pixels; -1 until measured.
    mutable int FCrossHint = -1;
};

} // namespace ovl
