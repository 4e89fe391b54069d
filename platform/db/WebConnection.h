#pragma once
// The web connection to an application server (kept; never connects).

#include "platform/db/DispatchConnection.h"

namespace ovl {

/// Keeps the address, the login, the proxy and the agent; Open raises.
class TWebConnection : public TDispatchConnection {
public:
    explicit TWebConnection(TComponent* AOwner = nullptr) : TDispatchConnection("Web", AOwner) {}
    const std::string& URL() const { return FURL; }
    void SetURL(std::string value) { FURL = std::move(value); }
    const std::string& UserName() const { return FUserName; }
    void SetUserName(std::string value) { FUserName = std::move(value); }
    const std::string& Password() const { return FPassword; }
    void SetPassword(std::string value) { FPassword = std::move(value); }
    const std::string& Proxy() const { return FProxy; }
    void SetProxy(std::string value) { FProxy = std::move(value); }
    const std::string& ProxyByPass() const { return FProxyByPass; }
    void SetProxyByPass(std::string value) { FProxyByPass = std::move(value); }
    const std::string& Agent() const { return FAgent; }
    void SetAgent(std::string value) { FAgent = std::move(value); }

private:
    std::string FURL;
    std::string FUserName;
    std::string FPassword;
    std::string FProxy;
    std::string FProxyByPass;
    std::string FAgent;
};

} // namespace ovl
