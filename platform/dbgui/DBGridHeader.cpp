#include "platform/dbgui/DBGridHeader.h"

#include "platform/dbgui/CustomDBGrid.h"

#include <QPainter>

namespace ovl {

TDBGridHeader::TDBGridHeader(TCustomDBGrid& grid) : QHeaderView(Qt::Horizontal, &grid), FGrid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TDBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    FGrid.PaintTitle(*painter, rect, logicalIndex);
    painter->restore();
}

} // namespace ovl
