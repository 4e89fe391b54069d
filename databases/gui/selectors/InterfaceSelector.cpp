/*
 * Lists the available database interfaces and starts the chain: the one selected goes to the
 * database selector, whose rebuild can set off the selectors after it. Items are keyed by the
 * interface's GUID in text form, and SetDBInterface, SetInterfaceID and a rebuild all select
 * through that key.
 */
#include "databases/gui/selectors/InterfaceSelector.h"

#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "platform/qt/QtString.h"

#include <vector>

namespace ovl {

namespace {

// A string lets SelectKey compare keys by value as plain QVariants; both filling and selecting
// must go through here to get the same form.
QVariant InterfaceKeyOf(const TGUID& id)
{
    return ToQString(GUIDToString(id));
}

} // namespace

TInterfaceSelector::TInterfaceSelector(QWidget* parent) : TCustomDBSelector(parent) {}

void TInterfaceSelector::SetInterfaces(TDatabaseInterfaces* value)
{
    if (value == FInterfaces)
        return;
    FInterfaces = value;
    Rebuild();
}

void TInterfaceSelector::SetCurrentInterface(TDatabaseInterface* value)
{
    if (value == FCurrentInterface)
        return;
    FCurrentInterface = value;
    Rebuild();
}

void TInterfaceSelector::FillItems()
{
    if (FInterfaces == nullptr)
        return;
    std::vector<TDatabaseInterface*> available;
    try {
        FInterfaces->GetAvailableInterfaces(available);
    } catch (const std::exception&) {
        // Swallowed: what was found before the failure stays listed.
    }
    for (TDatabaseInterface* item : available) {
        std::string text = item->Name();
        if (item == FCurrentInterface)
            text += CurrentSuffix;
        AddObjectItem(text, item, InterfaceKeyOf(item->Id()));
    }
}

TDatabaseInterface* TInterfaceSelector::DBInterface() const
{
    return static_cast<TDatabaseInterface*>(SelectedObject());
}

void TInterfaceSelector::SetDBInterface(TDatabaseInterface* value)
{
    // nullptr becomes an invalid key, for which SelectKey skips the search and goes straight to
    // the none item or to nothing.
    SelectAndHandOn(value == nullptr ? QVariant() : InterfaceKeyOf(value->Id()));
}

TGUID TInterfaceSelector::InterfaceID() const
{
    const TDatabaseInterface* item = DBInterface();
    return item == nullptr ? GUID_NULL : item->Id();
}

void TInterfaceSelector::SetInterfaceID(const TGUID& value)
{
    // The null GUID makes a valid key like any other id and is searched for; it ends on the none
    // item if no listed interface carries it.
    SelectAndHandOn(InterfaceKeyOf(value));
}

void TInterfaceSelector::SelectAndHandOn(const QVariant& key)
{
    SelectKey(key);
    HandOn();
}

TDatabaseSelector* TInterfaceSelector::DatabaseSelector() const
{
    return dynamic_cast<TDatabaseSelector*>(LinkComponent());
}

void TInterfaceSelector::SetDatabaseSelector(TDatabaseSelector* value)
{
    SetLinkComponent(value);
}

void TInterfaceSelector::UserChange()
{
    HandOn();
    TCustomDBSelector::UserChange();
}

void TInterfaceSelector::HandOn()
{
    if (TDatabaseSelector* next = DatabaseSelector())
        next->SetDBInterface(DBInterface());
}

} // namespace ovl
