/*
 * Carries automation reads and writes of the address, host, intercept GUID and port to a
 * TLinkedSocketDatabase. ServerGuid, ServerName and AppServer are inherited through the dispatch
 * and remote bases. Each getter gives CallAs an empty or zero value and a lambda that reads the
 * model; each setter gives DoAs a lambda that writes it.
 */
#pragma once
// The twin of TLinkedSocketDatabase (ILinkedSocketDatabase).

#include "databases/automation/LinkedDispatchDatabaseTwin.h"
#include "databases/linked/remote/LinkedSocketDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedSocketDatabase over a TLinkedSocketDatabase it does not own.
class TCLinkedSocketDatabase final : public TCLinkedDispatchDatabaseImpl<ILinkedSocketDatabase> {
public:
    explicit TCLinkedSocketDatabase(TLinkedSocketDatabase* AObject)
        : TCLinkedDispatchDatabaseImpl<ILinkedSocketDatabase>(AObject)
    {
    }

    ComResult<std::string> Address() override
    {
        return CallAs<TLinkedSocketDatabase>(
            std::string(), [](TLinkedSocketDatabase& o) { return std::string(o.Address()); });
    }
    ComResult<void> SetAddress(const std::string& Value) override
    {
        // Only the address is written: Host is a separate property, and the twin does not keep the
        // two in step.
        return DoAs<TLinkedSocketDatabase>([&](TLinkedSocketDatabase& o) { o.SetAddress(Value); });
    }
    ComResult<std::string> Host() override
    {
        return CallAs<TLinkedSocketDatabase>(
            std::string(), [](TLinkedSocketDatabase& o) { return std::string(o.Host()); });
    }
    ComResult<void> SetHost(const std::string& Value) override
    {
        return DoAs<TLinkedSocketDatabase>([&](TLinkedSocketDatabase& o) { o.SetHost(Value); });
    }
    ComResult<std::string> InterceptGuid() override
    {
        return CallAs<TLinkedSocketDatabase>(
            std::string(), [](TLinkedSocketDatabase& o) { return std::string(o.InterceptGuid()); });
    }
    ComResult<void> SetInterceptGuid(const std::string& Value) override
    {
        return DoAs<TLinkedSocketDatabase>(
            [&](TLinkedSocketDatabase& o) { o.SetInterceptGuid(Value); });
    }
    ComResult<std::int32_t> Port() override
    {
        // The zero stands in the place where the string getters pass an empty string, and the
        // conversion matches the interface's 32-bit result.
        return CallAs<TLinkedSocketDatabase>(
            0, [](TLinkedSocketDatabase& o) { return std::int32_t(o.Port()); });
    }
    ComResult<void> SetPort(std::int32_t Value) override
    {
        return DoAs<TLinkedSocketDatabase>([&](TLinkedSocketDatabase& o) { o.SetPort(Value); });
    }
};

} // namespace ovl
