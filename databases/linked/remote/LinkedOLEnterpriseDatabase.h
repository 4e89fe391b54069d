#pragma once
// A remote linked database over OLEnterprise: the application server on a
// named computer through a broker.

#include "databases/linked/remote/LinkedDispatchDatabase.h"

#include <string>

namespace ovl {

class TOLEnterpriseConnection;

/// The OLEnterprise transport; every setter closes the datasets, disconnects, stores
/// the value, then connects and reopens them (a failure goes to the
/// status). Loading stores without connecting.
class TLinkedOLEnterpriseDatabase : public TLinkedDispatchDatabase {
public:
    TLinkedOLEnterpriseDatabase(const TLinkedEngineDatabaseClass& Class,
                                TDatabaseInterface& Interface);

    /// The platform connection (owned through the base's connection).
    TOLEnterpriseConnection& OLEnterpriseConnection() const { return *FConnection; }
    const std::string& ComputerName() const;
    void SetComputerName(const std::string& Value);
    const std::string& BrokerName() const;
    void SetBrokerName(const std::string& Value);

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The dispatch rows, then "OLEnterprise".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

private:
    TOLEnterpriseConnection* FConnection; ///< the base's connection
};

} // namespace ovl
