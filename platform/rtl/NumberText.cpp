/*
 * Turns floating-point numbers and integers into text and back without depending on the process
 * locale. On the way out ToDecimal rounds the value once to a string of decimal digits with an
 * exponent, and the layouts and picture sections then only place those digits, so rounding and
 * appearance stay apart. On the way in PlainNumber checks the syntax and rewrites the text in C
 * form before the C library converts it; integers have their own reader, ParseInteger. Separators
 * and currency rules come from the TFormatSettings passed in.
 */
#include "platform/rtl/NumberText.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>
#include <vector>

namespace ovl {

namespace {

constexpr const char* kInvalidFloat = "'%s' is not a valid floating point value";
constexpr const char* kInvalidInteger = "'%s' is not a valid integer value";

std::string Quoted(const char* pattern, std::string_view text)
{
    std::string message(pattern);
    message.replace(message.find("%s"), 2, text);
    return message;
}

// ---------------------------------------------------------------------------
// Digit generation

/// A value as decimal digits: 0.Digits × 10^Exponent.
struct TDecimal {
    enum TKind { Finite, PlusInf, MinusInf, NotANumber };
    TKind Kind = Finite;
    // 123.45 is Digits "12345" with Exponent 3, and 0.05 is "5" with Exponent -1. A negative value
    // rounded to zero keeps Negative set, so a sign may be written only when IsZero is false.
    bool Negative = false;
    int Exponent = 0;   ///< 0 when Digits is empty
    std::string Digits; ///< no leading or trailing zeros; empty for zero
    bool IsZero() const { return Digits.empty(); }
};

constexpr int kNoDecimalLimit = INT_MAX;

// Correctly rounded digits of |v| from the standard library: "d.ddd…e±x".
// Returns the digit string and sets the exponent so that |v| ≈ 0.digits × 10^exponent.
std::string ParseScientific(const char* begin, const char* end, int& exponent)
{
    std::string digits;
    digits.reserve(static_cast<std::size_t>(end - begin));
    const char* p = begin;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    }
    int x = 0;
    // from_chars accepts a minus but no plus, so the plus is stepped over. The exponent grows by
    // one because the point moves in front of the first digit: "1.25e+02" gives "125" and 3.
    if (p + 1 < end)
        std::from_chars(p + 1 + (p[1] == '+'), end, x);
    exponent = x + 1;
    return digits;
}

std::string ScientificDigits(long double a, int significant, int& exponent)
{
    // The 16 spare bytes hold the point, the 'e', its sign and the exponent digits. The quick pass
    // of 40 digits fits on the stack; the exact pass goes to the heap.
    constexpr int kStack = 64;
    if (significant + 16 <= kStack) {
        char buf[kStack];
        auto res =
            std::to_chars(buf, buf + kStack, a, std::chars_format::scientific, significant - 1);
        return ParseScientific(buf, res.ptr, exponent);
    }
    std::vector<char> buf(static_cast<std::size_t>(significant) + 16);
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::scientific,
                             significant - 1);
    return ParseScientific(buf.data(), res.ptr, exponent);
}

// Enough digits to print any 80-bit value exactly (its longest expansion has
// about 11 500 significant digits).
constexpr int kExactDigits = 12000;
// Digits of the quick pass; a tie only needs the exact pass when these show
// "5000…" right after the cut.
constexpr int kQuickDigits = 40;

// Most values are doubles with at most 15 digits kept. For them the shortest
// text that reads back (no sprintf, no long arithmetic) already holds the
// answer: a double lies within half a unit of its last place of that text,
// and 15-digit neighbours are more than that apart, so rounding to 15 or
// fewer digits cannot leave it. Only a text one digit longer than kept and
// ending in 5 may be an exact tie, which must round away from zero: that one
// goes the long way.
constexpr int kQuickKeepLimit = 15;

