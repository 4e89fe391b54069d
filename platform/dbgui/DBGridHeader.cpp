/*
 * Draws the title row through the grid, or the indicator column as Qt does, and answers size hints
 * from a cached measurement. FCrossHint holds the size across the sections; model signals, a new
 * section count and font or style events reset it to -1, and the next sizeHint() measures again.
 * The length along the sections is read on every call, so resizing a column needs no new
 * measuring.
 */
#include "platform/dbgui/DBGridHeader.h"

#include "platform/dbgui/CustomDBGrid.h"

#include <QEvent>
#include <QPainter>

namespace ovl {

TDBGridHeader::TDBGridHeader(TCustomDBGrid& grid, Qt::Orientation orientation)
    : QHeaderView(orientation, &grid), FGrid(grid)
{
    if (orientation == Qt::Horizontal) {
        setSectionsClickable(true);
        setHighlightSections(false);
    }
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { ForgetSizeHint(); });
}

void TDBGridHeader::setModel(QAbstractItemModel* model)
{
    if (model == this->model())
        return;
    // Must come before QHeaderView::setModel(), after which model() returns the new one and the
    // old connections could no longer be found through it.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QHeaderView::setModel(model);
    ForgetSizeHint();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation changed, int, int) { TextsChanged(changed); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { ForgetSizeHint(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ForgetSizeHint(); });
}

void TDBGridHeader::TextsChanged(Qt::Orientation changed)
{
    // The indicator's marks (the current record, inserted or edited) change
    // with every move; they are one narrow glyph each, and the column's width
    // is the grid's, so they do not call for measuring again.
    if (changed == orientation() && changed == Qt::Horizontal)
        ForgetSizeHint();
}

QSize TDBGridHeader::sizeHint() const
{
    if (FCrossHint < 0) {
        const QSize measured = QHeaderView::sizeHint();
        // Only one dimension is kept: if a title row measures 300 by 22, 22 is stored, and after a
        // column grows by 40 the hint is 340 by 22.
        FCrossHint = orientation() == Qt::Horizontal ? measured.height() : measured.width();
    }
    return orientation() == Qt::Horizontal ? QSize(length(), FCrossHint)
                                           : QSize(FCrossHint, length());
}

void TDBGridHeader::changeEvent(QEvent* event)
{
    // Forgotten before the base class handles the event, so that a size query made during its
    // handling measures with the new font or style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ForgetSizeHint();
    QHeaderView::changeEvent(event);
}

void TDBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (orientation() == Qt::Vertical) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    FGrid.PaintTitle(*painter, rect, logicalIndex);
    painter->restore();
}

} // namespace ovl
