#pragma once
// The database interfaces one host document may use: data clients of the
// ".gdi" file type, each an interface kept in its own file or inside the
// document. Links and browser items name a dataset by the ids of its
// interface, database and item and resolve them here.

#include "figures/DataClientCreator.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TDataClient;
class TDatabaseInterface;
class TFileManager;
class TLinkedDatabase;
class TLinkedDataset;
class TPropertyStream;
class TPropertyStreamFormats;
class TStrings;

/// The interfaces of a host document, in order. A host derives from it to
/// answer Changed, DoLogin and GetAvailableInterfaces.
class TDatabaseInterfaces {
public:
    /// An empty set whose clients Manager makes as FileType with Creator;
    /// Formats serve copies and pastes. All (not owned) outlive the set.
    TDatabaseInterfaces(TFileManager& Manager, TFileType FileType, TDataClientCreatorClass Creator,
                        const TPropertyStreamFormats& Formats);
    /// Closes every client.
    virtual ~TDatabaseInterfaces();
    TDatabaseInterfaces(const TDatabaseInterfaces&) = delete;
    TDatabaseInterfaces& operator=(const TDatabaseInterfaces&) = delete;

    /// Number of clients.
    int Count() const { return static_cast<int>(FClients.size()); }
    /// The interface of client Index (0 <= Index < Count); nullptr when the
    /// client's file could not be read.
    TDatabaseInterface* Interfaces(int Index) const;
    /// The client Index (0 <= Index < Count).
    TDataClient& Clients(int Index) const;
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// A new interface kept inside the document, appended.
    TDatabaseInterface& AddNew();
    /// The interface of AFileName, shared with its other users, appended. A
    /// missing file may be located by the user; cancelling raises EAbort.
    TDatabaseInterface& AddFromFile(const std::string& AFileName);
    /// Releases client Index and removes it.
    void Delete(int Index);
    /// Moves the data of client Index into the document.
    void MakeInternal(int Index);
    /// Removes and releases every client, last first.
    void Clear();
    /// Takes Source's interfaces (a file interface is shared, an internal
    /// one copied).
    void Assign(TDatabaseInterfaces& Source);

    /// Writes "Count" and the client references as "Interface_<i>";
    /// internal interfaces save their data first. RootPath is the
    /// document's folder.
    void SaveTo(TPropertyStream& Stream, const std::string& RootPath);
    /// Clears the set and reads what SaveTo wrote; a reference whose file
    /// cannot be read still gives a client (without an interface).
    void LoadFrom(TPropertyStream& Stream, const std::string& RootPath);

    /// Names of the available interfaces, each with its interface as object.
    void GetAvailableInterfaces(TStrings& L);
    /// The first available interface with that id, or nullptr.
    TDatabaseInterface* FindInterface(const TGUID& InterfaceId);
    /// The first available interface of exactly that name, or nullptr.
    TDatabaseInterface* FindInterface(const std::string& InterfaceName);
    /// The database DatabaseId of interface InterfaceId, or nullptr.
    TLinkedDatabase* FindDatabase(const TGUID& InterfaceId, std::int32_t DatabaseId);
    /// The database of that name in the interface of that name, or nullptr.
    TLinkedDatabase* FindDatabase(const std::string& InterfaceName,
                                  const std::string& DatabaseName);
    /// The dataset of the three ids, or nullptr when anything is missing.
    TLinkedDataset* FindDataset(const TGUID& InterfaceId, std::int32_t DatabaseId,
                                std::int32_t DatasetId);
    /// The dataset of the three names, or nullptr.
    TLinkedDataset* FindDataset(const std::string& InterfaceName, const std::string& DatabaseName,
                                const std::string& DatasetName);

    /// The client holding Interface in this set; nullptr for none.
    TDataClient* ClientOf(const TDatabaseInterface& Interface) const;
    /// Saves Interface under a name the user chooses: its client's save
    /// dialog; a client that comes back in its place moves to the end of
    /// the list. Returns that client. Without a client the manager's save
    /// dialog names the file and the result is nullptr. Cancelling raises
    /// EAbort.
    TDataClient* SaveAsDialog(TDatabaseInterface& Interface);

    /// True when the clipboard holds an interface.
    static bool CanPasteFromClipboard();
    /// A new internal interface read from the clipboard, appended. When an
    /// available interface has its id already, it gets a new one, so the
    /// ids keep naming one interface each. Raises "Неверный формат буфера
    /// обмена" when there is none.
    TDatabaseInterface& PasteFromClipboard();

    /// An interface kept inside the document became modified; base: nothing.
    virtual void Changed();
    /// Asks the host for the login of DatabaseName; base: nothing.
    virtual void DoLogin(const std::string& DatabaseName, std::string& UserName,
                         std::string& Password, bool& Handled);
    /// Appends the interfaces of every client that has one, in order.
    virtual void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L);

private:
    /// Appends Client, making its interface one of this set's.
    TDatabaseInterface* Append(TDataClient* Client);
    /// Binds the interface of Client to this set.
    void Adopt(TDataClient& Client);

    TFileManager* FManager;
    TFileType FFileType;
    TDataClientCreatorClass FCreator;
    const TPropertyStreamFormats* FFormats;
    std::vector<TDataClient*> FClients;
    TTwinSlot FCom;
};

} // namespace ovl