/// The digits of a double-valued |v| (finite, not zero) kept as ToDecimal
/// keeps them; false when the long way must decide.
bool QuickDecimal(double a, int precision, int decimals, TDecimal& d)
{
    char buf[32];
    const auto shortest = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    int exponent = 0;
    std::string digits = ParseScientific(buf, shortest.ptr, exponent);
    // The cut is the tighter of both limits: at precision 15, 123.456 with two decimals has
    // exponent 3 and keeps min(15, 3 + 2) = 5 digits. The sum is taken in long long so that it
    // cannot overflow.
    long long keepWide = precision;
    if (decimals != kNoDecimalLimit)
        keepWide = std::min<long long>(keepWide, static_cast<long long>(exponent) + decimals);
    if (keepWide < 1 || keepWide > kQuickKeepLimit)
        return false;
    const auto keep = static_cast<std::size_t>(keepWide);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits.size() > keep) {
        // 2.675 with two decimals stops here: the shortest text ends in 5, but the stored double
        // lies just below it and the long way gives 2.67. 0.125 is a true tie and comes out as
        // 0.13.
        if (digits.size() == keep + 1 && digits.back() == '5')
            return false;
        // Rounds from the value again, not from the shortest text. The exponent is read anew
        // because a carry may raise it: 9.996 cut to three digits becomes "1.00e+01", so "1" with
        // exponent 2.
        const auto rounded = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific,
                                           static_cast<int>(keep) - 1);
        digits = ParseScientific(buf, rounded.ptr, exponent);
        const auto last = digits.find_last_not_of('0');
        digits.resize(last == std::string::npos ? 0 : last + 1);
    }
    if (digits.empty())
        return false;
    d.Digits = std::move(digits);
    d.Exponent = exponent;
    return true;
}

