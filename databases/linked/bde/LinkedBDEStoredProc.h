#pragma once
// A BDE stored procedure item: a procedure of the database by name, with
// the typed parameters the server reports.

#include "databases/linked/LinkedStoredProcItem.h"
#include "databases/linked/bde/LinkedBDEDataset.h"

namespace ovl {

/// A stored procedure item; its dataset is a platform TStoredProc. The old
/// stored form's name is taken as stored, suffix and all.
class TLinkedBDEStoredProc : public TLinkedStoredProcItem<TLinkedBDEDataset> {
public:
    TLinkedBDEStoredProc(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                         TLinkedDatabaseFolder* Parent);

    /// The parameter list of Params.
    TParams* LookupParams() const override;

protected:
    /// A scratch procedure attached to the platform database.
    void ReadServerParams(const std::string& Name, TParams& List) override;
    std::vector<std::string> ServerProcedureNames() const override;
    TParams& NameDatasetProcedure(TDataSet& ADataset) const override;
};

} // namespace ovl
