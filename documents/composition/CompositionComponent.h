#pragma once
// The base of the document: it collects change kinds while an update is
// open and tells its owner and its observers once the outermost update
// closes.

#include "documents/composition/CompositionChanges.h"
#include "figures/UpdatableComponent.h"

#include <string>
#include <vector>

namespace ovl {

class TCompositionComponent;

/// Internal error reported when a component goes while observers still
/// listen (the class name, the observer count).
inline constexpr const char* SObserversLeft =
    "Internal observable error: ClassName = \"%s\", Length(FObservers) = %d";

/// An observer: a function and the object it is called for. Two events are
/// the same observer when both parts are equal.
struct TCompositionComponentChangedEvent {
    using TCode = void (*)(void* data, TCompositionComponent* sender, TCompositionChanges changes);
    TCode Code = nullptr;
    void* Data = nullptr;

    bool operator==(const TCompositionComponentChangedEvent&) const = default;
};

/// The event that calls (object.*Method)(sender, changes).
template <class T, void (T::*Method)(TCompositionComponent*, TCompositionChanges)>
TCompositionComponentChangedEvent MakeChangedEvent(T& object)
{
    return {[](void* data, TCompositionComponent* sender, TCompositionChanges changes) {
                (static_cast<T*>(data)->*Method)(sender, changes);
            },
            &object};
}

/// What the owner of a component implements: its undo manager and the
/// report of the component's changes.
class ICompositionComponentEvents : public virtual IUndoableObject {
public:
    /// Sender changed by Changes (never empty).
    virtual void ComponentChanged(TCompositionComponent* Sender, TCompositionChanges Changes) = 0;
};

/// A document component: collects changes and reports them once per
/// outermost update to its owner events, then to its observers in the
/// order they were advised.
class TCompositionComponent : public TCustomUpdatableComponent, public IObjectEvents {
public:
    /// ownerEvents: the owner (not owned; may be null).
    explicit TCompositionComponent(ICompositionComponentEvents* ownerEvents = nullptr);
    /// Reports the internal error SObserversLeft when observers remain.
    ~TCompositionComponent() override;

    /// Adds changes; reported at once unless an update is open.
    void AddChanges(TCompositionChanges changes);
    /// Changes collected and not yet reported.
    TCompositionChanges Changes() const { return FChanges; }
    /// Appends an observer; a null code or one already advised is ignored.
    void Advise(const TCompositionComponentChangedEvent& observer);
    /// Removes an observer, keeping the others' order; nothing when absent.
    void Unadvise(const TCompositionComponentChangedEvent& observer);
    /// Number of observers.
    int ObserverCount() const { return int(FObservers.size()); }
    /// The owner's undo manager; null without owner events.
    TUndoManager* GetUndoManager() override;
    /// The owner events (not owned; may be null).
    ICompositionComponentEvents* OwnerEvents() const { return FOwnerEvents; }
    /// How the internal error names the class.
    virtual std::string ClassName() const { return "TCompositionComponent"; }

    /// An object owned by the component (its bookmarks among them) changed:
    /// adds ccObject whatever the object's own change bits.
    void ObjectChanged(TObject* Sender, std::uint32_t Changes) override;

protected:
    void Changed() override;
    void ResetChanges() override { FChanges = {}; }
    /// Runs before observers are told; may add or remove kinds.
    virtual void ProcessChanges(TCompositionChanges& changes);

private:
    void TellObservers(TCompositionChanges changes);

    TCompositionChanges FChanges;
    ICompositionComponentEvents* FOwnerEvents;
    std::vector<TCompositionComponentChangedEvent> FObservers;
    bool FReporting = false;
};

} // namespace ovl