/// |v| rounded half away from zero to at most `precision` significant digits
/// and at most `decimals` digits after the point.
TDecimal ToDecimal(long double v, int precision, int decimals)
{
    TDecimal d;
    if (std::isnan(v)) {
        d.Kind = TDecimal::NotANumber;
        return d;
    }
    if (std::isinf(v)) {
        d.Kind = v > 0 ? TDecimal::PlusInf : TDecimal::MinusInf;
        return d;
    }
    d.Negative = std::signbit(v);
    const long double a = std::fabs(v);
    if (a == 0)
        return d;
    const auto narrow = static_cast<double>(a);
    // Below the normal range a double's last place is no longer small beside
    // 15 digits: those take the long way too.
    if (static_cast<long double>(narrow) == a && narrow >= std::numeric_limits<double>::min() &&
        QuickDecimal(narrow, precision, decimals, d))
        return d;

    int exponent = 0;
    std::string digits = ScientificDigits(a, kQuickDigits, exponent);
    long long keepWide = precision;
    if (decimals != kNoDecimalLimit)
        keepWide = std::min<long long>(keepWide, static_cast<long long>(exponent) + decimals);
    // Here the value is below a tenth of the last decimal's unit and rounds to zero. With exactly
    // zero digits kept it may still round up: 0.06 with one decimal has exponent -1, its 6 rounds
    // up, and the carry makes it 0.1.
    if (keepWide < 0)
        return d;
    const auto keep = static_cast<std::size_t>(keepWide);

    bool up = false;
    // Precision has to stay below kQuickDigits, or there would be no digit after the cut to look
    // at.
    const char next = digits[keep];
    if (next > '5') {
        up = true;
    } else if (next == '5') {
        if (digits.find_first_not_of('0', keep + 1) != std::string::npos) {
            up = true;
        } else {
            // Looks like a tie: only the exact digits tell whether the value
            // is at, above or below it.
            int exactExponent = 0;
            std::string exact = ScientificDigits(a, kExactDigits, exactExponent);
            // The quick pass may have rounded 4999… up to 5000…; the exact digits then show a 4 at
            // the cut. They can be compared by position only while both exponents agree.
            up = exactExponent == exponent && exact[keep] >= '5';
        }
    }

    digits.resize(keep);
    if (up) {
        std::size_t i = digits.size();
        // Nines turn to zero and pass the carry on. When it runs past the front, as in "999", a 1
        // goes before the zeros and the exponent grows; the zeros are trimmed below, leaving "1".
        while (i > 0 && digits[i - 1] == '9') {
            digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    const auto last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
    if (digits.empty())
        return d;
    d.Digits = std::move(digits);
    d.Exponent = exponent;
    return d;
}

// ---------------------------------------------------------------------------
// Layouts

std::string SpecialText(const TDecimal& d)
{
    switch (d.Kind) {
    case TDecimal::PlusInf:
        return "INF";
    case TDecimal::MinusInf:
        return "-INF";
    default:
        return "NAN";
    }
}

void AppendExponent(std::string& out, int exponent, bool forcePlus, int minDigits)
{
    out += 'E';
    if (exponent < 0)
        out += '-';
    else if (forcePlus)
        out += '+';
    std::string text = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(text.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - text.size(), '0');
    out += text;
}

// "d.ddd" + exponent; mantissa padded with zeros to `mantissaDigits` when positive.
std::string ExponentLayout(const TDecimal& d, int mantissaDigits, bool forcePlus, int expDigits,
                           char sep)
{
    std::string out;
    if (d.Negative && !d.IsZero())
        out += '-';
    std::string m = d.IsZero() ? std::string("0") : d.Digits;
    if (static_cast<int>(m.size()) < mantissaDigits)
        m.append(static_cast<std::size_t>(mantissaDigits) - m.size(), '0');
    out += m[0];
    if (m.size() > 1) {
        out += sep;
        out.append(m, 1);
    }
    // Digits stand behind the point but the layout shows one in front, so the exponent drops by
    // one: "12345" with Exponent 3 is written 1.2345E+2 when the plus is forced.
    AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, forcePlus, expDigits);
    return out;
}

// Integer digits of a decimal: "0" for values below one.
std::string IntegerDigits(const TDecimal& d)
{
    if (d.Exponent <= 0)
        return "0";
    const auto e = static_cast<std::size_t>(d.Exponent);
    std::string s = d.Digits.substr(0, std::min(e, d.Digits.size()));
    if (s.size() < e)
        s.append(e - s.size(), '0');
    return s;
}

// The digit at `pos` places after the point ('0' where there is none).
char FractionDigit(const TDecimal& d, int pos)
{
    // pos counts from zero. For 0.05 (Digits "5", Exponent -1) pos 0 falls at index -1 and yields
    // '0', pos 1 yields '5'.
    const long long index = static_cast<long long>(d.Exponent) + pos;
    if (index < 0 || index >= static_cast<long long>(d.Digits.size()))
        return '0';
    return d.Digits[static_cast<std::size_t>(index)];
}

std::string GroupThousands(const std::string& digits, const std::string& separator)
{
    if (separator.empty() || digits.size() <= 3)
        return digits;
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        // Counts from the right, so "1234567" gets a separator where six and three digits remain:
        // 1,234,567 with a comma.
        const std::size_t remaining = digits.size() - 1 - i;
        if (remaining > 0 && remaining % 3 == 0)
            out += separator;
    }
    return out;
}

std::string GeneralLayout(const TDecimal& d, int precision, int expDigits, char sep)
{
    if (d.IsZero())
        return "0";
    // 0.0001 has Exponent -3 and is still written out; 0.00001 has -4 and becomes 1E-5. At the
    // other end a number with more integer digits than precision switches, since its last ones
    // would be filled-in zeros.
    if (d.Exponent > precision || d.Exponent < -3)
        return ExponentLayout(d, 0, expDigits > 0, expDigits, sep);
    std::string out = d.Negative ? "-" : "";
    out += IntegerDigits(d);
    // Digits carries no trailing zeros, so the fraction ends at its last non-zero digit. For 0.05
    // this is 1 - (-1) = 2 places.
    const int fraction = static_cast<int>(d.Digits.size()) - d.Exponent;
    if (fraction > 0) {
        out += sep;
        for (int i = 0; i < fraction; ++i)
            out += FractionDigit(d, i);
    }
    return out;
}

// Fixed layout without the sign; the exponent form when the integer part needs
// more than `precision` digits.
std::string FixedMagnitude(const TDecimal& d, int decimals, const std::string& thousands, char sep)
{
    // Writes every integer digit however long the number is; FloatToStrF has already sent values
    // beyond the precision to ExponentLayout.
    std::string out = GroupThousands(IntegerDigits(d), thousands);
    if (decimals > 0) {
        out += sep;
        for (int i = 0; i < decimals; ++i)
            out += FractionDigit(d, i);
    }
    return out;
}

