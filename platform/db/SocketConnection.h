#pragma once
// The socket connection to an application server (kept; never connects).

#include "platform/db/DispatchConnection.h"

namespace ovl {

/// Keeps host, address, port and the interceptor's GUID; Open raises.
class TSocketConnection : public TDispatchConnection {
public:
    explicit TSocketConnection(TComponent* AOwner = nullptr) : TDispatchConnection("Socket", AOwner)
    {
    }
    const std::string& Host() const { return FHost; }
    void SetHost(std::string value) { FHost = std::move(value); }
    const std::string& Address() const { return FAddress; }
    void SetAddress(std::string value) { FAddress = std::move(value); }
    /// TCP port, 211 unless set.
    int Port() const { return FPort; }
    void SetPort(int value) { FPort = value; }
    const std::string& InterceptGUID() const { return FInterceptGUID; }
    void SetInterceptGUID(std::string value) { FInterceptGUID = std::move(value); }

private:
    std::string FHost;
    std::string FAddress;
    int FPort = 211;
    std::string FInterceptGUID;
};

} // namespace ovl
