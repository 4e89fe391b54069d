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
//
// The program-wide objects that code reaches without being handed them (a
// registry, a manager) are objects of the program too: the accessor that
// names one asks `Running<T>`, which finds it in the running program and
// fails, naming the object's unit, when none runs. Each program therefore
// starts with fresh objects and frees them in the reverse order of their
// making, after its units have finished.

#include "platform/rtl/AddressMap.h"
#include "platform/rtl/Startup.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ovl {

/// A program-wide object was asked for while no running program had it: its
/// unit has not started, or has ended. The message names the unit.
class EUnitNotStarted : public EStartupError {
public:
    using EStartupError::EStartupError;
};

class TProgramUnits {
public:
    TProgramUnits() = default;
    /// Finalises the list when it was initialised, then destroys the objects
    /// in the reverse order of their making (units' finalisations may still
    /// use them); the program stops running after the last is gone.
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
        FObjects.push_back({&TypeKey<T>, std::move(made)});
        FPlaces.Set(&TypeKey<T>, &result);
        return result;
    }
    /// The object of type T when it was made, else null.
    template <class T> T* FindObject() const
    {
        void* const* found = FPlaces.Find(&TypeKey<T>);
        return found ? static_cast<T*>(*found) : nullptr;
    }

    /// The object T of the innermost running program that has one. A
    /// program runs from the start of its Initialize until its objects are
    /// freed; one started while another runs stands in front of it until it
    /// ends (a test's own program before its binary's). Raises
    /// EUnitNotStarted naming `unit`, the unit that gives the program its T,
    /// when no running program has one.
    template <class T> static T& Running(std::string_view unit)
    {
        if (T* found = FindRunning<T>())
            return *found;
        throw EUnitNotStarted(NotStartedMessage(unit));
    }
    /// The object T of the innermost running program that has one, else
    /// null (see Running).
    template <class T> static T* FindRunning()
    {
        for (const TProgramUnits* program = FInnermost; program; program = program->FOuter)
            if (T* found = program->FindObject<T>())
                return found;
        return nullptr;
    }
    /// Whether this program runs (see Running).
    bool IsRunning() const { return FRunning; }

    /// Starts running (see Running), then runs the list's initialisations
    /// (see TStartupList::Initialize).
    void Initialize();
    /// Runs the list's finalisations (see TStartupList::Finalize); the
    /// objects stay, and the program runs, until it is destroyed.
    void Finalize() { FList.Finalize(); }

private:
    // One address per type, compared as a pointer: the accessors of the
    // program-wide objects ask on every call.
    template <class T> static constexpr char TypeKey = 0;

    struct TSlot {
        const char* Type;
        std::shared_ptr<void> Object;
    };

    static std::string NotStartedMessage(std::string_view unit);
    /// Takes this program out of the running ones, wherever it stands.
    void StopRunning() noexcept;

    /// The program started last of those that run; each links the one it
    /// stands in front of. Only the start and end of a program change them.
    static TProgramUnits* FInnermost;
    TProgramUnits* FOuter = nullptr;
    bool FRunning = false;
    /// The objects in the order of their making (they go in the reverse).
    std::vector<TSlot> FObjects;
    /// Each object of FObjects by its type (null once it is freed): a
    /// program holds dozens, and some are asked for on every call of a hot
    /// member (a figure's twin).
    TAddressMap<void*> FPlaces;
    TStartupList FList;
};

/// Adds every start-up unit of the libraries the program links, each library
/// after those it rests on. Generated per executable by the build.
void RegisterLinkedUnits(TProgramUnits& Program);

} // namespace ovl