// n is the number without a sign. Positive numbers follow CurrencyFormat, negative ones
// NegCurrFormat alone, which places the sign or parentheses as well: with "$" and "1.50", 8 gives
// "-1.50 $" and 14 gives "($ 1.50)". Codes outside the cases fall to the default form.
std::string CurrencyLayout(const std::string& n, bool negative, const TFormatSettings& fs)
{
    const std::string& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1:
            return n + c;
        case 2:
            return c + " " + n;
        case 3:
            return n + " " + c;
        default:
            return c + n;
        }
    }
    switch (fs.NegCurrFormat) {
    case 1:
        return "-" + c + n;
    case 2:
        return c + "-" + n;
    case 3:
        return c + n + "-";
    case 4:
        return "(" + n + c + ")";
    case 5:
        return "-" + n + c;
    case 6:
        return n + "-" + c;
    case 7:
        return n + c + "-";
    case 8:
        return "-" + n + " " + c;
    case 9:
        return "-" + c + " " + n;
    case 10:
        return n + " " + c + "-";
    case 11:
        return c + " " + n + "-";
    case 12:
        return c + " -" + n;
    case 13:
        return n + "- " + c;
    case 14:
        return "(" + c + " " + n + ")";
    case 15:
        return "(" + n + " " + c + ")";
    default:
        return "(" + c + n + ")";
    }
}

} // namespace

std::string FloatToStr(long double value, const TFormatSettings& fs)
{
    // Fifteen digits hide the noise of binary fractions: the double sum of 0.1 and 0.2 is written
    // 0.3. The text therefore need not read back to the same value.
    return FloatToStrF(value, ffGeneral, 15, 0, fs);
}

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs)
{
    precision = std::clamp(precision, 1, MaxFloatPrecision);
    const char sep = fs.DecimalSeparator;
    switch (format) {
    case ffGeneral:
    case ffExponent: {
        // In these two formats digits is the least number of exponent digits; in the three below
        // it is the number of decimals.
        digits = std::clamp(digits, 0, 4);
        const TDecimal d = ToDecimal(value, precision, kNoDecimalLimit);
        if (d.Kind != TDecimal::Finite)
            return SpecialText(d);
        if (format == ffGeneral)
            return GeneralLayout(d, precision, digits, sep);
        return ExponentLayout(d, precision, true, digits, sep);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = std::clamp(digits, 0, MaxFloatPrecision);
        const TDecimal d = ToDecimal(value, precision, digits);
        if (d.Kind != TDecimal::Finite)
            return SpecialText(d);
        std::string magnitude;
        // With precision 3 and two decimals, 1234567 keeps "123" at Exponent 7 and is written
        // 1.23E+006. The sign is taken off the copy because it is added once for all layouts
        // further down.
        if (d.Exponent > precision) {
            TDecimal positive = d;
            positive.Negative = false;
            magnitude = ExponentLayout(positive, precision, true, 3, sep);
        } else {
            magnitude =
                FixedMagnitude(d, digits, format == ffFixed ? "" : fs.ThousandSeparator, sep);
        }
        // Asked of the rounded value: -0.001 with two decimals is written 0.00 without a minus.
        const bool negative = d.Negative && !d.IsZero();
        if (format == ffCurrency)
            return CurrencyLayout(magnitude, negative, fs);
        return negative ? "-" + magnitude : magnitude;
    }
    }
    return {};
}

// ---------------------------------------------------------------------------
// Picture formats

