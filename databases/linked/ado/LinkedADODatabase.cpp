/*
 * Keeps an ADO connection for a linked database, edits its connection string as a whole or part by
 * part, and creates items from the server's tables and procedures. The inspector shows the string
 * split at ";", and an edited part comes back with its index, is put into the string and assigned
 * through Reconnect. Loading bypasses that path and writes straight into the connection.
 * InsertItems connects, lists the names, lets the user choose and leaves the creation to
 * InsertChosen.
 */
#include "databases/linked/ado/LinkedADODatabase.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyTextRows.h"
#include "databases/browser/BrowserItems.h"
#include "databases/linked/DatabaseDialogs.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/ado/ADOPropertyIds.h"
#include "databases/linked/ado/LinkedADODatabaseClass.h"
#include "databases/linked/ado/LinkedADOStoredProc.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/AdoConnection.h"
#include "platform/ui/DialogService.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SADORows = "Параметры ADO";
constexpr const char* SADOConnectionRow = "Параметры соединения";
constexpr const char* SADOEditButton = "Изменить...";
constexpr const char* SADOParamsRows = "Параметры";
constexpr const char* SADOTablesGroup = "Таблицы";
constexpr const char* SADOSystemTablesGroup = "Системные таблицы";
constexpr const char* SADOProceduresGroup = "Хранимые процедуры";
constexpr const char* SADODatabaseClassName = "TLinkedADODatabase";

constexpr int ADOTableGroupImage = 427;
constexpr int ADOProcedureGroupImage = 428;

