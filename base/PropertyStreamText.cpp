/*
 * Turns numbers and booleans of the property stream into text and back. Writing goes through
 * std::to_chars and reading through std::from_chars, so the locale's decimal separator plays no
 * part. Both readers trim blanks first, match the special words without regard to letter case, and
 * assign Value only once the whole text has been accepted.
 */
#include "base/PropertyStreamText.h"

#include "platform/rtl/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

// Folds only A to Z, independent of the locale; bytes outside ASCII must match exactly.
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
    if (std::isnan(Value))
        return "NaN";
    if (std::isinf(Value))
        return Value > 0 ? "INF" : "-INF";
    // The longest shortest-form double has 24 characters, as in -1.7976931348623157e+308, so the
    // buffer cannot run out and the result code is not examined.
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    std::string Text(Buffer, Result.ptr);
    // std::to_chars picks the shorter of fixed and exponent form and writes a small e: 100000
    // comes out as 1e+05 and becomes 1E+05.
    for (char& C : Text)
        if (C == 'e')
            C = 'E';
    return Text;
}

bool TryReadPropertyNumber(std::string_view Text, double& Value)
{
    Text = Trimmed(Text);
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
    if (Text.empty())
        return false;
    // Only digits, sign, point and exponent: no hexadecimal or other forms.
    for (char C : Text)
        if (!((C >= '0' && C <= '9') || C == '.' || C == '-' || C == '+' || C == 'e' || C == 'E'))
            return false;
    // std::from_chars takes a leading minus but no leading plus.
    if (Text.front() == '+')
        Text.remove_prefix(1);
    double Read = 0;
    const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Read);
    // Parsing stops at the first character that does not fit, so 1.5.2 ends after 1.5 and is
    // refused by the pointer test; 1e999 is refused by the error code as out of range.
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
    // NaN compares unequal to 0 and would otherwise read as true.
    if (!TryStrToFloat(T, Number) || std::isnan(Number))
        return false;
    Value = Number != 0;
    return true;
}

} // namespace ovl
