/*
 * Expands a pattern into text. Run copies literal stretches and hands each directive to Directive,
 * which parses index, alignment, width and precision, takes the value with NextArg, has Convert
 * render it and pads the result. FPos (place in the pattern) and FArgIndex (next argument) are
 * shared by these steps, so the order of reading matters: arguments for "*" are consumed before
 * the value they apply to. Format errors leave through Fail as EConvertError quoting the whole
 * pattern.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <climits>

namespace ovl {

namespace {

constexpr const char* kInvalidFormat = "Format '%s' invalid or incompatible with argument";
constexpr const char* kArgumentMissing = "No argument for format '%s'";

// Wider fields or longer precisions are refused: a stray "%*d" with a huge
// argument must not build a string of gigabytes.
constexpr int kMaxField = 4096;

// `pattern` must contain "%s"; its first occurrence is replaced by the format text.
[[noreturn]] void Fail(const char* pattern, std::string_view format)
{
    std::string message(pattern);
    message.replace(message.find("%s"), 2, format);
    throw EConvertError(std::move(message));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two-byte "ж" counts as
// one.
std::size_t CodePoints(std::string_view s)
{
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` code points of `s`.
std::string_view CodePointPrefix(std::string_view s, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut falls just before the lead byte of the first code point too many, so no
            // character is split. With count 1, "жa" is cut at the "a" and keeps both bytes of
            // "ж".
            if (seen == count)
                return s.substr(0, i);
            ++seen;
        }
    }
    return s;
}

/// Walks one pattern, consuming arguments.
class TFormatter {
public:
    TFormatter(std::string_view format, std::span<const FormatArg> args, const TFormatSettings& fs)
        : FFormat(format), FArgs(args), FSettings(fs)
    {
    }

    std::string Run()
    {
        std::string out;
        while (FPos < FFormat.size()) {
            const auto percent = FFormat.find('%', FPos);
            if (percent == std::string_view::npos) {
                out.append(FFormat.substr(FPos));
                break;
            }
            out.append(FFormat.substr(FPos, percent - FPos));
            FPos = percent + 1;
            // "%%" is handled before Directive and consumes no argument.
            if (FPos < FFormat.size() && FFormat[FPos] == '%') {
                out += '%';
                ++FPos;
                continue;
            }
            Directive(out);
        }
        return out;
    }

private:
    static constexpr int kNone = -1;

    [[noreturn]] void Invalid() const { Fail(kInvalidFormat, FFormat); }

    const FormatArg& NextArg()
    {
        if (FArgIndex >= FArgs.size())
            Fail(kArgumentMissing, FFormat);
        // An index only moves this counter, so later directives go on from there: "%1:s %s" shows
        // arguments 1 and 2, counted from 0.
        return FArgs[FArgIndex++];
    }

    // A decimal number or "*" (the next argument, an integer); kNone when
    // neither is there.
    int Number()
    {
        if (FPos < FFormat.size() && FFormat[FPos] == '*') {
            ++FPos;
            const FormatArg& arg = NextArg();
            // Both bounds keep the cast to int lossless; a larger value is refused as an invalid
            // format.
            if (arg.Kind() == FormatArg::TKind::Int && arg.AsInt() >= INT_MIN &&
                arg.AsInt() <= kMaxField)
                return static_cast<int>(arg.AsInt());
            if (arg.Kind() == FormatArg::TKind::UInt && arg.AsUInt() <= kMaxField)
                return static_cast<int>(arg.AsUInt());
            Invalid();
        }
        if (FPos >= FFormat.size() || FFormat[FPos] < '0' || FFormat[FPos] > '9')
            return kNone;
        long long n = 0;
        while (FPos < FFormat.size() && FFormat[FPos] >= '0' && FFormat[FPos] <= '9') {
            n = n * 10 + (FFormat[FPos++] - '0');
            // Checked after each digit, so n stays far from overflow however long the digit run
            // is.
            if (n > kMaxField)
                Invalid();
        }
        return static_cast<int>(n);
    }

    void Directive(std::string& out)
    {
        // This number may be an index or a width; only a following ":" tells. In "%1:-6.2f" it is
        // 1 and selects the second argument, then "-" sets left alignment, 6 is the width and 2
        // the precision.
        int first = Number();
        if (FPos < FFormat.size() && FFormat[FPos] == ':') {
            if (first < 0)
                Invalid();
            // Not checked against the list here; NextArg raises if the index is past the end.
            FArgIndex = static_cast<std::size_t>(first);
            ++FPos;
            first = kNone;
        }
        bool left = false;
        int width = first;
        if (first == kNone) {
            if (FPos < FFormat.size() && FFormat[FPos] == '-') {
                left = true;
                ++FPos;
            }
            width = Number();
        }
        int precision = kNone;
        if (FPos < FFormat.size() && FFormat[FPos] == '.') {
            ++FPos;
            precision = Number();
            // A bare "." means precision 0, unlike no "." at all: "%.f" asks for no decimals, "%f"
            // for two.
            if (precision == kNone)
                precision = 0;
        }
        if (FPos >= FFormat.size())
            Invalid();
        char type = FFormat[FPos++];
        if (type >= 'a' && type <= 'z')
            type = static_cast<char>(type - 'a' + 'A');
        // Checked before an argument is taken, so an unknown type is reported as an invalid format
        // rather than a missing argument. Convert relies on it: its default branch can only be
        // "S".
        if (std::string_view("DUXEFGNMPS").find(type) == std::string_view::npos)
            Invalid();

        const std::string text = Convert(type, NextArg(), precision);
        // Width counts code points, not bytes, so Cyrillic text lines up like ASCII. Text longer
        // than the width is kept whole, and a width that is absent or not positive adds nothing.
        const std::size_t length = CodePoints(text);
        const std::size_t pad =
            width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
        if (!left)
            out.append(pad, ' ');
        out += text;
        if (left)
            out.append(pad, ' ');
    }

    std::string Convert(char type, const FormatArg& arg, int precision) const
    {
        using K = FormatArg::TKind;
        switch (type) {
        case 'D':
        case 'U':
        case 'X': {
            bool negative = false;
            std::uint64_t magnitude;
            if (arg.Kind() == K::Int) {
                const std::int64_t v = arg.AsInt();
                if (type == 'D') {
                    negative = v < 0;
                    // Negating in unsigned arithmetic also works for the lowest 64-bit value,
                    // whose magnitude 2^63 has no signed counterpart.
                    magnitude = negative ? 0 - static_cast<std::uint64_t>(v)
                                         : static_cast<std::uint64_t>(v);
                } else if (arg.IsNarrow()) {
                    // Drops the sign extension to 64 bits: an int of -1 shows as 4294967295 with
                    // %u, not as 18446744073709551615.
                    magnitude = static_cast<std::uint32_t>(v);
                } else {
                    magnitude = static_cast<std::uint64_t>(v);
                }
            } else if (arg.Kind() == K::UInt) {
                magnitude = arg.AsUInt();
            } else {
                Invalid();
            }
            std::string digits = type == 'X' ? IntToHex(magnitude, 0) : IntToStr(magnitude);
            // Precision is a minimum number of digits. The sign is added afterwards and not
            // counted, so "%.3d" of -5 gives "-005".
            if (precision > 0 && static_cast<std::size_t>(precision) > digits.size())
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return negative ? "-" + digits : digits;
        }
        case 'E':
        case 'F':
        case 'G':
        case 'N':
        case 'M': {
            // Integers are not converted: "%f" with the int 1 raises.
            if (arg.Kind() != K::Float)
                Invalid();
            const long double v = arg.AsFloat();
            // The directive's precision goes into a different parameter by type: E and G pass it
            // third, with 15 as default, while F, N and M pass MaxFloatPrecision there and give it
            // as the following one.
            switch (type) {
            case 'E':
                return FloatToStrF(v, ffExponent, precision == kNone ? 15 : precision, 3,
                                   FSettings);
            case 'G':
                return FloatToStrF(v, ffGeneral, precision == kNone ? 15 : precision, 3, FSettings);
            case 'F':
                return FloatToStrF(v, ffFixed, MaxFloatPrecision,
                                   precision == kNone ? 2 : precision, FSettings);
            case 'N':
                return FloatToStrF(v, ffNumber, MaxFloatPrecision,
                                   precision == kNone ? 2 : precision, FSettings);
            default:
                return FloatToStrF(v, ffCurrency, MaxFloatPrecision,
                                   precision == kNone ? FSettings.CurrencyDecimals : precision,
                                   FSettings);
            }
        }
        case 'P':
            if (arg.Kind() != K::Pointer)
                Invalid();
            // Two hex digits per byte of a pointer: 16 where pointers take 8 bytes.
            return IntToHex(reinterpret_cast<std::uintptr_t>(arg.AsPointer()),
                            static_cast<int>(2 * sizeof(void*)));
        default: { // 'S'
            // A local copy, because `s` may view it until the result string is built.
            const char c = arg.AsChar();
            std::string_view s;
            if (arg.Kind() == K::String)
                s = arg.AsString();
            else if (arg.Kind() == K::Char)
                s = std::string_view(&c, 1);
            else
                Invalid();
            if (precision != kNone)
                s = CodePointPrefix(s, static_cast<std::size_t>(precision));
            return std::string(s);
        }
        }
    }

    // The pattern, the arguments and the settings are referenced, not owned; all must outlive Run.
    std::string_view FFormat;
    std::span<const FormatArg> FArgs;
    const TFormatSettings& FSettings;
    std::size_t FPos = 0;
    std::size_t FArgIndex = 0;
};

} // namespace

std::string FormatV(std::string_view format, std::span<const FormatArg> args,
                    const TFormatSettings& fs)
{
    return TFormatter(format, args, fs).Run();
}

} // namespace ovl
