/*
 * Carries automation reads and writes of the computer name, server name and Internet timeout to a
 * TLinkedRDSDatabase. The class extends the general database twin directly, not the remote or
 * dispatch one, so it has no AppServer or ServerGuid and must define ServerName itself. Getters go
 * through CallAs and setters through DoAs.
 */
#pragma once
// The twin of TLinkedRDSDatabase (ILinkedRDSDatabase).

#include "databases/automation/LinkedDatabaseTwin.h"
#include "databases/linked/remote/LinkedRDSDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedRDSDatabase over a TLinkedRDSDatabase it does not own.
class TCLinkedRDSDatabase final : public TCLinkedDatabaseImpl<ILinkedRDSDatabase> {
public:
    explicit TCLinkedRDSDatabase(TLinkedRDSDatabase* AObject)
        : TCLinkedDatabaseImpl<ILinkedRDSDatabase>(AObject)
    {
    }

    ComResult<std::string> ComputerName() override
    {
        return CallAs<TLinkedRDSDatabase>(
            std::string(), [](TLinkedRDSDatabase& o) { return std::string(o.ComputerName()); });
    }
    ComResult<void> SetComputerName(const std::string& Value) override
    {
        // The lambda holds Value by reference, so it has to run before this call returns.
        return DoAs<TLinkedRDSDatabase>([&](TLinkedRDSDatabase& o) { o.SetComputerName(Value); });
    }
    ComResult<std::string> ServerName() override
    {
        return CallAs<TLinkedRDSDatabase>(
            std::string(), [](TLinkedRDSDatabase& o) { return std::string(o.ServerName()); });
    }
    ComResult<void> SetServerName(const std::string& Value) override
    {
        return DoAs<TLinkedRDSDatabase>([&](TLinkedRDSDatabase& o) { o.SetServerName(Value); });
    }
    ComResult<std::int32_t> InternetTimeout() override
    {
        // The conversion fixes the lambda's result to the 32-bit type that the interface declares,
        // whatever integer type the model uses.
        return CallAs<TLinkedRDSDatabase>(
            0, [](TLinkedRDSDatabase& o) { return std::int32_t(o.InternetTimeout()); });
    }
    ComResult<void> SetInternetTimeout(std::int32_t Value) override
    {
        return DoAs<TLinkedRDSDatabase>(
            [&](TLinkedRDSDatabase& o) { o.SetInternetTimeout(Value); });
    }
};

} // namespace ovl
