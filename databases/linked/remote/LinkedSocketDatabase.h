#pragma once
// A remote linked database over a socket: the application server at a host
// and port.

#include "databases/linked/remote/LinkedDispatchDatabase.h"

#include <string>

namespace ovl {

class TSocketConnection;

/// The Socket transport; every setter closes the datasets, disconnects, stores
/// the value, then connects and reopens them (a failure goes to the
/// status). Loading stores without connecting.
class TLinkedSocketDatabase : public TLinkedDispatchDatabase {
public:
    TLinkedSocketDatabase(const TLinkedEngineDatabaseClass& Class, TDatabaseInterface& Interface);

    /// The platform connection (owned through the base's connection).
    TSocketConnection& SocketConnection() const { return *FConnection; }
    const std::string& Host() const;
    void SetHost(const std::string& Value);
    const std::string& Address() const;
    void SetAddress(const std::string& Value);
    int Port() const;
    void SetPort(int Value);
    const std::string& InterceptGuid() const;
    void SetInterceptGuid(const std::string& Value);

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The dispatch rows, then "Socket".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

private:
    TSocketConnection* FConnection; ///< the base's connection
};

} // namespace ovl
