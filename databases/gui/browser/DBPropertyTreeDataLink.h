#pragma once
// The data link of a record form: every change of the dataset, its layout or
// its current record refills the form's rows.

#include "platform/dataset/DataSource.h"

namespace ovl {

class TDBPropertyTree;

/// Connects a TDBPropertyTree to its data source.
class TDBPropertyTreeDataLink : public TDataLink {
public:
    /// The link of AOwner (not owned; the tree owns the link).
    explicit TDBPropertyTreeDataLink(TDBPropertyTree& AOwner) : FOwner(AOwner) {}

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    /// Selects the first row, through all levels, that shows *Field; no row
    /// is current when none does (*Field is cleared when one did).
    void FocusControl(TField** Field) override;

private:
    TDBPropertyTree& FOwner;
};

} // namespace ovl
