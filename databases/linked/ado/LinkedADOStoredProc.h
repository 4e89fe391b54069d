#pragma once
// An ADO stored procedure item: a procedure of the connection by name,
// with the parameters the server reports for it.

#include "databases/linked/LinkedStoredProcItem.h"
#include "databases/linked/ado/LinkedADOCustomDataset.h"

namespace ovl {

/// A stored procedure item; its dataset is a platform TADOStoredProc. The
/// old stored form's name is taken as SetProcedureName takes a name.
class TLinkedADOStoredProc : public TLinkedStoredProcItem<TLinkedADOCustomDataset> {
public:
    TLinkedADOStoredProc(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                         TLinkedDatabaseFolder* Parent);

protected:
    /// A scratch procedure on the ADO connection.
    void ReadServerParams(const std::string& Name, TParams& List) override;
    std::vector<std::string> ServerProcedureNames() const override;
    TParams& NameDatasetProcedure(TDataSet& ADataset) const override;
};

} // namespace ovl
