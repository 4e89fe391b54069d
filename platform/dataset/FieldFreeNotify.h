#pragma once
// What hears that a field goes: fields are no components, yet whoever keeps
// a field's address (an automation twin, say) must learn when it dies.

namespace ovl {

class TField;

/// Told by a field's destructor, once per registration, while the field's
/// own members are still intact.
class TFieldFreeNotify {
public:
    /// `field` is being destroyed: forget it. Must not throw.
    virtual void FieldFreed(TField& field) noexcept = 0;

protected:
    TFieldFreeNotify() = default;
    ~TFieldFreeNotify() = default;
    TFieldFreeNotify(const TFieldFreeNotify&) = default;
    TFieldFreeNotify& operator=(const TFieldFreeNotify&) = default;
};

} // namespace ovl
