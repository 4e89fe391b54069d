#pragma once
// A linked database: one outside database of an interface, with its
// connection component and its tree of folders and datasets.

#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TCustomConnection;
class TDatabaseInterface;
class TLinkedDatabaseClass;
class TLinkedDatabaseFolder;
class TLinkedDatabaseItem;
class TLinkedDataset;
class TPropertyStream;
class TPropertyStreamFormats;
class TStream;

/// State of a database's connection.
enum TLinkedDatabaseStatusConstants : std::uint8_t {
    ldsDisconnected,
    ldsConnected,
    ldsError,
};

/// A dataset item with its name, as GetDatasets lists them.
using TNamedDataset = std::pair<std::string, TLinkedDataset*>;

class TDatabasePropertyIds;
class TProperties;
class TProperty;

/// The base of every engine's database. Owned by its interface.
class TLinkedDatabase {
public:
    /// A new database of Class in Interface: named after the class's short
    /// type name ("<type>", then "<type> n" for n from 1 up while another
    /// database has the name), the first id from 1 up no other database
    /// has, with an empty root folder; marks the interface modified. The
    /// interface appends it.
    TLinkedDatabase(const TLinkedDatabaseClass& Class, TDatabaseInterface& Interface);
    virtual ~TLinkedDatabase();
    TLinkedDatabase(const TLinkedDatabase&) = delete;
    TLinkedDatabase& operator=(const TLinkedDatabase&) = delete;

