#pragma once
// The paint cache a map view hands to its document with every drawing step.
// The document keeps in it what it wants to reuse between steps and repaints:
// objects under names, and child caches under names (a layer's is "Layer"
// and its identifier); the view only owns it and passes it on.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace ovl {

/// Message of an item or child asked for without a name.
inline constexpr const char* SCompositionCacheNoName = "Имя элемента кэша не задано";

/// A cache operation was given no name.
class ECompositionCacheError : public Exception {
public:
    using Exception::Exception;
};

/// Owned by the view; filled and read by the document. Owns its items and
/// children. Every operation taking a name raises ECompositionCacheError
/// SCompositionCacheNoName for an empty one.
class TCompositionCache : public TObject {
public:
    TCompositionCache() = default;
    ~TCompositionCache() override = default;
    TCompositionCache(const TCompositionCache&) = delete;
    TCompositionCache& operator=(const TCompositionCache&) = delete;

    /// The item of that name, or nullptr; stores nothing.
    TObject* GetItem(const std::string& name) const;
    /// The item of that name when it is exactly a T; else (of another class,
    /// or missing) a new T made by its default constructor is stored under
    /// the name, freeing what was there.
    template <class T> T& GetItem(const std::string& name)
    {
        auto& slot = FItems[CheckedName(name)];
        if (!IsExactly<T>(slot.get()))
            slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    /// Stores item under the name, freeing an item stored there before; a
    /// null item only frees it.
    void AddItem(const std::string& name, std::unique_ptr<TObject> item);
    /// Frees the item of that name; nothing when there is none.
    void DeleteItem(const std::string& name);
    /// Number of items.
    int ItemCount() const { return static_cast<int>(FItems.size()); }

    /// The child cache of that name when it is exactly a T (TCompositionCache
    /// or a descendant); else a new T replaces it or is made.
    template <class T = TCompositionCache> T& GetChild(const std::string& name)
    {
        auto& slot = FChilds[CheckedName(name)];
        if (!IsExactly<T>(slot.get()))
            slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    /// Frees the child of that name with all it holds; nothing when there is
    /// none.
    void DeleteChild(const std::string& name);
    /// Number of child caches.
    int ChildCount() const { return static_cast<int>(FChilds.size()); }

    /// Frees every item and child.
    void Clear();

private:
    /// The name, when not empty.
    static const std::string& CheckedName(const std::string& name);
    /// True for an object of class T itself, not of a descendant.
    template <class T> static bool IsExactly(const TObject* object)
    {
        return object != nullptr && typeid(*object) == typeid(T);
    }

    std::map<std::string, std::unique_ptr<TCompositionCache>> FChilds;
    std::map<std::string, std::unique_ptr<TObject>> FItems;
};

} // namespace ovl
