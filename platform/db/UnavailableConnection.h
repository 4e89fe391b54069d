#pragma once
// The base of connections whose services do not exist here (remote data
// services, application servers): they keep what they are given and refuse
// to connect.

#include "platform/dataset/CustomConnection.h"

#include <string>

namespace ovl {

/// A connection that never connects: Open raises EDatabaseError saying
/// that the service of its kind is not available here.
class TUnavailableConnection : public TCustomConnection {
public:
    ~TUnavailableConnection() override;
    /// The kind of service named in the refusal ("RDS", "DCOM"...).
    const std::string& ServiceKind() const { return FServiceKind; }

protected:
    TUnavailableConnection(std::string serviceKind, TComponent* AOwner);
    bool GetConnected() const override { return false; }
    void DoConnect(const std::string& userName, const std::string& password) override;
    void DoDisconnect() override {}

private:
    std::string FServiceKind;
};

} // namespace ovl
