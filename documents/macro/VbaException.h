#pragma once
// The macro host's error class.

#include "platform/rtl/Exception.h"

#include <string>

namespace ovl {

/// A failure of the macro host.
class EVbaException : public Exception {
public:
    using Exception::Exception;
};

/// Raises EVbaException with `Msg`.
[[noreturn]] void RaiseVbaError(const std::string& Msg);

} // namespace ovl
