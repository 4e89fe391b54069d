#include "platform/dataset/FieldNameCache.h"

#include "platform/dataset/DataSet.h"

namespace ovl {

TField* TFieldNameCache::Find(const TDataSet& dataset, std::size_t slot, const std::string& name)
{
    if (&dataset != FDataSet || dataset.FieldListVersion() != FVersion) {
        FEntries.clear();
        FDataSet = &dataset;
        FVersion = dataset.FieldListVersion();
    }
    if (slot >= FEntries.size())
        FEntries.resize(slot + 1);
    TEntry& entry = FEntries[slot];
    // Names match exactly here: a name spelt in other case finds the same
    // field again, which only costs the lookup.
    if (!entry.Known || entry.Name != name) {
        entry.Field = dataset.FindField(name);
        entry.Name = name;
        entry.Known = true;
    }
    return entry.Field;
}

void TFieldNameCache::Clear()
{
    FEntries.clear();
    FDataSet = nullptr;
    FVersion = 0;
}

} // namespace ovl
