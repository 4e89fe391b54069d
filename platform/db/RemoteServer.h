#pragma once
// Connections to an application server of a multi-tier data service, kept
// for the documents that name them; no such server is reached here.

#include "platform/db/UnavailableConnection.h"
#include "platform/rtl/Variant.h"

#include <string>
#include <vector>

namespace ovl {

/// The base of the application-server connections; Open raises.
class TCustomRemoteServer : public TUnavailableConnection {
public:
    /// The application server: connecting raises, so this raises.
    Variant AppServer()
    {
        Open();
        return {};
    }
    /// The providers the server offers: none is reached, so none.
    std::vector<std::string> GetProviderNames() const { return {}; }

protected:
    using TUnavailableConnection::TUnavailableConnection;
};

} // namespace ovl
