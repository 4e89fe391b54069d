#pragma once
// Angle ranges, origins and precisions of the angle edit and its dial: range
// bounds, bringing an angle into a range, splitting it into degrees, minutes
// and seconds, the dial's pick and its presets and ticks.

#include <array>
#include <string>

namespace ovl {

enum TAngleOrigin { aoTopCW, aoRightCCW };

enum TAngleRange {
    arUnlimited,
    ar0_90,
    ar0_180,
    ar0_360,
    ar30_30,
    ar45_45,
    ar60_60,
    ar90_90,
    ar45_90,
    ar180_180,
    ar89_89,
    ar1_270,
    ar1_179
};

enum TAnglePrecision { apDegreesMinutesSeconds, apDegreesMinutes, apDegrees };

/// Lower and upper bound of a range in degrees (unlimited: 0..360).
struct TAngleBounds {
    double Lower;
    double Upper;
};
TAngleBounds AngleRangeBounds(TAngleRange range);

/// x rounded to a millisecond of arc and, unless the range is unlimited,
/// moved into its bounds by whole periods of (Upper - Lower).
double NormalizeAngle(double x, TAngleRange range);

/// An angle as the edit shows it.
struct TAngleParts {
    bool Negative = false; // the degree text starts with "-"
    double Degrees = 0;    // whole degrees, not negative
    double Minutes = 0;    // whole minutes 0..59
    double Seconds = 0;    // seconds to a thousandth
};
/// Splits an already normalised angle; a tenth of a second below a whole
/// degree counts as that degree.
TAngleParts SplitAngle(double normalized);
/// Degrees of the parts (negative when Negative).
double JoinAngle(const TAngleParts& parts);

/// The angle pointed at from the dial's centre by the offset (dx right,
/// dy down, pixels), rounded to a sixth of a degree, unwrapped around the
/// range's middle and clipped into its bounds.
double DialPickAngle(double dx, double dy, TAngleOrigin origin, TAngleRange range);
/// Clockwise-from-top direction (degrees) in which the dial shows angle a.
double DialDirection(double a, TAngleOrigin origin);

/// The angles of the dial panel's four preset buttons.
std::array<int, 4> AnglePresets(TAngleRange range);
/// First and last tick (in 15-degree steps from the origin) drawn on the dial.
struct TTickSpan {
    int First;
    int Last;
};
TTickSpan DialTickSpan(TAngleRange range);

} // namespace ovl
