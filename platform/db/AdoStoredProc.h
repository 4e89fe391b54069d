#pragma once
// A stored procedure of a TSqlConnection: its parameters as the server
// reports them, called for its output values or opened for its rows.

#include "platform/db/AdoDataSet.h"

#include <string>

namespace ovl {

/// Calls one procedure (on PostgreSQL a function). Input parameters go in by
/// name; after ExecProc the output, input-output and result parameters hold
/// what the call returned. Open shows the rows the call returns.
class TADOStoredProc : public TCustomADODataSet {
public:
    using TCustomADODataSet::TCustomADODataSet;
    ~TADOStoredProc() override;

    /// The procedure, as the server names it ("s.f" or "f").
    const std::string& ProcedureName() const { return FProcedureName; }
    /// Closes the dataset and fills the parameters as the server reports
    /// them; when the server cannot tell (or the connection fails) the list
    /// stays empty.
    void SetProcedureName(std::string value);
    /// Asks the server for the parameters again; raises EDatabaseError.
    void RefreshParameters();
    /// Calls the procedure (closing the dataset) and reads the output
    /// parameters from the row it returns. Raises EDatabaseError with the
    /// server's text.
    void ExecProc();

protected:
    std::string SelectText() const override;

private:
    std::string FProcedureName;
};

} // namespace ovl
