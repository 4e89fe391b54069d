#pragma once
// The DCOM connection to an application server (kept; never connects).

#include "platform/db/DispatchConnection.h"

namespace ovl {

/// Keeps the computer name; Open raises.
class TDCOMConnection : public TDispatchConnection {
public:
    explicit TDCOMConnection(TComponent* AOwner = nullptr) : TDispatchConnection("DCOM", AOwner) {}
    const std::string& ComputerName() const { return FComputerName; }
    void SetComputerName(std::string value) { FComputerName = std::move(value); }

private:
    std::string FComputerName;
};

} // namespace ovl
