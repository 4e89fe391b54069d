/*
 * Keeps the registered name and GUID of an application server inside the platform connection and
 * offers a sorted list of servers to choose from. A derived transport creates the concrete
 * connection and passes it down; the remote base takes ownership, and this class works through a
 * typed pointer to the same object. Name and GUID are written without a reconnect, so loading and
 * inspector edits can share the same setters.
 */
#include "databases/linked/remote/LinkedDispatchDatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/DispatchConnection.h"
#include "platform/rtl/StringList.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SServerRows = "Сервер";
constexpr const char* SServerNameRow = "Имя";
constexpr const char* SServerGuidRow = "GUID";
constexpr const char* SDispatchDatabaseClassName = "TLinkedDispatchDatabase";

// The wait cursor for the life of the object.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to an object's life keeps it balanced when an exception leaves the scope, and the deleted
    // copies prevent a second restore.
    TWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TLinkedDispatchDatabase::TLinkedDispatchDatabase(const TLinkedEngineDatabaseClass& Class,
                                                 TDatabaseInterface& Interface,
                                                 std::unique_ptr<TDispatchConnection> Connection)
    : TLinkedRemoteDatabase(Class, Interface, std::move(Connection))
{
    // Connection has been moved from by now and is null, so the pointer is fetched back from the
    // base. The cast holds because the parameter type admits nothing but a TDispatchConnection.
    FDispatch = static_cast<TDispatchConnection*>(&RemoteServer());
}

const std::string& TLinkedDispatchDatabase::ServerName() const
{
    return FDispatch->ServerName();
}

void TLinkedDispatchDatabase::SetServerName(const std::string& Value)
{
    FDispatch->SetServerName(Value);
}

const std::string& TLinkedDispatchDatabase::ServerGuid() const
{
    return FDispatch->ServerGUID();
}

void TLinkedDispatchDatabase::SetServerGuid(const std::string& Value)
{
    FDispatch->SetServerGUID(Value);
}

std::vector<std::string> TLinkedDispatchDatabase::GetServerList() const
{
    // Declared first so that it covers the whole request and is destroyed on every way out, errors
    // included.
    TWaitCursor Wait;
    const Variant List = FDispatch->GetServerList();
    std::vector<std::string> Names;
    // Both bounds are inclusive and the lower one need not be 0: bounds 1 and 3 give three names.
    // An array whose high bound is below its low bound gives none.
    if (VarIsArray(List))
        for (int I = VarArrayLowBound(List); I <= VarArrayHighBound(List); ++I)
            Names.push_back(VarArrayGet(List, I).AsString());
    std::sort(Names.begin(), Names.end());
    return Names;
}

void TLinkedDispatchDatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SDispatchDatabaseClassName);
    TLinkedRemoteDatabase::LoadFromOldStream(Stream);
    // The setters are usable during loading because they do not reconnect. Name comes before GUID
    // in the old format, and both follow the base part.
    SetServerName(ReadStreamString(Stream));
    SetServerGuid(ReadStreamString(Stream));
}

void TLinkedDispatchDatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedRemoteDatabase::SaveTo(Stream);
    // The names and the empty defaults must match those in LoadFrom, or a saved value would not be
    // read back as it was.
    Stream.WriteString("ServerName", ServerName(), "");
    Stream.WriteString("ServerGuid", ServerGuid(), "");
}

void TLinkedDispatchDatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedRemoteDatabase::LoadFrom(Stream);
    SetServerName(Stream.ReadString("ServerName", ""));
    SetServerGuid(Stream.ReadString("ServerGuid", ""));
}

void TLinkedDispatchDatabase::GetProperties(TProperties& Properties,
                                            const TDatabasePropertyIds& Ids)
{
    TLinkedRemoteDatabase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SServerRows, Ids.Id(rpiServerMain));
    // Unlike the other name rows, a failing list reaches the inspector.
    Rows.AddTextComboUser(SServerNameRow, ServerName(),
                          [this](TProperty*, TStrings& Items) {
                              // Runs when the list is asked for, so building the rows does not
                              // query the servers. The old items go first; if GetServerList
                              // throws, the list stays empty.
                              Items.Clear();
                              for (const std::string& Name : GetServerList())
                                  Items.Add(Name);
                          },
                          {Ids.Id(rpiServerName)});
    Rows.AddText(SServerGuidRow, ServerGuid(), {Ids.Id(rpiServerGuid)});
}

// Name and GUID are independent: choosing a name from the list does not fill in the GUID here.
// Other ids pass to the remote base.
void TLinkedDispatchDatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    if (Prop.Id() == Ids.Id(rpiServerName))
        SetServerName(Prop.AsString());
    else if (Prop.Id() == Ids.Id(rpiServerGuid))
        SetServerGuid(Prop.AsString());
    else
        TLinkedRemoteDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
