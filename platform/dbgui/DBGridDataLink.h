#pragma once
// The link through which a database grid hears its data source.

#include "platform/dataset/DataSource.h"

namespace ovl {

class TCustomDBGrid;

/// Passes the data events of the grid's source to the grid; silent while the
/// grid itself walks the records it draws.
class TDBGridDataLink : public TDataLink {
public:
    explicit TDBGridDataLink(TCustomDBGrid& grid) : FGrid(grid) {}
    /// The grid is moving the dataset and back: events are its own.
    void SetQuiet(bool value) { FQuiet = value; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    TCustomDBGrid& FGrid;
    bool FQuiet = false;
};

} // namespace ovl
