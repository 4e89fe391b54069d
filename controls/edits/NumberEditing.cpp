/*
 * Converts numbers to edit text and back, holds them within bounds and works out where a step
 * lands. Range, format and step rule all come in as arguments, so no call depends on an earlier
 * one. SteppedValue gets its distance from StepAmount and then either adds it or moves to a
 * multiple of it; it knows no range, so the caller has to clip the result.
 */
#include "controls/edits/NumberEditing.h"

#include "controls/edits/IsBlank.h"
#include "geometry/NumberTexts.h"
#include "geometry/primitives/NumericUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovl {

namespace {

bool IsUp(TUpDownDirection d)
{
    return d == uddUp || d == uddLargeUp || d == uddSmallUp;
}

} // namespace

int KeepIntegerInRange(int v, int min, int max, bool rangeCheck)
{
    if (!rangeCheck || max < min || (min == 0 && max == 0))
        return v;
    return v < min ? min : (v > max ? max : v);
}

double KeepFloatInRange(double v, double min, double max, bool rangeCheck)
{
    if (!rangeCheck || max < min || (min == 0 && max == 0))
        return v;
    // NaN fails both comparisons and is returned as it is, so callers must deal with it
    // themselves.
    return v < min ? min : (v > max ? max : v);
}

bool ReadIntegerText(std::string_view text, int& value)
{
    // The point wins even when a comma stands before it: "1,234.5" leaves "1,234", which the digit
    // loop then rejects.
    std::size_t cut = text.find('.');
    if (cut == std::string_view::npos)
        cut = text.find(',');
    const bool hadFraction = cut != std::string_view::npos;
    std::string_view s = text.substr(0, cut);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A fraction alone (".5", "-.5") is a whole part of 0.
    if (s.empty() && !hadFraction)
        return false;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit sum from overflowing. The limit is one above
        // the largest int so that -2147483648 can be read; the same digits without a minus fail at
        // the range test below.
        if (n > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        n = -n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    value = int(n);
    return true;
}

int RoundIntegerToPrecision(int v, int precision)
{
    if (precision <= 0)
        return v;
    const double r = std::nearbyint(double(v) / precision) * precision;
    // Rounding near the ends can leave int: 2147483647 with precision 10 gives 2147483650, so v
    // comes back unrounded.
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        return v;
    return int(r);
}

std::string IntegerEditText(int v, int leadingDigits)
{
    // Widened first, because the smallest int has no positive counterpart in int.
    const std::int64_t wide = v;
    std::string digits = IntToStr(wide < 0 ? -wide : wide);
    if (int(digits.size()) < leadingDigits)
        digits.insert(0, std::size_t(leadingDigits) - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

std::string FloatEditText(double x, const TFloatTextFormat& f, const TFormatSettings& fs)
{
    if (std::isnan(x) || std::isinf(x))
        return FloatToStrNoZeros(f.MaxSigns, x, fs);
    if (f.Currency)
        return FloatToStrF(x, ffCurrency, 15, 2, fs);
    if (f.Digits < 0 && f.LeadingDigits == 0)
        return FloatToStrNoZeros(f.MaxSigns, x, fs);
    // Working on the magnitude lets the zeros go between sign and digits: -2.5 with 3 leading
    // digits becomes "002.5" and then "-002.5".
    const double magnitude = std::fabs(x);
    std::string text = f.Digits >= 0 ? FloatToStrF(magnitude, ffFixed, 15, f.Digits, fs)
                                     : FloatToStrNoZeros(15, magnitude, fs);
    if (f.LeadingDigits > 0) {
        std::size_t whole = text.find(fs.DecimalSeparator);
        if (whole == std::string::npos)
            whole = text.size();
        if (int(whole) < f.LeadingDigits)
            text.insert(0, std::size_t(f.LeadingDigits) - whole, '0');
    }
    if (x < 0)
        text.insert(0, 1, '-');
    return text;
}

double StepAmount(double v, TUpDownDirection d, const TStepRule& rule)
{
    double base = rule.Step;
    if (d == uddLargeUp || d == uddLargeDown)
        base = rule.LargeStep;
    else if (d == uddSmallUp || d == uddSmallDown)
        base = rule.SmallStep;

    double amount = base;
    if (rule.Style == ssByPercent) {
        // At 10 percent, 200 goes up by 20 to 220, and 220 goes down by 220 * 10 / 110, again 20,
        // back to 200.
        amount = IsUp(d) ? v * base / 100 : v * base / (base + 100);
        // A percentage of 0 is 0, so this floor is what lets an integer edit leave 0, by at least
        // 1.
        const double least = rule.Integer ? std::max(rule.Precision, 1.0) : rule.Precision;
        if (amount < least)
            amount = least;
    }
    if (rule.Integer)
        amount = std::nearbyint(amount);
    if (!rule.Integer && !(amount > 0)) {
        if (d == uddLargeUp || d == uddLargeDown)
            amount = 0.1;
        else if (d == uddSmallUp || d == uddSmallDown)
            amount = 0.001;
        else
            amount = 0.01;
    }
    return amount;
}

double SteppedValue(double v, TUpDownDirection d, const TStepRule& rule)
{
    const double a = StepAmount(v, d, rule);
    const bool up = IsUp(d);
    // An amount that is not above 0 must not reach the division below. With an amount of 5, 7 goes
    // up to 10 and down to 5, while 10 goes up to 15.
    if (!rule.RoundUpDown || !(a > 0))
        return up ? v + a : v - a;
    // (n + 1) * a rather than n * a + a: one rounding less, so 0.3 + 0.1 is 0.4.
    return up ? (FloorTolerant(v / a) + 1) * a : (CeilTolerant(v / a) - 1) * a;
}

} // namespace ovl
