#pragma once
// The base of database connections: Connected with its events, the login
// hook, and the datasets that use the connection, closed with it.

#include "platform/rtl/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TDataSet;

/// A connection to a database. Its datasets register themselves; closing
/// the connection closes them, last first. A failed connect raises
/// EDatabaseError with the server's message and leaves everything closed.
class TCustomConnection : public TComponent {
public:
    using TConnectionEvent = std::function<void(TCustomConnection&)>;
    /// Asked for the user name and password when LoginPrompt is on; both
    /// come in with what the connection knows and go to the server as set.
    using TLoginEvent =
        std::function<void(TCustomConnection&, std::string& userName, std::string& password)>;

    explicit TCustomConnection(TComponent* AOwner = nullptr);
    /// Derived connections close themselves in their own destructors.
    ~TCustomConnection() override;

    bool Connected() const { return GetConnected(); }
    /// Connects (BeforeConnect, the login, DoConnect, AfterConnect) or
    /// disconnects (BeforeDisconnect, the datasets closed last first,
    /// DoDisconnect, AfterDisconnect); nothing when already so.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    /// Whether connecting asks OnLogin for a user name and password. No
    /// dialog exists at this layer: without a handler nothing is asked.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }

    /// The open (and closed) datasets that use this connection, in the order
    /// they registered.
    int DataSetCount() const { return int(FDataSets.size()); }
    TDataSet* DataSets(int index) const;
    /// Called by the datasets themselves.
    void RegisterClient(TDataSet* dataSet);
    void UnRegisterClient(TDataSet* dataSet);

    TConnectionEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    TLoginEvent OnLogin;

protected:
    virtual bool GetConnected() const = 0;
    /// Opens the link to the server with the login's user name and password
    /// (empty when none was asked); raises EDatabaseError.
    virtual void DoConnect(const std::string& userName, const std::string& password) = 0;
    /// Closes the link; also called when already disconnected, to release
    /// what a link the server dropped left behind.
    virtual void DoDisconnect() = 0;
    /// The user name the connection knows before the login (empty by default).
    virtual std::string LoginUserName() const { return {}; }

private:
    bool FLoginPrompt = true;
    std::vector<TDataSet*> FDataSets; ///< not owned
};

} // namespace ovl
