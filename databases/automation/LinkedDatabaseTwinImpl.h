/*
 * Supplies the database members that look something up and return its twin, plus the clipboard
 * copy. They are kept out of the class header because they need the full database interface,
 * folder and dataset declarations; a source has to include this file to instantiate the template.
 */
#pragma once
// The members of TCLinkedDatabaseImpl that hand out other twins, for the
// sources that instantiate it.

#include "databases/automation/DatabaseInterfaceTwin.h"
#include "databases/automation/LinkedDatabaseTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"

namespace ovl {

template <class I>
ComResult<ComPtr<IDatabaseInterface>> TCLinkedDatabaseImpl<I>::GetDatabaseInterface()
{
    return FLinkedDatabase.Call(ComPtr<IDatabaseInterface>(),
                                [](auto& d) { return Com(d.DatabaseInterface()); });
}

template <class I>
ComResult<ComPtr<ILinkedDatabaseItem>>
TCLinkedDatabaseImpl<I>::FindItem(const std::string& ItemName)
{
    // A search can come up empty, hence ComOrNil on the returned pointer. A client gets the same
    // empty pointer for an unknown name and for a database that is gone.
    return FLinkedDatabase.Call(ComPtr<ILinkedDatabaseItem>(),
                                [&](auto& d) { return ComOrNil(d.FindItem(ItemName, nullptr)); });
}

template <class I>
ComResult<ComPtr<ILinkedDatabaseItem>> TCLinkedDatabaseImpl<I>::FindItemByID(std::int32_t ItemID)
{
    // The integer argument selects the lookup by ID among the FindItem overloads.
    return FLinkedDatabase.Call(ComPtr<ILinkedDatabaseItem>(),
                                [&](auto& d) { return ComOrNil(d.FindItem(ItemID, nullptr)); });
}

template <class I>
ComResult<ComPtr<ILinkedDataset>> TCLinkedDatabaseImpl<I>::FindDataset(const std::string& ItemName)
{
    return FLinkedDatabase.Call(ComPtr<ILinkedDataset>(), [&](auto& d) {
        return ComOrNil(d.FindDataset(ItemName, nullptr));
    });
}

template <class I>
ComResult<ComPtr<ILinkedDataset>> TCLinkedDatabaseImpl<I>::FindDatasetByID(std::int32_t ItemID)
{
    return FLinkedDatabase.Call(ComPtr<ILinkedDataset>(),
                                [&](auto& d) { return ComOrNil(d.FindDataset(ItemID, nullptr)); });
}

template <class I> ComResult<void> TCLinkedDatabaseImpl<I>::CopyToClipboard()
{
    // The formats come from this database's own interface, the same source the folder twin uses
    // when pasting.
    return FLinkedDatabase.Do(
        [](auto& d) { d.CopyToClipboard(d.DatabaseInterface().StorageFormats()); });
}

template <class I> ComResult<ComPtr<ILinkedDatabaseFolder>> TCLinkedDatabaseImpl<I>::GetRoot()
{
    return FLinkedDatabase.Call(ComPtr<ILinkedDatabaseFolder>(),
                                [](auto& d) { return Com(d.Root()); });
}

} // namespace ovl
