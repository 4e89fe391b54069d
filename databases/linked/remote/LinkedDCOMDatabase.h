#pragma once
// A remote linked database over DCOM: the application server on a named
// computer.

#include "databases/linked/remote/LinkedDispatchDatabase.h"

#include <string>

namespace ovl {

class TDCOMConnection;

/// The DCOM transport; every setter closes the datasets, disconnects, stores
/// the value, then connects and reopens them (a failure goes to the
/// status). Loading stores without connecting.
class TLinkedDCOMDatabase : public TLinkedDispatchDatabase {
public:
    TLinkedDCOMDatabase(const TLinkedEngineDatabaseClass& Class, TDatabaseInterface& Interface);

    /// The platform connection (owned through the base's connection).
    TDCOMConnection& DCOMConnection() const { return *FConnection; }
    const std::string& ComputerName() const;
    void SetComputerName(const std::string& Value);

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The dispatch rows, then "DCOM".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

private:
    TDCOMConnection* FConnection; ///< the base's connection
};

} // namespace ovl
