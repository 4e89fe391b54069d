#pragma once
// A set of item codes of a font, as the item lists select them.

#include <vector>

namespace ovl {

/// Item codes held as an ascending list of distinct integers.
class TEFSelectedItems {
public:
    /// The number of codes.
    int Count() const { return static_cast<int>(FCodes.size()); }
    /// Inserts `ItemCode` in order unless present.
    void Add(int ItemCode);
    /// Removes `ItemCode` when present.
    void Remove(int ItemCode);
    /// Whether `ItemCode` is present.
    bool Exists(int ItemCode) const;
    /// Removes every code.
    void Clear() { FCodes.clear(); }
    /// Copies the codes of `Source`.
    void Assign(const TEFSelectedItems& Source) { FCodes = Source.FCodes; }
    /// The code at `Index` (from 0) in rising order; -1 outside the list.
    int Codes(int Index) const;

private:
    std::vector<int> FCodes;
};

} // namespace ovl
