#pragma once
// Doubles from automation clients stored in the single-precision fields of
// fonts: a value beyond the single range saturates rather than being an
// undefined conversion.

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

/// Value as a single: NaN and infinities as they are, other values beyond
/// the single range as its largest finite value of their sign.
inline float SingleFromDouble(double Value)
{
    if (std::isnan(Value) || std::isinf(Value))
        return static_cast<float>(Value);
    constexpr double Max = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(Value, -Max, Max));
}

} // namespace ovl
