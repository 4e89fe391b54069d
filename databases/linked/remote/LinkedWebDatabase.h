#pragma once
// A remote linked database over the web: the application server behind a
// URL. The password is kept and stored as typed, as stored files expect.

#include "databases/linked/remote/LinkedDispatchDatabase.h"

#include <string>

namespace ovl {

class TWebConnection;

/// The Web transport; every setter closes the datasets, disconnects, stores
/// the value, then connects and reopens them (a failure goes to the
/// status). Loading stores without connecting.
class TLinkedWebDatabase : public TLinkedDispatchDatabase {
public:
    TLinkedWebDatabase(const TLinkedEngineDatabaseClass& Class, TDatabaseInterface& Interface);

    /// The platform connection (owned through the base's connection).
    TWebConnection& WebConnection() const { return *FConnection; }
    const std::string& URL() const;
    void SetURL(const std::string& Value);
    const std::string& UserName() const;
    void SetUserName(const std::string& Value);
    const std::string& Password() const;
    void SetPassword(const std::string& Value);
    const std::string& Proxy() const;
    void SetProxy(const std::string& Value);
    const std::string& ProxyByPass() const;
    void SetProxyByPass(const std::string& Value);
    const std::string& Agent() const;
    void SetAgent(const std::string& Value);

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The dispatch rows, then "Web".
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

private:
    TWebConnection* FConnection; ///< the base's connection
};

} // namespace ovl
