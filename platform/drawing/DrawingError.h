#pragma once
// Failures of the drawing database and its writers.

#include "platform/rtl/Exception.h"

namespace ovl {

/// A name the database lacks or cannot hold, a version it cannot write, a
/// failed save. The message is Russian and says what to do.
class EDrawingError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ovl
