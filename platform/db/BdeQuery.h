#pragma once
// The table engine's query: an SQL text with ":Name" parameters on a
// session's database.

#include "platform/db/AdoQuery.h"
#include "platform/db/BdeDataSet.h"

namespace ovl {

/// A query; its parameters (Params) come from the text. RequestLive is kept
/// for callers: a query's rows are read-only here.
class TQuery : public TBdeDataSet<TADOQuery> {
public:
    using TBdeDataSet<TADOQuery>::TBdeDataSet;
    ~TQuery() override;

    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool value) { FRequestLive = value; }
    /// Opens the database; the statement is prepared as it runs.
    void Prepare() { AttachConnection(&Database()); }
    /// Runs a statement without rows on the database the name finds.
    int ExecSQL()
    {
        Prepare();
        return TADOQuery::ExecSQL();
    }

private:
    bool FRequestLive = false;
};

} // namespace ovl
