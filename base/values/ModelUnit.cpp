/*
 * Converts lengths between units by going through metres, and formats the result with a unit
 * suffix. A unit code is reduced to a table index, one table takes the value to metres and the
 * other from metres to the target. The three tables are parallel and must keep the order of
 * TModelUnit.
 */
#include "base/values/ModelUnit.h"

#include "platform/rtl/NumberText.h"

#include <array>

namespace ovl {

namespace {

constexpr std::size_t UnitCount = 11;

// Both columns are stored, not derived from each other, so that the
// conversions give the same doubles as stored documents expect.
constexpr std::array<double, UnitCount> MetresPerUnit = {
    1, 111111.11111111111, 0.001, 0.01, 1, 1000, 0.0254, 0.3048, 0.9144, 1609, 1853};
constexpr std::array<double, UnitCount> UnitsPerMetre = {1,
                                                         9e-06,
                                                         1000,
                                                         100,
                                                         1,
                                                         0.001,
                                                         39.37007874015748,
                                                         3.2808398950131235,
                                                         1.0936132983377078,
                                                         1.0 / 1609,
                                                         1.0 / 1853};

// The suffixes bring their own leading space, except the degree sign, so callers append them
// directly.
constexpr const char* SUnitSuffixes[UnitCount] = {
    "", "°", " мм", " см", " м", " км", " дюйм.", " фут.", " ярд.", " мил.", " морск.мил."};

std::size_t Index(std::uint8_t unit)
{
    // Dropping the top bit makes 0x85 the same as 5, kilometres; what remains above 10 falls back
    // to muUnknown with factor 1.
    const std::size_t i = unit & 0x7F;
    return i < UnitCount ? i : std::size_t(muUnknown);
}

} // namespace

double UnitConversionFactor(std::uint8_t from, std::uint8_t to)
{
    // From feet to inches this is 0.3048 * 39.37007874015748, about 12.
    return MetresPerUnit[Index(from)] * UnitsPerMetre[Index(to)];
}

double ConvertUnits(std::uint8_t from, std::uint8_t to, double value)
{
    return value * UnitConversionFactor(from, to);
}

std::string UnitSuffix(std::uint8_t unit)
{
    const std::size_t i = unit & 0x7F;
    return i < UnitCount ? SUnitSuffixes[i] : "";
}

std::string FormatUnitValue(std::uint8_t from, std::uint8_t to, double value,
                            const TFormatSettings& fs)
{
    // The suffix follows the target unit, since the number is already converted.
    return FloatToStrF(ConvertUnits(from, to, value), ffFixed, 8, 2, fs) + UnitSuffix(to);
}

} // namespace ovl
