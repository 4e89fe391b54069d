#pragma once
// The client dataset of a multi-tier data service: kept with its provider
// and command; opening fails, as no application server is reached here.

#include "platform/db/AdoDataSet.h"

#include <string>

namespace ovl {

class TCustomRemoteServer;

/// Keeps the remote server, the provider name, the command text and the
/// parameters; Open raises EDatabaseError with the server's refusal (or
/// that none is set) and leaves the dataset closed.
class TClientDataSet : public TCustomADODataSet {
public:
    explicit TClientDataSet(TComponent* AOwner = nullptr);
    ~TClientDataSet() override;

    TCustomRemoteServer* RemoteServer() const { return FRemoteServer; }
    void SetRemoteServer(TCustomRemoteServer* value);
    const std::string& ProviderName() const { return FProviderName; }
    void SetProviderName(std::string value) { FProviderName = std::move(value); }
    const std::string& CommandText() const { return FCommandText; }
    void SetCommandText(std::string value) { FCommandText = std::move(value); }

protected:
    std::string SelectText() const override { return FCommandText; }
    void InternalOpen() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomRemoteServer* FRemoteServer = nullptr;
    std::string FProviderName;
    std::string FCommandText;
};

} // namespace ovl
