#pragma once

#include "platform/rtl/Exception.h"

namespace ovl {

/// A drawing call was given arguments it cannot use (counts that do not fit the
/// points, a source without pixels, a bad pixel format).
class EGdiError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ovl
