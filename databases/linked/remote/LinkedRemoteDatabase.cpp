/*
 * Gives ownership of the descendant's connection to the base and keeps a typed pointer to the same
 * object for the application-server calls.
 */
#include "databases/linked/remote/LinkedRemoteDatabase.h"

#include "databases/linked/LinkedEngineDatabaseClass.h"
#include "platform/db/RemoteServer.h"

namespace ovl {

TLinkedRemoteDatabase::TLinkedRemoteDatabase(const TLinkedEngineDatabaseClass& Class,
                                             TDatabaseInterface& Interface,
                                             std::unique_ptr<TCustomRemoteServer> Connection)
    : TLinkedDatabase(Class, Interface), FRemoteServer(Connection.get())
{
    // FRemoteServer took its pointer before this move, which leaves Connection null.
    SetConnection(std::move(Connection));
}

Variant TLinkedRemoteDatabase::AppServer() const
{
    return FRemoteServer->AppServer();
}

} // namespace ovl
