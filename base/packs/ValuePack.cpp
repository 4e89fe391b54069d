/*
 * Swaps, finds and lists the objects attached to entries without touching the values, so the
 * sorted order stays as it was.
 */
#include "base/packs/ValuePack.h"

namespace ovl {

TObject* TValuePack::ReplaceNodeObject(TPackNode Node, TObject* ANewObject)
{
    if (!Node)
        return nullptr;
    TObject* Old = Node->Object;
    Node->Object = ANewObject;
    return Old;
}

TPackNode TValuePack::FindObject(const TObject* AObject) const
{
    return FindNodeWhere([AObject](TPackNode Node) { return Node->Object == AObject; });
}

void TValuePack::ObjectsToList(std::vector<TObject*>* L) const
{
    if (!L)
        return;
    L->clear();
    // One reservation is enough, because each entry pushes exactly one pointer.
    L->reserve(static_cast<std::size_t>(Count()));
    EnumerateNodes([L](const void*, TObject* Object) { L->push_back(Object); }, false);
}

} // namespace ovl
