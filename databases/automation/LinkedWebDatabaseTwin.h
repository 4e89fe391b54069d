/*
 * Carries automation reads and writes of the URL, the user name and password, the proxy settings
 * and the agent to a TLinkedWebDatabase. ServerGuid, ServerName and AppServer come from the
 * dispatch and remote bases. The class keeps no copy of a value: each read asks the model through
 * CallAs and each write goes to it through DoAs.
 */
#pragma once
// The twin of TLinkedWebDatabase (ILinkedWebDatabase).

#include "databases/automation/LinkedDispatchDatabaseTwin.h"
#include "databases/linked/remote/LinkedWebDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedWebDatabase over a TLinkedWebDatabase it does not own.
class TCLinkedWebDatabase final : public TCLinkedDispatchDatabaseImpl<ILinkedWebDatabase> {
public:
    // The base constructor accepts any TLinkedDispatchDatabase; the narrower parameter here
    // ensures that the twin is built over the class its CallAs and DoAs calls name.
    explicit TCLinkedWebDatabase(TLinkedWebDatabase* AObject)
        : TCLinkedDispatchDatabaseImpl<ILinkedWebDatabase>(AObject)
    {
    }

    ComResult<std::string> Password() override
    {
        return CallAs<TLinkedWebDatabase>(
            std::string(), [](TLinkedWebDatabase& o) { return std::string(o.Password()); });
    }
    ComResult<void> SetPassword(const std::string& Value) override
    {
        // Value is captured by reference, so the lambda must finish before this call returns.
        return DoAs<TLinkedWebDatabase>([&](TLinkedWebDatabase& o) { o.SetPassword(Value); });
    }
    ComResult<std::string> Proxy() override
    {
        return CallAs<TLinkedWebDatabase>(
            std::string(), [](TLinkedWebDatabase& o) { return std::string(o.Proxy()); });
    }
    ComResult<void> SetProxy(const std::string& Value) override
    {
        // The bypass list is not touched: Proxy and ProxyByPass are written separately, in
        // whichever order the client chooses.
        return DoAs<TLinkedWebDatabase>([&](TLinkedWebDatabase& o) { o.SetProxy(Value); });
    }
    ComResult<std::string> ProxyByPass() override
    {
        return CallAs<TLinkedWebDatabase>(
            std::string(), [](TLinkedWebDatabase& o) { return std::string(o.ProxyByPass()); });
    }
    ComResult<void> SetProxyByPass(const std::string& Value) override
    {
        return DoAs<TLinkedWebDatabase>([&](TLinkedWebDatabase& o) { o.SetProxyByPass(Value); });
    }
    ComResult<std::string> URL() override
    {
        return CallAs<TLinkedWebDatabase>(
            std::string(), [](TLinkedWebDatabase& o) { return std::string(o.URL()); });
    }
    ComResult<void> SetURL(const std::string& Value) override
    {
        // The text goes to the model as given. The twin does not take a user name or password out
        // of it; those have their own setters.
        return DoAs<TLinkedWebDatabase>([&](TLinkedWebDatabase& o) { o.SetURL(Value); });
    }
    ComResult<std::string> UserName() override
    {
        return CallAs<TLinkedWebDatabase>(
            std::string(), [](TLinkedWebDatabase& o) { return std::string(o.UserName()); });
    }
    ComResult<void> SetUserName(const std::string& Value) override
    {
        return DoAs<TLinkedWebDatabase>([&](TLinkedWebDatabase& o) { o.SetUserName(Value); });
    }
    // The order of the overrides in this class is free, since each fills the slot that
    // ILinkedWebDatabase declares for it.
    ComResult<std::string> Agent() override
    {
        return CallAs<TLinkedWebDatabase>(
            std::string(), [](TLinkedWebDatabase& o) { return std::string(o.Agent()); });
    }
    ComResult<void> SetAgent(const std::string& Value) override
    {
        return DoAs<TLinkedWebDatabase>([&](TLinkedWebDatabase& o) { o.SetAgent(Value); });
    }
};

} // namespace ovl
