#pragma once
// The client dataset item of a remote linked database: the rows a provider
// of the application server gives for a command.

#include "databases/linked/LinkedDataset.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TLinkedParams;

/// A client dataset; its dataset is a platform TClientDataSet. It never has
/// parameters.
class TLinkedClientDataset : public TLinkedDataset {
public:
    TLinkedClientDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                         TLinkedDatabaseFolder* Parent);
    ~TLinkedClientDataset() override;

    /// Always nullptr: no parameter object is made for this kind.
    TLinkedParams* Params() const { return FParams.get(); }
    const std::string& ProviderName() const { return FProviderName; }
    void SetProviderName(std::string Value) { FProviderName = std::move(Value); }
    const std::string& CommandText() const { return FCommandText; }
    void SetCommandText(std::string Value) { FCommandText = std::move(Value); }
    /// The providers of the linked database's server, sorted; raises
    /// EInvalidCast under a database that is not remote.
    std::vector<std::string> GetProviderNames() const;

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The dataset rows, then "Клиентский набор".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The base settings, then the remote server, the provider and the
    /// command; EInvalidCast under a database that is not remote.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::unique_ptr<TLinkedParams> FParams;
    std::string FCommandText;
    std::string FProviderName;
};

} // namespace ovl
