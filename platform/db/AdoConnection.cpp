/*
 * Holds a connection string that is parsed anew whenever the driver parameters are asked for;
 * setting another string closes the connection before the old one is replaced.
 */
#include "platform/db/AdoConnection.h"

namespace ovl {

TADOConnection::TADOConnection(TComponent* AOwner) : TSqlConnection(AOwner) {}

TADOConnection::TADOConnection(std::string connectionString, TComponent* AOwner)
    : TSqlConnection(AOwner), FConnectionString(std::move(connectionString))
{
}

TADOConnection::~TADOConnection() = default;

void TADOConnection::SetConnectionString(std::string value)
{
    Close();
    FConnectionString = std::move(value);
}

TDriverParams TADOConnection::DriverParams() const
{
    return DriverParamsFromConnectionString(FConnectionString);
}

} // namespace ovl