// A listing that fails leaves its list empty; the others still count.
template <class F> std::vector<std::string> ADOListOrNone(F List)
{
    // Each listing is wrapped on its own, so a server that can't list procedures, for instance,
    // still offers its tables.
    try {
        return List();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// Empty parts are kept so that an index always means the same place: "A=1;;B=2" gives "A=1", ""
// and "B=2", and "A=1;" gives "A=1" and "". A string with no ";" gives no parts at all, even when
// it holds one setting.
std::vector<std::string> ConnectionStringParts(const std::string& ConnectionString)
{
    std::vector<std::string> Parts;
    if (ConnectionString.find(';') == std::string::npos)
        return Parts;
    std::size_t From = 0;
    for (;;) {
        const std::size_t Semicolon = ConnectionString.find(';', From);
        // For the last part Semicolon is npos; the count is then still larger than what remains,
        // and substr stops at the end of the string.
        Parts.push_back(ConnectionString.substr(From, Semicolon - From));
        if (Semicolon == std::string::npos)
            return Parts;
        From = Semicolon + 1;
    }
}

// Works on the same split as the inspector rows, so their index fits: index 1 and value "Z" turn
// "A=1;B=2" into "A=1;B=Z". An index outside the parts returns the string unchanged, which
// includes every index for a string without ";".
std::string ReplaceConnectionStringPart(const std::string& ConnectionString, int Index,
                                        const std::string& Value)
{
    std::vector<std::string> Parts = ConnectionStringParts(ConnectionString);
    if (Index < 0 || Index >= static_cast<int>(Parts.size()))
        return ConnectionString;
    std::string& Part = Parts[static_cast<std::size_t>(Index)];
    // Only the first "=" ends the key. A part without one is taken whole as the key, so "Flag"
    // becomes "Flag=Z".
    Part = Part.substr(0, Part.find('=')) + "=" + Value;
    std::string Result;
    for (std::size_t I = 0; I < Parts.size(); ++I)
        Result += (I == 0 ? "" : ";") + Parts[I];
    return Result;
}

TLinkedADODatabase::TLinkedADODatabase(const TLinkedADODatabaseClass& Class,
                                       TDatabaseInterface& Interface)
    : TLinkedDatabase(Class, Interface), FADOClass(&Class)
{
    // The base takes ownership of the connection; FConnection is a plain pointer for reaching its
    // ADO methods and must be taken before the move empties Made.
    auto Made = std::make_unique<TADOConnection>();
    FConnection = Made.get();
    SetConnection(std::move(Made));
}

const std::string& TLinkedADODatabase::ConnectionString() const
{
    return FConnection->ConnectionString();
}

void TLinkedADODatabase::SetConnectionString(const std::string& Value)
{
    // The lambda holds Value by reference, so it has to run before this method returns.
    Reconnect([this, &Value] { FConnection->SetConnectionString(Value); });
}

void TLinkedADODatabase::SetConnectionStringPart(int Index, const std::string& Value)
{
    // Outside the try: a failure while closing the datasets reaches the caller, whereas one while
    // setting the string does not.
    CloseDatasets();
    try {
        SetConnectionString(ReplaceConnectionStringPart(ConnectionString(), Index, Value));
    } catch (const std::exception&) {
        // Swallowed: the string stays as the platform left it; the database disconnected.
    }
}

void TLinkedADODatabase::EditConnectionString()
{
    TDatabaseDialogs* Dialogs = FADOClass->Dialogs();
    if (Dialogs == nullptr)
        return;
    // The dialog works on a copy, so the connection keeps its string until the dialog has
    // returned. Without dialogs nothing changes.
    std::string Text = ConnectionString();
    Dialogs->EditConnectionString(Text);
    SetConnectionString(Text);
}

std::vector<std::string> TLinkedADODatabase::GetTableNames(bool SystemTables)
{
    return FConnection->GetTableNames(SystemTables);
}

std::vector<std::string> TLinkedADODatabase::GetProcedureNames()
{
    return FConnection->GetProcedureNames(false);
}

bool TLinkedADODatabase::InsertItems(TLinkedDatabaseFolder& ParentFolder)
{
    // The returns inside the lambda leave only the lambda, so the result travels through this
    // variable. It stays false without dialogs, on a cancelled choice and on an empty one.
    bool Chosen = false;
    RunGuarded([&] {
        // Connecting comes before the listings and outside ADOListOrNone, so a failed connection
        // ends the whole insertion instead of showing three empty groups.
        NeedConnected();
        const std::vector<std::string> Tables =
            ADOListOrNone([this] { return GetTableNames(false); });
        // Names already listed as ordinary tables are dropped: with A and B in Tables, a listing
        // of A, B and S leaves only S. If the first listing failed, nothing is dropped.
        std::vector<std::string> SystemTables;
        for (const std::string& Name : ADOListOrNone([this] { return GetTableNames(true); }))
            if (std::find(Tables.begin(), Tables.end(), Name) == Tables.end())
                SystemTables.push_back(Name);
        const std::vector<std::string> Procedures =
            ADOListOrNone([this] { return GetProcedureNames(); });
        TDatabaseDialogs* Dialogs = FADOClass->Dialogs();
        if (Dialogs == nullptr)
            return;
        int GroupIndex = 0;
        std::vector<std::string> Names;
        // The order of the groups gives GroupIndex its meaning: 0 tables, 1 system tables, 2
        // procedures. Empty groups are passed too, so the positions never shift; InsertChosen
        // relies on 2 being the procedures.
        if (!Dialogs->SelectDatabaseItems(
                {MakeDatabaseItems(SADOTablesGroup, ADOTableGroupImage, Tables),
                 MakeDatabaseItems(SADOSystemTablesGroup, ADOTableGroupImage, SystemTables),
                 MakeDatabaseItems(SADOProceduresGroup, ADOProcedureGroupImage, Procedures)},
                GroupIndex, Names))
            return;
        // Set before anything is created, so it tells that names were chosen, not that each was
        // inserted.
        Chosen = !Names.empty();
        InsertChosen(ParentFolder, GroupIndex, Names);
    });
    return Chosen;
}

void TLinkedADODatabase::InsertChosen(TLinkedDatabaseFolder& ParentFolder, int GroupIndex,
                                      const std::vector<std::string>& Names)
{
    for (const std::string& Name : Names) {
        TLinkedDataset* Item = nullptr;
        // Whatever the server, the part before the first "." is a schema or
        // an owner, never the item's name.
        if (GroupIndex == 2) {
            // The cast is unchecked: it holds because TLinkedADOClasses sets a class here whose
            // maker builds a TLinkedADOStoredProc. The table branch depends on its class in the
            // same way.
            auto& Proc = static_cast<TLinkedADOStoredProc&>(
                ParentFolder.CreateItem(FADOClass->StoredProcClass()));
            Proc.SetName(BDEProcedureItemName(Name));
            // The server gets the full name, schema included; only the item's own name is
            // shortened.
            Proc.SetProcedureName(Name);
            Item = &Proc;
        } else {
            auto& Table =
                static_cast<TLinkedADOTable&>(ParentFolder.CreateItem(FADOClass->TableClass()));
            Table.SetName(BDEProcedureItemName(Name));
            Table.SetTableName(Name);
            Item = &Table;
        }
        // The item is opened once so that its browser items can be made from the result, which is
        // freed at the end of each round. When Open gives null, the item stays without them. An
        // exception here leaves the item in the folder and the later names uncreated.
        std::unique_ptr<TDataSet> Opened(Item->Open(nullptr, false));
        if (Opened)
            Item->BrowserItems().MakeDefault(Opened.get());
    }
}

void TLinkedADODatabase::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    // The version is read before the base part and the string after it, the order in which the old
    // form holds them.
    ReadStreamVersion(Stream, Version, 1, SADODatabaseClassName);
    TLinkedDatabase::LoadFromOldStream(Stream);
    // Not through the setters, as in LoadFrom: loading connects nothing.
    FConnection->SetConnectionString(ReadStreamString(Stream));
}

void TLinkedADODatabase::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDatabase::SaveTo(Stream);
    Stream.WriteString("ConnectionString", ConnectionString(), "");
}

