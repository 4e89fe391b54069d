#pragma once

#include "platform/rtl/Exception.h"

namespace ovl {

/// The clipboard could not take or give data (no application to hold it, a
/// block too large).
class EClipboardError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ovl
