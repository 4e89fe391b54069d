#pragma once
// The twin of TLinkedRemoteDatabase (ILinkedRemoteDatabase); the twins of its descendants extend
// it.

#include "databases/automation/LinkedDatabaseTwin.h"
#include "databases/linked/remote/LinkedRemoteDatabase.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// The members of ILinkedRemoteDatabase over a TLinkedRemoteDatabase it does not own, for any
/// interface I that begins with them.
template <class I> class TCLinkedRemoteDatabaseImpl : public TCLinkedDatabaseImpl<I> {
public:
    ComResult<Variant> AppServer() override
    {
        return SafeCall([this]() -> Variant {
            auto* d = dynamic_cast<TLinkedRemoteDatabase*>(this->LinkedDatabase());
            return d ? d->AppServer() : Variant();
        });
    }

protected:
    explicit TCLinkedRemoteDatabaseImpl(TLinkedRemoteDatabase* AObject)
        : TCLinkedDatabaseImpl<I>(AObject)
    {
    }
};

/// ILinkedRemoteDatabase over a TLinkedRemoteDatabase of a kind without a twin of its own.
class TCLinkedRemoteDatabase final : public TCLinkedRemoteDatabaseImpl<ILinkedRemoteDatabase> {
public:
    explicit TCLinkedRemoteDatabase(TLinkedRemoteDatabase* AObject)
        : TCLinkedRemoteDatabaseImpl<ILinkedRemoteDatabase>(AObject)
    {
    }
};

} // namespace ovl
