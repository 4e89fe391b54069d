#pragma once
// A connection to a remote data service: kept for the documents that name
// one; the service does not exist here.

#include "platform/db/UnavailableConnection.h"

#include <string>

namespace ovl {

/// Keeps the computer, the server and the time-out; Open raises.
class TRDSConnection : public TUnavailableConnection {
public:
    explicit TRDSConnection(TComponent* AOwner = nullptr) : TUnavailableConnection("RDS", AOwner) {}

    const std::string& ComputerName() const { return FComputerName; }
    void SetComputerName(std::string value) { FComputerName = std::move(value); }
    const std::string& ServerName() const { return FServerName; }
    void SetServerName(std::string value) { FServerName = std::move(value); }
    /// Milliseconds to wait for the server over the Internet.
    int InternetTimeout() const { return FInternetTimeout; }
    void SetInternetTimeout(int value) { FInternetTimeout = value; }

private:
    std::string FComputerName;
    std::string FServerName = "RDSServer.DataFactory";
    int FInternetTimeout = 0;
};

} // namespace ovl
