#pragma once
// What a program starts with: its ordered start-up list and the program-wide
// objects the units of its libraries share (registries, tables, managers).
//
// Every library that has start-up units has one registration entry,
// `Register<Library>Units(TProgramUnits&)`, which adds them. A program makes
// one call, `RegisterLinkedUnits`, which the build generates for each
// executable from the libraries it links: a library's entry runs after the
// entries of every library it rests on, in the order of its dependencies.
// Which units a program has therefore follows from what it links, never
// from a hand-kept list.

#include "platform/rtl/Startup.h"

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace ovl {

class TProgramUnits {
public:
    TProgramUnits() = default;
    /// Finalises the list when it was initialised, then destroys the objects
    /// in the reverse order of their making (units' finalisations may still
    /// use them).
    ~TProgramUnits();
    TProgramUnits(const TProgramUnits&) = delete;
    TProgramUnits& operator=(const TProgramUnits&) = delete;

    /// The program's start-up list.
    TStartupList& List() { return FList; }

    /// The program's one object of type T, made with args on the first ask;
    /// later asks return it and ignore args. Owned here, alive until this is
    /// destroyed.
    template <class T, class... Args> T& Object(Args&&... args)
    {
        if (T* found = FindObject<T>())
            return *found;
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        T& result = *made;
        FObjects.push_back({std::type_index(typeid(T)), std::move(made)});
        return result;
    }
    /// The object of type T when it was made, else null.
    template <class T> T* FindObject() const
    {
        for (const TSlot& slot : FObjects)
            if (slot.Type == std::type_index(typeid(T)))
                return static_cast<T*>(slot.Object.get());
        return nullptr;
    }

    /// Runs the list's initialisations (see TStartupList::Initialize).
    void Initialize() { FList.Initialize(); }
    /// Runs the list's finalisations (see TStartupList::Finalize).
    void Finalize() { FList.Finalize(); }

private:
    struct TSlot {
        std::type_index Type;
        std::shared_ptr<void> Object;
    };

    std::vector<TSlot> FObjects;
    TStartupList FList;
};

/// Adds every start-up unit of the libraries the program links, each library
/// after those it rests on. Generated per executable by the build.
void RegisterLinkedUnits(TProgramUnits& Program);

} // namespace ovl
