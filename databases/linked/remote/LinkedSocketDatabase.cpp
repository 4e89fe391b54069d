/*
 * Keeps the settings of a socket connection in the platform connection itself, with no second copy
 * here. The constructor creates that connection, gives it to the base and keeps a typed pointer
 * for later calls. Setters go through Reconnect, while both load paths write to the connection
 * directly. The inspector gets its rows from GetProperties, and an edited row comes back through
 * SetProperty to the matching setter, so an edit there reconnects.
 */
#include "databases/linked/remote/LinkedSocketDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/SocketConnection.h"

namespace ovl {

namespace {

constexpr const char* SSocketRows = "Socket";
constexpr const char* SSocketClassName = "TLinkedSocketDatabase";

} // namespace

TLinkedSocketDatabase::TLinkedSocketDatabase(const TLinkedEngineDatabaseClass& Class,
                                             TDatabaseInterface& Interface)
    : TLinkedDispatchDatabase(Class, Interface, std::make_unique<TSocketConnection>())
{
    // The cast is unchecked; it holds because the initializer above passes a TSocketConnection to
    // the base. Change both together.
    FConnection = static_cast<TSocketConnection*>(&DispatchConnection());
}

const std::string& TLinkedSocketDatabase::Host() const
{
    return FConnection->Host();
}

void TLinkedSocketDatabase::SetHost(const std::string& Value)
{
    // The lambda holds Value by reference, so it has to run before this setter returns.
    Reconnect([this, &Value] { FConnection->SetHost(Value); });
}

const std::string& TLinkedSocketDatabase::Address() const
{
    return FConnection->Address();
}

void TLinkedSocketDatabase::SetAddress(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetAddress(Value); });
}

int TLinkedSocketDatabase::Port() const
{
    return FConnection->Port();
}

void TLinkedSocketDatabase::SetPort(int Value)
{
    Reconnect([this, Value] { FConnection->SetPort(Value); });
}

const std::string& TLinkedSocketDatabase::InterceptGuid() const
{
    return FConnection->InterceptGUID();
}

void TLinkedSocketDatabase::SetInterceptGuid(const std::string& Value)
{
    Reconnect([this, &Value] { FConnection->SetInterceptGUID(Value); });
}

void TLinkedSocketDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // The version is read to move the stream past it; the value chooses nothing below.
    ReadStreamVersion(Stream, Version, 1, SSocketClassName);
    TLinkedDispatchDatabase::LoadFromOldStream(Stream);
    // Not through the setters, as in LoadFrom: loading connects nothing.
    FConnection->SetHost(ReadStreamString(Stream));
    // Old records carry no names, so position alone tells the values apart: host, address, GUID,
    // then port. Separate statements keep the reads in that order.
    FConnection->SetAddress(ReadStreamString(Stream));
    FConnection->SetInterceptGUID(ReadStreamString(Stream));
    FConnection->SetPort(ReadStreamInteger(Stream));
}

void TLinkedSocketDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDispatchDatabase::SaveTo(Stream);
    // Names and defaults match those in LoadFrom; a name changed on one side only would lose the
    // stored value.
    Stream.WriteString("Host", Host(), "");
    Stream.WriteString("Address", Address(), "");
    Stream.WriteString("InterceptGuid", InterceptGuid(), "");
    Stream.WriteInteger("Port", Port(), 0);
}

void TLinkedSocketDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDispatchDatabase::LoadFrom(Stream);
    // Straight into the connection, not through the setters: loading a
    // document connects nothing (an unreachable server or a login would
    // hold it up); the database connects when a dataset of it first opens.
    FConnection->SetHost(Stream.ReadString("Host", ""));
    FConnection->SetAddress(Stream.ReadString("Address", ""));
    FConnection->SetInterceptGUID(Stream.ReadString("InterceptGuid", ""));
    FConnection->SetPort(Stream.ReadInteger("Port", 0));
}

void TLinkedSocketDatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDispatchDatabase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SSocketRows, Ids.Id(rpiTransportMain));
    Rows.AddComputer("Имя хоста", Host(), "Выберите имя компьютера с базой данных",
                     {Ids.Id(rpiHost)});
    Rows.AddText("Адрес хоста", Address(), {Ids.Id(rpiAddress)});
    // The range covers the 16-bit port numbers. It belongs to this row: SetPort and the load
    // methods pass on any integer.
    Rows.AddInteger("Номер порта", Port(), IntegerRange(0, 65535, 1), {Ids.Id(rpiPort)});
    Rows.AddText("GUID монитора", InterceptGuid(), {Ids.Id(rpiInterceptGuid)});
}

void TLinkedSocketDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    // Ids must map as it did in GetProperties, or the row's number matches no branch here and goes
    // to the base class.
    if (Id == Ids.Id(rpiHost))
        SetHost(Prop.AsString());
    else if (Id == Ids.Id(rpiAddress))
        SetAddress(Prop.AsString());
    else if (Id == Ids.Id(rpiPort))
        SetPort(Prop.AsInteger());
    else if (Id == Ids.Id(rpiInterceptGuid))
        SetInterceptGuid(Prop.AsString());
    else
        TLinkedDispatchDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
