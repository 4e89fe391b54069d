#pragma once
// The paint cache a map view hands to its document with every drawing step.
// The document keeps in it what it wants to reuse between steps and repaints:
// objects under names, and child caches under names (a layer's is "Layer"
// and its identifier in braces); the view only owns it and passes it on. A
// layer's picture kept here is the documents' (see the page's painting).

#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace ovl {

/// Message of an item or child asked for without a name.
inline constexpr const char* SCompositionCacheNoName = "Имя элемента кэша не задано";
/// Messages of a layer's cache asked for without a layer, a root or a page,
/// or for a layer outside the root.
inline constexpr const char* SCompositionCacheNoLayer =
    "Слой композиции для поиска в кэше не задан";
inline constexpr const char* SCompositionCacheNoRoot =
    "Корневая папка слоёв для поиска в кэше не задана";
inline constexpr const char* SCompositionCacheForeignLayer =
    "Слой композиции для поиска в кэше не принадлежит не входит в корневую папку";
inline constexpr const char* SCompositionCacheNoPage =
    "Страница композиции для поиска в кэше не задана";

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
    /// The names of the child caches, in name order.
    std::vector<std::string> ChildNames() const;
    /// The child of that name, or nullptr; makes nothing.
    TCompositionCache* FindChild(const std::string& name) const;

    /// Frees every item and child.
    void Clear();

    /// Whether the cache lives for one drawing only (a one-shot painter's):
    /// what a drawing puts in it (the pictures of a page's layers) serves
    /// that drawing only, and nothing is dropped from it for later ones.
    bool Transient() const { return FTransient; }
    void SetTransient(bool value) { FTransient = value; }

    /// The cache of Layer when self is the cache of its page's root folder
    /// SelfCacheRoot: self for the root itself, else the child "Layer" + its
    /// identifier ("{...}") of its parent's cache, down from the root. Null
    /// for a null self. The layer types are the documents' (a layer answers
    /// Parent() and LayerID()); ECompositionCacheError without a layer or
    /// root, or for a layer outside the root.
    template <class TLayer, class TFolder>
    static TCompositionCache* GetLayerCacheFromRoot(TCompositionCache* self, TLayer* Layer,
                                                    TFolder* SelfCacheRoot)
    {
        if (Layer == nullptr)
            throw ECompositionCacheError(SCompositionCacheNoLayer);
        if (SelfCacheRoot == nullptr)
            throw ECompositionCacheError(SCompositionCacheNoRoot);
        if (self == nullptr)
            return nullptr;
        if (static_cast<const void*>(Layer) == static_cast<const void*>(SelfCacheRoot))
            return self;
        auto* parent = Layer->Parent();
        if (parent == nullptr)
            throw ECompositionCacheError(SCompositionCacheForeignLayer);
        auto* parentCache = GetLayerCacheFromRoot(self, parent, SelfCacheRoot);
        return &parentCache->GetChild("Layer" + GUIDToString(Layer->LayerID()));
    }
    /// GetLayerCacheFromRoot with the root folder of SelfCachePage (a page
    /// answers Layers()); ECompositionCacheError without a page.
    template <class TLayer, class TPage>
    static TCompositionCache* GetLayerCacheFromPage(TCompositionCache* self, TLayer* Layer,
                                                    TPage* SelfCachePage)
    {
        if (SelfCachePage == nullptr)
            throw ECompositionCacheError(SCompositionCacheNoPage);
        return GetLayerCacheFromRoot(self, Layer, &SelfCachePage->Layers());
    }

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
    bool FTransient = false;
};

} // namespace ovl
