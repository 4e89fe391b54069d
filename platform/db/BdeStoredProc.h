#pragma once
// The table engine's stored procedure on a session's database.

#include "platform/db/AdoStoredProc.h"
#include "platform/db/BdeDataSet.h"

#include <string>

namespace ovl {

/// A stored procedure by name; its parameters as the server reports them.
class TStoredProc : public TBdeDataSet<TADOStoredProc> {
public:
    using TBdeDataSet<TADOStoredProc>::TBdeDataSet;
    ~TStoredProc() override;

    const std::string& StoredProcName() const { return ProcedureName(); }
    /// Opens the database to ask it for the parameters (an empty list when
    /// that fails).
    void SetStoredProcName(std::string value);
    /// Opens the database.
    void Prepare() { AttachConnection(&Database()); }
    /// Calls the procedure on the database the name finds.
    void ExecProc()
    {
        Prepare();
        TADOStoredProc::ExecProc();
    }
};

} // namespace ovl
