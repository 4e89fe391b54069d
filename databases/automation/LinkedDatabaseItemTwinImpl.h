/*
 * Defines the item members that need the full database, folder and twin declarations, so that the
 * class header can do without them. A source that instantiates the template must include this
 * file, as the folder twin's source does.
 */
#pragma once
// The members of TCLinkedDatabaseItemImpl that hand out other twins, for the
// sources that instantiate it.

#include "databases/automation/LinkedDatabaseItemTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "platform/rtl/Exception.h"

namespace ovl {

template <class I> ComResult<void> TCLinkedDatabaseItemImpl<I>::CopyToClipboard()
{
    return FLinkedDatabaseItem.Do([](auto& i) {
        i.CopyToClipboard(i.LinkedDatabase().DatabaseInterface().StorageFormats());
    });
}

template <class I>
ComResult<ComPtr<ILinkedDatabase>> TCLinkedDatabaseItemImpl<I>::GetLinkedDatabase()
{
    return FLinkedDatabaseItem.Call(ComPtr<ILinkedDatabase>(),
                                    [](auto& i) { return Com(i.LinkedDatabase()); });
}

template <class I> ComResult<ComPtr<ILinkedDatabaseFolder>> TCLinkedDatabaseItemImpl<I>::GetParent()
{
    return FLinkedDatabaseItem.Call(ComPtr<ILinkedDatabaseFolder>(), [](auto& i) {
        // A root folder is reported as an error, which keeps it apart from the empty pointer
        // returned when the item itself is gone; the test also guards the dereference below.
        if (!i.Parent())
            throw Exception(SRootHasNoParent);
        return Com(*i.Parent());
    });
}

} // namespace ovl
