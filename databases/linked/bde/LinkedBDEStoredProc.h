#pragma once
// A BDE stored procedure item: a procedure of the database by name, with
// the typed parameters the server reports.

#include "databases/linked/bde/LinkedBDEDataset.h"

#include <memory>
#include <string>

namespace ovl {

class TLinkedParams;

/// A stored procedure item; its dataset is a platform TStoredProc.
class TLinkedBDEStoredProc : public TLinkedBDEDataset {
public:
    TLinkedBDEStoredProc(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                         TLinkedDatabaseFolder* Parent);
    ~TLinkedBDEStoredProc() override;

    /// The parameters (owned; rebuilt by SetProcedureName, so not to be
    /// kept).
    TLinkedParams& Params() const { return *FParams; }
    /// The parameter list of Params.
    TParams* LookupParams() const override;
    const std::string& ProcedureName() const { return FProcedureName; }
    /// Drops an engine suffix after a ";" past the first character; a name
    /// that differs from the current one other than in case is stored and
    /// the parameters are asked of the server anew (none when it cannot
    /// tell).
    void SetProcedureName(const std::string& Value);

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    /// Takes the name as SetProcedureName does, but the stored parameters
    /// stand for the server's: nothing connects.
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The BDE settings, the procedure, then the parameters by name.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::unique_ptr<TLinkedParams> FParams;
    std::string FProcedureName;
};

} // namespace ovl
