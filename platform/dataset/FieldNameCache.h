#pragma once
// Fields looked up by name once for as long as a dataset's field list stays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TDataSet;
class TField;

/// The fields a caller looks up by the same names again and again (a form's
/// items, record after record): each name is looked up once and its field
/// kept while the dataset's field list stays as it was (FieldListVersion).
/// The caller numbers its names: slot i answers for the name last asked in
/// it. Holds a copy of each name and a pointer; no field is owned.
class TFieldNameCache {
public:
    /// dataset.FindField(name): nullptr when the dataset has no such field.
    /// Kept in slot while the dataset, its field list and the slot's name
    /// stay the same.
    TField* Find(const TDataSet& dataset, std::size_t slot, const std::string& name);
    /// Forgets every field: the dataset goes, and another may come to the
    /// same address with the same version.
    void Clear();

private:
    struct TEntry {
        std::string Name;
        TField* Field = nullptr;
        bool Known = false;
    };

    const TDataSet* FDataSet = nullptr;
    std::uint64_t FVersion = 0;
    std::vector<TEntry> FEntries;
};

} // namespace ovl
