/*
 * Keeps named objects and nested caches in two separate maps, so one name can stand for an item
 * and a child at once. Each call here that takes a name passes it through CheckedName first, so an
 * empty name raises before a map is touched.
 */
#include "mapview/core/CompositionCache.h"

namespace ovl {

const std::string& TCompositionCache::CheckedName(const std::string& name)
{
    if (name.empty())
        throw ECompositionCacheError(SCompositionCacheNoName);
    return name;
}

TObject* TCompositionCache::GetItem(const std::string& name) const
{
    const auto found = FItems.find(CheckedName(name));
    return found == FItems.end() ? nullptr : found->second.get();
}

void TCompositionCache::AddItem(const std::string& name, std::unique_ptr<TObject> item)
{
    // Checked ahead of the branch, so an empty name raises for a null item too.
    CheckedName(name);
    if (item)
        FItems[name] = std::move(item);
    else
        FItems.erase(name);
}

void TCompositionCache::DeleteItem(const std::string& name)
{
    FItems.erase(CheckedName(name));
}

void TCompositionCache::DeleteChild(const std::string& name)
{
    FChilds.erase(CheckedName(name));
}

std::vector<std::string> TCompositionCache::ChildNames() const
{
    std::vector<std::string> names;
    names.reserve(FChilds.size());
    for (const auto& [name, child] : FChilds)
        names.push_back(name);
    return names;
}

TCompositionCache* TCompositionCache::FindChild(const std::string& name) const
{
    const auto found = FChilds.find(CheckedName(name));
    return found == FChilds.end() ? nullptr : found->second.get();
}

void TCompositionCache::Clear()
{
    FChilds.clear();
    FItems.clear();
}

} // namespace ovl
