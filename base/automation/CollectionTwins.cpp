/*
 * Implements the collections that automation clients see: one of interface pointers and a template
 * for integers and doubles. The interface collection works on its own copy of the list, while a
 * number collection holds its array through a shared pointer and may share it with its creator.
 * Members that can fail throw inside SafeCall, which turns the exception into the ComResult they
 * answer. The read-only flag is tested by the members that change the length, and before the index
 * or the values are looked at.
 */
#include "base/automation/CollectionTwins.h"

#include "base/automation/SafeArrayReaders.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ovl {

namespace {

[[noreturn]] void RaiseIndexError(std::int32_t Index)
{
    throw EListError(Format(SCollectionIndexError, Index));
}

// Valid indices run from 0 to count - 1: with three entries 2 passes, while 3 and -1 fail. The
// sign is tested before the cast, which would turn -1 into a huge unsigned number.
bool InRange(std::int32_t Index, std::size_t count)
{
    return Index >= 0 && static_cast<std::size_t>(Index) < count;
}

} // namespace

// TCCollection

TCCollection::TCCollection(const TInterfaceList* AList, bool AReadOnly)
    : FList(AList ? *AList : TInterfaceList()), FReadOnly(AReadOnly)
{
}

// Throws on a bad index, so call it inside SafeCall and before touching FList.
void TCCollection::CheckIndex(std::int32_t Index) const
{
    if (!InRange(Index, FList.size()))
        RaiseIndexError(Index);
}

ComResult<std::int32_t> TCCollection::Count()
{
    return static_cast<std::int32_t>(FList.size());
}

ComResult<void> TCCollection::Delete(std::int32_t Index)
{
    return SafeCall([&] {
        if (FReadOnly)
            throw ECollection(SCollectionNoDelete);
        CheckIndex(Index);
        // Later entries move down by one, so a client deleting in a loop should go from the
        // highest index to the lowest.
        FList.erase(FList.begin() + Index);
    });
}

ComResult<void> TCCollection::Clear()
{
    return SafeCall([&] {
        if (FReadOnly)
            throw ECollection(SCollectionNoDelete);
        FList.clear();
    });
}

ComResult<void> TCCollection::Reverse()
{
    std::reverse(FList.begin(), FList.end());
    return {};
}

ComResult<ComPtr<IDispatch>> TCCollection::GetItem(std::int32_t Index)
{
    return SafeCall([&] {
        CheckIndex(Index);
        const ComPtr<IUnknown>& entry = FList[static_cast<std::size_t>(Index)];
        // Null entries can come from the source list or from SetItem; they are answered as null
        // with success, not as an error.
        if (!entry)
            return ComPtr<IDispatch>();
        ComPtr<IDispatch> item = entry.As<IDispatch>();
        // The list holds plain IUnknown pointers, so an entry that has no IDispatch shows up only
        // here, when it is asked for.
        if (!item)
            throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
        return item;
    });
}

ComResult<void> TCCollection::SetItem(std::int32_t Index, ComPtr<IUnknown> Value)
{
    return SafeCall([&] {
        CheckIndex(Index);
        FList[static_cast<std::size_t>(Index)] = std::move(Value);
    });
}

ComResult<void> TCCollection::SetItemRef(std::int32_t Index, ComPtr<IUnknown> Value)
{
    return SetItem(Index, std::move(Value));
}

ComResult<void> TCCollection::Add(ComPtr<IUnknown> Value)
{
    return SafeCall([&] {
        if (FReadOnly)
            throw ECollection(SCollectionNoAdd);
        // A null value is dropped without an error and the count stays the same.
        if (Value)
            FList.push_back(std::move(Value));
    });
}

ComResult<void> TCCollection::AddArray(const Variant& Values)
{
    return SafeCall([&] {
        if (FReadOnly)
            throw ECollection(SCollectionNoAdd);
        // Anything but a one-dimensional array adds nothing and still answers success.
        if (VarArrayDimCount(Values) != 1)
            return;
        const int high = VarArrayHighBound(Values);
        // The array's own bounds are used and the upper one is inclusive: bounds 1 to 3 read
        // elements 1, 2 and 3.
        for (int i = VarArrayLowBound(Values); i <= high; ++i) {
            const Variant element = VarArrayGet(Values, i);
            // The mask strips the flag bits so that only the base type is compared. Elements of
            // other types are skipped, as are null pointers below. Entries are appended one at a
            // time, so those added before an exception stay.
            if ((element.VarType() & varTypeMask) != varDispatch)
                continue;
            if (ComPtr<IUnknown> entry = UnknownFromVariant(element))
                FList.push_back(std::move(entry));
        }
    });
}

// TCNumberCollection

template <class TValue, class TIntf>
TCNumberCollection<TValue, TIntf>::TCNumberCollection() : FObjects(std::make_shared<TArray>())
{
}

template <class TValue, class TIntf>
TCNumberCollection<TValue, TIntf>::TCNumberCollection(std::shared_ptr<TArray> AObjects,
                                                      bool AReadOnly)
    : FObjects(std::move(AObjects)), FReadOnly(AReadOnly)
{
    // Refusing null here lets all other members dereference FObjects without a test.
    if (!FObjects)
        throw ECollection(SCollectionNoSource);
}

// Null gives an empty array, so CreateCopy accepts a null source where CreateReference raises
// SCollectionNoSource.
template <class TValue, class TIntf>
std::shared_ptr<typename TCNumberCollection<TValue, TIntf>::TArray>
TCNumberCollection<TValue, TIntf>::CopyOf(const TArray* AObjects)
{
    return std::make_shared<TArray>(AObjects ? *AObjects : TArray());
}

