#pragma once
// A database connection opened from an OLE DB connection string, over Qt SQL.

#include "platform/db/SqlConnection.h"

#include <string>

namespace ovl {

/// A connection given by the OLE DB connection strings of the stored
/// connection sets; the provider picks the Qt driver.
class TADOConnection : public TSqlConnection {
public:
    explicit TADOConnection(TComponent* AOwner = nullptr);
    /// A closed connection with the given OLE DB connection string.
    explicit TADOConnection(std::string connectionString, TComponent* AOwner = nullptr);
    ~TADOConnection() override;

    /// The OLE DB connection string; changing it closes an open connection.
    const std::string& ConnectionString() const { return FConnectionString; }
    void SetConnectionString(std::string value);

protected:
    TDriverParams DriverParams() const override;

private:
    std::string FConnectionString;
};

} // namespace ovl
