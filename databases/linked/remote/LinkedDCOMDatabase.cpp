/*
 * Adds a computer name to the dispatch database and keeps it in the platform DCOM connection, not
 * in a field of its own. There are two ways to write it: the setter, also used by inspector edits,
 * goes through Reconnect, while both loaders write to the connection directly. Each override lets
 * the dispatch base do its part, so server name and GUID are handled there.
 */
#include "databases/linked/remote/LinkedDCOMDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/DcomConnection.h"

namespace ovl {

namespace {

constexpr const char* SDCOMRows = "DCOM";
constexpr const char* SDCOMClassName = "TLinkedDCOMDatabase";

} // namespace

TLinkedDCOMDatabase::TLinkedDCOMDatabase(const TLinkedEngineDatabaseClass& Class,
                                         TDatabaseInterface& Interface)
    : TLinkedDispatchDatabase(Class, Interface, std::make_unique<TDCOMConnection>())
{
    // The base owns the connection made in the initialiser above; this is a second, non-owning
    // pointer to it. The static cast holds because that object was created as a TDCOMConnection.
    FConnection = static_cast<TDCOMConnection*>(&DispatchConnection());
}

const std::string& TLinkedDCOMDatabase::ComputerName() const
{
    return FConnection->ComputerName();
}

void TLinkedDCOMDatabase::SetComputerName(const std::string& Value)
{
    // Value is captured by reference, so the action has to run before Reconnect returns.
    Reconnect([this, &Value] { FConnection->SetComputerName(Value); });
}

void TLinkedDCOMDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // The version read here belongs to this class; the base then reads its own part, with a
    // version of its own, before the computer name follows.
    ReadStreamVersion(Stream, Version, 1, SDCOMClassName);
    TLinkedDispatchDatabase::LoadFromOldStream(Stream);
    // Not through the setters, as in LoadFrom: loading connects nothing.
    FConnection->SetComputerName(ReadStreamString(Stream));
}

void TLinkedDCOMDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDispatchDatabase::SaveTo(Stream);
    Stream.WriteString("ComputerName", ComputerName(), "");
}

void TLinkedDCOMDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDispatchDatabase::LoadFrom(Stream);
    // Straight into the connection, not through the setters: loading a
    // document connects nothing (an unreachable server or a login would
    // hold it up); the database connects when a dataset of it first opens.
    FConnection->SetComputerName(Stream.ReadString("ComputerName", ""));
}

void TLinkedDCOMDatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDispatchDatabase::GetProperties(Properties, Ids);
    // The OLEnterprise database uses the same group and computer name ids, so an id alone does not
    // tell the transport.
    TProperties& Rows = AddRowGroup(Properties, SDCOMRows, Ids.Id(rpiTransportMain));
    Rows.AddComputer("Имя компьютера", ComputerName(), "Выберите компьютер с базой данных",
                     {Ids.Id(rpiComputerName)});
}

void TLinkedDCOMDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    const std::int32_t Id = Prop.Id();
    // An edit takes the reconnecting setter, unlike loading.
    if (Id == Ids.Id(rpiComputerName))
        SetComputerName(Prop.AsString());
    else
        TLinkedDispatchDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