namespace {

/// What a section of a picture asks for.
struct TPicture {
    int IntPlaceholders = 0; ///< '0' and '#' before the point
    int MinInt = 0;          ///< integer digits always written
    int DecPlaceholders = 0; ///< '0' and '#' after the point
    int MinDec = 0;          ///< decimals always written
    // A comma anywhere outside quotes turns grouping on; its position does not matter.
    bool Thousands = false;
    bool Scientific = false;
    int ExpDigits = 0;
};

// Length of the quoted literal starting at `i` (quote characters included).
std::size_t QuotedLength(std::string_view s, std::size_t i)
{
    // The literal ends at the same kind of quote that opened it, so the other kind may stand
    // inside. Without a closing quote it runs to the end.
    const auto close = s.find(s[i], i + 1);
    return close == std::string_view::npos ? s.size() - i : close - i + 1;
}

bool IsExponentAt(std::string_view s, std::size_t i)
{
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

std::vector<std::string_view> SplitSections(std::string_view format)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    std::size_t i = 0;
    // Two splits at most, and a ';' inside quotes does not count. The last section is pushed even
    // when empty, so the result has at least one entry: "0;" gives "0" and "". The views point
    // into format.
    while (i < format.size() && sections.size() < 2) {
        if (format[i] == '\'' || format[i] == '"') {
            i += QuotedLength(format, i);
        } else if (format[i] == ';') {
            sections.push_back(format.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    // A third section ends at the next ';' too; anything after it is ignored.
    std::size_t end = start;
    while (end < format.size() && format[end] != ';') {
        if (format[end] == '\'' || format[end] == '"')
            end += QuotedLength(format, end);
        else
            ++end;
    }
    sections.push_back(format.substr(start, std::min(end, format.size()) - start));
    return sections;
}

TPicture AnalyzeSection(std::string_view s)
{
    // Counts what RenderSection later fills, so both must skip quotes and recognise the exponent
    // alike. "#,##0.0#" gives 4 integer places with MinInt 1, 2 decimal places with MinDec 1, and
    // Thousands.
    TPicture p;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            i += QuotedLength(s, i);
            continue;
        }
        if (!p.Scientific && IsExponentAt(s, i)) {
            p.Scientific = true;
            i += 2;
            while (i < s.size() && s[i] == '0') {
                ++p.ExpDigits;
                ++i;
            }
            p.ExpDigits = std::min(p.ExpDigits, 4);
            continue;
        }
        if ((c == '0' || c == '#') && !p.Scientific) {
            if (afterPoint) {
                ++p.DecPlaceholders;
                // The last '0' sets the minimum, so a '#' before it is written as well: "0.#0"
                // always shows two decimals.
                if (c == '0')
                    p.MinDec = p.DecPlaceholders;
            } else {
                if (c == '0' && firstIntZero < 0)
                    firstIntZero = p.IntPlaceholders;
                ++p.IntPlaceholders;
            }
        } else if (c == '.' && !p.Scientific) {
            afterPoint = true;
        } else if (c == ',') {
            p.Thousands = true;
        }
        ++i;
    }
    // From the first '0' on each integer place is written, even a '#': "0##" needs three digits.
    if (firstIntZero >= 0)
        p.MinInt = p.IntPlaceholders - firstIntZero;
    return p;
}

// Writes a section with the digits of `d` (already rounded for it).
std::string RenderSection(std::string_view s, const TPicture& p, const TDecimal& d,
                          const TFormatSettings& fs)
{
    std::string intDigits;
    int exponent = 0;
    std::string fracDigits;
    if (p.Scientific) {
        if (!d.IsZero()) {
            // The integer places fix how many digits stand before the point. 12345 in "00.0E+0"
            // arrives as "123" with Exponent 5: "12" goes in front, "3" behind, and the exponent
            // is 5 - 2 = 3, so 12.3E+3.
            exponent = d.Exponent - p.IntPlaceholders;
            intDigits =
                d.Digits.substr(0, std::min<std::size_t>(p.IntPlaceholders, d.Digits.size()));
            intDigits.append(static_cast<std::size_t>(p.IntPlaceholders) - intDigits.size(), '0');
            if (d.Digits.size() > static_cast<std::size_t>(p.IntPlaceholders))
                fracDigits = d.Digits.substr(static_cast<std::size_t>(p.IntPlaceholders));
        }
    } else if (!d.IsZero()) {
        // Below one the integer part stays empty instead of "0", so "#.00" writes 0.5 as .50; a
        // '0' place brings the zero back through MinInt.
        if (d.Exponent > 0)
            intDigits = IntegerDigits(d);
        for (int i = 0; i < p.DecPlaceholders; ++i)
            fracDigits += FractionDigit(d, i);
    }
    if (static_cast<int>(intDigits.size()) < p.MinInt)
        intDigits.insert(0, static_cast<std::size_t>(p.MinInt) - intDigits.size(), '0');
    const auto lastSignificant = fracDigits.find_last_not_of('0');
    const int significantDec =
        lastSignificant == std::string::npos ? 0 : static_cast<int>(lastSignificant) + 1;
    // Trailing zeros are dropped down to MinDec: in "0.0##" 1.25 keeps two decimals and 1 keeps
    // one.
    const int decimals = std::min(std::max(p.MinDec, significantDec), p.DecPlaceholders);
    fracDigits.resize(static_cast<std::size_t>(decimals), '0');

    std::string out;
    const int intLen = static_cast<int>(intDigits.size());
    int intIndex = 0; // next digit of intDigits to write
    auto writeIntDigit = [&](int index) {
        out += intDigits[static_cast<std::size_t>(index)];
        const int remaining = intLen - 1 - index;
        if (p.Thousands && remaining > 0 && remaining % 3 == 0)
            out += fs.ThousandSeparator;
    };
    // Writes the integer digits no placeholder has taken. This has to happen before the point or
    // the exponent, as for ".0", which has no integer place: 12.5 still shows its 12.
    auto flushInteger = [&] {
        while (intIndex < intLen)
            writeIntDigit(intIndex++);
    };

    int intSeen = 0;
    int decSeen = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            const std::size_t len = QuotedLength(s, i);
            const std::size_t inner =
                len >= 2 && i + len <= s.size() && s[i + len - 1] == c ? len - 2 : len - 1;
            out.append(s.substr(i + 1, inner));
            i += len;
            continue;
        }
        if (!exponentDone && p.Scientific && IsExponentAt(s, i)) {
            flushInteger();
            // The letter keeps its case. "E+" shows a plus for exponents from zero up, "E-" shows
            // only a minus.
            out += c;
            if (exponent < 0)
                out += '-';
            else if (s[i + 1] == '+')
                out += '+';
            std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
            if (static_cast<int>(e.size()) < p.ExpDigits)
                e.insert(0, static_cast<std::size_t>(p.ExpDigits) - e.size(), '0');
            out += e;
            i += 2;
            while (i < s.size() && s[i] == '0')
                ++i;
            // From here on '0', '#' and '.' are copied as text.
            exponentDone = true;
            continue;
        }
        if ((c == '0' || c == '#') && !exponentDone) {
            if (!afterPoint) {
                // Placeholders take the digits right-aligned; extra digits go
                // in front of the first one.
                const int slotDigit = intLen - (p.IntPlaceholders - intSeen);
                // 12345 in "#-##" has slotDigit 2 at the first place, so "12" is written ahead of
                // it and the result is 123-45. With too few digits slotDigit is negative and the
                // place writes nothing: 5 in "##0" gives 5.
                if (intSeen == 0) {
                    while (intIndex < slotDigit)
                        writeIntDigit(intIndex++);
                }
                if (slotDigit >= 0 && slotDigit == intIndex)
                    writeIntDigit(intIndex++);
                ++intSeen;
            } else {
                if (decSeen < decimals)
                    out += fracDigits[static_cast<std::size_t>(decSeen)];
                ++decSeen;
            }
        } else if (c == '.' && !afterPoint && !exponentDone) {
            afterPoint = true;
            flushInteger();
            // Without decimals the point goes too: 3 in "0.##" is written 3.
            if (decimals > 0)
                out += fs.DecimalSeparator;
        } else if (c != ',') {
            out += c;
        }
        ++i;
    }
    // A section of text alone, such as "n/a", leaves the number out.
    if (p.IntPlaceholders + p.DecPlaceholders > 0)
        flushInteger();
    return out;
}

} // namespace

