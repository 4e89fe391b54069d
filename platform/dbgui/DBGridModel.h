#pragma once
// The item model behind a database grid's view: sizes and texts only, the
// records stay in the dataset.

#include <QAbstractTableModel>

namespace ovl {

class TCustomDBGrid;

/// Rows are the grid's data rows, columns its columns; texts are read through
/// the grid. Owned by the grid.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TCustomDBGrid& grid);

    /// Rows or columns changed in number: the views start again.
    void Reset();
    /// The texts of rows first..last changed.
    void RowsChanged(int first, int last);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TCustomDBGrid& FGrid;
};

} // namespace ovl
