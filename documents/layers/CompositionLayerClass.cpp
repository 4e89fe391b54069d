/*
 * Describes a layer class by a link to its base and two stored makers, so that ancestry tests and
 * layer creation need no switch over types.
 */
#include "documents/layers/CompositionLayerClass.h"

namespace ovl {

TCompositionLayerClassInfo::TCompositionLayerClassInfo(std::string name, const TGUID& classID,
                                                       const TCompositionLayerClassInfo* parent,
                                                       TCreate create,
                                                       TCreateFromFile createFromFile)
    : FName(std::move(name)), FClassID(classID), FParent(parent), FCreate(std::move(create)),
      FCreateFromFile(std::move(createFromFile))
{
}

bool TCompositionLayerClassInfo::InheritsFrom(const TCompositionLayerClassInfo* ancestor) const
{
    // The walk starts at this class, so a class inherits from itself; a null ancestor gives false,
    // since the loop ends before null is compared.
    for (const auto* c = this; c != nullptr; c = c->FParent)
        if (c == ancestor)
            return true;
    return false;
}

TCompositionLayer* TCompositionLayerClassInfo::Create(TCompositionPage* page,
                                                      TFolderLayer* parent) const
{
    // Calling an empty std::function throws std::bad_function_call, so a class without a maker
    // answers null instead.
    return FCreate ? FCreate(page, parent) : nullptr;
}

TCompositionLayer* TCompositionLayerClassInfo::AddFromFile(TCompositionPage* page,
                                                           TFolderLayer* parent,
                                                           const std::string& fileName) const
{
    return FCreateFromFile ? FCreateFromFile(page, parent, fileName) : nullptr;
}

} // namespace ovl
