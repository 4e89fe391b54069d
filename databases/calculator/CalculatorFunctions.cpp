/*
 * Turns an upper-case name and a list of already evaluated arguments into one typed value, or
 * declines the call. BuiltInFunctionValue is the way in: MIN and MAX go to MinMax, a lone number
 * is tried on NumberFunction, and the rest falls to TextFunction. These handlers match on the name
 * together with the kinds of the arguments, and return false with Result unwritten when nothing
 * fits; numeric and length faults leave as ECalculatorError instead. Text positions and lengths
 * count UTF-16 units, so texts are converted before they are cut or searched. Nothing is kept
 * between calls.
 */
#include "databases/calculator/CalculatorFunctions.h"

#include "databases/calculator/ExpressionScanner.h"
#include "geometry/NumberTexts.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace ovl {

namespace {

/// A real taken to an integer by `rounding`; beyond 32 bits it is a fault.
std::int32_t RealToInt32(double value, double (*rounding)(double))
{
    // Rounding comes before the range test, so 2147483647.4 passes under TRUNC but 2147483647.6
    // fails under CEIL.
    const double r = rounding(value);
    // Written as a negated "inside the range" because every comparison with NaN is false; this
    // form rejects NaN too, before the cast, which is undefined for values outside the type.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw ECalculatorError(SInvalidFloatOperation);
    return std::int32_t(r);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. std::round would
// move them away from zero.
double RoundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode takes ties to even
}

/// The functions of one number: ABS, SQR, SIGN, the roundings, FIX and the
/// elementary functions.
bool NumberFunction(const std::string& name, const TExpResult& x, TExpResult& Result)
{
    // Integers keep their kind in ABS and SQR and pass unchanged through the roundings; the other
    // branches compute from v, the same number as a double.
    const bool isInt = x.Kind == rkInteger;
    const double v = NumberOf(x);
    if (name == "ABS") {
        // Negation is done in 64 bits because -2147483648 has no positive counterpart in 32;
        // narrowing then wraps, so ABS of that value is -2147483648 again.
        Result = isInt ? IntegerResult(std::int32_t(std::uint32_t(
                             x.ValueInt < 0 ? -std::int64_t(x.ValueInt) : x.ValueInt)))
                       : RealResult(std::fabs(v));
    } else if (name == "SQR") {
        // The integer square is formed in 64 bits and cut to its low 32, so it wraps instead of
        // failing: SQR(65536) is 0. A real square is checked for overflow instead.
        Result = isInt ? IntegerResult(std::int32_t(
                             std::uint32_t(std::uint64_t(std::int64_t(x.ValueInt) * x.ValueInt))))
                       : RealResult(CheckedReal((long double)v * v));
    } else if (name == "SIGN") {
        Result = IntegerResult(v > 0 ? 1 : v < 0 ? -1 : 0);
    } else if (name == "TRUNC" || name == "CEIL" || name == "FLOOR" || name == "ROUND") {
        // The casts pick the double overload of each standard function; without them the
        // overloaded name could not be converted to a plain function pointer here.
        double (*rounding)(double) = name == "TRUNC"   ? static_cast<double (*)(double)>(std::trunc)
                                     : name == "CEIL"  ? static_cast<double (*)(double)>(std::ceil)
                                     : name == "FLOOR" ? static_cast<double (*)(double)>(std::floor)
                                                       : RoundHalfEven;
        Result = IntegerResult(isInt ? x.ValueInt : RealToInt32(v, rounding));
    } else if (name == "FIX") {
        // The fraction keeps the sign of the number: -2.75 gives -0.75. An integer gives a real 0,
        // not an integer one.
        Result = RealResult(isInt ? 0.0 : v - std::trunc(v));
    } else if (name == "SQRT") {
        if (v < 0)
            throw ECalculatorError(SInvalidFloatOperation);
        Result = RealResult(std::sqrt(v));
    } else if (name == "ARCTAN") {
        Result = RealResult(std::atan(v));
    } else if (name == "ARCSIN" || name == "ARCCOS") {
        if (v < -1 || v > 1)
            throw ECalculatorError(SInvalidFloatOperation);
        Result = RealResult(name == "ARCSIN" ? std::asin(v) : std::acos(v));
    } else if (name == "COS") {
        Result = RealResult(std::cos(v));
    } else if (name == "SIN") {
        Result = RealResult(std::sin(v));
    } else if (name == "TAN") {
        // The tangent is unbounded near its poles, unlike sine and cosine, so its result goes
        // through the overflow check.
        Result = RealResult(CheckedReal(std::tan(v)));
    } else if (name == "LN" || name == "LOG2" || name == "LOG10") {
        // Negative arguments and zero fail with different messages: a negative one is an invalid
        // operation, while zero, where the logarithm has a pole, is reported as division by zero.
        if (v < 0)
            throw ECalculatorError(SInvalidFloatOperation);
        if (v == 0)
            throw ECalculatorError(SDivisionByZero);
        Result = RealResult(name == "LN"     ? std::log(v)
                            : name == "LOG2" ? std::log2(v)
                                             : std::log10(v));
    } else {
        return false;
    }
    return true;
}

/// Code units [from, from + count) of a text, clamped to it (0-based).
std::string Units(const std::string& s, std::int64_t from, std::int64_t count)
{
    const std::u16string units = Utf8ToUtf16(s);
    const std::int64_t size = std::int64_t(units.size());
    // The start is clamped first, because the upper bound for count is what remains after it and
    // must not be negative. A start before the text moves to 0 without shortening count: from -1
    // with count 3 yields the first three units.
    from = std::clamp<std::int64_t>(from, 0, size);
    count = std::clamp<std::int64_t>(count, 0, size - from);
    return Utf16ToUtf8(std::u16string_view(units).substr(std::size_t(from), std::size_t(count)));
}

// A character counts as a letter when changing its case alters it, so letters of scripts without
// case do not.
bool IsLetter(char32_t c)
{
    return AnsiUpperChar(c) != c || AnsiLowerChar(c) != c;
}

// Lower-cases the whole text, then raises each letter that opens a word. Digits do not open or
// reopen a word, while other non-letters do: "3d MODEL" becomes "3d Model" and "o'neil" becomes
// "O'Neil".
std::string WordCase(const std::string& s)
{
    const std::string lower = AnsiLowerCase(s);
    std::string out;
    out.reserve(lower.size());
    bool wordStart = true;
    for (std::size_t pos = 0; pos < lower.size();) {
        const std::size_t at = pos;
        char32_t c = 0;
        // Bytes that do not decode are copied as they are and act as a word break, so a damaged
        // text keeps its content.
        if (!NextUtf8CodePoint(lower, pos, c)) {
            out.append(lower, at, pos - at);
            wordStart = true;
            continue;
        }
        const bool letter = IsLetter(c);
        AppendUtf8(out, letter && wordStart ? AnsiUpperChar(c) : c);
        wordStart = !letter && !(c >= '0' && c <= '9');
    }
    return out;
}

/// Three integers of `text` split at `separator`: the first separator after
/// the first character, the second at least two characters after the first.
bool SplitThree(const std::string& text, char separator, int& a, int& b, int& c)
{
    // Searching from index 1 keeps a leading separator inside the first piece. For "1.2.2024" p1
    // is 1 and p2 is 3, giving 1, 2 and 2024; "1..5" has no second separator from index 3 on and
    // is refused.
    const std::size_t p1 = text.find(separator, 1);
    if (p1 == std::string::npos)
        return false;
    const std::size_t p2 = text.find(separator, p1 + 2);
    if (p2 == std::string::npos)
        return false;
    return TryStrToInt(text.substr(0, p1), a) && TryStrToInt(text.substr(p1 + 1, p2 - p1 - 1), b) &&
           TryStrToInt(text.substr(p2 + 1), c);
}

// Tries the readings in a fixed order and keeps the first that succeeds. Integer precedes real so
// that "12" stays an integer; a date or time is considered only after the plain numbers and the
// truth words.
bool ValueOfText(const std::string& text, TExpResult& Result)
{
    int i = 0;
    double d = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    if (TryStrToInt(text, i))
        Result = IntegerResult(i);
    else if (TryStrToFloat(text, d) && std::isfinite(d))
        Result = RealResult(d);
    else if (SameText(text, "TRUE") || SameText(text, "FALSE"))
        Result = BooleanResult(SameText(text, "TRUE"));
    else if (SplitThree(text, '.', a, b, c))
        Result = DateResult(EncodeCalcDate(a, b, c));
    else if (SplitThree(text, ':', a, b, c))
        Result = TimeResult(EncodeTime(a, b, c, 0));
    else
        return false;
    return true;
}

// The first argument sets the kind. Integers and reals may be mixed, other kinds must match it
// exactly, and a mismatch declines the call. The list must not be empty, which
// BuiltInFunctionValue ensures before calling.
bool MinMax(bool max, const TArgumentDynArray& args, TExpResult& Result)
{
    const TResultKind kind = args[0].Kind;
    for (const TExpResult& a : args) {
        const bool fits = kind == rkInteger || kind == rkReal ? IsNumber(a) : a.Kind == kind;
        if (!fits)
            return false;
    }
    // The comparison is strict, so the earliest of equal arguments is kept. For texts it is
    // applied to the comparison's sign against 0.
    auto better = [max](auto a, auto b) { return max ? b < a : a < b; };
    if (kind == rkString) {
        const TExpResult* best = &args[0];
        for (const TExpResult& a : args)
            if (better(CompareUtf16Units(a.ValueStr, best->ValueStr), 0))
                best = &a;
        Result = StringResult(best->ValueStr);
    } else if (IsNumber(args[0])) {
        double best = NumberOf(args[0]);
        for (const TExpResult& a : args)
            if (better(NumberOf(a), best))
                best = NumberOf(a);
        // A whole result within plus or minus 2147483647 becomes an integer whatever the kinds of
        // the arguments: MAX(1.5, 3.0) gives integer 3, while MAX(1.5, 2.5) stays real.
        Result = best == std::trunc(best) && std::fabs(best) <= 2147483647.0
                     ? IntegerResult(std::int32_t(best))
                     : RealResult(best);
    } else if (kind == rkDate || kind == rkTime) {
        const bool date = kind == rkDate;
        double best = date ? args[0].ValueDate : args[0].ValueTime;
        for (const TExpResult& a : args)
            if (better(date ? a.ValueDate : a.ValueTime, best))
                best = date ? a.ValueDate : a.ValueTime;
        Result = date ? DateResult(best) : TimeResult(best);
    } else {
        return false;
    }
    return true;
}

// Truth of the first argument of IF. A text holds when it has any content, so "0" and "False" both
// hold; dates, times and the remaining kinds do not.
bool Holds(const TExpResult& c)
{
    switch (c.Kind) {
    case rkBoolean:
        return c.ValueBool;
    case rkInteger:
        return c.ValueInt != 0;
    case rkReal:
        return c.ValueReal != 0;
    case rkString:
        return !c.ValueStr.empty();
    default:
        return false;
    }
}

/// POS: 1-based place of `sub` in `s` from the 1-based `start`, 0 when absent.
std::int32_t PositionOf(const std::string& sub, const std::string& s, std::int64_t start)
{
    const std::u16string what = Utf8ToUtf16(sub);
    const std::u16string where = Utf8ToUtf16(s);
    if (what.empty() || start > std::int64_t(where.size()))
        return 0;
    // The search begins at start, with values below 1 read as 1, but the place returned counts
    // from the beginning of the text: "b" in "abcb" from 3 gives 4.
    const std::size_t at = where.find(what, std::size_t(std::max<std::int64_t>(start, 1) - 1));
    return at == std::u16string::npos ? 0 : std::int32_t(at + 1);
}

/// The functions of texts and the choice; false when none fits.
bool TextFunction(const std::string& name, const TArgumentDynArray& args, const TFormatSettings& fs,
                  TExpResult& Result)
{
    const std::size_t n = args.size();
    auto kinds = [&](std::initializer_list<TResultKind> list) {
        // The count is compared first, so the loop below cannot index past the arguments.
        if (list.size() != n)
            return false;
        std::size_t i = 0;
        for (TResultKind k : list)
            if (args[i++].Kind != k)
                return false;
        return true;
    };
    if (kinds({rkString})) {
        const std::string& s = args[0].ValueStr;
        bool done = true;
        if (name == "LENGTH")
            Result = IntegerResult(std::int32_t(Utf16Length(s)));
        else if (name == "TRIM" || name == "TRIMLEFT" || name == "TRIMRIGHT")
            Result =
                StringResult(std::string(TrimBlanks(s, name != "TRIMRIGHT", name != "TRIMLEFT")));
        else if (name == "UPCASE")
            Result = StringResult(AnsiUpperCase(s));
        else if (name == "LOCASE")
            Result = StringResult(AnsiLowerCase(s));
        else if (name == "WORDCASE")
            Result = StringResult(WordCase(s));
        else
            done = false;
        // An unmatched name goes on, because VAL and ISNULL further down also accept a single
        // text.
        if (done)
            return true;
    }
    if (kinds({rkString, rkInteger})) {
        const std::string& s = args[0].ValueStr;
        const std::int64_t count = args[1].ValueInt;
        if (name == "LEFT") {
            Result = StringResult(Units(s, 0, count));
        } else if (name == "RIGHT") {
            // The start is measured back from the end: RIGHT("abcde", 2) starts at 3. A count
            // above the length starts at 0 and gives the whole text, and a negative one gives an
            // empty text.
            const std::int64_t length = Utf16Length(s);
            Result =
                StringResult(Units(s, length - std::clamp<std::int64_t>(count, 0, length), count));
        } else if (name == "STRING") {
            // A count of zero or less still yields one copy.
            const std::int64_t times = std::max<std::int64_t>(count, 1);
            // The size is tested before any memory is reserved, so an oversized request fails
            // without allocating.
            CheckTextLength(std::size_t(times) * s.size());
            std::string out;
            out.reserve(std::size_t(times) * s.size());
            for (std::int64_t i = 0; i < times; ++i)
                out += s;
            Result = StringResult(std::move(out));
        } else {
            // Ending here loses nothing: no later function accepts a text followed by an integer,
            // since STR declines texts.
            return false;
        }
        return true;
    }
    if (name == "MIDDLE" && kinds({rkString, rkInteger, rkInteger})) {
        // Widening to 64 bits before subtracting keeps the smallest integer from overflowing.
        // MIDDLE("abcdef", 2, 3) reads three units from index 1, "bcd".
        Result = StringResult(
            Units(args[0].ValueStr, std::int64_t(args[1].ValueInt) - 1, args[2].ValueInt));
        return true;
    }
    if (name == "POS" && (kinds({rkString, rkString}) || kinds({rkString, rkString, rkInteger}))) {
        Result = IntegerResult(
            PositionOf(args[0].ValueStr, args[1].ValueStr, n == 3 ? args[2].ValueInt : 1));
        return true;
    }
    if (name == "CHR" && kinds({rkInteger})) {
        std::string s;
        // Only the low 16 bits count, so 65 and 65601 both give "A".
        AppendUtf8(s, char32_t(std::uint32_t(args[0].ValueInt) & 0xFFFF));
        Result = StringResult(std::move(s));
        return true;
    }
    if (name == "IF" && n == 3) {
        // Both alternatives were evaluated before the call, so this only selects one, and they may
        // differ in kind.
        Result = Holds(args[0]) ? args[1] : args[2];
        return true;
    }
    if (name == "STR" && (n == 1 || (n == 2 && args[1].Kind == rkInteger))) {
        const TResultKind k = args[0].Kind;
        if (k != rkBoolean && !IsNumber(args[0]) && k != rkDate && k != rkTime)
            return false;
        // Without a second argument a real gets at most 10 decimals; the count has no effect on
        // the other kinds.
        Result = StringResult(ExpValueText(args[0], n == 2 ? args[1].ValueInt : 10, fs));
        return true;
    }
    if (name == "VAL" && n == 1) {
        if (args[0].Kind != rkString) {
            Result = args[0];
            return true;
        }
        return ValueOfText(args[0].ValueStr, Result);
    }
    if (name == "ISNULL" && n == 1) {
        Result = BooleanResult(args[0].Kind == rkNone ||
                               (args[0].Kind == rkString && args[0].ValueStr.empty()));
        return true;
    }
    return false;
}

} // namespace

