/*
 * Stateless arithmetic on angles: each function turns an angle or a range into a result and keeps
 * nothing. AngleRangeBounds is the common source of limits for NormalizeAngle and DialPickAngle.
 * NormalizeAngle comes before SplitAngle, which expects a value already rounded to a millisecond
 * of arc; JoinAngle reverses the split.
 */
#include "controls/edits/AngleRanges.h"

#include <algorithm>
#include <cmath>

namespace ovl {

TAngleBounds AngleRangeBounds(TAngleRange range)
{
    switch (range) {
    case ar0_90:
        return {0, 90};
    case ar0_180:
        return {0, 180};
    case ar30_30:
        return {-30, 30};
    case ar45_45:
        return {-45, 45};
    case ar60_60:
        return {-60, 60};
    case ar90_90:
        return {-90, 90};
    case ar45_90:
        return {-45, 90};
    case ar180_180:
        return {-180, 180};
    case ar89_89:
        return {-89, 89};
    case ar1_270:
        return {1, 270};
    case ar1_179:
        return {1, 179};
    case arUnlimited:
    case ar0_360:
        break;
    }
    return {0, 360};
}

namespace {

/// x moved into [lower, upper] by whole periods at once, so that a huge
/// angle neither loops for long nor loses its fraction to the rounding.
double WrapIntoBounds(double x, const TAngleBounds& b)
{
    // The period is the width of the range, not a full turn: in 1..270 it is 269, so 271 becomes
    // 2. A value on a bound stays, and 720 in 0..360 becomes 360, not 0.
    const double period = b.Upper - b.Lower;
    if (x > b.Upper)
        x -= std::ceil((x - b.Upper) / period) * period;
    else if (x < b.Lower)
        x += std::ceil((b.Lower - x) / period) * period;
    return x;
}

double RoundToMilliseconds(double x)
{
    return std::nearbyint(x * 3600000.0) / 3600000.0;
}

} // namespace

double NormalizeAngle(double x, TAngleRange range)
{
    if (range == arUnlimited || !std::isfinite(x))
        return RoundToMilliseconds(x);
    const TAngleBounds b = AngleRangeBounds(range);
    // Wrapping first keeps the product inside the rounding small for huge angles; the second wrap
    // holds the rounded result to the bounds.
    return WrapIntoBounds(RoundToMilliseconds(WrapIntoBounds(x, b)), b);
}

TAngleParts SplitAngle(double e)
{
    TAngleParts parts;
    parts.Negative = e < 0;
    const double f = std::fabs(e);
    // The added 1/36000 degree is a tenth of a second: 29.99999 gives 30 here, h becomes about
    // -0.0006, and the resulting -0.036 seconds are set to 0 below.
    const double g = std::floor(f + 1.0 / 36000.0);
    parts.Degrees = g;
    const double h = (f - g) * 60;
    parts.Minutes = std::trunc(h + 1e-7);
    parts.Seconds = std::nearbyint((h - parts.Minutes) * 60000) / 1000;
    if (parts.Minutes < 0) // the degree absorbed a rounding error
        parts.Minutes = 0;
    if (parts.Seconds < 0)
        parts.Seconds = 0;
    return parts;
}

double JoinAngle(const TAngleParts& parts)
{
    const double a = parts.Degrees + parts.Minutes / 60 + parts.Seconds / 3600;
    // The sign is kept apart from the degrees, so -0.5 survives as negative, 0 degrees, 30
    // minutes.
    return parts.Negative ? -a : a;
}

double DialPickAngle(double dx, double dy, TAngleOrigin origin, TAngleRange range)
{
    constexpr double pi = 3.14159265358979323846;
    double a = std::atan2(dx, -dy) * 180 / pi; // from the top, clockwise
    if (a < 0)
        a += 360;
    a = std::nearbyint(a * 6) / 6;
    if (origin == aoRightCCW)
        a = 90 - a;
    // Brings a to within half a turn of the range's middle before clipping: in -45..45 a pick at
    // 270 becomes -90 and then -45, not 45.
    const TAngleBounds b = AngleRangeBounds(range);
    const int c = (int(b.Lower) + int(b.Upper)) / 2;
    while (a > c + 180)
        a -= 360;
    while (a < c - 180)
        a += 360;
    return std::clamp(a, b.Lower, b.Upper);
}

double DialDirection(double a, TAngleOrigin origin)
{
    return origin == aoRightCCW ? 90 - a : a;
}

std::array<int, 4> AnglePresets(TAngleRange range)
{
    switch (range) {
    case ar0_90:
        return {0, 30, 45, 90};
    case ar0_180:
        return {0, 45, 90, 180};
    case ar30_30:
        return {-30, 0, 15, 30};
    case ar45_45:
        return {-45, 0, 30, 45};
    case ar60_60:
        return {-60, 0, 30, 60};
    case ar90_90:
        return {-90, 0, 45, 90};
    case ar45_90:
        return {-45, 0, 45, 90};
    case ar180_180:
        return {-90, 0, 90, 180};
    case ar89_89:
        return {-15, 0, 15, 30};
    case ar1_270:
        return {30, 45, 90, 180};
    case ar1_179:
        return {30, 45, 90, 120};
    case arUnlimited:
    case ar0_360:
        break;
    }
    return {0, 90, 180, 270};
}

TTickSpan DialTickSpan(TAngleRange range)
{
    // Bounds off the 15-degree grid take the enclosing ticks, so 1..179 uses 0..12. A full circle
    // ends at 23, as tick 24 would fall on tick 0.
    switch (range) {
    case ar0_90:
        return {0, 6};
    case ar0_180:
    case ar1_179:
        return {0, 12};
    case ar30_30:
        return {-2, 2};
    case ar45_45:
        return {-3, 3};
    case ar60_60:
        return {-4, 4};
    case ar90_90:
    case ar89_89:
        return {-6, 6};
    case ar45_90:
        return {-3, 6};
    case ar1_270:
        return {0, 18};
    case arUnlimited:
    case ar0_360:
    case ar180_180:
        break;
    }
    return {0, 23};
}

} // namespace ovl
