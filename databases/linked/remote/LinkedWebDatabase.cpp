/*
 * Reaches an application server through a web connection whose address, login and proxy settings
 * live in the platform object, so getters and SaveTo read the connection's current values. Each
 * setter wraps one change in Reconnect, which makes several edits in a row cost several
 * reconnects. Loading fills all six values without that step. Inspector edits take the setter
 * path: SetProperty compares the row's number with the ones GetProperties gave out and leaves
 * unknown numbers to the dispatch base.
 */
#include "databases/linked/remote/LinkedWebDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/WebConnection.h"

namespace ovl {

namespace {

constexpr const char* SWebRows = "Web";
constexpr const char* SWebClassName = "TLinkedWebDatabase";

} // namespace

// The base constructor receives the new TWebConnection and must finish before the body runs,
// because DispatchConnection() reads what it stored.
TLinkedWebDatabase::TLinkedWebDatabase(const TLinkedEngineDatabaseClass& Class,
                                       TDatabaseInterface& Interface)
    : TLinkedDispatchDatabase(Class, Interface, std::make_unique<TWebConnection>())
{
    // This pointer owns nothing. The unchecked downcast relies on the type created in the
    // initializer list.
    FConnection = static_cast<TWebConnection*>(&DispatchConnection());
}

const std::string& TLinkedWebDatabase::URL() const
{
    return FConnection->URL();
}

void TLinkedWebDatabase::SetURL(const std::string& Value)
{
    // Capturing Value by reference avoids a copy and is valid only while the setter is still
    // running, so the change cannot be kept for later.
    Reconnect([this, &Value] { FConnection->SetURL(Value); });
}

const std::string& TLinkedWebDatabase::UserName() const
{
    return FConnection->UserName();
}

void TLinkedWebDatabase::SetUserName(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetUserName(Value); });
}

const std::string& TLinkedWebDatabase::Password() const
{
    return FConnection->Password();
}

void TLinkedWebDatabase::SetPassword(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetPassword(Value); });
}

const std::string& TLinkedWebDatabase::Proxy() const
{
    return FConnection->Proxy();
}

void TLinkedWebDatabase::SetProxy(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetProxy(Value); });
}

const std::string& TLinkedWebDatabase::ProxyByPass() const
{
    return FConnection->ProxyByPass();
}

void TLinkedWebDatabase::SetProxyByPass(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetProxyByPass(Value); });
}

const std::string& TLinkedWebDatabase::Agent() const
{
    return FConnection->Agent();
}

void TLinkedWebDatabase::SetAgent(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetAgent(Value); });
}

void TLinkedWebDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // SWebClassName goes in with the version check; the accepted version does not alter the reads
    // that follow.
    ReadStreamVersion(Stream, Version, 1, SWebClassName);
    // The base's part comes first in the record. Reading it later would take its bytes for the
    // agent and shift every value after it.
    TLinkedDispatchDatabase::LoadFromOldStream(Stream);
    // Not through the setters, as in LoadFrom: loading connects nothing.
    FConnection->SetAgent(ReadStreamString(Stream));
    // The order is that of the old record, agent first and password last, and differs from the
    // order of the inspector rows. Moving a line would put one text into another setting without
    // an error, since all six are plain strings.
    FConnection->SetProxy(ReadStreamString(Stream));
    FConnection->SetProxyByPass(ReadStreamString(Stream));
    FConnection->SetURL(ReadStreamString(Stream));
    FConnection->SetUserName(ReadStreamString(Stream));
    FConnection->SetPassword(ReadStreamString(Stream));
}

void TLinkedWebDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDispatchDatabase::SaveTo(Stream);
    // Values are stored under names here, so unlike the old record the order of these lines does
    // not decide what LoadFrom gets; the names must agree with it.
    Stream.WriteString("Agent", Agent(), "");
    Stream.WriteString("Proxy", Proxy(), "");
    Stream.WriteString("ProxyByPass", ProxyByPass(), "");
    Stream.WriteString("URL", URL(), "");
    Stream.WriteString("UserName", UserName(), "");
    Stream.WriteString("Password", Password(), "");
}

void TLinkedWebDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDispatchDatabase::LoadFrom(Stream);
    // Straight into the connection, not through the setters: loading a
    // document connects nothing (an unreachable server or a login would
    // hold it up); the database connects when a dataset of it first opens.
    FConnection->SetAgent(Stream.ReadString("Agent", ""));
    // A missing item gives the default, so loading also overwrites a value that the connection
    // held before.
    FConnection->SetProxy(Stream.ReadString("Proxy", ""));
    FConnection->SetProxyByPass(Stream.ReadString("ProxyByPass", ""));
    FConnection->SetURL(Stream.ReadString("URL", ""));
    FConnection->SetUserName(Stream.ReadString("UserName", ""));
    FConnection->SetPassword(Stream.ReadString("Password", ""));
}

void TLinkedWebDatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDispatchDatabase::GetProperties(Properties, Ids);
    // The group and its rows take their numbers from Ids, which SetProperty needs again to
    // recognise an edited row.
    TProperties& Rows = AddRowGroup(Properties, SWebRows, Ids.Id(rpiTransportMain));
    Rows.AddText("URL", URL(), {Ids.Id(rpiURL)});
    Rows.AddText("Имя пользователя", UserName(), {Ids.Id(rpiUserName)});
    Rows.AddText("Пароль", Password(), {Ids.Id(rpiPassword)});
    Rows.AddText("Прокси", Proxy(), {Ids.Id(rpiProxy)});
    Rows.AddText("Пропускать прокси", ProxyByPass(), {Ids.Id(rpiProxyByPass)});
    Rows.AddText("Агент", Agent(), {Ids.Id(rpiAgent)});
}

void TLinkedWebDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    // The numbers are known only at run time, hence a chain of comparisons and not a switch.
    if (Id == Ids.Id(rpiURL))
        SetURL(Prop.AsString());
    else if (Id == Ids.Id(rpiUserName))
        SetUserName(Prop.AsString());
    else if (Id == Ids.Id(rpiPassword))
        SetPassword(Prop.AsString());
    else if (Id == Ids.Id(rpiProxy))
        SetProxy(Prop.AsString());
    else if (Id == Ids.Id(rpiProxyByPass))
        SetProxyByPass(Prop.AsString());
    else if (Id == Ids.Id(rpiAgent))
        SetAgent(Prop.AsString());
    else
        TLinkedDispatchDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
