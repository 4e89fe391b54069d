#pragma once
// How the integer and float edits read, write, keep in range and step their
// values. Pure functions over texts and numbers, free of widgets.

#include "controls/edits/ComplexEditTypes.h"

#include <string>
#include <string_view>

namespace ovl {

struct TFormatSettings;

/// Whether steps are amounts or percentages of the value.
enum TStepStyle { ssByValue, ssByPercent };

/// v kept within min..max when rangeCheck is on and the range is usable (max
/// not below min and not both zero); otherwise v unchanged.
int KeepIntegerInRange(int v, int min, int max, bool rangeCheck);
double KeepFloatInRange(double v, double min, double max, bool rangeCheck);

/// Reads the text of an integer edit: only what stands before the first "."
/// (or, without one, the first ",") counts, so "12.7" is 12, ".5" and "-.5"
/// are 0 and "-3.5" is -3; then an optional sign and decimal digits, blanks
/// around allowed. False (value untouched) for anything else or an overflow.
bool ReadIntegerText(std::string_view text, int& value);

/// v rounded to the nearest multiple of precision (halves to even); v itself
/// when precision is not above 0.
int RoundIntegerToPrecision(int v, int precision);

/// Decimal text with at least leadingDigits digits, zero-filled ("-005").
std::string IntegerEditText(int v, int leadingDigits);

/// How a float edit writes its value.
struct TFloatTextFormat {
    bool Currency = false; ///< the locale's currency layout with 2 decimals
    int Digits = -1;       ///< fixed decimals (0..18); -1: the shortest form
    int LeadingDigits = 0; ///< zero-filled digits before the separator
    int MaxSigns = 10;     ///< characters of the shortest form
};

/// The text of x: the currency layout; or, with no fixed decimals and no
/// leading digits, the shortest text of at most MaxSigns characters; or the
/// magnitude with Digits decimals (shortest form of 15 characters when
/// negative Digits), zero-filled to LeadingDigits before the separator, with
/// "-" in front of a negative x. "NaN", "INF" and "-INF" for special values.
std::string FloatEditText(double x, const TFloatTextFormat& format, const TFormatSettings& fs);

/// Step amounts of the three sizes (all above 0 for ssByValue).
struct TStepRule {
    TStepStyle Style = ssByValue;
    double Step = 1;
    double LargeStep = 10;
    double SmallStep = 0.1;
    double Precision = 0;    ///< least amount of a percent step
    bool RoundUpDown = true; ///< steps go to the next multiple of the amount
    bool Integer = false;    ///< whole amounts (at least 1 in percent mode)
};

/// The value one step from v in direction d. Percent amounts are taken of v:
/// up by v*p/100, down by v*p/(p+100), so that up and down return to v. A
/// float amount that is not above 0 becomes 0.01, 0.1 or 0.001. With
/// RoundUpDown an up step goes to the next multiple of the amount above v and
/// a down step to the next multiple below, tolerating a relative error of
/// 1e-14 (0.3 up by 0.1 is 0.4).
double SteppedValue(double v, TUpDownDirection d, const TStepRule& rule);

/// The step amount of direction d for value v (see SteppedValue).
double StepAmount(double v, TUpDownDirection d, const TStepRule& rule);

} // namespace ovl
