/*
 * Keeps the ordered list of data clients whose interfaces a host document uses, and resolves ids
 * or names to interfaces, databases and datasets. Clients come from the file manager and are bound
 * to the set by Adopt, usually by way of Append; Delete and Clear take them out and close them.
 * Searches by id or name go through the virtual GetAvailableInterfaces, so a host's override
 * decides what they can find, whereas indexes and ClientOf see the client list alone. Assign,
 * saving and loading share one property stream layout.
 */
#include "databases/interfaces/DatabaseInterfaces.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseClipboard.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ClipboardFormat.h"

#include <algorithm>

namespace ovl {

TDatabaseInterfaces::TDatabaseInterfaces(TFileManager& Manager, TFileType FileType,
                                         TDataClientCreatorClass Creator,
                                         const TPropertyStreamFormats& Formats)
    : FManager(&Manager), FFileType(FileType), FCreator(Creator), FFormats(&Formats)
{
}

// The derived part of a host is already destroyed at this point. Clear unhooks the interfaces
// bound to this set before closing their clients, so a change during closing does not call back
// into it.
TDatabaseInterfaces::~TDatabaseInterfaces()
{
    Clear();
}

TDatabaseInterface* TDatabaseInterfaces::Interfaces(int Index) const
{
    return dynamic_cast<TDatabaseInterface*>(Clients(Index).Data());
}

TDataClient& TDatabaseInterfaces::Clients(int Index) const
{
    // A negative Index turns into a huge unsigned value, so at() throws std::out_of_range for -1
    // just as it does for Count.
    return *FClients.at(static_cast<std::size_t>(Index));
}

// Gives the interface its way back to the set and routes its change notice to the virtual Changed.
// An interface shared by several sets refers to the one that adopted it last, which Clear allows
// for.
void TDatabaseInterfaces::Adopt(TDataClient& Client)
{
    auto* Interface = dynamic_cast<TDatabaseInterface*>(Client.Data());
    if (Interface == nullptr)
        return;
    Interface->SetInterfaces(this);
    Interface->SetOnChanged([this] { Changed(); });
}

// Client must not be null. It joins the list even if it has no interface; the result is then
// nullptr, and the client still keeps its place and its stored reference.
TDatabaseInterface* TDatabaseInterfaces::Append(TDataClient* Client)
{
    Adopt(*Client);
    FClients.push_back(Client);
    return dynamic_cast<TDatabaseInterface*>(Client->Data());
}

TDatabaseInterface& TDatabaseInterfaces::AddNew()
{
    return *Append(FManager->CreateClient("", FFileType, FCreator, nullptr, ""));
}

TDatabaseInterface& TDatabaseInterfaces::AddFromFile(const std::string& AFileName)
{
    // The manager's ValidFileOpen asks even for a file that exists: only a
    // missing one is for the user to locate.
    const std::string Name =
        FileExists(AFileName) ? AFileName : FManager->ValidFileOpen(AFileName, {FFileType});
    return *Append(FManager->OpenClient(Name, FFileType, FCreator, false, ""));
}

void TDatabaseInterfaces::Delete(int Index)
{
    // Clients checks the index before anything changes. The entry is erased ahead of Close, so the
    // list does not hold a client that is being closed.
    TDataClient* Client = &Clients(Index);
    FClients.erase(FClients.begin() + Index);
    Client->Close(true);
}

void TDatabaseInterfaces::MakeInternal(int Index)
{
    TDataClient* Client = &Clients(Index);
    TDataClient* Internal = Client->SaveInternal();
    // The returned client takes over the same slot, so the order and the other indexes stay as
    // they were. Append would add a second entry, hence the direct call to Adopt.
    FClients[static_cast<std::size_t>(Index)] = Internal;
    Adopt(*Internal);
}

void TDatabaseInterfaces::Clear()
{
    while (!FClients.empty()) {
        TDataClient* Client = FClients.back();
        FClients.pop_back();
        // An interface that another set has adopted since is left bound to that set. If sets A and
        // B share a file and B adopted it last, clearing A closes A's client but leaves the link
        // to B and its change handler alone.
        if (auto* Interface = dynamic_cast<TDatabaseInterface*>(Client->Data()))
            if (Interface->Interfaces() == this) {
                Interface->SetInterfaces(nullptr);
                Interface->SetOnChanged({});
            }
        Client->Close(true);
    }
}

// Source is written out completely before LoadFrom clears this set, so even assigning a set to
// itself reads from a finished copy. Source is not const because SaveTo may save its internal
// clients.
void TDatabaseInterfaces::Assign(TDatabaseInterfaces& Source)
{
    std::unique_ptr<TPropertyStream> P = FFormats->CreateMemoryPropertyStream("", nullptr);
    Source.SaveTo(*P, "");
    P->OpenRoot();
    LoadFrom(*P, "");
}

void TDatabaseInterfaces::SaveTo(TPropertyStream& Stream, const std::string& RootPath)
{
    Stream.WriteInteger("Count", Count(), 0);
    for (int I = 0; I < Count(); ++I) {
        TDataClient& Client = Clients(I);
        // An internal client has to take in its interface's current state before its reference is
        // written, or recent edits would be missing from the document. Clients with a file of
        // their own are not saved here.
        if (Client.IsInternal() && Client.Data() != nullptr)
            Client.Save();
        Stream.CreateDir("Interface_%d", I);
        Client.SaveTo(Stream, RootPath);
        Stream.Close();
    }
}

void TDatabaseInterfaces::LoadFrom(TPropertyStream& Stream, const std::string& RootPath)
{
    Clear();
    // A missing, zero or negative count leaves the set empty. With a count of 5 but only
    // Interface_0 and Interface_1 stored, the loop ends at I = 2 with what it has read.
    const std::int32_t Count = Stream.ReadInteger("Count", 0);
    for (std::int32_t I = 0; I < Count; ++I) {
        const TPropertyDirScope Dir(Stream, Format("Interface_%d", I));
        if (!Dir.Opened())
            // Past the last stored reference a damaged count would only spin.
            break;
        // A null client is skipped, so the set can end up shorter than the stored count, with
        // later clients at lower indexes than they were saved under.
        if (TDataClient* Client =
                FManager->LoadClientFrom(Stream, FFileType, FCreator, RootPath, true))
            Append(Client);
    }
}

void TDatabaseInterfaces::GetAvailableInterfaces(TStrings& L)
{
    // The interfaces are collected before L is cleared, so an exception from a host's override
    // leaves the old entries in place.
    std::vector<TDatabaseInterface*> Available;
    GetAvailableInterfaces(Available);
    L.Clear();
    for (TDatabaseInterface* Interface : Available)
        L.AddObject(Interface->Name(), Interface);
}

// The list is queried anew on each call, so changes in the set or in the host's answer count at
// once. Entries are dereferenced unchecked: an override of GetAvailableInterfaces must not add
// nullptr.
TDatabaseInterface* TDatabaseInterfaces::FindInterface(const TGUID& InterfaceId)
{
    std::vector<TDatabaseInterface*> Available;
    GetAvailableInterfaces(Available);
    for (TDatabaseInterface* Interface : Available)
        if (Interface->Id() == InterfaceId)
            return Interface;
    return nullptr;
}

// The comparison is case-sensitive. Nothing here keeps names unique, so of two interfaces with the
// same name the earlier one wins.
TDatabaseInterface* TDatabaseInterfaces::FindInterface(const std::string& InterfaceName)
{
    std::vector<TDatabaseInterface*> Available;
    GetAvailableInterfaces(Available);
    for (TDatabaseInterface* Interface : Available)
        if (Interface->Name() == InterfaceName)
            return Interface;
    return nullptr;
}

TLinkedDatabase* TDatabaseInterfaces::FindDatabase(const TGUID& InterfaceId,
                                                   std::int32_t DatabaseId)
{
    TDatabaseInterface* Interface = FindInterface(InterfaceId);
    return Interface == nullptr ? nullptr : Interface->FindDatabase(DatabaseId, nullptr);
}

TLinkedDatabase* TDatabaseInterfaces::FindDatabase(const std::string& InterfaceName,
                                                   const std::string& DatabaseName)
{
    TDatabaseInterface* Interface = FindInterface(InterfaceName);
    return Interface == nullptr ? nullptr : Interface->FindDatabase(DatabaseName, nullptr);
}

// Each level passes a nullptr on, so the caller cannot tell whether the interface, the database or
// the dataset was missing.
TLinkedDataset* TDatabaseInterfaces::FindDataset(const TGUID& InterfaceId, std::int32_t DatabaseId,
                                                 std::int32_t DatasetId)
{
    TLinkedDatabase* Database = FindDatabase(InterfaceId, DatabaseId);
    return Database == nullptr ? nullptr : Database->FindDataset(DatasetId, nullptr);
}

TLinkedDataset* TDatabaseInterfaces::FindDataset(const std::string& InterfaceName,
                                                 const std::string& DatabaseName,
                                                 const std::string& DatasetName)
{
    TLinkedDatabase* Database = FindDatabase(InterfaceName, DatabaseName);
    return Database == nullptr ? nullptr : Database->FindDataset(DatasetName, nullptr);
}

// Matches the object itself, not its id. An interface that only a host's override supplies has no
// client here and gives nullptr.
TDataClient* TDatabaseInterfaces::ClientOf(const TDatabaseInterface& Interface) const
{
    for (TDataClient* Client : FClients)
        if (Client->Data() == &Interface)
            return Client;
    return nullptr;
}

TDataClient* TDatabaseInterfaces::SaveAsDialog(TDatabaseInterface& Interface)
{
    TDataClient* Client = ClientOf(Interface);
    if (Client == nullptr) {
        Interface.SaveAsToFile(FManager->ValidFileSave("", FFileType));
        return nullptr;
    }
    TDataClient* Saved = Client->SaveAsDialog();
    // From here the old client pointer is only compared, not dereferenced, since the dialog may
    // have replaced that client. Saving A in a list A, B, C under a new client gives B, C, new.
    if (Saved != Client) {
        FClients.erase(std::find(FClients.begin(), FClients.end(), Client));
        Append(Saved);
    }
    return Saved;
}

bool TDatabaseInterfaces::CanPasteFromClipboard()
{
    return TDatabaseInterface::CanPasteFromClipboard();
}

TDatabaseInterface& TDatabaseInterfaces::PasteFromClipboard()
{
    // Holder is declared before P so that it is destroyed after the stream that was opened with
    // it.
    TBytesStream Holder;
    std::unique_ptr<TPropertyStream> P = PastePropertyStreamFromClipboard(
        DatabaseInterfaceClipboardFormat(), *FFormats, DatabaseInterfaceStreamType, Holder);
    // The clipboard is read first, so a failure there leaves no client behind to close.
    TDataClient* Client = FManager->CreateClient("", FFileType, FCreator, nullptr, "");
    auto* Interface = dynamic_cast<TDatabaseInterface*>(Client->Data());
    try {
        if (Interface == nullptr)
            throw Exception(SBadClipboardFormat);
        // The client is not in the list yet. If it were, the search below would find the pasted
        // interface itself and replace its id on every paste.
        Interface->LoadFrom(*P);
        // Two interfaces of one id would make links resolve to whichever
        // comes first: the paste takes an id of its own.
        if (FindInterface(Interface->Id()) != nullptr)
            Interface->SetId(CreateGUID());
    } catch (...) {
        // No list entry refers to the client at this point, so it must be closed here or nothing
        // in the set would release it.
        Client->Close(true);
        throw;
    }
    return *Append(Client);
}

void TDatabaseInterfaces::Changed() {}

// Handled keeps the value the caller passed in, as do the name and password.
void TDatabaseInterfaces::DoLogin(const std::string& /*DatabaseName*/, std::string& /*UserName*/,
                                  std::string& /*Password*/, bool& /*Handled*/)
{
}

// Adds to L without clearing it, so an override can call this and append its own. Clients without
// an interface are left out, so positions in L may differ from client indexes.
void TDatabaseInterfaces::GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L)
{
    for (const TDataClient* Client : FClients)
        if (auto* Interface = dynamic_cast<TDatabaseInterface*>(Client->Data()))
            L.push_back(Interface);
}

} // namespace ovl
