#pragma once
// A block of inspector row ids for tests of rows, taken once per binary.

#include "databases/linked/DatabasePropertyIds.h"

namespace ovl::test {

/// The block, filled on first use.
inline const TDatabasePropertyIds& TestRowIds()
{
    static const TDatabasePropertyIds Block = [] {
        TDatabasePropertyIds B;
        B.Fill();
        return B;
    }();
    return Block;
}

} // namespace ovl::test
