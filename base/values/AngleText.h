#pragma once
// Text forms of angles: rounding to a precision, degrees-minutes-seconds,
// Russian quadrant bearings, and their parsers.
//
// Precision codes: 0, 1, 2 round to 10, 5 and 1 degrees and show degrees;
// 3 and 4 round to 10 minutes and 1 minute and show minutes; 5 and 6 round to
// 10 seconds and 1 second; 7, 8, 9 to 0.1, 0.01 and 0.001 seconds and show
// that many decimals; 10 and above do not round and show whole seconds; -1
// stands for the running program's default precision.

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "records/PointRecords.h"

#include <string>
#include <string_view>

namespace ovl {

class TProgramUnits;

/// The precision that code -1 stands for in the running program (initially
/// 6; 6 too when no program runs).
int DefaultAnglePrecision();
/// Sets the running program's default precision; it ends with the program.
void SetDefaultAnglePrecision(int precision);
/// Adds the start-up unit that gives a program its default precision.
void AddAngleTextUnit(TProgramUnits& Program);

/// Sign and parts of an angle's magnitude.
struct TDMSParts {
    bool Negative = false;
    /// Whole degrees; a double, since any finite angle has a whole number of them.
    double Degrees = 0;
    int Minutes = 0;
    double Seconds = 0;
};

/// a (radians) rounded to the nearest multiple of the precision's step,
/// halves to even; unchanged when undefined or when the code has no step.
double RoundAngle(int precision, double a);
/// Degrees, minutes and seconds of |a| (radians), nudged up by a relative
/// 1e-14 so that exact values do not fall a rounding error short; infinite
/// degrees (and no minutes or seconds) beyond 3e306.
TDMSParts SplitDMS(double a);
/// "-12°05'30"" style text of a (radians) at a precision; pad + 1 is the
/// least number of digits of minutes and whole seconds. Empty when a is
/// undefined or has more degrees than a double holds (beyond 3e306).
std::string AngleToDMSText(int precision, int pad, double a,
                           const TFormatSettings& fs = FormatSettingsInvariant());
/// The azimuth of p1->p2 as AngleToDMSText at the default precision, pad 1.
std::string AzimuthToDMSText(const TModelPoint& p1, const TModelPoint& p2);
/// Quadrant bearing of the direction a (radians, counter-clockwise from +X):
/// "СВ: 45°30'" style, degrees and minutes each in two places. Empty when a
/// is undefined.
std::string AngleToBearingText(double a);
/// Degrees in [0, 360) from a text of degrees, minutes and seconds marked by
/// "°", "'" and '"'. Raises Exception for a part that is not a whole number
/// in range (degrees 0..359, minutes and seconds 0..59).
double ParseDMSAngle(std::string_view text);
/// Direction in degrees counter-clockwise from +X in [0, 360] from a quadrant
/// bearing text such as "СВ: 45°30'" (Latin C and B are read as Cyrillic).
/// Raises Exception when the text is not such a bearing.
double ParseBearingText(std::string_view text);

} // namespace ovl
