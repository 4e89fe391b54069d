#pragma once
// Rules about item values that every property stream format shares.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ovl {

/// True when a double write with this default stores nothing: equal within a
/// relative 1e-12 (absolute near 0), or both NaN.
inline bool SameAsDefault(double Value, double DefaultValue)
{
    if (std::isnan(Value) || std::isnan(DefaultValue))
        return std::isnan(Value) && std::isnan(DefaultValue);
    if (Value == DefaultValue)
        return true;
    const double Tolerance =
        std::max(std::min(std::fabs(Value), std::fabs(DefaultValue)) * 1e-12, 1e-12);
    return std::fabs(Value - DefaultValue) <= Tolerance;
}

/// The bytes of the values, one after the other, as a point or rectangle
/// record lies in memory.
template <class... T> std::vector<std::uint8_t> Pack(const T&... Values)
{
    std::vector<std::uint8_t> Bytes;
    (
        [&] {
            const auto* P = reinterpret_cast<const std::uint8_t*>(&Values);
            Bytes.insert(Bytes.end(), P, P + sizeof(Values));
        }(),
        ...);
    return Bytes;
}

/// Bytes of the value of an item type of fixed size (integer, double, date,
/// int64, boolean, GUID and the point types); -1 for every other type.
int FixedValueSize(std::uint8_t Type);

} // namespace ovl
