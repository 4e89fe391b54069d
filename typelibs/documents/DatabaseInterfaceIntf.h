#pragma once
// The automation interfaces of database interfaces: the set of interfaces,
// one interface, its linked databases, their folders and datasets, and the
// links of records to datasets.
//
// Rules for every member: texts are UTF-8, GUIDs travel as their text
// "{...}" (a malformed text fails), objects as their twins' interfaces (nil
// when there is none). A twin whose object is gone answers the neutral value
// (0, "", false, nil; true for GetProtected and GetInternal, -1 for image
// indexes, the lock count and the index) and ignores setters.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

class IDataset;
class IDatabaseInterface;
class IDatasetLinks;
class ILinkedDatabase;
class ILinkedDatabaseFolder;
class ILinkedDatabaseItem;
class ILinkedDataset;

/// The database interfaces of a program.
class IDatabaseInterfaces : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60080010, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<ComPtr<IDatabaseInterface>> AddNew() = 0;
    virtual ComResult<ComPtr<IDatabaseInterface>> AddFromFile(const std::string& FileName) = 0;
    virtual ComResult<void> Delete(std::int32_t Index) = 0;
    virtual ComResult<void> MakeInternal(std::int32_t Index) = 0;
    virtual ComResult<void> Clear() = 0;
    /// Nil when no interface has the id; fails for a malformed GUID text.
    virtual ComResult<ComPtr<IDatabaseInterface>>
    FindInterfaceByID(const std::string& InterfaceID) = 0;
    virtual ComResult<ComPtr<IDatabaseInterface>>
    FindInterface(const std::string& InterfaceName) = 0;
    virtual ComResult<ComPtr<ILinkedDatabase>> FindDatabaseByID(const std::string& InterfaceID,
                                                                std::int32_t DatabaseID) = 0;
    virtual ComResult<ComPtr<ILinkedDatabase>> FindDatabase(const std::string& InterfaceName,
                                                            const std::string& DatabaseName) = 0;
    /// Nil also when the item found is a folder.
    virtual ComResult<ComPtr<ILinkedDataset>> FindDatasetByID(const std::string& InterfaceID,
                                                              std::int32_t DatabaseID,
                                                              std::int32_t DatasetID) = 0;
    virtual ComResult<ComPtr<ILinkedDataset>> FindDataset(const std::string& InterfaceName,
                                                          const std::string& DatabaseName,
                                                          const std::string& DatasetName) = 0;
    virtual ComResult<ComPtr<IDatabaseInterface>> PasteFromClipboard() = 0;
    virtual ComResult<bool> CanPasteFromClipboard() = 0;
    virtual ComResult<std::int32_t> GetCount() = 0;
    virtual ComResult<ComPtr<IDatabaseInterface>> GetInterface(std::int32_t Index) = 0;
};

/// One database interface: its linked databases and its file.
class IDatabaseInterface : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60080006, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<void> SaveCopyTo(const std::string& FileName) = 0;
    virtual ComResult<void> LoadFromFile(const std::string& FileName) = 0;
    virtual ComResult<void> Save() = 0;
    virtual ComResult<void> SaveAsToFile(const std::string& FileName) = 0;
    virtual ComResult<void> LoadFromAs(const std::string& FileName) = 0;
    virtual ComResult<void> CopyToClipboard() = 0;
    virtual ComResult<void> PasteFromClipboard() = 0;
    virtual ComResult<bool> CanPasteFromClipboard() = 0;
    virtual ComResult<ComPtr<ILinkedDatabase>> FindDatabase(const std::string& DatabaseName) = 0;
    virtual ComResult<ComPtr<ILinkedDatabase>> FindDatabaseByID(std::int32_t DatabaseID) = 0;
    virtual ComResult<void> Clear() = 0;
    virtual ComResult<std::int32_t> GetDatabaseCount() = 0;
    virtual ComResult<ComPtr<ILinkedDatabase>> GetDatabase(std::int32_t Index) = 0;
    virtual ComResult<std::string> GetFileName() = 0;
    virtual ComResult<std::string> GetName() = 0;
    virtual ComResult<void> SetName(const std::string& Value) = 0;
    virtual ComResult<std::string> GetPassword() = 0;
    virtual ComResult<void> SetPassword(const std::string& Value) = 0;
    virtual ComResult<std::string> GetCopyright() = 0;
    virtual ComResult<void> SetCopyright(const std::string& Value) = 0;
    virtual ComResult<std::string> GetLocation() = 0;
    virtual ComResult<bool> GetProtected() = 0;
    virtual ComResult<bool> GetModified() = 0;
    virtual ComResult<void> SetModified(bool Value) = 0;
    virtual ComResult<std::string> GetAuthor() = 0;
    virtual ComResult<void> SetAuthor(const std::string& Value) = 0;
    virtual ComResult<std::string> GetNotes() = 0;
    virtual ComResult<void> SetNotes(const std::string& Value) = 0;
    virtual ComResult<bool> GetInternal() = 0;
    /// The set that holds the interface; fails for one that belongs to none.
    virtual ComResult<ComPtr<IDatabaseInterfaces>> GetInterfaces() = 0;
    /// The interface's GUID as text.
    virtual ComResult<std::string> GetID() = 0;
};

