/*
 * Lets the grid draw each data cell in place of Qt's item painting, and gives the view no editor
 * of its own.
 */
#include "platform/dbgui/DBGridDelegate.h"

#include "platform/dbgui/CustomDBGrid.h"

#include <QPainter>

namespace ovl {

TDBGridDelegate::TDBGridDelegate(TCustomDBGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

void TDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // Pen, font or clipping set by PaintCell must not leak into the next cell.
    painter->save();
    FGrid.PaintCell(*painter, option.rect, index.column(), index.row());
    painter->restore();
}

QWidget* TDBGridDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                       const QModelIndex&) const
{
    return nullptr;
}

} // namespace ovl
