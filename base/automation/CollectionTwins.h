#pragma once
// The collections that automation members hand out: a list of objects and
// lists of integers and doubles. A read-only collection refuses Add,
// AddArray, Delete and Clear, but still reverses, sorts and replaces items.

#include "base/automation/AutomationBase.h"
#include "records/GeometryArrays.h"
#include "typelibs/core/CollectionIntf.h"

#include <memory>
#include <vector>

namespace ovl {

/// Messages of the collections.
inline constexpr const char* SCollectionNoDelete = "В коллекции не разрещено удаление элементов";
inline constexpr const char* SCollectionNoAdd = "В коллекции не разрещено добавление элементов";
inline constexpr const char* SCollectionNoSource =
    "При создании ссылки на коллекцию не задана ссылка на исходную коллекцию";
/// An index outside 0 .. Count - 1 (EListError), with the index.
inline constexpr const char* SCollectionIndexError = "Индекс списка слишком велик (%d)";

/// A failure of a collection's own rules (read-only, missing source).
class ECollection : public Exception {
public:
    using Exception::Exception;
};

/// The entries of an object collection; an entry may be null only when a
/// client stored null with SetItem.
using TInterfaceList = std::vector<ComPtr<IUnknown>>;

/// IObjectCollection over a list of interfaces that it owns. Descendants
/// hand out their own items by overriding GetItem.
class TCCollection : public TAutoImpl<TComAutoObject, IObjectCollection> {
public:
    /// An empty, writable collection (as a client makes it).
    TCCollection() = default;
    /// Holds the entries of AList in order (none for null).
    TCCollection(const TInterfaceList* AList, bool AReadOnly);

    /// The entries.
    TInterfaceList& List() { return FList; }
    bool ReadOnly() const { return FReadOnly; }

    ComResult<std::int32_t> Count() override;
    ComResult<void> Delete(std::int32_t Index) override;
    ComResult<void> Clear() override;
    ComResult<void> Reverse() override;
    /// The entry at Index as IDispatch (null for a null entry); fails for an
    /// entry that is no dispatch interface.
    ComResult<ComPtr<IDispatch>> GetItem(std::int32_t Index) override;
    ComResult<void> SetItem(std::int32_t Index, ComPtr<IUnknown> Value) override;
    ComResult<void> SetItemRef(std::int32_t Index, ComPtr<IUnknown> Value) override;
    ComResult<void> Add(ComPtr<IUnknown> Value) override;
    ComResult<void> AddArray(const Variant& Values) override;

protected:
    /// Raises EListError SCollectionIndexError outside 0 .. Count - 1.
    void CheckIndex(std::int32_t Index) const;

private:
    TInterfaceList FList;
    bool FReadOnly = false;
};

/// The shared part of the numeric collections over an array of TValue that
/// is either the collection's own or shared with the caller (a reference
/// collection), whose changes then act on the caller's array. Sharing
/// keeps the caller's array alive as long as the collection needs it.
template <class TValue, class TIntf>
class TCNumberCollection : public TAutoImpl<TComAutoObject, TIntf> {
public:
    using TArray = std::vector<TValue>;

    /// An own empty array, writable (as a client makes it).
    TCNumberCollection();
    /// Works on AObjects; raises ECollection SCollectionNoSource for null.
    TCNumberCollection(std::shared_ptr<TArray> AObjects, bool AReadOnly);

    /// The array in use.
    const TArray& Items() const { return *FObjects; }
    bool ReadOnly() const { return FReadOnly; }

    ComResult<std::int32_t> Count() override;
    /// Also fails for an index outside 0 .. Count - 1.
    ComResult<void> Delete(std::int32_t Index) override;
    ComResult<void> Clear() override;
    ComResult<void> Reverse() override;
    ComResult<TValue> GetItem(std::int32_t Index) override;
    ComResult<void> SetItem(std::int32_t Index, TValue Value) override;
    ComResult<void> Add(TValue Value) override;
    ComResult<void> AddArray(const Variant& Values) override;
    ComResult<void> Sort() override;

protected:
    /// A copy of *AObjects (empty for null) for CreateCopy.
    static std::shared_ptr<TArray> CopyOf(const TArray* AObjects);

private:
    void CheckIndex(std::int32_t Index) const;
    void CheckAdd() const;

    std::shared_ptr<TArray> FObjects;
    bool FReadOnly = false;
};

extern template class TCNumberCollection<std::int32_t, IIntegerCollection>;
extern template class TCNumberCollection<double, IDoubleCollection>;

/// IIntegerCollection over a dynamic array of 32-bit integers.
class TCIntegerCollection final : public TCNumberCollection<std::int32_t, IIntegerCollection> {
public:
    using TCNumberCollection::TCNumberCollection;
    /// A collection over its own copy of *AObjects (empty for null).
    static ComPtr<TCIntegerCollection> CreateCopy(const TIntegerDynArray* AObjects, bool AReadOnly);
    /// A collection whose changes act on AObjects; raises ECollection
    /// SCollectionNoSource for null.
    static ComPtr<TCIntegerCollection> CreateReference(std::shared_ptr<TIntegerDynArray> AObjects,
                                                       bool AReadOnly);
};

/// IDoubleCollection over a dynamic array of doubles.
class TCDoubleCollection final : public TCNumberCollection<double, IDoubleCollection> {
public:
    using TCNumberCollection::TCNumberCollection;
    /// A collection over its own copy of *AObjects (empty for null).
    static ComPtr<TCDoubleCollection> CreateCopy(const TDoubleDynArray* AObjects, bool AReadOnly);
    /// A collection whose changes act on AObjects; raises ECollection
    /// SCollectionNoSource for null.
    static ComPtr<TCDoubleCollection> CreateReference(std::shared_ptr<TDoubleDynArray> AObjects,
                                                      bool AReadOnly);
};

} // namespace ovl
