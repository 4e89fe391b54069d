#pragma once
// Old binary records of linked items and datasets, as the old release wrote
// them, for the tests of every engine's old records.

#include "databases/tests/OldWriter.h"

#include <cstdint>
#include <string_view>

namespace ovl::test {

/// The record of a linked-database item of version 1.
inline OldWriter OldItemRecord(std::string_view Name, std::int32_t Id)
{
    OldWriter W;
    W.Int(1).Str(Name).Int(Id);
    return W;
}

/// The base part of an old database record: version 1, the root folder
/// with ChildCount children (their entries in Children), the name, the two
/// flags (login prompt off, keep connection on) and the id.
inline OldWriter OldDatabaseRecord(std::string_view Name, std::int32_t Id,
                                   const OldWriter& Children, std::int32_t ChildCount)
{
    OldWriter Root;
    Root.Int(1).Raw(OldItemRecord("Корень", 1).Bytes()).Int(ChildCount).Raw(Children.Bytes());
    OldWriter Db;
    Db.Int(1).Raw(Root.Bytes()).Str(Name).Bool(false).Bool(true).Int(Id);
    return Db;
}

/// The record of a linked dataset of version 4 with no browser items; Sql
/// for a query; FullFilter for a kind that keeps the two filter options.
inline OldWriter OldDataset(std::string_view Name, std::int32_t Id, const char* Sql,
                            bool FullFilter = true)
{
    OldWriter W;
    W.Int(4).Raw(OldItemRecord(Name, Id).Bytes()).Bool(false);
    if (Sql != nullptr)
        W.Str(Sql);
    W.Int(1).Int(0).Int(1).Int(0); // no browser items, no calculated fields
    W.Str("").Bool(false);
    if (FullFilter)
        W.Bool(false).Bool(false);
    W.Str("");
    W.Bool(false).Int(0).Int(0).Bool(false).Int(0);
    return W;
}

/// The old parameter block with one parameter "Town" of a string value.
inline OldWriter OldParams()
{
    OldWriter W;
    W.Int(1).Int(1).Str("Town").Int(1).Int(1).Int(256).Str("Омск");
    return W;
}

} // namespace ovl::test
