/*
 * Gives automation the command of a linked ADO dataset: its text, its type and its timeout. The
 * cache, cursor, lock and record-limit members come from TCLinkedADOCustomDatasetImpl, and the
 * calls here use the same CallAs and DoAs pattern with the narrower class TLinkedADODataset.
 */
#pragma once
// The twin of TLinkedADODataset (ILinkedADODataset).

#include "databases/automation/EnumOrdinal.h"
#include "databases/automation/LinkedADOCustomDatasetTwin.h"
#include "databases/linked/ado/LinkedADODataset.h"
#include "platform/db/AdoDataSet.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedADODataset over a TLinkedADODataset it does not own.
class TCLinkedADODataset final : public TCLinkedADOCustomDatasetImpl<ILinkedADODataset> {
public:
    explicit TCLinkedADODataset(TLinkedADODataset* AObject)
        : TCLinkedADOCustomDatasetImpl<ILinkedADODataset>(AObject)
    {
    }

    ComResult<std::string> CommandText() override
    {
        // No this->template is needed here, unlike in the base template: the interface is fixed,
        // so the base is a concrete class.
        return CallAs<TLinkedADODataset>(
            std::string(), [](TLinkedADODataset& o) { return std::string(o.CommandText()); });
    }
    ComResult<void> SetCommandText(const std::string& Value) override
    {
        return DoAs<TLinkedADODataset>([&](TLinkedADODataset& o) { o.SetCommandText(Value); });
    }
    ComResult<std::int32_t> CommandTimeout() override
    {
        return CallAs<TLinkedADODataset>(
            0, [](TLinkedADODataset& o) { return std::int32_t(o.CommandTimeout()); });
    }
    ComResult<void> SetCommandTimeout(std::int32_t Value) override
    {
        return DoAs<TLinkedADODataset>([&](TLinkedADODataset& o) { o.SetCommandTimeout(Value); });
    }
    ComResult<std::int32_t> CommandType() override
    {
        return CallAs<TLinkedADODataset>(
            0, [](TLinkedADODataset& o) { return std::int32_t(o.CommandType()); });
    }
    ComResult<void> SetCommandType(std::int32_t Value) override
    {
        // The low byte of Value decides: 256 becomes 0 and is accepted, while 255 lies beyond
        // cmdTableDirect and raises before the setter runs, leaving the old type in place. The
        // setter takes the ordinal as a number, so there is no cast as in SetLockType.
        return DoAs<TLinkedADODataset>(
            [&](TLinkedADODataset& o) { o.SetCommandType(EnumOrdinal(Value, cmdTableDirect)); });
    }
};

} // namespace ovl
