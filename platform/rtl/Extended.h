#pragma once
// The 10-byte x87 extended format as files store it: a 64-bit mantissa with
// an explicit integer bit, a 15-bit exponent (bias 16383) and the sign,
// little-endian. Written out by hand so that files read alike on every
// machine, whatever its long double is.

#include <cstdint>

namespace ovl {

/// Bytes of one stored extended value.
inline constexpr int ExtendedSize = 10;

/// The value of the 10 bytes at Bytes: zeros, subnormals, infinities and NaNs
/// included. Exact where long double is the x87 type.
long double ExtendedToLongDouble(const std::uint8_t* Bytes);
/// Writes Value as 10 bytes to Bytes; values beyond the format's range
/// become infinities, NaN a quiet NaN of the value's sign.
void LongDoubleToExtended(long double Value, std::uint8_t* Bytes);

} // namespace ovl