std::string FormatFloat(std::string_view format, long double value, const TFormatSettings& fs)
{
    if (!std::isfinite(value))
        return FloatToStrF(value, ffGeneral, 15, 0, fs);
    const std::vector<std::string_view> sections = SplitSections(format);
    if (sections[0].empty())
        return FloatToStrF(value, ffGeneral, 15, 0, fs);
    // An empty second or third section counts as absent, so the first one serves instead.
    auto present = [&](std::size_t i) { return i < sections.size() && !sections[i].empty(); };

    std::size_t index = 0;
    if (value < 0 && present(1))
        index = 1;
    else if (value == 0 && present(2))
        index = 2;

    // A scientific picture rounds to as many significant digits as it has places; a plain one
    // rounds at its last decimal place.
    auto digitsFor = [&](const TPicture& p) {
        if (p.Scientific) {
            const int significant = std::max(1, p.IntPlaceholders + p.DecPlaceholders);
            return ToDecimal(value, std::min(significant, MaxFloatPrecision), kNoDecimalLimit);
        }
        return ToDecimal(value, MaxFloatPrecision, p.DecPlaceholders);
    };

    // The section is chosen by the unrounded value, because only its picture tells how far to
    // round.
    TPicture picture = AnalyzeSection(sections[index]);
    TDecimal d = digitsFor(picture);
    if (!picture.Scientific && d.Exponent > MaxFloatPrecision)
        return FloatToStrF(value, ffGeneral, 15, 0, fs);
    if (d.IsZero() && index != 2) {
        // A value that rounds to zero is written as zero, without a sign.
        index = present(2) ? 2 : 0;
        picture = AnalyzeSection(sections[index]);
        // -0.001 in "0.00;(0.00)" lands here and becomes 0.00. The digits are not computed again,
        // so the value stays zero even if the new section has more decimals.
        d = TDecimal{};
    }
    std::string out = RenderSection(sections[index], picture, d, fs);
    // The second section brings its own marks: -5 in "0;(0)" is (5), while in "0" alone it is -5.
    // The minus goes before any leading text.
    if (index == 0 && d.Negative && !d.IsZero())
        out.insert(0, "-");
    return out;
}

