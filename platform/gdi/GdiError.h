#pragma once

#include "platform/rtl/Exception.h"

namespace ovl {

/// A drawing call was given arguments it cannot use (counts that do not fit the
/// points, a source without pixels, a bad pixel format).
class EGdiError : public Exception {
public:
    using Exception::Exception;
};

/// A picture of a kind no graphic class is registered for.
class EInvalidGraphic : public EGdiError {
public:
    using EGdiError::EGdiError;
};

} // namespace ovl
