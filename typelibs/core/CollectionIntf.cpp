/*
 * Builds the name tables of the collection interfaces. The object, integer and double tables all
 * extend the one of ICollection, so counting, deleting, clearing and reversing are registered in
 * one place.
 */
#include "typelibs/core/CollectionIntf.h"

namespace ovl {

const TDispatchTable& ICollection::DispatchTable()
{
    using I = ICollection;
    static const TDispatchTable table{
        DispProp("Count", &I::Count),
        DispMethod("Delete", &I::Delete),
        DispMethod("Clear", &I::Clear),
        DispMethod("Reverse", &I::Reverse),
    };
    return table;
}

const TDispatchTable& IObjectCollection::DispatchTable()
{
    using I = IObjectCollection;
    static const TDispatchTable table{
        ICollection::DispatchTable(),
        {
            DispProp("Item", &I::GetItem, &I::SetItem, &I::SetItemRef),
            DispMethod("Add", &I::Add),
            DispMethod("AddArray", &I::AddArray),
        }};
    return table;
}

namespace {

/// The numeric collections answer the same members.
template <class I> TDispatchTable NumberCollectionTable()
{
    // Item has no by-reference setter here, because numbers are not objects. The table is returned
    // by value, and each caller keeps its own in a static.
    return {ICollection::DispatchTable(),
            {
                DispProp("Item", &I::GetItem, &I::SetItem),
                DispMethod("Add", &I::Add),
                DispMethod("AddArray", &I::AddArray),
                DispMethod("Sort", &I::Sort),
            }};
}

} // namespace

const TDispatchTable& IIntegerCollection::DispatchTable()
{
    // The accessors are bound to the interface given as I, so the integer and double tables cannot
    // share one instance.
    static const TDispatchTable table = NumberCollectionTable<IIntegerCollection>();
    return table;
}

const TDispatchTable& IDoubleCollection::DispatchTable()
{
    static const TDispatchTable table = NumberCollectionTable<IDoubleCollection>();
    return table;
}

} // namespace ovl
