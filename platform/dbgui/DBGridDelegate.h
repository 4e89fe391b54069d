#pragma once
// Paints the data cells of a database grid through the grid.

#include <QStyledItemDelegate>

namespace ovl {

class TCustomDBGrid;

/// Hands each cell to TCustomDBGrid::PaintCell; edits are the grid's own.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TCustomDBGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    TCustomDBGrid& FGrid;
};

} // namespace ovl
