#pragma once
// The twin of a folder of a linked database.

#include "databases/automation/LinkedDatabaseItemTwin.h"

namespace ovl {

class TLinkedDatabaseFolder;

/// ILinkedDatabaseFolder over a folder it does not own.
class TCLinkedDatabaseFolder final : public TCLinkedDatabaseItemImpl<ILinkedDatabaseFolder> {
public:
    explicit TCLinkedDatabaseFolder(TLinkedDatabaseFolder* AFolder);
    /// The folder, or nullptr once it is gone.
    TLinkedDatabaseFolder* Folder() const;

    ComResult<std::int32_t> GetItemCount() override;
    ComResult<ComPtr<ILinkedDatabaseItem>> GetItem(std::int32_t Index) override;
    ComResult<void> Clear() override;
    ComResult<ComPtr<ILinkedDatabaseFolder>> CreateFolder() override;
    ComResult<ComPtr<ILinkedDatabaseItem>> PasteFromClipboard() override;
    ComResult<bool> CanPasteFromClipboard() override;
};

extern template class TCLinkedDatabaseItemImpl<ILinkedDatabaseFolder>;

} // namespace ovl
