#pragma once
// Model coordinates brought to the device's integer pixels.

#include "platform/rtl/Rounding.h"

#include <cstdint>

namespace ovl {

/// v rounded to a pixel, clamped to the range a device coordinate can hold;
/// NaN gives the lower end.
inline std::int32_t ToPixel(double v)
{
    if (!(v > -2147483647.0)) // NaN too
        return -2147483647;
    if (v >= 2147483646.0)
        return 2147483646;
    return std::int32_t(Round(v));
}

} // namespace ovl
