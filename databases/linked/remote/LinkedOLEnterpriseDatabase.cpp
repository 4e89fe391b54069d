/*
 * Adds a computer name and a broker name to the dispatch database, both kept in the platform
 * OLEnterprise connection. Setters and inspector edits change them through Reconnect, one
 * reconnect for each value; the loaders write them straight into the connection. Streams and rows
 * are handled base first, so the server name and GUID come ahead of these two values.
 */
#include "databases/linked/remote/LinkedOLEnterpriseDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/OleEnterpriseConnection.h"

namespace ovl {

namespace {

constexpr const char* SOLEnterpriseRows = "OLEnterprise";
constexpr const char* SOLEnterpriseClassName = "TLinkedOLEnterpriseDatabase";

} // namespace

TLinkedOLEnterpriseDatabase::TLinkedOLEnterpriseDatabase(const TLinkedEngineDatabaseClass& Class,
                                                         TDatabaseInterface& Interface)
    : TLinkedDispatchDatabase(Class, Interface, std::make_unique<TOLEnterpriseConnection>())
{
    // Non-owning: the connection belongs to the base, which received it in the initialiser above.
    // The static cast is valid because it was created there as a TOLEnterpriseConnection.
    FConnection = static_cast<TOLEnterpriseConnection*>(&DispatchConnection());
}

const std::string& TLinkedOLEnterpriseDatabase::ComputerName() const
{
    return FConnection->ComputerName();
}

void TLinkedOLEnterpriseDatabase::SetComputerName(const std::string& Value)
{
    // The by-reference capture needs the action to finish within this call, while the caller's
    // string is still alive.
    Reconnect([this, &Value] { FConnection->SetComputerName(Value); });
}

const std::string& TLinkedOLEnterpriseDatabase::BrokerName() const
{
    return FConnection->BrokerName();
}

void TLinkedOLEnterpriseDatabase::SetBrokerName(const std::string& Value)
{
    // A separate reconnect from the one for the computer name: changing both values through the
    // setters closes and reopens the datasets twice.
    Reconnect([this, &Value] { FConnection->SetBrokerName(Value); });
}

void TLinkedOLEnterpriseDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOLEnterpriseClassName);
    TLinkedDispatchDatabase::LoadFromOldStream(Stream);
    // Not through the setters, as in LoadFrom: loading connects nothing.
    FConnection->SetComputerName(ReadStreamString(Stream));
    // Strings in the old format carry no names, so the computer must be read before the broker;
    // swapped reads would exchange the two values without an error.
    FConnection->SetBrokerName(ReadStreamString(Stream));
}

void TLinkedOLEnterpriseDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDispatchDatabase::SaveTo(Stream);
    Stream.WriteString("ComputerName", ComputerName(), "");
    // The property names and empty defaults are paired with those in LoadFrom; change them on both
    // sides together.
    Stream.WriteString("BrokerName", BrokerName(), "");
}

void TLinkedOLEnterpriseDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDispatchDatabase::LoadFrom(Stream);
    // Straight into the connection, not through the setters: loading a
    // document connects nothing (an unreachable server or a login would
    // hold it up); the database connects when a dataset of it first opens.
    FConnection->SetComputerName(Stream.ReadString("ComputerName", ""));
    FConnection->SetBrokerName(Stream.ReadString("BrokerName", ""));
}

void TLinkedOLEnterpriseDatabase::GetProperties(TProperties& Properties,
                                                const TDatabasePropertyIds& Ids)
{
    TLinkedDispatchDatabase::GetProperties(Properties, Ids);
    // Group and computer name ids are shared with the DCOM database; the broker id is used by this
    // transport alone among the two.
    TProperties& Rows = AddRowGroup(Properties, SOLEnterpriseRows, Ids.Id(rpiTransportMain));
    Rows.AddComputer("Имя компьютера", ComputerName(), "Выберите компьютер с базой данных",
                     {Ids.Id(rpiComputerName)});
    Rows.AddText("Имя брокера", BrokerName(), {Ids.Id(rpiBrokerName)});
}

void TLinkedOLEnterpriseDatabase::SetProperty(const TProperty& Prop,
                                              const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    // One property arrives per call, so an edit reconnects once for the value that changed. Server
    // name and GUID fall through to the dispatch base, which stores them without reconnecting.
    if (Id == Ids.Id(rpiComputerName))
        SetComputerName(Prop.AsString());
    else if (Id == Ids.Id(rpiBrokerName))
        SetBrokerName(Prop.AsString());
    else
        TLinkedDispatchDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
