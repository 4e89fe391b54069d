#pragma once
// The OLEnterprise connection to an application server (kept; never
// connects).

#include "platform/db/DispatchConnection.h"

namespace ovl {

/// Keeps the computer and broker names; Open raises.
class TOLEnterpriseConnection : public TDispatchConnection {
public:
    explicit TOLEnterpriseConnection(TComponent* AOwner = nullptr)
        : TDispatchConnection("OLEnterprise", AOwner)
    {
    }
    const std::string& ComputerName() const { return FComputerName; }
    void SetComputerName(std::string value) { FComputerName = std::move(value); }
    const std::string& BrokerName() const { return FBrokerName; }
    void SetBrokerName(std::string value) { FBrokerName = std::move(value); }

private:
    std::string FComputerName;
    std::string FBrokerName;
};

} // namespace ovl
