/*
 * Carries out the folder calls of the automation interface on a live folder and wraps the folders
 * and items that come back in twins. The common item members come from the template instantiated
 * here.
 */
#include "databases/automation/LinkedDatabaseFolderTwin.h"

#include "databases/automation/LinkedDatabaseItemTwinImpl.h"
#include "databases/linked/LinkedDatabaseFolder.h"

namespace ovl {

// Matches the extern template declaration in the header, which keeps other sources from
// instantiating these members implicitly; without this line they would not link.
template class TCLinkedDatabaseItemImpl<ILinkedDatabaseFolder>;

TCLinkedDatabaseFolder::TCLinkedDatabaseFolder(TLinkedDatabaseFolder* AFolder)
    : TCLinkedDatabaseItemImpl<ILinkedDatabaseFolder>(AFolder)
{
}

TLinkedDatabaseFolder* TCLinkedDatabaseFolder::Folder() const
{
    // The downcast holds because the constructor takes only a folder; a null pointer stays null.
    return static_cast<TLinkedDatabaseFolder*>(LinkedDatabaseItem());
}

using TFolder = TLinkedDatabaseFolder;

ComResult<std::int32_t> TCLinkedDatabaseFolder::GetItemCount()
{
    return CallAs<TFolder>(0, [](TFolder& f) { return f.ItemCount(); });
}

ComResult<ComPtr<ILinkedDatabaseItem>> TCLinkedDatabaseFolder::GetItem(std::int32_t Index)
{
    return CallAs<TFolder>(ComPtr<ILinkedDatabaseItem>(),
                           [&](TFolder& f) { return Com(f.Items(Index)); });
}

ComResult<void> TCLinkedDatabaseFolder::Clear()
{
    return DoAs<TFolder>([](TFolder& f) { f.Clear(); });
}

ComResult<ComPtr<ILinkedDatabaseFolder>> TCLinkedDatabaseFolder::CreateFolder()
{
    return CallAs<TFolder>(ComPtr<ILinkedDatabaseFolder>(),
                           [](TFolder& f) { return Com(f.CreateFolder()); });
}

ComResult<ComPtr<ILinkedDatabaseItem>> TCLinkedDatabaseFolder::PasteFromClipboard()
{
    return CallAs<TFolder>(ComPtr<ILinkedDatabaseItem>(), [](TFolder& f) {
        // The formats come from the folder's own database, as they do when an item is copied.
        return Com(f.PasteFromClipboard(f.LinkedDatabase().DatabaseInterface().StorageFormats()));
    });
}

ComResult<bool> TCLinkedDatabaseFolder::CanPasteFromClipboard()
{
    return CallAs<TFolder>(false, [](TFolder& f) { return f.CanPasteFromClipboard(); });
}

} // namespace ovl
