#pragma once
// One group of names that the item selection offers on a tab of its own.

#include <string>
#include <vector>

namespace ovl {

/// A group of names (tables, procedures) with the image each shows.
struct TDatabaseItems {
    /// The tab caption.
    std::string Name;
    /// Index in the shared small image list of every name of the group.
    int ImageIndex = 0;
    /// The names, not owned: the caller keeps them while the dialog runs.
    const std::vector<std::string>* Strings = nullptr;
    /// The group's position in the array given to the selection.
    int Index = 0;
};

/// A group with these fields (Index is set by the selection).
inline TDatabaseItems MakeDatabaseItems(std::string Name, int ImageIndex,
                                        const std::vector<std::string>& Strings)
{
    return TDatabaseItems{std::move(Name), ImageIndex, &Strings, 0};
}
/// The group keeps the names by reference: a temporary list would be gone.
TDatabaseItems MakeDatabaseItems(std::string Name, int ImageIndex,
                                 std::vector<std::string>&& Strings) = delete;

} // namespace ovl
