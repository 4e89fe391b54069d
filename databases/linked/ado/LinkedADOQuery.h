#pragma once
// An ADO query item: an SQL statement with its parameters.

#include "databases/linked/ado/LinkedADOCustomDataset.h"

#include <memory>
#include <string>

namespace ovl {

class TLinkedParams;

/// A query item; its dataset is a platform TADOQuery. The statement is the
/// base's SQL.
class TLinkedADOQuery : public TLinkedADOCustomDataset {
public:
    TLinkedADOQuery(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                    TLinkedDatabaseFolder* Parent);
    ~TLinkedADOQuery() override;

    /// The statement's parameters (never nullptr), made anew by SetSQL.
    TLinkedParams& Params() const { return *FParams; }
    /// Stores the text and makes its ":Name" parameters (input, no value);
    /// values set before are dropped.
    void SetSQL(const std::string& ASQL) override;

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The ADO settings, then the statement and the parameter values.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::unique_ptr<TLinkedParams> FParams;
};

} // namespace ovl
