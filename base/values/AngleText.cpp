/*
 * Turns angles in radians into degree-minute-second text and quadrant bearings, and reads such
 * text back as degrees. DMS text is made by rounding to the step of a precision code, splitting
 * into parts and formatting them; bearings take a separate path and are rounded to whole minutes.
 * Undefined or non-finite angles become empty text, while unreadable text raises an Exception that
 * quotes it. The default precision, asked for with code -1, belongs to the running program, and a
 * constant stands in when no such setting is found.
 */
#include "base/values/AngleText.h"

#include "base/values/Angles.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace ovl {

namespace {

// Used for writing and for recognising bearings. ParseBearingText compares them with two
// upper-cased code points, so each must stay exactly two upper-case Cyrillic letters.
constexpr const char* SQuadrantNE = "СВ";
constexpr const char* SQuadrantSE = "ЮВ";
constexpr const char* SQuadrantSW = "ЮЗ";
constexpr const char* SQuadrantNW = "СЗ";
constexpr const char* SBadDirectionAngle =
    "Величина \"%s\" не допустима в качестве значения дирекционного угла";
constexpr const char* SBadBearing = "Величина \"%s\" не допустима в качестве значения румба";

constexpr const char* SAngleTextUnit = "AngleText";
constexpr int InitialAnglePrecision = 6;

/// The program's default precision: a setting of the program, which ends
/// with it.
struct TDefaultAnglePrecision {
    int Precision = InitialAnglePrecision;
};

int Resolve(int precision)
{
    return precision == -1 ? DefaultAnglePrecision() : precision;
}

// Rounding step of a precision code in degrees; 0 for codes without one.
double StepDegrees(int precision)
{
    // Indexed by precision code: 0 to 2 are 10, 5 and 1 degrees, 3 and 4 are 10 and 1 minutes, 5
    // and 6 are 10 and 1 seconds, 7 to 9 are decimals of a second. AngleToDMSText picks its layout
    // by the same groups, so the two must change together.
    static constexpr double steps[] = {10,          5,           1,          1.0 / 6,
                                       1.0 / 60,    10.0 / 3600, 1.0 / 3600, 0.1 / 3600,
                                       0.01 / 3600, 0.001 / 3600};
    return precision >= 0 && precision <= 9 ? steps[precision] : 0;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A trimmed decimal integer; an empty text is 0. Nothing for anything else.
std::optional<long long> ParseInteger(std::string_view s)
{
    s = Trim(s);
    // Twelve digits at most keep the sum below far from overflowing. Signs are not digits, so
    // negative numbers are refused too.
    if (s.size() > 12)
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

int DefaultAnglePrecision()
{
    const auto* setting = TProgramUnits::FindRunning<TDefaultAnglePrecision>();
    return setting ? setting->Precision : InitialAnglePrecision;
}

void SetDefaultAnglePrecision(int precision)
{
    TProgramUnits::Running<TDefaultAnglePrecision>(SAngleTextUnit).Precision = precision;
}

void AddAngleTextUnit(TProgramUnits& Program)
{
    // The callback holds Program by reference, so it must not run after Program is gone.
    Program.List().AddUnit(SAngleTextUnit,
                           [&Program] { Program.Object<TDefaultAnglePrecision>(); });
}

double RoundAngle(int precision, double a)
{
    const double step = StepDegrees(Resolve(precision));
    if (step == 0 || IsUndefinedValue(a) || !std::isfinite(a))
        return a;
    const double degrees = a * 180 / std::numbers::pi;
    try {
        // Counts whole steps and converts back to radians. With code 4, 0.5 rad is 28.6479°, or
        // 1718.87 minutes; that rounds to 1719, which is 28.65° or about 0.500037 rad.
        return double(Round(degrees / step)) * step * std::numbers::pi / 180;
    } catch (const EInvalidOp&) {
        // An angle whose step count Round cannot give comes back unrounded.
        return a;
    }
}

TDMSParts SplitDMS(double a)
{
    TDMSParts parts;
    parts.Negative = a < 0;
    // The factor lifts the value by a hair, so that 30° stored as 29.999999999999996 splits into
    // 30°0' and not 29°59'.
    const double v = std::fabs(a) * 180 / std::numbers::pi * 1.00000000000001;
    // Angles near the largest double have more degrees than a double holds.
    if (!std::isfinite(v)) {
        parts.Degrees = v;
        return parts;
    }
    const double degrees = std::floor(v);
    const double minutes = std::floor((v - degrees) * 60);
    parts.Degrees = degrees;
    parts.Minutes = int(minutes);
    parts.Seconds = ((v - degrees) * 60 - minutes) * 60;
    // The carry runs from seconds to minutes to degrees, and this order lets a full minute pass
    // through to the degrees.
    if (parts.Seconds == 60) {
        parts.Seconds = 0;
        ++parts.Minutes;
    }
    if (parts.Minutes == 60) {
        parts.Minutes = 0;
        ++parts.Degrees;
    }
    // Only exactly one full turn becomes 0; larger angles keep their turns, so 725° stays 725.
    if (parts.Degrees == 360)
        parts.Degrees = 0;
    return parts;
}

namespace {

// Whole degrees of any size: an angle of many turns is still written whole.
std::string DegreesText(double degrees)
{
    return Format("%.0f", degrees);
}

} // namespace

std::string AngleToDMSText(int precision, int pad, double a, const TFormatSettings& fs)
{
    if (IsUndefinedValue(a) || !std::isfinite(a))
        return {};
    precision = Resolve(precision);
    // Rounding comes before splitting so that it can carry: at code 4, 29°59.7' becomes 30°0' and
    // never 29°60'.
    TDMSParts p = SplitDMS(RoundAngle(precision, a));
    // A finite angle can still overflow when converted to degrees; SplitDMS passes that on as
    // non-finite degrees.
    if (!std::isfinite(p.Degrees))
        return {};
    const std::string sign = p.Negative ? "-" : "";
    if (precision >= 0 && precision <= 2)
        return sign + DegreesText(p.Degrees) + "°";
    // The precision of %d is a minimum digit count: with pad 1, five minutes are written 05, with
    // pad 0 just 5.
    if (precision == 3 || precision == 4)
        return Format("%s%s°%.*d'", sign, DegreesText(p.Degrees), pad + 1, p.Minutes);
    std::string seconds;
    if (precision >= 7 && precision <= 9) {
        const int decimals = precision - 6;
        // The width covers the decimals, the separator and pad + 1 whole digits. With code 8 and
        // pad 1 it is 5, so 7.5 gives " 7.50", and the loop below turns the space into a zero:
        // "07.50".
        seconds = Format(fs, "%*.*f", decimals + pad + 2, decimals, p.Seconds);
        for (char& c : seconds) {
            if (c == ' ')
                c = '0';
        }
        if (!seconds.empty() && seconds.back() == fs.DecimalSeparator)
            seconds.pop_back();
    } else {
        long long whole = Round(p.Seconds);
        // Without a rounding step the seconds can round up to a full minute.
        if (whole >= 60) {
            // The same carry as in SplitDMS, needed again because this rounding happens after the
            // split: 10°59'59.7" becomes 11°0'0".
            whole = 0;
            if (++p.Minutes == 60) {
                p.Minutes = 0;
                if (++p.Degrees == 360)
                    p.Degrees = 0;
            }
        }
        seconds = Format("%.*d", pad + 1, whole);
    }
    return Format("%s%s°%.*d'%s\"", sign, DegreesText(p.Degrees), pad + 1, p.Minutes, seconds);
}

std::string AzimuthToDMSText(const TModelPoint& p1, const TModelPoint& p2)
{
    return AngleToDMSText(-1, 1, SegmentAzimuth(p1, p2));
}

std::string AngleToBearingText(double a)
{
    if (IsUndefinedValue(a) || !std::isfinite(a))
        return {};
    // Changes an angle measured from 90° downwards into one that grows through the quadrants NE,
    // SE, SW, NW. For -π/4, z is 135, so the quadrant is SE and v is 180 - 135 = 45. The limits
    // 90, 180 and 270 belong to the quadrant that ends there.
    const double z = NormalizeDegrees((std::numbers::pi / 2 - a) * 180 / std::numbers::pi);
    const char* quadrant;
    double v;
    if (z <= 90) {
        quadrant = SQuadrantNE;
        v = z;
    } else if (z <= 180) {
        quadrant = SQuadrantSE;
        v = 180 - z;
    } else if (z > 270) {
        quadrant = SQuadrantNW;
        v = 360 - z;
    } else {
        quadrant = SQuadrantSW;
        v = z - 180;
    }
    long long degrees = Trunc(v);
    long long minutes = Round((v - double(degrees)) * 60);
    // 44.995° truncates to 44 with 59.7 minutes, which round to 60; the carry makes it 45° 0'.
    if (minutes == 60) {
        minutes = 0;
        ++degrees;
    }
    return Format("%s: %2d°%2d'", quadrant, degrees, minutes);
}

// The result is in degrees, not radians. Missing parts count as zero, so "12°" is 12 and an empty
// text is 0; "12°30'" gives 12.5.
double ParseDMSAngle(std::string_view text)
{
    const std::string_view all = Trim(text);
    auto fail = [&]() -> double { throw Exception(Format(SBadDirectionAngle, all)); };
    auto part = [&](std::string_view s, long long max) -> double {
        const std::optional<long long> v = ParseInteger(s);
        // Out-of-range parts are refused, not wrapped. As fail throws, the value is read only when
        // there is one.
        if (!v || *v > max)
            fail();
        return double(*v);
    };
    const std::size_t degreeMark = all.find("°");
    if (degreeMark == std::string_view::npos)
        return part(all, 359);
    double result = part(all.substr(0, degreeMark), 359);
    std::string_view rest = all.substr(degreeMark + std::string_view("°").size());
    const std::size_t minuteMark = rest.find('\'');
    // A number after the degree mark counts as minutes even without its own mark; likewise for
    // seconds below.
    if (minuteMark == std::string_view::npos)
        return result + part(rest, 59) / 60;
    result += part(rest.substr(0, minuteMark), 59) / 60;
    rest = rest.substr(minuteMark + 1);
    const std::size_t secondMark = rest.find('"');
    if (secondMark == std::string_view::npos)
        return result + part(rest, 59) / 3600;
    // The nudge keeps a value typed to the second from reading a hair below it.
    return result + part(rest.substr(0, secondMark), 59) / 3600 + 1e-6 / 3600;
}

double ParseBearingText(std::string_view text)
{
    const std::string whole(Trim(text));
    auto fail = [&]() -> double { throw Exception(Format(SBadBearing, whole)); };
    const std::string upper = AnsiUpperCase(whole);
    // The quadrant: two characters, Latin C and B standing for Cyrillic С and В.
    std::string quadrant;
    std::size_t pos = 0;
    for (int i = 0; i < 2; ++i) {
        char32_t c = 0;
        if (pos >= upper.size() || !NextUtf8CodePoint(upper, pos, c))
            fail();
        if (c == U'C')
            c = U'С';
        else if (c == U'B')
            c = U'В';
        AppendUtf8(quadrant, c);
    }
    const std::string_view rest = std::string_view(upper).substr(pos);
    // Whatever stands between the quadrant and the first digit is skipped, which lets the ": "
    // written by AngleToBearingText be read back.
    const std::size_t firstDigit = rest.find_first_of("0123456789");
    const std::size_t degreeMark =
        rest.find("°", firstDigit == std::string_view::npos ? 0 : firstDigit);
    if (firstDigit == std::string_view::npos || degreeMark == std::string_view::npos)
        fail();
    const std::string_view afterDegrees = rest.substr(degreeMark + std::string_view("°").size());
    const std::size_t nextDigit = afterDegrees.find_first_of("0123456789");
    const std::size_t minuteMark = afterDegrees.find('\'');
    // Unlike in ParseDMSAngle, the minutes and their mark are required here.
    if (nextDigit == std::string_view::npos || minuteMark == std::string_view::npos ||
        minuteMark < nextDigit)
        fail();
    const std::optional<long long> degrees =
        ParseInteger(rest.substr(firstDigit, degreeMark - firstDigit));
    const std::optional<long long> minutes =
        ParseInteger(afterDegrees.substr(nextDigit, minuteMark - nextDigit));
    if (!degrees || !minutes)
        fail();
    // Undoes the quadrant split of AngleToBearingText, but in degrees: SE 45° 0' gives 270 + 45 =
    // 315, the same direction as -45°.
    const double v = double(*degrees) + double(*minutes) / 60;
    double result;
    if (quadrant == SQuadrantNE)
        result = 90 - v;
    else if (quadrant == SQuadrantNW)
        result = 90 + v;
    else if (quadrant == SQuadrantSE)
        result = 270 + v;
    else if (quadrant == SQuadrantSW)
        result = 270 - v;
    else
        return fail();
    // Whole turns off, as if 360 were subtracted while above 360 and added
    // while below 0 (the degrees are not range-checked, so a loop could be long).
    if (result > 360)
        result -= 360 * std::ceil(result / 360 - 1);
    // NE 100° 0' gives 90 - 100 = -10 and so 350 after one added turn. Exactly 360, as from SE 90°
    // 0', passes both tests and stays 360, not 0.
    if (result < 0)
        result += 360 * std::ceil(-result / 360);
    return result;
}

} // namespace ovl
