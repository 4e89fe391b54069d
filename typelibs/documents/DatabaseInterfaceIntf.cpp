/*
 * Builds, for each automation interface of the database-interface family, the table that ties a
 * member's text name to a pointer to that member. Each DispatchTable() holds its table in a
 * function-local static, so the table is made on the first call, by one thread even if several
 * arrive together, and later calls return the same object. Folders and datasets extend the table
 * of ILinkedDatabaseItem, while the other interfaces start from a plain list. The names follow the
 * order in which the header declares the members, so the two can be compared side by side when
 * either changes.
 */
#include "typelibs/documents/DatabaseInterfaceIntf.h"

#include "typelibs/documents/DatasetIntf.h"

namespace ovl {

// The members point at pure virtual functions, so a call made through an entry runs the override
// of the object it is made on. One table therefore serves every implementation of the interface.
const TDispatchTable& IDatabaseInterfaces::DispatchTable()
{
    using I = IDatabaseInterfaces;
    // Name and pointer are separate arguments, and the compiler doesn't check one against the
    // other. Renaming a method forces an edit of the pointer but lets the old text stand, and a
    // member left out of the list still compiles.
    static const TDispatchTable table{
        DispMethod("AddNew", &I::AddNew),
        DispMethod("AddFromFile", &I::AddFromFile),
        DispMethod("Delete", &I::Delete),
        DispMethod("MakeInternal", &I::MakeInternal),
        DispMethod("Clear", &I::Clear),
        DispMethod("FindInterfaceByID", &I::FindInterfaceByID),
        DispMethod("FindInterface", &I::FindInterface),
        DispMethod("FindDatabaseByID", &I::FindDatabaseByID),
        DispMethod("FindDatabase", &I::FindDatabase),
        DispMethod("FindDatasetByID", &I::FindDatasetByID),
        DispMethod("FindDataset", &I::FindDataset),
        DispMethod("PasteFromClipboard", &I::PasteFromClipboard),
        DispMethod("CanPasteFromClipboard", &I::CanPasteFromClipboard),
        DispMethod("GetCount", &I::GetCount),
        DispMethod("GetInterface", &I::GetInterface),
    };
    // The reference stays valid until the statics are destroyed at program exit; the caller
    // doesn't own the table.
    return table;
}

// GetFileName, GetLocation, GetProtected, GetInternal, GetInterfaces and GetID have no setter in
// the interface, so they appear here as getters alone.
const TDispatchTable& IDatabaseInterface::DispatchTable()
{
    using I = IDatabaseInterface;
    static const TDispatchTable table{
        DispMethod("SaveCopyTo", &I::SaveCopyTo),
        DispMethod("LoadFromFile", &I::LoadFromFile),
        DispMethod("Save", &I::Save),
        DispMethod("SaveAsToFile", &I::SaveAsToFile),
        DispMethod("LoadFromAs", &I::LoadFromAs),
        DispMethod("CopyToClipboard", &I::CopyToClipboard),
        DispMethod("PasteFromClipboard", &I::PasteFromClipboard),
        DispMethod("CanPasteFromClipboard", &I::CanPasteFromClipboard),
        DispMethod("FindDatabase", &I::FindDatabase),
        DispMethod("FindDatabaseByID", &I::FindDatabaseByID),
        DispMethod("Clear", &I::Clear),
        DispMethod("GetDatabaseCount", &I::GetDatabaseCount),
        DispMethod("GetDatabase", &I::GetDatabase),
        DispMethod("GetFileName", &I::GetFileName),
        DispMethod("GetName", &I::GetName),
        DispMethod("SetName", &I::SetName),
        DispMethod("GetPassword", &I::GetPassword),
        DispMethod("SetPassword", &I::SetPassword),
        DispMethod("GetCopyright", &I::GetCopyright),
        DispMethod("SetCopyright", &I::SetCopyright),
        DispMethod("GetLocation", &I::GetLocation),
        DispMethod("GetProtected", &I::GetProtected),
        DispMethod("GetModified", &I::GetModified),
        DispMethod("SetModified", &I::SetModified),
        DispMethod("GetAuthor", &I::GetAuthor),
        DispMethod("SetAuthor", &I::SetAuthor),
        DispMethod("GetNotes", &I::GetNotes),
        DispMethod("SetNotes", &I::SetNotes),
        DispMethod("GetInternal", &I::GetInternal),
        DispMethod("GetInterfaces", &I::GetInterfaces),
        DispMethod("GetID", &I::GetID),
    };
    return table;
}

// Items can be reached in two ways: FindItem and FindItemByID yield folders as well as datasets,
// while FindDataset and FindDatasetByID yield datasets only. All four need their own entry, since
// the results differ in type.
const TDispatchTable& ILinkedDatabase::DispatchTable()
{
    using I = ILinkedDatabase;
    static const TDispatchTable table{
        DispMethod("GetImageIndex", &I::GetImageIndex),
        DispMethod("GetTypeName", &I::GetTypeName),
        DispMethod("InsertItems", &I::InsertItems),
        DispMethod("InsertQueries", &I::InsertQueries),
        DispMethod("GetDatabaseInterface", &I::GetDatabaseInterface),
        DispMethod("FindItem", &I::FindItem),
        DispMethod("FindItemByID", &I::FindItemByID),
        DispMethod("FindDataset", &I::FindDataset),
        DispMethod("FindDatasetByID", &I::FindDatasetByID),
        DispMethod("NeedConnected", &I::NeedConnected),
        DispMethod("CheckConnected", &I::CheckConnected),
        DispMethod("CheckDisconnected", &I::CheckDisconnected),
        DispMethod("CopyToClipboard", &I::CopyToClipboard),
        DispMethod("Lock", &I::Lock),
        DispMethod("Unlock", &I::Unlock),
        DispMethod("GetLockCount", &I::GetLockCount),
        DispMethod("GetRoot", &I::GetRoot),
        DispMethod("GetName", &I::GetName),
        DispMethod("SetName", &I::SetName),
        DispMethod("GetIndex", &I::GetIndex),
        DispMethod("GetStatus", &I::GetStatus),
        DispMethod("GetStatusString", &I::GetStatusString),
        DispMethod("GetConnected", &I::GetConnected),
        DispMethod("GetLoginPrompt", &I::GetLoginPrompt),
        DispMethod("SetLoginPrompt", &I::SetLoginPrompt),
        DispMethod("GetKeepConnection", &I::GetKeepConnection),
        DispMethod("SetKeepConnection", &I::SetKeepConnection),
        DispMethod("GetID", &I::GetID),
    };
    return table;
}

// This table is also the base that the folder and dataset tables are built on, so an entry added
// or removed here changes what those two offer as well.
const TDispatchTable& ILinkedDatabaseItem::DispatchTable()
{
    using I = ILinkedDatabaseItem;
    // Must not refer to the folder or dataset table: they call this function while building their
    // own, and a call back would re-enter a static that is still being initialised.
    static const TDispatchTable table{
        DispMethod("GetImageIndex", &I::GetImageIndex),
        DispMethod("GetTypeName", &I::GetTypeName),
        DispMethod("CopyToClipboard", &I::CopyToClipboard),
        DispMethod("GetLinkedDatabase", &I::GetLinkedDatabase),
        DispMethod("GetParent", &I::GetParent),
        DispMethod("GetID", &I::GetID),
        DispMethod("GetName", &I::GetName),
        DispMethod("SetName", &I::SetName),
    };
    return table;
}

// Hides the inherited static function of the same name, so a call has to name the class whose
// table it wants.
const TDispatchTable& ILinkedDatabaseFolder::DispatchTable()
{
    using I = ILinkedDatabaseFolder;
    // The base table comes first, then the folder's own six entries; GetName or GetID need no
    // repeating here. The qualification matters: a bare DispatchTable() would call this very
    // function during the initialisation of its static. Calling the function also makes sure the
    // base table exists, whichever of the two is asked for first.
    static const TDispatchTable table{
        ILinkedDatabaseItem::DispatchTable(),
        {
            DispMethod("GetItemCount", &I::GetItemCount),
            DispMethod("GetItem", &I::GetItem),
            DispMethod("Clear", &I::Clear),
            DispMethod("CreateFolder", &I::CreateFolder),
            DispMethod("PasteFromClipboard", &I::PasteFromClipboard),
            DispMethod("CanPasteFromClipboard", &I::CanPasteFromClipboard),
        }};
    return table;
}

// GetStatus here is not the GetStatus of ILinkedDatabase, and their codes disagree: 0 means active
// for a dataset but disconnected for a database, and 1 means inactive here but connected there.
const TDispatchTable& ILinkedDataset::DispatchTable()
{
    using I = ILinkedDataset;
    // Adds to the eight item entries those that only datasets have. Open and GetDataset return
    // IDataset, which the interface header merely forward-declares; DatasetIntf.h is included for
    // it.
    static const TDispatchTable table{
        ILinkedDatabaseItem::DispatchTable(),
        {
            DispMethod("Open", &I::Open),
            DispMethod("GetStatus", &I::GetStatus),
            DispMethod("GetStatusString", &I::GetStatusString),
            DispMethod("GetDetailOnly", &I::GetDetailOnly),
            DispMethod("SetDetailOnly", &I::SetDetailOnly),
            DispMethod("GetSQL", &I::GetSQL),
            DispMethod("SetSQL", &I::SetSQL),
            DispMethod("GetFilter", &I::GetFilter),
            DispMethod("SetFilter", &I::SetFilter),
            DispMethod("GetFiltered", &I::GetFiltered),
            DispMethod("SetFiltered", &I::SetFiltered),
            DispMethod("GetFilterCaseInsens", &I::GetFilterCaseInsens),
            DispMethod("SetFilterCaseInsens", &I::SetFilterCaseInsens),
            DispMethod("GetFilterNoPartComp", &I::GetFilterNoPartComp),
            DispMethod("SetFilterNoPartComp", &I::SetFilterNoPartComp),
            DispMethod("GetBrowserItems", &I::GetBrowserItems),
            DispMethod("SetBrowserItems", &I::SetBrowserItems),
            DispMethod("SetBrowserItemsRef", &I::SetBrowserItemsRef),
            DispMethod("GetIndexName", &I::GetIndexName),
            DispMethod("SetIndexName", &I::SetIndexName),
            DispMethod("GetDatasetCount", &I::GetDatasetCount),
            DispMethod("GetDataset", &I::GetDataset),
        }};
    return table;
}

// A link names its target by three values, the interface's GUID text and the numbers of database
// and dataset, which have the same types and order as the arguments of
// IDatabaseInterfaces::FindDatasetByID.
const TDispatchTable& IDatasetLink::DispatchTable()
{
    using I = IDatasetLink;
    // GetName and GetCaption have no setters, unlike GetDescription. GetOwner and GetSubLinks both
    // give an IDatasetLinks, one upwards and one downwards, so links can nest.
    static const TDispatchTable table{
        DispMethod("GetLinkedDataset", &I::GetLinkedDataset),
        DispMethod("GetImageIndex", &I::GetImageIndex),
        DispMethod("MoveUp", &I::MoveUp),
        DispMethod("MoveDown", &I::MoveDown),
        DispMethod("GetName", &I::GetName),
        DispMethod("GetDescription", &I::GetDescription),
        DispMethod("SetDescription", &I::SetDescription),
        DispMethod("GetCaption", &I::GetCaption),
        DispMethod("GetMasterFields", &I::GetMasterFields),
        DispMethod("SetMasterFields", &I::SetMasterFields),
        DispMethod("GetDetailFields", &I::GetDetailFields),
        DispMethod("SetDetailFields", &I::SetDetailFields),
        DispMethod("GetAddMode", &I::GetAddMode),
        DispMethod("SetAddMode", &I::SetAddMode),
        DispMethod("GetOwner", &I::GetOwner),
        DispMethod("GetSubLinks", &I::GetSubLinks),
        DispMethod("GetInterfaceID", &I::GetInterfaceID),
        DispMethod("SetInterfaceID", &I::SetInterfaceID),
        DispMethod("GetDatabaseID", &I::GetDatabaseID),
        DispMethod("SetDatabaseID", &I::SetDatabaseID),
        DispMethod("GetDatasetID", &I::GetDatasetID),
        DispMethod("SetDatasetID", &I::SetDatasetID),
        DispMethod("GetShowCaption", &I::GetShowCaption),
        DispMethod("SetShowCaption", &I::SetShowCaption),
    };
    return table;
}

// The list side of that nesting: GetLink and Add hand out IDatasetLink objects, whose GetSubLinks
// leads to a further list.
const TDispatchTable& IDatasetLinks::DispatchTable()
{
    using I = IDatasetLinks;
    // Entries stand two to a line here, so the declaration order reads across and then down: Add,
    // Delete, Move, GetCount, GetLink.
    static const TDispatchTable table{
        DispMethod("Add", &I::Add),         DispMethod("Delete", &I::Delete),
        DispMethod("Move", &I::Move),       DispMethod("GetCount", &I::GetCount),
        DispMethod("GetLink", &I::GetLink),
    };
    return table;
}

} // namespace ovl
