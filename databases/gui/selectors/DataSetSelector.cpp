/*
 * Fills a combo with the datasets of one database, keyed by id, and passes the chosen one to the
 * field selector linked after it. A new database rebuilds the list, which selects the kept id
 * again and hands the result on, so the field list follows without a separate call.
 */
#include "databases/gui/selectors/DataSetSelector.h"

#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDataset.h"

namespace ovl {

TDataSetSelector::TDataSetSelector(QWidget* parent) : TCustomDBSelector(parent) {}

void TDataSetSelector::SetDatabase(TLinkedDatabase* value)
{
    if (value == FDatabase)
        return;
    FDatabase = value;
    Rebuild();
}

void TDataSetSelector::FillItems()
{
    if (FDatabase == nullptr)
        return;
    try {
        for (const TNamedDataset& item : FDatabase->GetDatasets())
            AddObjectItem(item.first, item.second, QVariant(item.second->ID()));
    } catch (const std::exception&) {
        // Swallowed: the list stays as far as it was filled.
    }
}

TLinkedDataset* TDataSetSelector::Dataset() const
{
    return static_cast<TLinkedDataset*>(SelectedObject());
}

void TDataSetSelector::SetDataset(TLinkedDataset* value)
{
    SelectAndHandOn(value == nullptr ? QVariant() : QVariant(value->ID()));
}

std::int32_t TDataSetSelector::DatasetID() const
{
    const TLinkedDataset* item = Dataset();
    return item == nullptr ? 0 : item->ID();
}

void TDataSetSelector::SetDatasetID(std::int32_t value)
{
    SelectAndHandOn(QVariant(value));
}

void TDataSetSelector::SelectAndHandOn(const QVariant& key)
{
    SelectKey(key);
    HandOn();
}

TDataFieldSelector* TDataSetSelector::DataFieldSelector() const
{
    // A link of another widget type gives nullptr, and HandOn then passes nothing on.
    return dynamic_cast<TDataFieldSelector*>(LinkComponent());
}

void TDataSetSelector::SetDataFieldSelector(TDataFieldSelector* value)
{
    SetLinkComponent(value);
}

void TDataSetSelector::UserChange()
{
    // Goes before the base call, so an OnChange handler already finds the field selector on the
    // new dataset.
    HandOn();
    TCustomDBSelector::UserChange();
}

void TDataSetSelector::HandOn()
{
    if (TDataFieldSelector* next = DataFieldSelector())
        next->SetDataset(Dataset());
}

} // namespace ovl
