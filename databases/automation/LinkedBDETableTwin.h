/*
 * Publishes the name, exclusive and read-only settings of a linked BDE table as an automation
 * object. The calls pass through the BDE dataset twin and the dataset twin down to the reference
 * held by the item twin, which is where a table that is gone is noticed. Settings are forwarded
 * one at a time, with no check here of how they combine.
 */
#pragma once
// The twin of TLinkedBDETable (ILinkedBDETable).

#include "databases/automation/LinkedBDEDatasetTwin.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedBDETable over a TLinkedBDETable it does not own.
class TCLinkedBDETable final : public TCLinkedBDEDatasetImpl<ILinkedBDETable> {
public:
    explicit TCLinkedBDETable(TLinkedBDETable* AObject)
        : TCLinkedBDEDatasetImpl<ILinkedBDETable>(AObject)
    {
    }

    ComResult<std::string> TableName() override
    {
        return CallAs<TLinkedBDETable>(
            std::string(), [](TLinkedBDETable& o) { return std::string(o.TableName()); });
    }
    ComResult<void> SetTableName(const std::string& Value) override
    {
        return DoAs<TLinkedBDETable>([&](TLinkedBDETable& o) { o.SetTableName(Value); });
    }
    ComResult<bool> Exclusive() override
    {
        // False covers both a table not set to exclusive and one that is gone.
        return CallAs<TLinkedBDETable>(false,
                                       [](TLinkedBDETable& o) { return bool(o.Exclusive()); });
    }
    ComResult<void> SetExclusive(bool Value) override
    {
        return DoAs<TLinkedBDETable>([&](TLinkedBDETable& o) { o.SetExclusive(Value); });
    }
    ComResult<bool> ReadOnly() override
    {
        return CallAs<TLinkedBDETable>(false,
                                       [](TLinkedBDETable& o) { return bool(o.ReadOnly()); });
    }
    ComResult<void> SetReadOnly(bool Value) override
    {
        return DoAs<TLinkedBDETable>([&](TLinkedBDETable& o) { o.SetReadOnly(Value); });
    }
};

} // namespace ovl