// Returns a view into the caller's text, which must outlive it; TRIM therefore copies the result.
std::string_view TrimBlanks(std::string_view text, bool left, bool right)
{
    // The unsigned cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative,
    // pass the test and be stripped as blanks.
    while (left && !text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (right && !text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Takes long double so that a product can be tested before narrowing. Where that type is wider
// than double, 1e200 squared is still finite, and only the comparison with the largest double
// catches it.
double CheckedReal(long double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1.7976931348623157e308L)
        throw ECalculatorError(SFloatOverflow);
    return double(value);
}

void CheckTextLength(std::size_t bytes)
{
    if (bytes > MaxCalculatorText)
        throw ECalculatorError(STextTooLong);
}

int CompareUtf16Units(std::string_view a, std::string_view b)
{
    // UTF-8 bytes sort as code points, which is the order of UTF-16 units
    // unless characters from U+E000 up meet characters beyond U+FFFF.
    auto high = [](std::string_view s) {
        // 0xEE is the lead byte of U+E000, and characters beyond U+FFFF start at 0xF0.
        // Continuation bytes end at 0xBF, so they cannot trigger this.
        return std::any_of(s.begin(), s.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0xEE; });
    };
    // U+FF61 against U+10000 shows the need: as bytes EF sorts before F0, but as units FF61 sorts
    // after the surrogate D800. Other texts skip the conversion.
    if (high(a) || high(b)) {
        const std::u16string ua = Utf8ToUtf16(a);
        const std::u16string ub = Utf8ToUtf16(b);
        return ua < ub ? -1 : ub < ua ? 1 : 0;
    }
    return a < b ? -1 : b < a ? 1 : 0;
}

std::string ExpValueText(const TExpResult& value, int digits, const TFormatSettings& fs)
{
    switch (value.Kind) {
    case rkBoolean:
        return value.ValueBool ? "True" : "False";
    case rkString:
    case rkReport:
        return value.ValueStr;
    case rkInteger:
        return IntToStr(value.ValueInt);
    case rkReal:
        // Reals ignore fs and use invariant settings; the user's formats reach only dates and
        // times.
        return FloatToStrNoZeros(digits, value.ValueReal, FormatSettingsInvariant());
    case rkDate:
        return DateToStr(value.ValueDate, fs);
    case rkTime:
        return TimeToStr(value.ValueTime, fs);
    default:
        return {};
    }
}

bool BuiltInFunctionValue(const std::string& name, const TArgumentDynArray& arguments,
                          const TFormatSettings& fs, TExpResult& Result)
{
    // Calls without arguments are declined here, which also lets the handlers below read the first
    // argument freely.
    if (arguments.empty())
        return false;
    if (name == "MIN" || name == "MAX")
        return MinMax(name == "MAX", arguments, Result);
    // A number whose name NumberFunction does not know is passed on, which is how CHR(65), STR(5)
    // and VAL(5) reach TextFunction.
    if (arguments.size() == 1 && IsNumber(arguments[0]) &&
        NumberFunction(name, arguments[0], Result))
        return true;
    return TextFunction(name, arguments, fs, Result);
}

} // namespace ovl
