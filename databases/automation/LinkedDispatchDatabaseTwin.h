#pragma once
// The twin of TLinkedDispatchDatabase (ILinkedDispatchDatabase); the twins of its descendants
// extend it.

#include "databases/automation/LinkedRemoteDatabaseTwin.h"
#include "databases/linked/remote/LinkedDispatchDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// The members of ILinkedDispatchDatabase over a TLinkedDispatchDatabase it does not own, for any
/// interface I that begins with them.
template <class I> class TCLinkedDispatchDatabaseImpl : public TCLinkedRemoteDatabaseImpl<I> {
public:
    ComResult<std::string> ServerGuid() override
    {
        return this->template CallAs<TLinkedDispatchDatabase>(
            std::string(), [](TLinkedDispatchDatabase& o) { return std::string(o.ServerGuid()); });
    }
    ComResult<void> SetServerGuid(const std::string& Value) override
    {
        return this->template DoAs<TLinkedDispatchDatabase>(
            [&](TLinkedDispatchDatabase& o) { o.SetServerGuid(Value); });
    }
    ComResult<std::string> ServerName() override
    {
        return this->template CallAs<TLinkedDispatchDatabase>(
            std::string(), [](TLinkedDispatchDatabase& o) { return std::string(o.ServerName()); });
    }
    ComResult<void> SetServerName(const std::string& Value) override
    {
        return this->template DoAs<TLinkedDispatchDatabase>(
            [&](TLinkedDispatchDatabase& o) { o.SetServerName(Value); });
    }

protected:
    explicit TCLinkedDispatchDatabaseImpl(TLinkedDispatchDatabase* AObject)
        : TCLinkedRemoteDatabaseImpl<I>(AObject)
    {
    }
};

/// ILinkedDispatchDatabase over a TLinkedDispatchDatabase of a kind without a twin of its own.
class TCLinkedDispatchDatabase final
    : public TCLinkedDispatchDatabaseImpl<ILinkedDispatchDatabase> {
public:
    explicit TCLinkedDispatchDatabase(TLinkedDispatchDatabase* AObject)
        : TCLinkedDispatchDatabaseImpl<ILinkedDispatchDatabase>(AObject)
    {
    }
};

} // namespace ovl
