#pragma once
// The calculator's built-in functions and the value rules they share with the
// operators: checked floating-point results, text limits, texts of values.

#include "databases/calculator/ExpResult.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ovl {

/// A floating-point fault of an operator or function, or a text beyond the
/// calculator's limit; the calculator turns it into an rkError result.
class ECalculatorError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* SDivisionByZero = "Деление на ноль";
inline constexpr const char* SInvalidFloatOperation = "Недопустимая операция с плавающей точкой";
inline constexpr const char* SFloatOverflow = "Переполнение при операции с плавающей точкой";
inline constexpr const char* STextTooLong = "Недостаточно памяти";

/// Longest text (bytes of UTF-8) an operator or function may make: a formula
/// repeating a text a billion times fails instead of exhausting memory.
inline constexpr std::size_t MaxCalculatorText = std::size_t(16) << 20;

/// `value` when finite; raises ECalculatorError SFloatOverflow otherwise.
double CheckedReal(long double value);
/// Raises ECalculatorError STextTooLong when `bytes` exceeds MaxCalculatorText.
void CheckTextLength(std::size_t bytes);

/// `text` without blanks and control characters (codes up to 32) at the
/// chosen ends.
std::string_view TrimBlanks(std::string_view text, bool left = true, bool right = true);

/// Comparison of two UTF-8 texts by their UTF-16 code units: negative, zero
/// or positive.
int CompareUtf16Units(std::string_view a, std::string_view b);

/// Text of a value: "True"/"False", decimal digits, a real with at most
/// `digits` decimals and "." (trailing zeros dropped), a date in the short
/// date format, a time in the long time format, the text of strings and
/// reports; "" for the other kinds. Raises EConvertError for a date beyond
/// the calendar.
std::string ExpValueText(const TExpResult& value, int digits, const TFormatSettings& fs);

/// Applies the built-in function `name` (upper case) to `arguments` when its
/// arguments fit one, with `fs` for case folding and texts of dates; false
/// (Result untouched) when none fits. Faults raise ECalculatorError or
/// EConvertError.
bool BuiltInFunctionValue(const std::string& name, const TArgumentDynArray& arguments,
                          const TFormatSettings& fs, TExpResult& Result);

} // namespace ovl
