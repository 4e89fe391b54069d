#include "platform/rtl/Rounding.h"

#include <cmath>

namespace ovl {

namespace {

constexpr const char* kInvalidOp = "Invalid floating point operation";

// 2^63 as a double: the first value outside the int64 range.
constexpr double kTwo63 = 9223372036854775808.0;

// Nearest integer of a finite `x`, halves to even. Unlike nearbyint this does
// not depend on the thread's rounding mode.
double RoundHalfEven(double x)
{
    const double below = std::floor(x);
    const double rest = x - below; // exact
    if (rest > 0.5)
        return below + 1.0;
    if (rest < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::int64_t ToInt64(double whole)
{
    if (!(whole >= -kTwo63 && whole < kTwo63))
        throw EInvalidOp();
    return static_cast<std::int64_t>(whole);
}

} // namespace

EInvalidOp::EInvalidOp() : Exception(kInvalidOp) {}

std::int64_t Round(double x)
{
    if (!std::isfinite(x))
        throw EInvalidOp();
    return ToInt64(RoundHalfEven(x));
}

std::int64_t Trunc(double x)
{
    if (!std::isfinite(x))
        throw EInvalidOp();
    return ToInt64(std::trunc(x));
}

double RoundTo(double x, int digit)
{
    if (digit < -20 || digit > 20)
        throw EInvalidOp();
    if (!std::isfinite(x))
        return x;
    // Scale by an exact power of ten where one exists (10^1..10^22 are exact
    // doubles), so that RoundTo(1.005, -3) is 1.005 and not off by one unit.
    const double scale = std::pow(10.0, std::abs(digit));
    const double scaled = digit < 0 ? x * scale : x / scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) // 2^52: no fraction
        return x;
    const double whole = RoundHalfEven(scaled);
    return digit < 0 ? whole / scale : whole * scale;
}

} // namespace ovl
