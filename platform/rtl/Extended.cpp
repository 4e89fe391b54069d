/*
 * Converts between long double and ten stored bytes using arithmetic only, never the machine's own
 * memory layout. Reading assembles mantissa and exponent and scales them with ldexp; writing
 * splits the value with frexp, rounds the mantissa to 64 bits and passes the parts to Store.
 */
#include "platform/rtl/Extended.h"

#include <cmath>

namespace ovl {

namespace {

constexpr int ExponentBias = 16383;
constexpr int MaxExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

void Store(std::uint8_t* Bytes, bool Negative, int Exponent, std::uint64_t Mantissa)
{
    for (int i = 0; i < 8; ++i)
        Bytes[i] = static_cast<std::uint8_t>(Mantissa >> (8 * i));
    const unsigned Top = (Negative ? 0x8000u : 0u) | static_cast<unsigned>(Exponent);
    Bytes[8] = static_cast<std::uint8_t>(Top);
    Bytes[9] = static_cast<std::uint8_t>(Top >> 8);
}

} // namespace

long double ExtendedToLongDouble(const std::uint8_t* Bytes)
{
    std::uint64_t Mantissa = 0;
    for (int i = 7; i >= 0; --i)
        Mantissa = (Mantissa << 8) | Bytes[i];
    const unsigned Top = Bytes[8] | (static_cast<unsigned>(Bytes[9]) << 8);
    const bool Negative = (Top & 0x8000u) != 0;
    const int Exponent = static_cast<int>(Top & 0x7FFFu);
    long double Value;
    // The shift drops the explicit integer bit, so only the fraction bits tell an infinity from a
    // NaN.
    if (Exponent == MaxExponent)
        Value = (Mantissa << 1) == 0 ? HUGE_VALL : std::nanl("");
    else
        // A zero exponent holds subnormals, which scale like exponent 1.
        Value = std::ldexp(static_cast<long double>(Mantissa),
                           (Exponent == 0 ? 1 : Exponent) - ExponentBias - 63);
    return Negative ? -Value : Value;
}

void LongDoubleToExtended(long double Value, std::uint8_t* Bytes)
{
    const bool Negative = std::signbit(Value);
    if (std::isnan(Value))
        return Store(Bytes, Negative, MaxExponent, IntegerBit | (IntegerBit >> 1));
    const long double Magnitude = std::fabs(Value);
    if (Magnitude == 0)
        return Store(Bytes, Negative, 0, 0);
    int Exp2 = 0;
    const long double Fraction = std::frexp(Magnitude, &Exp2); // 0.5 <= Fraction < 1
    // frexp yields a fraction below 1 while the format counts from 1, hence the -1: 1.0 gives 0.5
    // and Exp2 1, so Exponent is 16383 and the mantissa 2^63.
    int Exponent = Exp2 - 1 + ExponentBias;
    if (std::isinf(Magnitude) || Exponent >= MaxExponent)
        return Store(Bytes, Negative, MaxExponent, IntegerBit);
    // Too small for a normal exponent: the mantissa counts units of 2^-16445, the scale the reader
    // uses for exponent 0.
    if (Exponent <= 0) {
        const long double Scaled = std::nearbyint(std::ldexp(Magnitude, ExponentBias - 1 + 63));
        return Store(Bytes, Negative, 0, static_cast<std::uint64_t>(Scaled));
    }
    const long double Scaled = std::nearbyint(std::ldexp(Fraction, 64));
    // 2^64 would not fit the 64-bit mantissa, so it is stored as 2^63 with the exponent one
    // higher.
    if (Scaled >= std::ldexp(1.0L, 64)) // rounding carried into a new bit
        return Store(Bytes, Negative, Exponent + 1 >= MaxExponent ? MaxExponent : Exponent + 1,
                     IntegerBit);
    return Store(Bytes, Negative, Exponent, static_cast<std::uint64_t>(Scaled));
}

} // namespace ovl
