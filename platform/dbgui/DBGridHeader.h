#pragma once
// The title row of a database grid, drawn by the grid.

#include <QHeaderView>

namespace ovl {

class TCustomDBGrid;

/// A horizontal header whose sections the grid paints (PaintTitle).
class TDBGridHeader : public QHeaderView {
public:
    explicit TDBGridHeader(TCustomDBGrid& grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TCustomDBGrid& FGrid;
};

} // namespace ovl
