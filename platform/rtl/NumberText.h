#pragma once
// Number texts in the runtime's layouts: the general, exponent, fixed, number
// and currency forms of floating values, picture formats, integer texts, and
// the readers of both. Stored files depend on every character of these texts.

#include "platform/rtl/FormatSettings.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace ovl {

/// Layouts of FloatToStrF.
enum TFloatFormat {
    ffGeneral,  ///< shortest of fixed and exponent form, no trailing zeros
    ffExponent, ///< "-d.ddd...E+ddd", Precision digits in all
    ffFixed,    ///< "-ddd.ddd", Digits decimals
    ffNumber,   ///< ffFixed with thousand separators
    ffCurrency  ///< ffNumber with the currency symbol and layouts of the settings
};

/// Largest number of significant digits a text carries (the precision of the
/// 80-bit extended type).
inline constexpr int MaxFloatPrecision = 18;

/// General form with 15 significant digits: "0.1", "1E15", "1.5E-7", "NAN", "INF", "-INF".
std::string FloatToStr(long double value, const TFormatSettings& fs = FormatSettingsInvariant());

/// `value` in the given layout. `precision` is the number of significant
/// digits (1..18). `digits` is the minimum number of exponent digits (0..4) for
/// ffGeneral and ffExponent and the number of decimals (0..18) for the others.
/// Out-of-range arguments are clamped. Digits are rounded half away from zero
/// on the exact binary value. ffFixed, ffNumber and ffCurrency switch to the
/// exponent form when the integer part has more than `precision` digits.
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs = FormatSettingsInvariant());

/// `value` laid out by a picture: '0' digit or zero, '#' digit or nothing, the
/// first '.' the decimal point, any ',' turns on thousand separators, "E+0"/"E-0"
/// (1 to 4 zeros, also lower case) the exponent, '...' and "..." literal text,
/// up to three ';'-separated sections for positive, negative and zero values.
/// An empty picture gives the general form with 15 digits.
std::string FormatFloat(std::string_view format, long double value,
                        const TFormatSettings& fs = FormatSettingsInvariant());

/// Reads an optional sign, digits with an optional decimal separator and an
/// optional exponent ("E" or "e", optional sign, digits), with blanks around;
/// "INF", "-INF" and "NAN" too. Thousand separators are not accepted.
/// Raises EConvertError "'text' is not a valid floating point value".
long double StrToFloat(std::string_view text,
                       const TFormatSettings& fs = FormatSettingsInvariant());

/// As StrToFloat; false on bad text and on a value out of the type's range,
/// leaving `value` unchanged.
bool TryStrToFloat(std::string_view text, long double& value,
                   const TFormatSettings& fs = FormatSettingsInvariant());
bool TryStrToFloat(std::string_view text, double& value,
                   const TFormatSettings& fs = FormatSettingsInvariant());

/// As StrToFloat, `defaultValue` on bad text.
long double StrToFloatDef(std::string_view text, long double defaultValue,
                          const TFormatSettings& fs = FormatSettingsInvariant());

namespace detail {
std::string SignedToStr(std::int64_t value);
std::string UnsignedToStr(std::uint64_t value);
std::string HexText(std::uint64_t bits, int minDigits);
} // namespace detail

/// Decimal text of an integer.
template <std::integral T>
requires(!std::same_as<T, bool>) std::string IntToStr(T value)
{
    if constexpr (std::is_signed_v<T>)
        return detail::SignedToStr(value);
    else
        return detail::UnsignedToStr(value);
}

/// Upper-case hexadecimal text of an integer, padded with zeros to at least
/// `digits` digits. Negative values show their two's complement: 32 bits for
/// types up to 32 bits wide (IntToHex(-1, 2) is "FFFFFFFF"), 64 bits otherwise.
template <std::integral T>
requires(!std::same_as<T, bool>) std::string IntToHex(T value, int digits)
{
    if constexpr (sizeof(T) <= 4)
        return detail::HexText(static_cast<std::uint32_t>(value), digits);
    else
        return detail::HexText(static_cast<std::uint64_t>(value), digits);
}

/// Reads a 32-bit integer: leading blanks, optional sign, decimal digits or
/// hexadecimal after "$", "0x" or "x" (hex accepts the whole unsigned 32-bit
/// range, "$FFFFFFFF" is -1). Nothing may follow the digits. Raises
/// EConvertError "'text' is not a valid integer value".
int StrToInt(std::string_view text);
/// As StrToInt for 64 bits.
std::int64_t StrToInt64(std::string_view text);
/// As StrToInt; false on bad text, leaving `value` unchanged.
bool TryStrToInt(std::string_view text, int& value);
/// As StrToInt64; false on bad text, leaving `value` unchanged.
bool TryStrToInt64(std::string_view text, std::int64_t& value);
/// As StrToInt, `defaultValue` on bad text.
int StrToIntDef(std::string_view text, int defaultValue);

} // namespace ovl
