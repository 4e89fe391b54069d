#pragma once
// The registry of the twins of components and fields: one per program, made
// and freed by its start-up unit. It hears when a wrapped dataset or field is
// destroyed by its own owner and detaches the twins that wrap it, so that no
// twin keeps a dangling pointer.

#include "databases/automation/ComponentRef.h"
#include "platform/dataset/FieldFreeNotify.h"
#include "platform/rtl/Component.h"

#include <vector>

namespace ovl {

class TCCustomComponent;
class TProgramUnits;

/// "Интерфейс к объекту не может быть получен": a twin asked for without the
/// registry, a component or a twin class.
inline constexpr const char* SNoComponentTwin = "Интерфейс к объекту не может быть получен";

/// The list of the twins currently attached to a component or a field (GUI
/// thread only). The one of the running program is Instance().
class TComponentOwner final : public TComponent, public TFieldFreeNotify {
public:
    /// Makes the empty list.
    TComponentOwner() = default;
    /// Detaches every twin in the list.
    ~TComponentOwner() override;

    /// The registry of the innermost running program that has one (its
    /// "ComponentOwner" unit's), or nullptr outside that unit's lifetime.
    static TComponentOwner* Instance();

    /// Appends `twin` (attached to `component`) and asks the component for
    /// free notification.
    void Add(TCCustomComponent& twin, TComponentRef component);
    /// Removes `twin`, which wrapped `component`; the free notification goes
    /// with the last twin of that component.
    void Remove(TCCustomComponent& twin, TComponentRef component);
    /// The twin attached to `component`, searched from the last entry to the
    /// first; nullptr when none.
    TCCustomComponent* Find(TComponentRef component) const;
    /// Number of twins attached now.
    int Count() const { return static_cast<int>(FItems.size()); }

    /// Detaches the twins of a field that is being destroyed.
    void FieldFreed(TField& field) noexcept override;

protected:
    /// Detaches the twins of a component that is being destroyed.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DetachTwinsOf(const void* identity) noexcept;

    std::vector<TCCustomComponent*> FItems; ///< not owned
};

/// Adds the unit "ComponentOwner", which makes the program's registry at
/// start-up and frees it at shutdown.
void AddComponentOwnerUnit(TProgramUnits& Program);

} // namespace ovl
