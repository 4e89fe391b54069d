/*
 * Keeps the known database classes and the pairs saying which item classes fit them, as plain
 * pointers searched linearly in registration order. Loading and pasting code can turn a stored
 * class name back into a descriptor through the Find methods, which return nullptr for an unknown
 * name.
 */
#include "databases/linked/LinkedDatabaseRegistry.h"

#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseItemClass.h"

#include <algorithm>

namespace ovl {

void TLinkedDatabaseRegistry::RegisterLinkedDatabaseClass(const TLinkedDatabaseClass& DatabaseClass)
{
    FDatabaseClasses.push_back(&DatabaseClass);
}

void TLinkedDatabaseRegistry::RegisterLinkedDatabaseItemClass(
    const TLinkedDatabaseClass& DatabaseClass, const TLinkedDatabaseItemClass& ItemClass)
{
    FPairs.emplace_back(&DatabaseClass, &ItemClass);
}

std::vector<const TLinkedDatabaseItemClass*> TLinkedDatabaseRegistry::GetLinkedDatabaseItemClasses(
    const TLinkedDatabaseClass& DatabaseClass) const
{
    std::vector<const TLinkedDatabaseItemClass*> Result;
    // A pair made for a base class also matches its descendants. An item class registered for both
    // the base and the descendant matches twice, so the search in Result keeps only its first
    // place.
    for (const auto& Pair : FPairs)
        if (DatabaseClass.InheritsFrom(*Pair.first) &&
            std::find(Result.begin(), Result.end(), Pair.second) == Result.end())
            Result.push_back(Pair.second);
    return Result;
}

const TLinkedDatabaseClass*
TLinkedDatabaseRegistry::FindLinkedDatabaseClass(const std::string& ClassName) const
{
    for (const TLinkedDatabaseClass* C : FDatabaseClasses)
        if (C->ClassName() == ClassName)
            return C;
    return nullptr;
}

const TLinkedDatabaseItemClass*
TLinkedDatabaseRegistry::FindLinkedDatabaseItemClass(const std::string& ClassName) const
{
    // Folders are found without being registered in a pair.
    if (ClassName == TLinkedDatabaseFolder::Class().ClassName())
        return &TLinkedDatabaseFolder::Class();
    for (const auto& Pair : FPairs)
        if (Pair.second->ClassName() == ClassName)
            return Pair.second;
    return nullptr;
}

} // namespace ovl