/// A linked database of an interface. The engines' interfaces begin with
/// these members.
class ILinkedDatabase : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6008000C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetImageIndex() = 0;
    virtual ComResult<std::string> GetTypeName(bool Full) = 0;
    /// Into Folder when it is the twin of a folder of this database, else
    /// (nil, a dataset's twin) into the root.
    virtual ComResult<bool> InsertItems(const ComPtr<IDispatch>& Folder) = 0;
    /// Into Folder when it is the twin of a folder of this database, else
    /// (nil, a dataset's twin) into the root.
    virtual ComResult<bool> InsertQueries(const ComPtr<IDispatch>& Folder) = 0;
    virtual ComResult<ComPtr<IDatabaseInterface>> GetDatabaseInterface() = 0;
    virtual ComResult<ComPtr<ILinkedDatabaseItem>> FindItem(const std::string& ItemName) = 0;
    virtual ComResult<ComPtr<ILinkedDatabaseItem>> FindItemByID(std::int32_t ItemID) = 0;
    /// Nil also when the item of that name is a folder.
    virtual ComResult<ComPtr<ILinkedDataset>> FindDataset(const std::string& ItemName) = 0;
    /// Nil also when the item of that id is a folder.
    virtual ComResult<ComPtr<ILinkedDataset>> FindDatasetByID(std::int32_t ItemID) = 0;
    virtual ComResult<void> NeedConnected() = 0;
    virtual ComResult<void> CheckConnected() = 0;
    virtual ComResult<void> CheckDisconnected() = 0;
    virtual ComResult<void> CopyToClipboard() = 0;
    virtual ComResult<void> Lock() = 0;
    virtual ComResult<void> Unlock() = 0;
    virtual ComResult<std::int32_t> GetLockCount() = 0;
    virtual ComResult<ComPtr<ILinkedDatabaseFolder>> GetRoot() = 0;
    virtual ComResult<std::string> GetName() = 0;
    virtual ComResult<void> SetName(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetIndex() = 0;
    /// 0 disconnected, 1 connected, 2 error.
    virtual ComResult<std::int32_t> GetStatus() = 0;
    virtual ComResult<std::string> GetStatusString() = 0;
    virtual ComResult<bool> GetConnected() = 0;
    virtual ComResult<bool> GetLoginPrompt() = 0;
    virtual ComResult<void> SetLoginPrompt(bool Value) = 0;
    virtual ComResult<bool> GetKeepConnection() = 0;
    virtual ComResult<void> SetKeepConnection(bool Value) = 0;
    virtual ComResult<std::int32_t> GetID() = 0;
};

/// An item of a linked database; folders and datasets begin with these.
class ILinkedDatabaseItem : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60080008, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetImageIndex() = 0;
    virtual ComResult<std::string> GetTypeName() = 0;
    virtual ComResult<void> CopyToClipboard() = 0;
    virtual ComResult<ComPtr<ILinkedDatabase>> GetLinkedDatabase() = 0;
    /// Fails for the root folder, which has no parent.
    virtual ComResult<ComPtr<ILinkedDatabaseFolder>> GetParent() = 0;
    virtual ComResult<std::int32_t> GetID() = 0;
    virtual ComResult<std::string> GetName() = 0;
    virtual ComResult<void> SetName(const std::string& Value) = 0;
};

