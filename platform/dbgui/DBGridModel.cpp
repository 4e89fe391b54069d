/*
 * Presents the grid to Qt's views as a flat table without storing anything: counts, cell texts and
 * titles are asked of the grid on each call. The model cannot notice changes itself, so Reset()
 * has to be called when the number of rows or columns changes, and RowsChanged() when only texts
 * do.
 */
#include "platform/dbgui/DBGridModel.h"

#include "platform/dataset/DataSet.h"
#include "platform/dbgui/CustomDBGrid.h"
#include "platform/dbgui/DBGridColumn.h"
#include "platform/dbgui/DBGridDataLink.h"
#include "platform/qt/QtString.h"

#include <QHeaderView>

namespace ovl {

TDBGridModel::TDBGridModel(TCustomDBGrid& grid) : QAbstractTableModel(&grid), FGrid(grid) {}

void TDBGridModel::Reset()
{
    // Nothing is stored, so nothing happens between the two calls; their signals make the views
    // drop old indexes and read the counts again.
    beginResetModel();
    endResetModel();
}

void TDBGridModel::RowsChanged(int first, int last)
{
    // With an empty range or no columns there is no valid corner cell to announce.
    if (first > last || columnCount() == 0)
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    // The indicator's marks are repainted by the grid: telling the headers
    // would have the views lay themselves out again on every record move.
    FGrid.verticalHeader()->viewport()->update();
}

int TDBGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : FGrid.DataRowCount();
}

int TDBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FGrid.Columns().Count();
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return ToQString(FGrid.CellText(index.column(), index.row()));
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Items() raises for an index out of range, so a section past the last column gets an empty
    // value.
    if (orientation == Qt::Horizontal)
        return section < FGrid.Columns().Count()
                   ? ToQString(FGrid.Columns().Items(section).TitleCaption())
                   : QVariant();
    // The indicator: the current record, marked by what the dataset does.
    if (section != FGrid.CurrentRow())
        return QString();
    // If row 2 is current, section 2 shows "*" during an insert, "I" during an edit and the
    // triangle otherwise, even without a dataset.
    const TDataSet* ds = FGrid.DataLink().DataSet();
    if (ds && ds->State() == dsInsert)
        return QStringLiteral("*");
    if (ds && ds->State() == dsEdit)
        return QStringLiteral("I");
    return QStringLiteral("\u25B6");
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const
{
    // Without the editable flag the views do not start editing a cell themselves.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ovl
