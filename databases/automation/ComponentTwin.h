#pragma once
// The twin of a component as such: the level the twins of datasets and
// fields rest on.

#include "databases/automation/CustomComponentTwin.h"

namespace ovl {

/// A component twin that gives its object out.
class TCComponent : public TCCustomComponent {
public:
    /// The wrapped object; empty once detached.
    const TComponentRef& GetCom() const { return Component(); }

protected:
    using TCCustomComponent::TCCustomComponent;
};

} // namespace ovl
