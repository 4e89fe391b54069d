#pragma once
// The records selected in a multi-select grid, kept as bookmarks.

#include "platform/dataset/DataSet.h"

#include <vector>

namespace ovl {

/// Bookmarks of the selected records of one dataset, in selection order.
/// The dataset is not owned and may be replaced; a new dataset empties the list.
class TBookmarkList {
public:
    /// The dataset the bookmarks belong to (nullptr: none).
    void SetDataSet(TDataSet* value);
    int Count() const { return int(FItems.size()); }
    /// The bookmark at index (0..Count-1).
    const TBookmark& Items(int index) const { return FItems.at(size_t(index)); }
    /// Whether a bookmark is selected.
    bool Contains(const TBookmark& bookmark) const;
    /// Whether the dataset's active record is selected (false without one).
    bool CurrentRowSelected() const;
    /// Selects or deselects the active record.
    void SetCurrentRowSelected(bool value);
    /// Selects or deselects a bookmark.
    void SetSelected(const TBookmark& bookmark, bool value);
    void Clear() { FItems.clear(); }

private:
    TDataSet* FDataSet = nullptr;
    std::vector<TBookmark> FItems;
};

} // namespace ovl
