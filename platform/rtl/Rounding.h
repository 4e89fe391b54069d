#pragma once
// Conversions of floating-point values to integers: round half to even for
// every Round, truncation toward zero, rounding to a power of ten.

#include "platform/rtl/Exception.h"

#include <cstdint>

namespace ovl {

/// An invalid floating-point operation: NaN, infinity or a value out of the
/// integer range given to Round or Trunc.
class EInvalidOp : public Exception {
public:
    using Exception::Exception;
    EInvalidOp();
};

/// `x` rounded to the nearest integer, halves to the even one (2.5 -> 2,
/// 3.5 -> 4, -2.5 -> -2). Raises EInvalidOp for NaN, infinities and results
/// outside the int64 range.
std::int64_t Round(double x);

/// Round without its checks, inline and without branches, for conversions of
/// millions of values (whether a fraction rounds up is then a coin's toss,
/// and a branch on it costs several times the rest). Only for finite `x`
/// below 2^62 in magnitude.
inline std::int64_t RoundUnchecked(double x)
{
    const auto Whole = static_cast<std::int64_t>(x);
    const std::int64_t Below = Whole - static_cast<std::int64_t>(double(Whole) > x);
    const double Rest = x - double(Below); // exact
    return Below + (static_cast<std::int64_t>(Rest > 0.5) |
                    (static_cast<std::int64_t>(Rest == 0.5) & (Below & 1)));
}

/// `x` with its fraction dropped (toward zero). Raises EInvalidOp for NaN,
/// infinities and results outside the int64 range.
std::int64_t Trunc(double x);

/// `x` rounded to the nearest multiple of 10^digit (digit in -20..20),
/// halves to even: RoundTo(1.235, -2) = 1.24, RoundTo(1250, 2) = 1200.
/// Values too large to have a fraction at that scale, NaN and infinities come
/// back unchanged. Raises EInvalidOp for a digit outside -20..20.
double RoundTo(double x, int digit);

} // namespace ovl
