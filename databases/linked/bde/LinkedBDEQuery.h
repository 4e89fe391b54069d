#pragma once
// A BDE query item: an SQL text with typed parameters.

#include "databases/linked/bde/LinkedBDEDataset.h"

#include <memory>
#include <string>

namespace ovl {

class TLinkedParams;

/// A query item; its dataset is a platform TQuery.
class TLinkedBDEQuery : public TLinkedBDEDataset {
public:
    TLinkedBDEQuery(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                    TLinkedDatabaseFolder* Parent);
    ~TLinkedBDEQuery() override;

    /// The parameters (owned; rebuilt by SetSQL, so not to be kept).
    TLinkedParams& Params() const { return *FParams; }
    /// The parameter list of Params.
    TParams* LookupParams() const override;
    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool Value) { FRequestLive = Value; }
    /// Stores the text and rebuilds the parameters from the database's
    /// reading of it: none when the text is empty or cannot be prepared.
    /// While the item loads, from the text alone, connecting nothing.
    void SetSQL(const std::string& ASQL) override;

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    /// Reads the text and the stored parameters without connecting.
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The BDE settings, the text, RequestLive, then the parameters by name.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::unique_ptr<TLinkedParams> FParams;
    bool FRequestLive = false;
    /// LoadFrom is under way: SetSQL connects nothing.
    bool FLoading = false;
};

} // namespace ovl
