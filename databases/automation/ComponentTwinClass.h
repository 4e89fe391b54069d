#pragma once
// A class of component twins as the registry sees it: how to tell one of
// its twins and how to make one.

#include "databases/automation/ComponentRef.h"
#include "platform/automation/Unknown.h"

namespace ovl {

class TCCustomComponent;

/// The class reference GetComponentTwin takes; descriptors are immutable.
struct TComponentTwinClass {
    /// Whether `twin` is of this class (or descends from it).
    bool (*IsClass)(TCCustomComponent& twin);
    /// A new twin of this class attached to `component`, owning it when
    /// `own`; raises EInvalidCast for an object the class cannot wrap.
    ComPtr<IUnknown> (*Create)(TComponentRef component, bool own);
};

/// The twin attached to `Component`, which must be of `TwinClass` (else
/// EInvalidCast; it keeps its own ownership), else a new twin of that class
/// owning the object when `OwnComponent`. Raises SNoComponentTwin without
/// the process's registry or a component.
ComPtr<IUnknown> GetComponentTwin(const TComponentTwinClass& TwinClass, TComponentRef Component,
                                  bool OwnComponent);

} // namespace ovl
