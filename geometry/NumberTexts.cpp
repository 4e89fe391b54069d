/*
 * Writes numbers as short decimal texts or as chainage texts and reads both back. The writers
 * format with FloatToStrF at 15 significant digits and then edit the string: FloatToStrNoZeros
 * shortens it, PicketToStr splits the value into a count and a remainder first. StrToPicket undoes
 * that split and passes each half to TextToFloatDef, so reading needs the digitsAfterPlus used for
 * writing, or 0 to take it from the text.
 */
#include "geometry/NumberTexts.h"

#include "geometry/primitives/NumericUtils.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

std::string FloatToStrNoZeros(int decimals, double x, const TFormatSettings& fs)
{
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x > 0 ? "INF" : "-INF";
    if (decimals < 3)
        decimals = 3;
    std::string text = FloatToStrF(x, ffFixed, 15, decimals, fs);
    const char separator = fs.DecimalSeparator;
    // Without a separator the zeros belong to the integer part, and the loops below would cut 100
    // down to 1.
    if (text.find(separator) == std::string::npos)
        return text;
    const std::size_t e = text.find('E');
    std::size_t i = (e == std::string::npos ? text.size() : e) - 1;
    // The limit is the length of the whole text, sign and separator included, and digits are
    // dropped without rounding again: 12.3456 with 4 becomes 12.3. Reaching the separator ends the
    // cut, so 1234.5 with 3 becomes 1234.
    while (i > 0 && text[i] != separator && text.size() > std::size_t(decimals)) {
        text.erase(i, 1);
        --i;
    }
    while (i > 0 && text[i] == '0') {
        text.erase(i, 1);
        --i;
    }
    if (text[i] == separator)
        text.erase(i, 1);
    return text;
}

std::string FloatToStrInvariant(double x)
{
    return FloatToStrNoZeros(15, x, FormatSettingsInvariant());
}

double TextToFloatDef(std::string_view text, bool& failed, double defaultValue,
                      const TFormatSettings& fs)
{
    failed = false;
    const std::string upper = UpperCase(text);
    if (upper == "INF" || upper == "+INF")
        return std::numeric_limits<double>::infinity();
    if (upper == "-INF")
        return -std::numeric_limits<double>::infinity();
    if (upper == "NAN")
        return std::numeric_limits<double>::quiet_NaN();
    // With '.' as the locale's separator a comma is a decimal point too: 1,234 reads as 1.234, not
    // as a thousand.
    const char separator = fs.DecimalSeparator == '.' ? ',' : fs.DecimalSeparator;
    std::string clean;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        clean += c == separator ? '.' : c;
    }
    double value = 0;
    if (clean.empty() || !TryStrToFloat(clean, value, FormatSettingsInvariant())) {
        failed = true;
        return defaultValue;
    }
    return value;
}

namespace {

std::string FixedText(long double x, int decimals, const TFormatSettings& fs)
{
    return FloatToStrF(x, ffFixed, 15, decimals, fs);
}

} // namespace

// Splits the absolute value and puts the sign in front at the end. 3407.25 with 2 and 2: h is
// 34.0725, the count 34, the remainder 7.25, which gets one zero in front: 34+07.25.
std::string PicketToStr(int decimals, int digitsAfterPlus, long double x, const TFormatSettings& fs)
{
    if (IsUndefinedExtended(x))
        return {};
    try {
        const long double rounded = Round(double(x));
        if (std::fabs(x - rounded) < 1e-6L)
            x = rounded;
    } catch (const EInvalidOp&) {
        return FixedText(0, decimals, fs);
    }
    // Must come before the sign is taken: -0.00005 becomes 0 here and is written 0+00.00, without
    // a minus.
    if (std::fabs(x) < 1e-4L)
        x = 0;
    const bool negative = x < 0;
    const std::string sign = negative ? "-" : "";
    if (digitsAfterPlus > 6 || digitsAfterPlus < 0)
        digitsAfterPlus = 0;
    // Without digits after the separator there is nothing to split: the count
    // and the remainder would run together into a wrong number.
    if (digitsAfterPlus == 0)
        return sign + FixedText(std::fabs(x), decimals, fs);
    const std::string separator = negative ? "-" : "+";
    const long double g = std::pow(10.0L, digitsAfterPlus);
    const long double h = std::fabs(x) / g;
    try {
        std::int64_t count;
        long double remainder;
        // Trunc would turn a quotient a hair below a whole number into the count below it, so the
        // nearest integer is tried first.
        const std::int64_t nearest = Round(double(h));
        if (SameDouble(double(h), double(nearest))) {
            count = nearest;
            remainder = 0;
        } else {
            count = Trunc(double(h));
            remainder = (h - count) * g;
        }
        std::string rest = FixedText(remainder, decimals, fs);
        // A remainder that rounds up to a whole 10^digits belongs to the count.
        if (StrToFloat(rest, fs) >= g) {
            ++count;
            rest = FixedText(0, decimals, fs);
        }
        const std::size_t point = rest.find(fs.DecimalSeparator);
        const std::size_t integerDigits = point == std::string::npos ? rest.size() : point;
        if (integerDigits < std::size_t(digitsAfterPlus))
            rest.insert(0, std::size_t(digitsAfterPlus) - integerDigits, '0');
        return sign + IntToStr(count) + separator + rest;
    } catch (const Exception&) {
        return sign + std::string(std::size_t(digitsAfterPlus), '0') + separator +
               std::string(std::size_t(std::max(decimals, 0)), '0');
    }
}

double StrToPicket(std::string_view text, int digitsAfterPlus, const TFormatSettings& fs)
{
    if (text.empty())
        return 0;
    bool negative = false;
    if (text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Starts at 1 so that a sign at the front of the text is not taken for the split.
    std::size_t split = text.find('-', 1);
    if (split == std::string_view::npos)
        split = text.find('+', 1);
    bool failed = false;
    double value;
    if (split == std::string_view::npos) {
        value = TextToFloatDef(text, failed, 0, fs);
    } else {
        const std::string_view count = text.substr(0, split);
        const std::string_view rest = text.substr(split + 1);
        // With 0 the leading digits of the remainder give the scale: 12+34.56 has two, so the
        // value is 12 * 100 + 34.56 = 1234.56.
        if (digitsAfterPlus == 0) {
            while (std::size_t(digitsAfterPlus) < rest.size() &&
                   rest[std::size_t(digitsAfterPlus)] >= '0' &&
                   rest[std::size_t(digitsAfterPlus)] <= '9')
                ++digitsAfterPlus;
        }
        value = TextToFloatDef(count, failed, 0, fs) * std::pow(10.0, digitsAfterPlus) +
                TextToFloatDef(rest, failed, 0, fs);
    }
    // The sign covers both halves: -12-34.56 is -1234.56, not -1200 + 34.56.
    return negative ? -value : value;
}

} // namespace ovl