    /// The class reference.
    const TLinkedDatabaseClass& DatabaseClass() const { return *FClass; }
    /// The owning interface.
    TDatabaseInterface& DatabaseInterface() const { return *FDatabaseInterface; }
    /// The root folder (never nullptr).
    TLinkedDatabaseFolder& Root() const { return *FRoot; }
    /// The display name.
    const std::string& Name() const { return FName; }
    /// Sets the name and marks the interface modified.
    void SetName(const std::string& Value);
    /// The database id, unique in the interface.
    std::int32_t Id() const { return FId; }
    /// Sets the id plainly (paste repairs it afterwards).
    void SetId(std::int32_t Value) { FId = Value; }
    /// Position in the interface's list.
    int Index() const;
    /// The engine's connection component, nullptr until the engine sets it.
    TCustomConnection* Connection() const { return FConnection.get(); }
    /// Frees the current connection component and takes Connection.
    void SetConnection(std::unique_ptr<TCustomConnection> Connection);
    /// The connection's login-prompt switch; false without a connection.
    bool LoginPrompt() const;
    void SetLoginPrompt(bool Value);
    /// Keep the connection open when the last user releases it.
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool Value) { FKeepConnection = Value; }
    /// Number of users counted by Lock.
    int LockCount() const { return FLockCount; }
    /// The message of the last failed connection attempt.
    const std::string& Error() const { return FError; }
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// The connection's state; false without a connection.
    virtual bool GetConnected() const;
    /// Connects (failures are kept in Status and Error, never raised) or
    /// disconnects after closing the connection's datasets, last first.
    virtual void SetConnected(bool Value);
    /// Connected().
    bool Connected() const { return GetConnected(); }
    /// The status, brought in line with the connection first: connected
    /// gives ldsConnected; a dropped connection ldsDisconnected; an error
    /// stays until a success or a disconnect.
    TLinkedDatabaseStatusConstants Status();
    /// The status as text, quoting the error.
    std::string StatusString();
    /// SetConnected(true), then CheckConnected.
    void NeedConnected();
    /// Raises unless connected, quoting the error when there was one.
    void CheckConnected();
    /// Raises when connected.
    void CheckDisconnected();
    /// Counts a user of the connection, connecting first; raises when the
    /// database cannot connect.
    void Lock();
    /// Releases a user; the last one disconnects unless KeepConnection.
    void Unlock();

    /// The first item other than ExcludeItem with that id, depth-first in
    /// pre-order below the root (never the root); nullptr when none.
    TLinkedDatabaseItem* FindItem(std::int32_t AItemID,
                                  const TLinkedDatabaseItem* ExcludeItem) const;
    /// As above by the exact name.
    TLinkedDatabaseItem* FindItem(const std::string& AItemName,
                                  const TLinkedDatabaseItem* ExcludeItem) const;
    /// FindItem when the item is a dataset, else nullptr (a folder is not).
    TLinkedDataset* FindDataset(std::int32_t AItemID, const TLinkedDatabaseItem* ExcludeItem) const;
    TLinkedDataset* FindDataset(const std::string& AItemName,
                                const TLinkedDatabaseItem* ExcludeItem) const;
    /// Every dataset item with its name, sorted by name without regard to
    /// case; names that differ only in case are all kept.
    std::vector<TNamedDataset> GetDatasets() const;
    /// Dataset components made from all its items that still exist.
    int DatasetCount() const;
    /// Disconnects, closing every dataset of the connection.
    void CloseDatasets() { SetConnected(false); }
    /// Connects and, when that succeeds, opens the datasets of every item.
    void OpenDatasets();

    /// Puts "DatabaseClassName" and the database record on the clipboard.
    void CopyToClipboard(const TPropertyStreamFormats& Formats) const;
    /// True when the clipboard holds a database.
    static bool CanPasteFromClipboard();
    /// A new database in Interface read from the clipboard. It keeps the
    /// stored name; its id is raised by one while another database has it.
    /// Raises "Неверный формат буфера обмена" without a database of a
    /// registered class; a failing read frees it and passes on.
    static TLinkedDatabase& PasteFromClipboard(TDatabaseInterface& Interface,
                                               const TPropertyStreamFormats& Formats);

    /// Reads the old binary record.
    virtual void LoadFromOldStream(TStream& Stream);
    /// ReplaceSourceIds of the browser items of every dataset.
    void ReplaceSourceIds(const TGUID& FromInterface, const TGUID& ToInterface,
                          std::int32_t FromDatabase, std::int32_t ToDatabase) const;
    /// Writes the database record into the current directory.
    virtual void SaveTo(TPropertyStream& Stream) const;
    /// Adds the inspector rows of the database, with ids of Ids; the status
    /// row's button "Проверить" runs TestConnection.
    virtual void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids);
    /// Takes an edited row back (name, login prompt, keep connection).
    virtual void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids);
    /// Lets the user choose ".sql" files and adds a query item of the
    /// class's SupportedSQLClass per file under ParentFolder, named after
    /// the file, with its text and default browser items; files that
    /// cannot be read are listed in an error box. False when the class
    /// has no query items or the user cancelled.
    bool InsertQueries(TLinkedDatabaseFolder& ParentFolder);
    /// Adds items chosen from the database under ParentFolder; true when
    /// any was chosen. The base has nothing to offer (false).
    virtual bool InsertItems(TLinkedDatabaseFolder& ParentFolder);
    /// Connects and releases the connection, then says "Подключение успешно
    /// выполнено", or shows the status in an error box.
    void TestConnection();

    /// Reads what SaveTo wrote. An override enters the directories it
    /// reads through TPropertyDirScope (see TLinkedDatabaseItem::LoadFrom).
    virtual void LoadFrom(TPropertyStream& Stream);

protected:
    /// An engine rewrites a connection error (e.g. names the database).
    virtual void AdjustConnectError(std::string& Error);
    /// Closes the datasets and disconnects, runs Change, then connects and
    /// reopens the datasets whether or not it was connected before; a
    /// failed connection is kept in Status and Error, never raised.
    void Reconnect(const std::function<void()>& Change);

private:
    const TLinkedDatabaseClass* FClass;
    TDatabaseInterface* FDatabaseInterface;
    std::unique_ptr<TLinkedDatabaseFolder> FRoot;
    std::unique_ptr<TCustomConnection> FConnection;
    std::string FName;
    bool FKeepConnection = false;
    TLinkedDatabaseStatusConstants FStatus = ldsDisconnected;
    std::string FError;
    int FLockCount = 0;
    std::int32_t FId = 0;
    TTwinSlot FCom;
};

} // namespace ovl
