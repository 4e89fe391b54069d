#pragma once
// Text from a pattern and arguments with the runtime's Format rules:
// "%" [index ":"] ["-"] [width] ["." precision] type, with type one of
// d u x e f g n m p s (either case) and "%%" for a percent sign. Width and
// precision may be "*", taken from the next argument. A missing argument, an
// argument of the wrong kind or a malformed directive raises EConvertError.

#include "platform/rtl/FormatSettings.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace ovl {

/// One argument of Format. Strings are viewed, not copied: a FormatArg is
/// valid only while the text it was made from lives (a call's arguments do).
class FormatArg {
public:
    /// What the argument holds.
    enum class TKind { Int, UInt, Float, String, Char, Pointer };

    /// Signed integers; %u and %x show values of types up to 32 bits wide as
    /// 32-bit two's complement.
    template <std::signed_integral T>
    FormatArg(T v) : FKind(TKind::Int), FNarrow(sizeof(T) <= 4), FInt(v)
    {
    }
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : FKind(TKind::UInt), FUInt(v) {}
    FormatArg(char c) : FKind(TKind::Char), FChar(c) {}
    FormatArg(bool) = delete;
    FormatArg(float v) : FKind(TKind::Float), FFloat(v) {}
    FormatArg(double v) : FKind(TKind::Float), FFloat(v) {}
    FormatArg(long double v) : FKind(TKind::Float), FFloat(v) {}
    FormatArg(std::string_view s) : FKind(TKind::String), FString(s) {}
    FormatArg(const std::string& s) : FKind(TKind::String), FString(s) {}
    /// A null C string is the empty text.
    FormatArg(const char* s) : FKind(TKind::String), FString(s ? std::string_view(s) : "") {}
    FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
    FormatArg(const void* p) : FKind(TKind::Pointer), FPointer(p) {}
    FormatArg(std::nullptr_t) : FKind(TKind::Pointer), FPointer(nullptr) {}

    TKind Kind() const { return FKind; }
    /// True for signed integers of at most 32 bits.
    bool IsNarrow() const { return FNarrow; }
    std::int64_t AsInt() const { return FInt; }
    std::uint64_t AsUInt() const { return FUInt; }
    long double AsFloat() const { return FFloat; }
    std::string_view AsString() const { return FString; }
    char AsChar() const { return FChar; }
    const void* AsPointer() const { return FPointer; }

private:
    TKind FKind;
    bool FNarrow = false;
    std::int64_t FInt = 0;
    std::uint64_t FUInt = 0;
    long double FFloat = 0;
    std::string_view FString;
    char FChar = 0;
    const void* FPointer = nullptr;
};

/// Format over an argument list built at run time.
std::string FormatV(std::string_view format, std::span<const FormatArg> args,
                    const TFormatSettings& fs = FormatSettingsInvariant());

/// Format with the invariant settings ('.' decimal point, ',' groups).
template <class... Args> std::string Format(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatV(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatV(format, list);
    }
}

/// Format with the separators and currency of `fs`.
template <class... Args>
std::string Format(const TFormatSettings& fs, std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatV(format, {}, fs);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatV(format, list, fs);
    }
}

} // namespace ovl
