/*
 * Keeps the computer name, server name and internet timeout of an RDS database in a platform
 * connection that the base owns. The class derives directly from TLinkedDatabase, not from the
 * remote or dispatch databases, so it makes its connection itself and has its own server name.
 * Setters and inspector edits go through Reconnect, whereas loading writes to the connection
 * directly. Getters read the connection, which leaves no second copy to keep in step.
 */
#include "databases/linked/remote/LinkedRDSDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedEngineDatabaseClass.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/RdsConnection.h"

namespace ovl {

namespace {

constexpr const char* SRDSRows = "RDS";
constexpr const char* SRDSComputerRow = "Имя компьютера";
constexpr const char* SRDSComputerInstruction = "Выберите компьютер с базой данных";
constexpr const char* SRDSServerRow = "Имя сервера";
constexpr const char* SRDSTimeoutRow = "Интернет-таймаут";
constexpr const char* SRDSDatabaseClassName = "TLinkedRDSDatabase";

} // namespace

TLinkedRDSDatabase::TLinkedRDSDatabase(const TLinkedEngineDatabaseClass& Class,
                                       TDatabaseInterface& Interface)
    : TLinkedDatabase(Class, Interface)
{
    auto Made = std::make_unique<TRDSConnection>();
    // The raw pointer has to be taken before the move, which leaves Made empty. It stays valid for
    // as long as the base keeps this connection.
    FConnection = Made.get();
    SetConnection(std::move(Made));
}

const std::string& TLinkedRDSDatabase::ComputerName() const
{
    return FConnection->ComputerName();
}

void TLinkedRDSDatabase::SetComputerName(const std::string& Value)
{
    // Reconnect must call the action before it returns, because Value is held by reference.
    Reconnect([this, &Value] { FConnection->SetComputerName(Value); });
}

const std::string& TLinkedRDSDatabase::ServerName() const
{
    return FConnection->ServerName();
}

void TLinkedRDSDatabase::SetServerName(const std::string& Value)
{
    // Goes through Reconnect, unlike the server name setter of TLinkedDispatchDatabase, which
    // leaves the connection as it is.
    Reconnect([this, &Value] { FConnection->SetServerName(Value); });
}

int TLinkedRDSDatabase::InternetTimeout() const
{
    return FConnection->InternetTimeout();
}

void TLinkedRDSDatabase::SetInternetTimeout(int Value)
{
    // The number is captured by value, so this action does not depend on the caller's variable.
    Reconnect([this, Value] { FConnection->SetInternetTimeout(Value); });
}

void TLinkedRDSDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SRDSDatabaseClassName);
    TLinkedDatabase::LoadFromOldStream(Stream);
    // Not through the setters, as in LoadFrom: loading connects nothing.
    FConnection->SetComputerName(ReadStreamString(Stream));
    // The old format is read by position: computer, server, then the timeout as an integer, after
    // the base part.
    FConnection->SetServerName(ReadStreamString(Stream));
    FConnection->SetInternetTimeout(ReadStreamInteger(Stream));
}

void TLinkedRDSDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDatabase::SaveTo(Stream);
    Stream.WriteString("ComputerName", ComputerName(), "");
    Stream.WriteString("ServerName", ServerName(), "");
    // The default 0 is the same one LoadFrom uses, so a document without this entry loads a
    // timeout of 0.
    Stream.WriteInteger("InternetTimeout", InternetTimeout(), 0);
}

void TLinkedRDSDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDatabase::LoadFrom(Stream);
    // Straight into the connection, not through the setters: loading a
    // document connects nothing (an unreachable server or a login would
    // hold it up); the database connects when a dataset of it first opens.
    FConnection->SetComputerName(Stream.ReadString("ComputerName", ""));
    FConnection->SetServerName(Stream.ReadString("ServerName", ""));
    FConnection->SetInternetTimeout(Stream.ReadInteger("InternetTimeout", 0));
}

void TLinkedRDSDatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDatabase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SRDSRows, Ids.Id(apiRDSMain));
    Rows.AddComputer(SRDSComputerRow, ComputerName(), SRDSComputerInstruction,
                     {Ids.Id(apiRDSComputerName)});
    Rows.AddText(SRDSServerRow, ServerName(), {Ids.Id(apiRDSServerName)});
    // The row's range runs from 0 to the largest 32-bit signed integer, in steps of 1, which rules
    // out negative timeouts here. SetInternetTimeout itself checks no range, so other callers must
    // pass a sensible value.
    Rows.AddInteger(SRDSTimeoutRow, InternetTimeout(), IntegerRange(0, 2147483647, 1),
                    {Ids.Id(apiInternetTimeout)});
}

void TLinkedRDSDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    // These are the RDS ids of the ado list, not the rpi ids used by the remote transports. Each
    // match reconnects through its setter; the rest goes to the base.
    if (Id == Ids.Id(apiRDSComputerName))
        SetComputerName(Prop.AsString());
    else if (Id == Ids.Id(apiRDSServerName))
        SetServerName(Prop.AsString());
    else if (Id == Ids.Id(apiInternetTimeout))
        SetInternetTimeout(Prop.AsInteger());
    else
        TLinkedDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