// ---------------------------------------------------------------------------
// Readers

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Only a is folded, so b must be given in upper case. ASCII letters alone are handled, which
    // keeps the result free of the locale.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i])
            return false;
    }
    return true;
}

locale_t CLocale()
{
    // Made on the first call and kept for the life of the process. It pins '.' as the decimal
    // point whatever locale the process has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The C form of a number text: "INF", "-INF", "NAN" or digits with '.' and
// 'e'; empty on bad syntax.
std::string PlainNumber(std::string_view text, char decimalSeparator)
{
    // Does the whole syntax check, because ParseFloat does not ask the C library where it stopped.
    // Forms the library would take, such as "0x10" or "infinity", are refused here.
    const std::string_view s = TrimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::string_view rest = s.substr(i);
    if (EqualsNoCase(rest, "INF"))
        return negative ? "-INF" : "INF";
    if (EqualsNoCase(rest, "NAN") && i == 0)
        return "NAN";

    std::string plain = negative ? "-" : "";
    int mantissaDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        plain += s[i++];
        ++mantissaDigits;
    }
    // Only the given separator is taken: with ',' the text "1,5" becomes "1.5", and "1.5" is bad.
    // One side of it may be empty, as in "5." or ".5" with a point, but not both.
    if (i < s.size() && s[i] == decimalSeparator) {
        plain += '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            plain += s[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return {};
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            plain += s[i++];
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            plain += s[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return {};
    }
    if (i != s.size())
        return {};
    return plain;
}

// Parses the text straight into the target type, so that it is rounded once;
// false on bad syntax or overflow.
template <class T> bool ParseFloat(std::string_view text, T& value, char decimalSeparator)
{
    const std::string plain = PlainNumber(text, decimalSeparator);
    if (plain.empty())
        return false;
    if (plain == "INF" || plain == "-INF") {
        value = plain[0] == '-' ? -std::numeric_limits<T>::infinity()
                                : std::numeric_limits<T>::infinity();
        return true;
    }
    if (plain == "NAN") {
        value = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    T v;
    if constexpr (std::is_same_v<T, double>)
        v = strtod_l(plain.c_str(), nullptr, CLocale());
    else
        v = strtold_l(plain.c_str(), nullptr, CLocale());
    // A written INF was handled above, so an infinity here means overflow. value is set only on
    // success and keeps its content otherwise.
    if (std::isinf(v))
        return false;
    // ERANGE on underflow still gives the nearest representable value.
    value = v;
    return true;
}

} // namespace

long double StrToFloat(std::string_view text, const TFormatSettings& fs)
{
    long double value = 0;
    if (!ParseFloat(text, value, fs.DecimalSeparator))
        throw EConvertError(Quoted(kInvalidFloat, text));
    return value;
}

bool TryStrToFloat(std::string_view text, long double& value, const TFormatSettings& fs)
{
    return ParseFloat(text, value, fs.DecimalSeparator);
}

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs)
{
    return ParseFloat(text, value, fs.DecimalSeparator);
}

