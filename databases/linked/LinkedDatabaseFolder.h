#pragma once
// A folder of linked-database items; every database has one as its root.

#include "databases/linked/LinkedDatabaseItem.h"

#include <memory>
#include <vector>

namespace ovl {

/// A folder: owns its children, in order.
class TLinkedDatabaseFolder : public TLinkedDatabaseItem {
public:
    /// Most levels of folders below a database's root that a load accepts:
    /// a deeper folder raises SLinkedFolderTooDeep (and is left out by the
    /// folder that holds it), so no stored tree can exhaust the stack.
    static constexpr int MaxFolderDepth = 256;

    /// The folder class reference (type name "Папка", image 476).
    static const TLinkedDatabaseItemClass& Class();

    /// A new empty folder (see TLinkedDatabaseItem).
    TLinkedDatabaseFolder(TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent);
    ~TLinkedDatabaseFolder() override;

    /// Number of children.
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    /// Child Index, 0 <= Index < ItemCount.
    TLinkedDatabaseItem& Items(int Index) const
    {
        return *FItems.at(static_cast<std::size_t>(Index));
    }
    /// Frees the children, last first.
    void Clear();
    /// A new item of ItemClass appended to this folder (owned by it).
    TLinkedDatabaseItem& CreateItem(const TLinkedDatabaseItemClass& ItemClass);
    /// A new folder appended to this folder.
    TLinkedDatabaseFolder& CreateFolder();
    /// Frees child Item (with its subtree); nothing when it is not a child.
    void DeleteItem(const TLinkedDatabaseItem& Item);

    /// True when the clipboard holds an item.
    static bool CanPasteFromClipboard();
    /// A new item in this folder read from the clipboard; its id is raised
    /// by one while another item of the database has it. Raises "Неверный
    /// формат буфера обмена" without an item of a known class, and
    /// "Несовместимые типы баз данных. Копирование невозможно" when its
    /// class may not live in this database; a failing read frees it and
    /// passes on.
    TLinkedDatabaseItem& PasteFromClipboard(const TPropertyStreamFormats& Formats);

    /// The item record, then the folder's children when it has any.
    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;

private:
    /// Makes an item of the class named ClassName and lets Read fill it; an
    /// unknown class or a failing read leaves nothing behind.
    template <class F> void LoadChild(const std::string& ClassName, F Read);
    /// Raises SLinkedFolderTooDeep when this folder lies deeper than
    /// MaxFolderDepth below its root.
    void CheckDepth() const;

    std::vector<std::unique_ptr<TLinkedDatabaseItem>> FItems;
};

} // namespace ovl
