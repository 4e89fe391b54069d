#pragma once
// The common base of the linked databases that reach an application server
// of a multi-tier data service; not an engine of its own.

#include "databases/linked/LinkedDatabase.h"
#include "platform/rtl/Variant.h"

#include <memory>

namespace ovl {

class TCustomRemoteServer;
class TLinkedEngineDatabaseClass;

/// A database over a remote-server connection that a descendant makes.
class TLinkedRemoteDatabase : public TLinkedDatabase {
public:
    /// The connection as a remote server.
    TCustomRemoteServer& RemoteServer() const { return *FRemoteServer; }
    /// The server's application-server interface; connects first, so it
    /// raises while no server is reached.
    Variant AppServer() const;

protected:
    /// Takes Connection as the base's connection.
    TLinkedRemoteDatabase(const TLinkedEngineDatabaseClass& Class, TDatabaseInterface& Interface,
                          std::unique_ptr<TCustomRemoteServer> Connection);

private:
    TCustomRemoteServer* FRemoteServer; ///< the base's connection
};

} // namespace ovl
