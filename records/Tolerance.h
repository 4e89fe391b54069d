#pragma once
// The equality and zero rules every geometry routine relies on, and the
// special "undefined" coordinate.

#include <cmath>

namespace ovl {

/// A coordinate or distance that is not defined. Searches start from it and
/// return it when nothing is found.
inline constexpr double UndefinedValue = 1.7e308;

/// Absolute tolerance of the zero test and floor of the equality test.
inline constexpr double GeometryEpsilon = 1e-12;

/// True when a and b are the same: |a - b| <= max(min(|a|, |b|) * 1e-12, 1e-12).
inline bool SameDouble(double a, double b)
{
    const double tolerance =
        std::fmax(std::fmin(std::fabs(a), std::fabs(b)) * GeometryEpsilon, GeometryEpsilon);
    return std::fabs(a - b) <= tolerance;
}

/// True when |a| <= 1e-12.
inline bool IsZeroDouble(double a)
{
    return std::fabs(a) <= GeometryEpsilon;
}

/// True when v is NaN or the same as UndefinedValue.
inline bool IsUndefinedValue(double v)
{
    return std::isnan(v) || SameDouble(v, UndefinedValue);
}

} // namespace ovl
