#pragma once
// A remote linked database that names its application server by registered
// name and GUID; the base of the four transports.

#include "databases/linked/remote/LinkedRemoteDatabase.h"

#include <string>
#include <vector>

namespace ovl {

class TDispatchConnection;

/// The server's name and GUID, passed to the connection at once.
class TLinkedDispatchDatabase : public TLinkedRemoteDatabase {
public:
    TDispatchConnection& DispatchConnection() const { return *FDispatch; }
    const std::string& ServerName() const;
    /// Keeps the connection: no close, no reconnect.
    void SetServerName(const std::string& Value);
    /// The server's class id as text.
    const std::string& ServerGuid() const;
    /// Keeps the connection: no close, no reconnect.
    void SetServerGuid(const std::string& Value);
    /// The registered servers, sorted, with the wait cursor shown while
    /// asking (and restored after an error, which passes on); an answer
    /// that is not an array gives none.
    std::vector<std::string> GetServerList() const;

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The base rows, then "Сервер".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    TLinkedDispatchDatabase(const TLinkedEngineDatabaseClass& Class, TDatabaseInterface& Interface,
                            std::unique_ptr<TDispatchConnection> Connection);

private:
    TDispatchConnection* FDispatch; ///< the base's connection
};

} // namespace ovl
