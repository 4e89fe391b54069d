#pragma once
// An application-server connection that names its server (kept; never
// connects).

#include "platform/db/RemoteServer.h"

#include <string>

namespace ovl {

/// A connection that names its server by registered name and GUID.
class TDispatchConnection : public TCustomRemoteServer {
public:
    const std::string& ServerName() const { return FServerName; }
    void SetServerName(std::string value) { FServerName = std::move(value); }
    /// The server's class id as text ("{...}").
    const std::string& ServerGUID() const { return FServerGUID; }
    void SetServerGUID(std::string value) { FServerGUID = std::move(value); }
    /// The registered servers: not an array, as no registry of them exists.
    Variant GetServerList() const { return {}; }

protected:
    using TCustomRemoteServer::TCustomRemoteServer;

private:
    std::string FServerName;
    std::string FServerGUID;
};

} // namespace ovl
