#pragma once
// A linked database of the RDS kind: a remote data service reached through
// a computer and a server object. The service does not exist here: its
// settings are kept, and connecting records why it cannot.

#include "databases/linked/LinkedDatabase.h"

#include <string>

namespace ovl {

class TLinkedEngineDatabaseClass;
class TRDSConnection;

/// The RDS engine's database; the platform connection keeps the settings.
class TLinkedRDSDatabase : public TLinkedDatabase {
public:
    TLinkedRDSDatabase(const TLinkedEngineDatabaseClass& Class, TDatabaseInterface& Interface);

    /// The platform connection (owned through the base's connection).
    TRDSConnection& RDSConnection() const { return *FConnection; }
    const std::string& ComputerName() const;
    /// Each setter closes the datasets, disconnects, takes the value, then
    /// connects and reopens them; a failed connection goes to the status.
    void SetComputerName(const std::string& Value);
    const std::string& ServerName() const;
    void SetServerName(const std::string& Value);
    /// Milliseconds.
    int InternetTimeout() const;
    void SetInternetTimeout(int Value);

    /// Loading stores the settings without connecting.
    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The base rows, then "RDS".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

private:
    TRDSConnection* FConnection; ///< the base's connection
};

} // namespace ovl
