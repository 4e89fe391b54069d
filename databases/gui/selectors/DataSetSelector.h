#pragma once
// The third selector of a chain: one of the linked datasets of a database.

#include "databases/gui/selectors/CustomDBSelector.h"

#include <cstdint>

namespace ovl {

class TDataFieldSelector;
class TLinkedDatabase;
class TLinkedDataset;

/// Chooses a dataset of a database and hands it to its field selector.
class TDataSetSelector : public TCustomDBSelector {
public:
    explicit TDataSetSelector(QWidget* parent = nullptr);

    /// The database whose datasets are listed (not owned; nullptr: none).
    /// A change rebuilds.
    TLinkedDatabase* Database() const { return FDatabase; }
    void SetDatabase(TLinkedDatabase* value);

    /// The selected dataset; nullptr for nothing or the none item.
    TLinkedDataset* Dataset() const;
    /// Selects value by its id (nullptr: the none item, or nothing).
    void SetDataset(TLinkedDataset* value);
    /// The selected dataset's item id; 0 for none.
    std::int32_t DatasetID() const;
    /// Selects the dataset of that id (else the none item, or nothing),
    /// then hands Dataset to the field selector.
    void SetDatasetID(std::int32_t value);

    /// The next selector (the link component when it is one).
    TDataFieldSelector* DataFieldSelector() const;
    void SetDataFieldSelector(TDataFieldSelector* value);

protected:
    void FillItems() override;
    void SelectAndHandOn(const QVariant& key) override;
    void UserChange() override;

private:
    void HandOn();

    TLinkedDatabase* FDatabase = nullptr;
};

} // namespace ovl
