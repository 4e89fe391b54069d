#pragma once
// The table engine's table: all rows of one table of a session's database.

#include "platform/db/AdoTable.h"
#include "platform/db/BdeDataSet.h"

namespace ovl {

/// A table by name; editable unless ReadOnly. Exclusive is kept for
/// callers: servers here share their tables.
class TTable : public TBdeDataSet<TADOTable> {
public:
    using TBdeDataSet<TADOTable>::TBdeDataSet;
    ~TTable() override;

    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool value) { FExclusive = value; }

private:
    bool FExclusive = false;
};

} // namespace ovl
