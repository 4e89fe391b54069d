#pragma once
// The second selector of a chain: one of the linked databases of an
// interface.

#include "databases/gui/selectors/CustomDBSelector.h"

#include <cstdint>

namespace ovl {

class TDataSetSelector;
class TDatabaseInterface;
class TLinkedDatabase;

/// Chooses a database of an interface and hands it to its dataset selector.
class TDatabaseSelector : public TCustomDBSelector {
public:
    /// The suffix of the item of the current database.
    static constexpr const char* CurrentSuffix = " (текущая база данных)";

    explicit TDatabaseSelector(QWidget* parent = nullptr);

    /// The interface whose databases are listed (not owned; nullptr: none).
    /// A change rebuilds.
    TDatabaseInterface* DBInterface() const { return FInterface; }
    void SetDBInterface(TDatabaseInterface* value);
    /// The database marked as current (not owned). A change rebuilds.
    void SetCurrentDatabase(TLinkedDatabase* value);

    /// The selected database; nullptr for nothing or the none item.
    TLinkedDatabase* Database() const;
    /// Selects value by its id (nullptr: the none item, or nothing).
    void SetDatabase(TLinkedDatabase* value);
    /// The selected database's id; 0 for none.
    std::int32_t DatabaseID() const;
    /// Selects the database of that id (else the none item, or nothing),
    /// then hands Database to the dataset selector.
    void SetDatabaseID(std::int32_t value);

    /// The next selector (the link component when it is one).
    TDataSetSelector* DatasetSelector() const;
    void SetDatasetSelector(TDataSetSelector* value);

protected:
    void FillItems() override;
    void SelectAndHandOn(const QVariant& key) override;
    void UserChange() override;

private:
    void HandOn();

    TDatabaseInterface* FInterface = nullptr;
    TLinkedDatabase* FCurrentDatabase = nullptr;
};

} // namespace ovl
