#pragma once
// The base of the twins of components and fields: what ties a twin to an
// object that its own owner may destroy at any time.

#include "base/automation/AutomationBase.h"
#include "databases/automation/ComponentRef.h"

namespace ovl {

/// A twin of a component or a field. It is listed by the process's
/// TComponentOwner exactly while it is attached; once its object is
/// destroyed elsewhere it is detached and answers neutral values. An owning
/// twin frees its object when the last reference to it goes.
class TCCustomComponent : public TComAutoObject {
public:
    ~TCCustomComponent() override;

    /// The wrapped object; empty once detached.
    const TComponentRef& Component() const { return FComponent; }
    /// Whether the twin frees the object when it goes.
    bool OwnComponent() const { return FOwnComponent; }
    void SetOwnComponent(bool Value) { FOwnComponent = Value; }
    /// Leaves the current object (and the registry) and attaches to
    /// `Value`; nothing is attached without a registry.
    void SetComponent(TComponentRef Value);
    /// The object was destroyed elsewhere: forget it (the registry's
    /// notification calls this).
    void Detach() noexcept;

protected:
    /// Attaches to `AComponent`, not owning it.
    explicit TCCustomComponent(TComponentRef AComponent);

private:
    TComponentRef FComponent;
    bool FOwnComponent = false;
};

} // namespace ovl
