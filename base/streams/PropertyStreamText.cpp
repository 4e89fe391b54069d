/*
 * Converts between doubles or booleans and the text that property streams hold. Writing takes the
 * shortest form that reads back exactly and adjusts its spelling. Number reading trims blanks,
 * then goes from a fast path for plain decimals through the special names to a general parser.
 * Boolean reading shares the trimming and letter comparison but has its own numeric fallback. The
 * functions keep no state between calls, and both readers assign the output only on success.
 */
#include "base/streams/PropertyStreamText.h"

#include "platform/rtl/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovl {

namespace {

// Folds only A to Z, independent of the locale; other bytes must match exactly.
bool SameLetters(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
        if (Lower(A[I]) != Lower(B[I]))
            return false;
    }
    return true;
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view Trimmed(std::string_view Text)
{
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (!Text.empty() && Blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && Blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

} // namespace

std::string PropertyNumberText(double Value)
{
    // Special values are handled before to_chars, which would spell them "nan" and "inf".
    if (std::isnan(Value))
        return "NaN";
    if (std::isinf(Value))
        return Value > 0 ? "INF" : "-INF";
    char Buffer[64];
    // The shortest form of a double takes at most 24 characters, so the buffer cannot overflow. No
    // terminating zero is written, hence the end pointer below.
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    std::string Text(Buffer, Result.ptr);
    // For example, 1e100 arrives as "1e+100" and leaves as "1E+100".
    for (char& C : Text)
        if (C == 'e')
            C = 'E';
    return Text;
}

namespace {

/// Reads the plain decimals that texts mostly hold ("-12.75"): at most 19
/// digits whose value stays within 2^53, at most 22 after the point. Both
/// that value and the power of ten are exact doubles, so one correctly
/// rounded division gives the nearest double, as a full reader would. False
/// for anything else.
bool TryReadPlainDecimal(std::string_view Text, double& Value)
{
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* P = Text.data();
    const char* const End = P + Text.size();
    const bool Negative = P != End && *P == '-';
    P += Negative ? 1 : 0;
    // Characters below '0' wrap to large unsigned values, so one comparison checks both ends of
    // the range.
    const auto IsDigit = [](char C) { return static_cast<unsigned char>(C - '0') < 10; };
    // Too many digits wrap the mantissa around; the count refuses them.
    std::uint64_t Mantissa = 0;
    const char* const Whole = P;
    for (; P != End && IsDigit(*P); ++P)
        Mantissa = Mantissa * 10 + static_cast<unsigned>(*P - '0');
    const std::size_t WholeDigits = static_cast<std::size_t>(P - Whole);
    std::size_t Fraction = 0;
    if (P != End && *P == '.') {
        const char* const First = ++P;
        for (; P != End && IsDigit(*P); ++P)
            Mantissa = Mantissa * 10 + static_cast<unsigned>(*P - '0');
        Fraction = static_cast<std::size_t>(P - First);
        // "5." is left to the general parser, as is ".5" through the WholeDigits test below.
        if (Fraction == 0)
            return false;
    }
    // Nineteen digits always fit in 64 bits, so once the count passes, the mantissa is exact.
    // Leading zeros count as digits too.
    if (P != End || WholeDigits == 0 || WholeDigits + Fraction > 19 || Fraction > 22 ||
        Mantissa > (std::uint64_t{1} << 53))
        return false;
    // "-12.75" gives mantissa 1275 and Fraction 2, so 1275 / 100 = 12.75. The sign is applied
    // last, which keeps "-0" a negative zero.
    const double Result = static_cast<double>(Mantissa) / Powers[Fraction];
    Value = Negative ? -Result : Result;
    return true;
}

} // namespace

bool TryReadPropertyNumber(std::string_view Text, double& Value)
{
    Text = Trimmed(Text);
    if (TryReadPlainDecimal(Text, Value))
        return true;
    if (SameLetters(Text, "nan")) {
        Value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (SameLetters(Text, "inf") || SameLetters(Text, "+inf")) {
        Value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (SameLetters(Text, "-inf")) {
        Value = -std::numeric_limits<double>::infinity();
        return true;
    }
    // Must precede the front() call below, which needs at least one character.
    if (Text.empty())
        return false;
    // Only digits, sign, point and exponent: no hexadecimal or other forms.
    for (char C : Text)
        if (!((C >= '0' && C <= '9') || C == '.' || C == '-' || C == '+' || C == 'e' || C == 'E'))
            return false;
    // from_chars accepts a leading minus but no leading plus.
    if (Text.front() == '+')
        Text.remove_prefix(1);
    double Read = 0;
    const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Read);
    // An out-of-range number such as "1E999" fails by error code; "1-2" fails because parsing
    // stops before the end.
    if (Result.ec != std::errc() || Result.ptr != Text.data() + Text.size())
        return false;
    Value = Read;
    return true;
}

bool TryReadPropertyBoolean(std::string_view Text, bool& Value)
{
    const std::string_view T = Trimmed(Text);
    if (SameLetters(T, "true")) {
        Value = true;
        return true;
    }
    if (SameLetters(T, "false")) {
        Value = false;
        return true;
    }
    long double Number = 0;
    // NaN is refused, since comparing it with zero would make it true.
    if (!TryStrToFloat(T, Number) || std::isnan(Number))
        return false;
    Value = Number != 0;
    return true;
}

} // namespace ovl