void TLinkedADODatabase::LoadFrom(TPropertyStream& Stream)
{
    TLinkedDatabase::LoadFrom(Stream);
    // Straight into the connection, not through the setters: loading a
    // document connects nothing (an unreachable server or a login would
    // hold it up); the database connects when a dataset of it first opens.
    FConnection->SetConnectionString(Stream.ReadString("ConnectionString", ""));
}

void TLinkedADODatabase::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TLinkedDatabase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, SADORows, Ids.Id(apiDatabaseMain));
    TPropertyText* Row =
        Rows.AddText(SADOConnectionRow, ConnectionString(), {Ids.Id(apiConnectionString)});
    // The full string can't be typed over; it changes through the button or through the part rows
    // below.
    Row->SetReadOnly(true);
    // The handler keeps this database and the row by pointer, so both must live as long as the
    // button can be clicked.
    Row->AddButton(SADOEditButton, [this, Row](const TPropertyButtonClickData&, bool& Handled) {
        const std::string Old = ConnectionString();
        EditConnectionString();
        if (ConnectionString() != Old)
            Row->SetText(ConnectionString());
        Handled = true;
    });
    // A blank string gets no section of parts. One with text but no ";" passes this test and gets
    // an empty section.
    if (ConnectionString().find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    const std::vector<std::string> Parts = ConnectionStringParts(ConnectionString());
    TProperties& ParamRows = AddRowGroup(Properties, SADOParamsRows, Ids.Id(apiParamsMain));
    for (std::size_t I = 0; I < Parts.size(); ++I) {
        // The first "=" parts caption from value, as in ReplaceConnectionStringPart: "Key=A=B"
        // shows "A=B" under "Key". A part without "=" becomes a caption with an empty value.
        const std::size_t Equal = Parts[I].find('=');
        const std::string Value = Equal == std::string::npos ? "" : Parts[I].substr(Equal + 1);
        // All part rows share one id; the second id carries the part's index.
        ParamRows.AddText(Parts[I].substr(0, Equal), Value,
                          {Ids.Id(apiParam), static_cast<std::int32_t>(I)});
    }
}

void TLinkedADODatabase::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // Id2 is the index given in GetProperties, and it fits only while the string still splits into
    // the same parts.
    if (Prop.Id() == Ids.Id(apiParam))
        SetConnectionStringPart(Prop.Id2(), Prop.AsString());
    else
        TLinkedDatabase::SetProperty(Prop, Ids);
}

} // namespace ovl
