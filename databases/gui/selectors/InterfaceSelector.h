#pragma once
// The first selector of a chain: one of the available database interfaces.

#include "databases/gui/selectors/CustomDBSelector.h"
#include "platform/rtl/Guid.h"

namespace ovl {

class TDatabaseInterface;
class TDatabaseInterfaces;
class TDatabaseSelector;

/// Chooses a database interface of a set and hands it to its database
/// selector.
class TInterfaceSelector : public TCustomDBSelector {
public:
    /// The suffix of the item of the current interface.
    static constexpr const char* CurrentSuffix = " (текущий интерфейс)";

    explicit TInterfaceSelector(QWidget* parent = nullptr);

    /// The interfaces listed (not owned; nullptr: none). A change rebuilds.
    TDatabaseInterfaces* Interfaces() const { return FInterfaces; }
    void SetInterfaces(TDatabaseInterfaces* value);
    /// The interface marked as current (not owned; nullptr: none). A change
    /// rebuilds.
    void SetCurrentInterface(TDatabaseInterface* value);

    /// The selected interface; nullptr for nothing or the none item.
    TDatabaseInterface* DBInterface() const;
    /// Selects value by its id (nullptr: the none item, or nothing).
    void SetDBInterface(TDatabaseInterface* value);
    /// The selected interface's id; the null GUID for none.
    TGUID InterfaceID() const;
    /// Selects the first interface of that id (else the none item, or
    /// nothing), then hands DBInterface to the database selector.
    void SetInterfaceID(const TGUID& value);

    /// The next selector (the link component when it is one).
    TDatabaseSelector* DatabaseSelector() const;
    void SetDatabaseSelector(TDatabaseSelector* value);

protected:
    void FillItems() override;
    void SelectAndHandOn(const QVariant& key) override;
    void UserChange() override;

private:
    void HandOn();

    TDatabaseInterfaces* FInterfaces = nullptr;
    TDatabaseInterface* FCurrentInterface = nullptr;
};

} // namespace ovl
