/*
 * Exposes the connection string of a linked ADO database to automation on top of the members that
 * TCLinkedDatabaseImpl supplies.
 */
#pragma once
// The twin of TLinkedADODatabase (ILinkedADODatabase).

#include "databases/automation/LinkedDatabaseTwin.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedADODatabase over a TLinkedADODatabase it does not own.
class TCLinkedADODatabase final : public TCLinkedDatabaseImpl<ILinkedADODatabase> {
public:
    explicit TCLinkedADODatabase(TLinkedADODatabase* AObject)
        : TCLinkedDatabaseImpl<ILinkedADODatabase>(AObject)
    {
    }

    ComResult<std::string> ConnectionString() override
    {
        // The callback builds its own std::string, so the answer does not depend on the database
        // object after the call. An empty string is the neutral answer.
        return CallAs<TLinkedADODatabase>(
            std::string(), [](TLinkedADODatabase& o) { return std::string(o.ConnectionString()); });
    }
    ComResult<void> SetConnectionString(const std::string& Value) override
    {
        // Value is captured by reference and handed on unchanged; no parsing or checking of the
        // string happens here.
        return DoAs<TLinkedADODatabase>(
            [&](TLinkedADODatabase& o) { o.SetConnectionString(Value); });
    }
};

} // namespace ovl