/// A folder of a linked database.
class ILinkedDatabaseFolder : public ILinkedDatabaseItem {
public:
    static constexpr TGUID IID{
        0x6008000A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDatabaseItem;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetItemCount() = 0;
    virtual ComResult<ComPtr<ILinkedDatabaseItem>> GetItem(std::int32_t Index) = 0;
    virtual ComResult<void> Clear() = 0;
    virtual ComResult<ComPtr<ILinkedDatabaseFolder>> CreateFolder() = 0;
    virtual ComResult<ComPtr<ILinkedDatabaseItem>> PasteFromClipboard() = 0;
    virtual ComResult<bool> CanPasteFromClipboard() = 0;
};

/// A dataset item of a linked database. The engines' item interfaces begin
/// with these members.
class ILinkedDataset : public ILinkedDatabaseItem {
public:
    static constexpr TGUID IID{
        0x6008000E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDatabaseItem;
    static const TDispatchTable& DispatchTable();

    /// A new open dataset of the item, freed when its twin's last reference
    /// goes; nil when it cannot be opened.
    virtual ComResult<ComPtr<IDataset>> Open() = 0;
    /// 0 active, 1 inactive, 2 database error, 3 dataset error.
    virtual ComResult<std::int32_t> GetStatus() = 0;
    virtual ComResult<std::string> GetStatusString() = 0;
    virtual ComResult<bool> GetDetailOnly() = 0;
    virtual ComResult<void> SetDetailOnly(bool Value) = 0;
    virtual ComResult<std::string> GetSQL() = 0;
    virtual ComResult<void> SetSQL(const std::string& Value) = 0;
    virtual ComResult<std::string> GetFilter() = 0;
    virtual ComResult<void> SetFilter(const std::string& Value) = 0;
    virtual ComResult<bool> GetFiltered() = 0;
    virtual ComResult<void> SetFiltered(bool Value) = 0;
    virtual ComResult<bool> GetFilterCaseInsens() = 0;
    virtual ComResult<void> SetFilterCaseInsens(bool Value) = 0;
    virtual ComResult<bool> GetFilterNoPartComp() = 0;
    virtual ComResult<void> SetFilterNoPartComp(bool Value) = 0;
    /// The twin of the item's browser items.
    virtual ComResult<ComPtr<IDispatch>> GetBrowserItems() = 0;
    /// Copies the given browser items; a value that is no browser items'
    /// twin (or nil) empties them.
    virtual ComResult<void> SetBrowserItems(const ComPtr<IDispatch>& Value) = 0;
    /// The same as SetBrowserItems.
    virtual ComResult<void> SetBrowserItemsRef(const ComPtr<IDispatch>& Value) = 0;
    virtual ComResult<std::string> GetIndexName() = 0;
    virtual ComResult<void> SetIndexName(const std::string& Value) = 0;
    /// Number of dataset components made from the item that still exist.
    virtual ComResult<std::int32_t> GetDatasetCount() = 0;
    /// Dataset component Index's twin, not owning it.
    virtual ComResult<ComPtr<IDataset>> GetDataset(std::int32_t Index) = 0;
};

/// A link of records to a linked dataset.
class IDatasetLink : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60080012, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Nil when the link names no dataset (or a folder).
    virtual ComResult<ComPtr<ILinkedDataset>> GetLinkedDataset() = 0;
    virtual ComResult<std::int32_t> GetImageIndex() = 0;
    virtual ComResult<void> MoveUp() = 0;
    virtual ComResult<void> MoveDown() = 0;
    virtual ComResult<std::string> GetName() = 0;
    virtual ComResult<std::string> GetDescription() = 0;
    virtual ComResult<void> SetDescription(const std::string& Value) = 0;
    virtual ComResult<std::string> GetCaption() = 0;
    virtual ComResult<std::string> GetMasterFields() = 0;
    virtual ComResult<void> SetMasterFields(const std::string& Value) = 0;
    virtual ComResult<std::string> GetDetailFields() = 0;
    virtual ComResult<void> SetDetailFields(const std::string& Value) = 0;
    /// 0 none, 1 master, 2 auto-increment.
    virtual ComResult<std::int32_t> GetAddMode() = 0;
    /// Fails for a value outside 0..2.
    virtual ComResult<void> SetAddMode(std::int32_t Value) = 0;
    /// Fails for a link that belongs to no list.
    virtual ComResult<ComPtr<IDatasetLinks>> GetOwner() = 0;
    virtual ComResult<ComPtr<IDatasetLinks>> GetSubLinks() = 0;
    virtual ComResult<std::string> GetInterfaceID() = 0;
    virtual ComResult<void> SetInterfaceID(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetDatabaseID() = 0;
    virtual ComResult<void> SetDatabaseID(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetDatasetID() = 0;
    virtual ComResult<void> SetDatasetID(std::int32_t Value) = 0;
    virtual ComResult<bool> GetShowCaption() = 0;
    virtual ComResult<void> SetShowCaption(bool Value) = 0;
};

/// A list of dataset links.
class IDatasetLinks : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60080014, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<ComPtr<IDatasetLink>> Add() = 0;
    virtual ComResult<void> Delete(std::int32_t Index) = 0;
    virtual ComResult<void> Move(std::int32_t FromIndex, std::int32_t ToIndex) = 0;
    virtual ComResult<std::int32_t> GetCount() = 0;
    virtual ComResult<ComPtr<IDatasetLink>> GetLink(std::int32_t Index) = 0;
};

} // namespace ovl
