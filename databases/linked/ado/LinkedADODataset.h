#pragma once
// An ADO command dataset item: a command text of a given type run as a
// dataset.

#include "databases/linked/ado/LinkedADOCustomDataset.h"

#include <memory>
#include <string>

namespace ovl {

class TLinkedParams;

/// A command dataset; its dataset is a platform TADODataSet. It has no
/// parameters at all.
class TLinkedADODataset : public TLinkedADOCustomDataset {
public:
    TLinkedADODataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                      TLinkedDatabaseFolder* Parent);
    ~TLinkedADODataset() override;

    /// Always empty.
    TLinkedParams& Params() const { return *FParams; }
    const std::string& CommandText() const { return FCommandText; }
    void SetCommandText(std::string Value) { FCommandText = std::move(Value); }
    /// Seconds a command may run; 0 waits for ever. Only PostgreSQL stops a
    /// longer command here; the other drivers keep the value.
    int CommandTimeout() const { return FCommandTimeout; }
    void SetCommandTimeout(int Value) { FCommandTimeout = Value; }
    /// The command type's ordinal (0 unknown .. 5 table direct).
    int CommandType() const { return FCommandType; }
    void SetCommandType(int Value);

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The ADO settings, then the command text, type and time-out.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::unique_ptr<TLinkedParams> FParams;
    std::string FCommandText;
    int FCommandTimeout = 0;
    int FCommandType = 0;
};

} // namespace ovl
