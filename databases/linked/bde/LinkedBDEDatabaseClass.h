#pragma once
// The class reference of BDE linked databases: its names and image, the
// item kinds that InsertItems makes, the numbers of the platform databases'
// names and the dialogs the databases show.

#include "databases/linked/LinkedDatabaseClass.h"

#include <memory>
#include <string>

namespace ovl {

class TDatabaseDialogs;
class TLinkedBDEDatasetClass;

/// The BDE engine's database class.
class TLinkedBDEDatabaseClass : public TLinkedDatabaseClass {
public:
    std::string ClassName() const override { return "TLinkedBDEDatabase"; }
    std::string GetTypeName(bool Full) const override;
    int GetImageIndex() const override { return 1519; }
    bool SupportInsert() const override { return true; }
    /// The query kind.
    const TLinkedDatasetClass* SupportedSQLClass() const override;
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override;

    /// Names the item kinds (not owned; they must outlive the class).
    void SetItemClasses(const TLinkedBDEDatasetClass& Table, const TLinkedBDEDatasetClass& Query,
                        const TLinkedBDEDatasetClass& StoredProc);
    const TLinkedBDEDatasetClass& TableClass() const { return *FTable; }
    const TLinkedBDEDatasetClass& QueryClass() const { return *FQuery; }
    const TLinkedBDEDatasetClass& StoredProcClass() const { return *FStoredProc; }

    /// The next number of a platform database name: 1 first, never the same
    /// twice for this class.
    int NextDatabaseNumber() const { return ++FLastNumber; }

    /// The dialogs (not owned); nullptr until the program gives them, and
    /// then a login counts as cancelled and nothing is inserted.
    TDatabaseDialogs* Dialogs() const { return FDialogs; }
    void SetDialogs(TDatabaseDialogs* Value) { FDialogs = Value; }

private:
    const TLinkedBDEDatasetClass* FTable = nullptr;
    const TLinkedBDEDatasetClass* FQuery = nullptr;
    const TLinkedBDEDatasetClass* FStoredProc = nullptr;
    TDatabaseDialogs* FDialogs = nullptr;
    /// The numbering lives as long as the class, so names stay unique for
    /// the whole run though the class is otherwise fixed.
    mutable int FLastNumber = 0;
};

} // namespace ovl
