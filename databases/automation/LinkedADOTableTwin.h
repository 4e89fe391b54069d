/*
 * Publishes the read-only, table-direct and table-name settings of a linked ADO table as an
 * automation object. A getter goes through CallAs with the value to report once the table is gone,
 * a setter through DoAs, which then does nothing. The twin stores no settings itself, so reads and
 * writes act on the table directly.
 */
#pragma once
// The twin of TLinkedADOTable (ILinkedADOTable).

#include "databases/automation/LinkedADOCustomDatasetTwin.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedADOTable over a TLinkedADOTable it does not own.
class TCLinkedADOTable final : public TCLinkedADOCustomDatasetImpl<ILinkedADOTable> {
public:
    explicit TCLinkedADOTable(TLinkedADOTable* AObject)
        : TCLinkedADOCustomDatasetImpl<ILinkedADOTable>(AObject)
    {
    }

    ComResult<bool> ReadOnly() override
    {
        // False is also the answer once the table is gone, so it does not prove that a writable
        // table is there.
        return CallAs<TLinkedADOTable>(false,
                                       [](TLinkedADOTable& o) { return bool(o.ReadOnly()); });
    }
    ComResult<void> SetReadOnly(bool Value) override
    {
        return DoAs<TLinkedADOTable>([&](TLinkedADOTable& o) { o.SetReadOnly(Value); });
    }
    ComResult<bool> TableDirect() override
    {
        return CallAs<TLinkedADOTable>(false,
                                       [](TLinkedADOTable& o) { return bool(o.TableDirect()); });
    }
    ComResult<void> SetTableDirect(bool Value) override
    {
        return DoAs<TLinkedADOTable>([&](TLinkedADOTable& o) { o.SetTableDirect(Value); });
    }
    ComResult<std::string> TableName() override
    {
        return CallAs<TLinkedADOTable>(
            std::string(), [](TLinkedADOTable& o) { return std::string(o.TableName()); });
    }
    ComResult<void> SetTableName(const std::string& Value) override
    {
        return DoAs<TLinkedADOTable>([&](TLinkedADOTable& o) { o.SetTableName(Value); });
    }
};

} // namespace ovl
