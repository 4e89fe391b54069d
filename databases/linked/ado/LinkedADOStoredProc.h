#pragma once
// An ADO stored procedure item: a procedure of the connection by name,
// with the parameters the server reports for it.

#include "databases/linked/ado/LinkedADOCustomDataset.h"

#include <memory>
#include <string>

namespace ovl {

class TLinkedParams;

/// A stored procedure item; its dataset is a platform TADOStoredProc.
class TLinkedADOStoredProc : public TLinkedADOCustomDataset {
public:
    TLinkedADOStoredProc(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                         TLinkedDatabaseFolder* Parent);
    ~TLinkedADOStoredProc() override;

    /// The procedure's parameters (never nullptr).
    TLinkedParams& Params() const { return *FParams; }
    const std::string& ProcedureName() const { return FProcedureName; }
    /// Takes the text before a ";" after the first character; a name that
    /// differs (ignoring case) is stored and its parameters are asked of
    /// the server (none when it cannot tell).
    void SetProcedureName(const std::string& Value);

    /// Loading keeps the stored parameters and asks the server nothing.
    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The ADO settings, then the procedure and the parameter values.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::unique_ptr<TLinkedParams> FParams;
    std::string FProcedureName;
};

} // namespace ovl
