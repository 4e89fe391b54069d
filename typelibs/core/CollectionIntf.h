#pragma once
// The collection interfaces: lists of objects, integers and doubles that
// automation members hand out.

#include "platform/automation/DispatchTable.h"

#include <cstdint>

namespace ovl {

/// What every collection answers; its members open each collection
/// interface. Indexes run from 0 to Count - 1.
class ICollection : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60020003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Number of items.
    virtual ComResult<std::int32_t> Count() = 0;
    /// Removes item Index; the later items move down by one. Fails on a
    /// read-only collection.
    virtual ComResult<void> Delete(std::int32_t Index) = 0;
    /// Removes all items. Fails on a read-only collection.
    virtual ComResult<void> Clear() = 0;
    /// Reverses the order of the items (also on a read-only collection).
    virtual ComResult<void> Reverse() = 0;
};

/// A list of objects.
class IObjectCollection : public ICollection {
public:
    static constexpr TGUID IID{
        0x60020005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICollection;
    static const TDispatchTable& DispatchTable();

    /// The item at Index as a dispatch interface.
    virtual ComResult<ComPtr<IDispatch>> GetItem(std::int32_t Index) = 0;
    /// Replaces the item at Index (also on a read-only collection).
    virtual ComResult<void> SetItem(std::int32_t Index, ComPtr<IUnknown> Value) = 0;
    /// As SetItem, written by reference.
    virtual ComResult<void> SetItemRef(std::int32_t Index, ComPtr<IUnknown> Value) = 0;
    /// Appends Value; null is ignored. Fails on a read-only collection.
    virtual ComResult<void> Add(ComPtr<IUnknown> Value) = 0;
    /// Appends the dispatch interfaces among the elements of a
    /// one-dimensional array in index order, skipping the other elements;
    /// any other value adds nothing. Fails on a read-only collection.
    virtual ComResult<void> AddArray(const Variant& Values) = 0;
};

/// A list of 32-bit integers.
class IIntegerCollection : public ICollection {
public:
    static constexpr TGUID IID{
        0x60020007, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICollection;
    static const TDispatchTable& DispatchTable();

    /// The value at Index.
    virtual ComResult<std::int32_t> GetItem(std::int32_t Index) = 0;
    /// Stores Value at Index (also on a read-only collection).
    virtual ComResult<void> SetItem(std::int32_t Index, std::int32_t Value) = 0;
    /// Appends Value. Fails on a read-only collection.
    virtual ComResult<void> Add(std::int32_t Value) = 0;
    /// Appends the integers of a one-dimensional array; any other value adds
    /// nothing. Fails on a read-only collection.
    virtual ComResult<void> AddArray(const Variant& Values) = 0;
    /// Sorts ascending; equal values keep their order.
    virtual ComResult<void> Sort() = 0;
};

/// A list of doubles.
class IDoubleCollection : public ICollection {
public:
    static constexpr TGUID IID{
        0x60020009, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICollection;
    static const TDispatchTable& DispatchTable();

    /// The value at Index.
    virtual ComResult<double> GetItem(std::int32_t Index) = 0;
    /// Stores Value at Index (also on a read-only collection).
    virtual ComResult<void> SetItem(std::int32_t Index, double Value) = 0;
    /// Appends Value. Fails on a read-only collection.
    virtual ComResult<void> Add(double Value) = 0;
    /// Appends the numbers of a one-dimensional array; any other value adds
    /// nothing. Fails on a read-only collection.
    virtual ComResult<void> AddArray(const Variant& Values) = 0;
    /// Sorts ascending (NaN last); equal values keep their order.
    virtual ComResult<void> Sort() = 0;
};

} // namespace ovl
