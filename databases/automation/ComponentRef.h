#pragma once
// What a component twin wraps: a component (a dataset, say) or a field, which
// in this framework is no component but goes the same way.

#include <cstddef>

namespace ovl {

class TComponent;
class TField;

/// A component or a field, or nothing; compared by address.
class TComponentRef {
public:
    TComponentRef() = default;
    TComponentRef(std::nullptr_t) {}
    /// A component (a dataset among them).
    TComponentRef(TComponent* AComponent) : FComponent(AComponent) {}
    /// A field.
    TComponentRef(TField* AField) : FField(AField) {}

    /// The component, or nullptr when this is a field or nothing.
    TComponent* Component() const { return FComponent; }
    /// The field, or nullptr when this is a component or nothing.
    TField* Field() const { return FField; }
    /// The address that tells one wrapped object from another.
    const void* Identity() const
    {
        return FComponent ? static_cast<const void*>(FComponent) : static_cast<const void*>(FField);
    }
    explicit operator bool() const { return FComponent || FField; }
    friend bool operator==(const TComponentRef& a, const TComponentRef& b)
    {
        return a.Identity() == b.Identity();
    }

private:
    TComponent* FComponent = nullptr;
    TField* FField = nullptr;
};

} // namespace ovl