long double StrToFloatDef(std::string_view text, long double defaultValue,
                          const TFormatSettings& fs)
{
    long double v = 0;
    return ParseFloat(text, v, fs.DecimalSeparator) ? v : defaultValue;
}

// ---------------------------------------------------------------------------
// Integers

namespace detail {

std::string SignedToStr(std::int64_t value)
{
    // 20 characters are the most a 64-bit value needs, sign included. to_chars writes no
    // terminator, so the string is built from the end it returns.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string UnsignedToStr(std::uint64_t value)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string HexText(std::uint64_t bits, int minDigits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Digits come out lowest first, so the padding is appended and the final reverse turns it into
    // leading zeros: 2A with four digits goes "A2", "A200", "002A". The do loop gives zero its one
    // digit.
    do {
        out += kHex[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - out.size(), '0');
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace detail

namespace {

// The rules of the runtime's Val: leading blanks, sign, "$"/"0x"/"x" hex,
// nothing after the digits. Decimal values must fit the signed range of
// `bits`; hex values may use the whole unsigned range and wrap.
bool ParseInteger(std::string_view s, int bits, std::int64_t& value)
{
    std::size_t i = 0;
    // Only spaces are skipped, and only in front: a tab or a trailing blank is bad here, unlike in
    // the float reader.
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size())
        return false;
    const std::uint64_t unsignedMax = bits == 64 ? UINT64_MAX : UINT32_MAX;
    // For 32 bits the decimal limit is 2147483647, or 2147483648 after a minus; hex may go up to
    // FFFFFFFF.
    const std::uint64_t limit =
        hex ? unsignedMax : (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        // Tests before multiplying, so that magnitude cannot overflow. At 214748364 a further 8
        // compares with (2147483647 - 8) / 10 = 214748363 and fails; after a minus the limit is
        // one higher and it passes.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    // Negating in unsigned arithmetic also covers the lowest value, whose magnitude has no signed
    // counterpart.
    std::uint64_t result = negative ? 0 - magnitude : magnitude;
    // Cut to 32 bits and sign-extended, "$FFFFFFFF" becomes -1.
    if (bits == 32)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
    else
        value = static_cast<std::int64_t>(result);
    return true;
}

} // namespace

int StrToInt(std::string_view text)
{
    std::int64_t v = 0;
    if (!ParseInteger(text, 32, v))
        throw EConvertError(Quoted(kInvalidInteger, text));
    return static_cast<int>(v);
}

std::int64_t StrToInt64(std::string_view text)
{
    std::int64_t v = 0;
    if (!ParseInteger(text, 64, v))
        throw EConvertError(Quoted(kInvalidInteger, text));
    return v;
}

bool TryStrToInt(std::string_view text, int& value)
{
    std::int64_t v = 0;
    if (!ParseInteger(text, 32, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value)
{
    // ParseInteger stores only on success, so value can be handed on directly and is left alone on
    // failure.
    return ParseInteger(text, 64, value);
}

int StrToIntDef(std::string_view text, int defaultValue)
{
    std::int64_t v = 0;
    // A number out of range yields the default just as bad syntax does.
    return ParseInteger(text, 32, v) ? static_cast<int>(v) : defaultValue;
}

} // namespace ovl