template <class TValue, class TIntf>
void TCNumberCollection<TValue, TIntf>::CheckIndex(std::int32_t Index) const
{
    if (!InRange(Index, FObjects->size()))
        RaiseIndexError(Index);
}

template <class TValue, class TIntf> void TCNumberCollection<TValue, TIntf>::CheckAdd() const
{
    if (FReadOnly)
        throw ECollection(SCollectionNoAdd);
}

template <class TValue, class TIntf>
ComResult<std::int32_t> TCNumberCollection<TValue, TIntf>::Count()
{
    return static_cast<std::int32_t>(FObjects->size());
}

template <class TValue, class TIntf>
ComResult<void> TCNumberCollection<TValue, TIntf>::Delete(std::int32_t Index)
{
    return SafeCall([&] {
        if (FReadOnly)
            throw ECollection(SCollectionNoDelete);
        CheckIndex(Index);
        // With a shared array the removal is seen by its other holders too: 10, 20, 30 without
        // index 1 is 10, 30 for everyone.
        FObjects->erase(FObjects->begin() + Index);
    });
}

template <class TValue, class TIntf> ComResult<void> TCNumberCollection<TValue, TIntf>::Clear()
{
    return SafeCall([&] {
        if (FReadOnly)
            throw ECollection(SCollectionNoDelete);
        FObjects->clear();
    });
}

template <class TValue, class TIntf> ComResult<void> TCNumberCollection<TValue, TIntf>::Reverse()
{
    std::reverse(FObjects->begin(), FObjects->end());
    return {};
}

template <class TValue, class TIntf>
ComResult<TValue> TCNumberCollection<TValue, TIntf>::GetItem(std::int32_t Index)
{
    return SafeCall([&] {
        CheckIndex(Index);
        return (*FObjects)[static_cast<std::size_t>(Index)];
    });
}

template <class TValue, class TIntf>
ComResult<void> TCNumberCollection<TValue, TIntf>::SetItem(std::int32_t Index, TValue Value)
{
    return SafeCall([&] {
        CheckIndex(Index);
        (*FObjects)[static_cast<std::size_t>(Index)] = Value;
    });
}

template <class TValue, class TIntf>
ComResult<void> TCNumberCollection<TValue, TIntf>::Add(TValue Value)
{
    return SafeCall([&] {
        CheckAdd();
        FObjects->push_back(Value);
    });
}

template <class TValue, class TIntf>
ComResult<void> TCNumberCollection<TValue, TIntf>::AddArray(const Variant& Values)
{
    return SafeCall([&] {
        CheckAdd();
        // The values are read into a separate array first, so a failure during conversion leaves
        // the collection as it was.
        TArray read;
        bool oneDimensional = false;
        // The choice is made at compile time because each reader fills its own array type; the
        // branch not taken is discarded for that instantiation.
        if constexpr (std::is_same_v<TValue, double>)
            oneDimensional = SafeArrayToDoubleDynArray(Values, read);
        else
            oneDimensional = SafeArrayToIntegerDynArray(Values, read);
        // Values that are not a one-dimensional array add nothing, and the call still succeeds.
        if (oneDimensional)
            FObjects->insert(FObjects->end(), read.begin(), read.end());
    });
}

template <class TValue, class TIntf> ComResult<void> TCNumberCollection<TValue, TIntf>::Sort()
{
    return SafeCall([&] {
        // A stable sort keeps equal values in their order; NaN goes last so
        // that the order stays strict.
        std::stable_sort(FObjects->begin(), FObjects->end(), [](TValue a, TValue b) {
            // For 3, NaN, 1 the result is 1, 3, NaN: a number comes before NaN, NaN never comes
            // before a number, and two NaN count as equal. A bare a < b would make NaN equal to
            // every number, which breaks the ordering std::stable_sort requires.
            if constexpr (std::is_floating_point_v<TValue>)
                return a < b || (!std::isnan(a) && std::isnan(b));
            else
                return a < b;
        });
    });
}

// The template's member bodies live in this source file, so other sources can link only against
// the instantiations listed here. A further element type needs its own line, and a look at
// AddArray, which sends everything but double to the integer reader.
template class TCNumberCollection<std::int32_t, IIntegerCollection>;
template class TCNumberCollection<double, IDoubleCollection>;

// TCIntegerCollection, TCDoubleCollection

ComPtr<TCIntegerCollection> TCIntegerCollection::CreateCopy(const TIntegerDynArray* AObjects,
                                                            bool AReadOnly)
{
    // The collection gets an array of its own, so later changes on either side stay apart.
    return CreateComObject<TCIntegerCollection>(CopyOf(AObjects), AReadOnly);
}

ComPtr<TCIntegerCollection>
TCIntegerCollection::CreateReference(std::shared_ptr<TIntegerDynArray> AObjects, bool AReadOnly)
{
    // The collection works on the caller's array itself: additions, deletions, sorting and
    // reversing show on both sides, and the shared pointer keeps the array alive for as long as
    // either holds it.
    return CreateComObject<TCIntegerCollection>(std::move(AObjects), AReadOnly);
}

ComPtr<TCDoubleCollection> TCDoubleCollection::CreateCopy(const TDoubleDynArray* AObjects,
                                                          bool AReadOnly)
{
    return CreateComObject<TCDoubleCollection>(CopyOf(AObjects), AReadOnly);
}

ComPtr<TCDoubleCollection>
TCDoubleCollection::CreateReference(std::shared_ptr<TDoubleDynArray> AObjects, bool AReadOnly)
{
    return CreateComObject<TCDoubleCollection>(std::move(AObjects), AReadOnly);
}

} // namespace ovl
