/*
 * Lists the databases of one interface and passes the selected one to the linked dataset selector,
 * which refills its own list in turn. Selecting by code and by the user both end in HandOn; they
 * differ in that only the user's choice goes on to the base and its OnChange.
 */
#include "databases/gui/selectors/DatabaseSelector.h"

#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"

namespace ovl {

TDatabaseSelector::TDatabaseSelector(QWidget* parent) : TCustomDBSelector(parent) {}

void TDatabaseSelector::SetDBInterface(TDatabaseInterface* value)
{
    if (value == FInterface)
        return;
    FInterface = value;
    Rebuild();
}

void TDatabaseSelector::SetCurrentDatabase(TLinkedDatabase* value)
{
    if (value == FCurrentDatabase)
        return;
    FCurrentDatabase = value;
    // The mark is part of the item text, so the list is refilled; the selection survives because
    // it is kept by id.
    Rebuild();
}

void TDatabaseSelector::FillItems()
{
    if (FInterface == nullptr)
        return;
    for (int i = 0; i < FInterface->DatabaseCount(); ++i) {
        TLinkedDatabase& item = FInterface->Databases(i);
        std::string text = item.Name();
        if (&item == FCurrentDatabase)
            text += CurrentSuffix;
        AddObjectItem(text, &item, QVariant(item.Id()));
    }
}

TLinkedDatabase* TDatabaseSelector::Database() const
{
    // Must name the very type whose address FillItems passed as void*.
    return static_cast<TLinkedDatabase*>(SelectedObject());
}

void TDatabaseSelector::SetDatabase(TLinkedDatabase* value)
{
    SelectAndHandOn(value == nullptr ? QVariant() : QVariant(value->Id()));
}

std::int32_t TDatabaseSelector::DatabaseID() const
{
    const TLinkedDatabase* item = Database();
    return item == nullptr ? 0 : item->Id();
}

void TDatabaseSelector::SetDatabaseID(std::int32_t value)
{
    SelectAndHandOn(QVariant(value));
}

void TDatabaseSelector::SelectAndHandOn(const QVariant& key)
{
    SelectKey(key);
    HandOn();
}

TDataSetSelector* TDatabaseSelector::DatasetSelector() const
{
    return dynamic_cast<TDataSetSelector*>(LinkComponent());
}

void TDatabaseSelector::SetDatasetSelector(TDataSetSelector* value)
{
    SetLinkComponent(value);
}

void TDatabaseSelector::UserChange()
{
    HandOn();
    TCustomDBSelector::UserChange();
}

void TDatabaseSelector::HandOn()
{
    // Handing on a database the next selector already has costs nothing, as SetDatabase returns
    // early.
    if (TDataSetSelector* next = DatasetSelector())
        next->SetDatabase(Database());
}

} // namespace ovl
