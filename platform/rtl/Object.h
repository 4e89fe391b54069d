#pragma once
// Root of the objects that containers carry by pointer and may own.

#include <functional>

namespace ovl {

/// Base of objects that lists attach to their items. Deleting through a
/// TObject pointer destroys the whole object, so an owning container needs no
/// knowledge of the concrete class.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

/// Handler of a change notification; `sender` is the object that changed
/// (never owned by the handler).
using TNotifyEvent = std::function<void(TObject* sender)>;

} // namespace ovl
