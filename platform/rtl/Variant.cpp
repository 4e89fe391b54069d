/*
 * Converts, compares and indexes values whose type is known only at run time. A variant is a type
 * tag plus a storage alternative: integers, Booleans, currency and error codes share an int64,
 * floats and dates a double, while texts, interfaces and arrays have their own. VariantAccess
 * opens that representation to the free functions. The To... helpers return a converted value or
 * throw, and both the As... methods and VarAsType rest on them. VarCompareValue brings mixed
 * operands to comparable types before it relates them. Array storage is reference-counted and
 * cloned before a write while it is shared.
 */
#include "platform/rtl/Variant.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextCase.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ovl {

namespace {

constexpr const char* kVarBadType = "Invalid variant type";
constexpr const char* kVarNotArray = "Variant is not an array";
constexpr const char* kVarArrayBounds = "Variant or safe array index out of bounds";
constexpr const char* kVarArrayCreate = "Error creating variant or safe array";
constexpr const char* kTrueText = "True";
constexpr const char* kFalseText = "False";

// A currency amount is an int64 count of ten-thousandths, so 1.5 is stored as 15000.
constexpr std::int64_t kCurrencyScale = 10000;
// 2^63 as a double: the first value outside the int64 range.
constexpr double kInt64Bound = 9223372036854775808.0;

bool IsIntegerType(TVarType t)
{
    switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(TVarType t)
{
    return t == varSingle || t == varDouble || t == varDate;
}
bool IsStringType(TVarType t)
{
    return t == varOleStr || t == varString;
}
bool IsInterfaceType(TVarType t)
{
    return t == varUnknown || t == varDispatch;
}
// Types whose value is an int64 in storage.
bool IsStoredAsInteger(TVarType t)
{
    // The raw int64 is not always the numeric value: a Boolean holds 0 or 1 and a currency amount
    // its scaled form.
    return IsIntegerType(t) || t == varBoolean || t == varCurrency || t == varError;
}

bool IsScalarType(TVarType t)
{
    return t == varEmpty || t == varNull || IsIntegerType(t) || IsFloatType(t) || IsStringType(t) ||
           IsInterfaceType(t) || t == varCurrency || t == varBoolean || t == varError;
}

// Whether `value` fits the integer type `t`.
bool FitsIntegerType(std::int64_t value, TVarType t)
{
    switch (t) {
    case varSmallint:
        return value >= std::numeric_limits<std::int16_t>::min() &&
               value <= std::numeric_limits<std::int16_t>::max();
    case varInteger:
        return value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max();
    case varShortInt:
        return value >= std::numeric_limits<std::int8_t>::min() &&
               value <= std::numeric_limits<std::int8_t>::max();
    case varByte:
        return value >= 0 && value <= std::numeric_limits<std::uint8_t>::max();
    case varWord:
        return value >= 0 && value <= std::numeric_limits<std::uint16_t>::max();
    case varLongWord:
        return value >= 0 && value <= std::numeric_limits<std::uint32_t>::max();
    default:
        return true;
    }
}

[[noreturn]] void RaiseCast(TVarType from, TVarType to)
{
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) +
                                ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void RaiseOverflow(TVarType from, TVarType to)
{
    throw EVariantOverflowError("Overflow while converting variant of type (" +
                                VarTypeAsText(from) + ") into type (" + VarTypeAsText(to) + ")");
}

// Nearest int64 of `x` (halves to even), or false when there is none.
bool RoundToInt64(double x, std::int64_t& result)
{
    // NaN and infinities have no integer. At this magnitude the - 1.0 is lost in double rounding,
    // so the lower limit is -2^63 itself, which passes; the upper test excludes 2^63, one more
    // than the largest int64.
    if (!std::isfinite(x) || x < -kInt64Bound - 1.0 || x >= kInt64Bound)
        return false;
    try {
        result = Round(x);
    } catch (const EInvalidOp&) {
        return false;
    }
    return true;
}

// `scaled` / 10000 rounded half to even.
std::int64_t CurrencyToInt64(std::int64_t scaled)
{
    // Division truncates toward zero and leaves the sign on the remainder, so each sign has its
    // own branch. 25000 gives 2 rest 5000, a tie with an even whole, and stays 2; 35000 becomes 4
    // and -35000 becomes -4.
    std::int64_t whole = scaled / kCurrencyScale;
    const std::int64_t rest = scaled % kCurrencyScale; // same sign as scaled
    const std::int64_t half = kCurrencyScale / 2;
    if (rest > half || (rest == half && whole % 2 != 0))
        ++whole;
    else if (rest < -half || (rest == -half && whole % 2 != 0))
        --whole;
    return whole;
}

// Exact text of a currency amount: up to four decimals, no trailing zeros.
std::string CurrencyText(std::int64_t scaled, const TFormatSettings& fs)
{
    const bool negative = scaled < 0;
    // Magnitude as unsigned so that the lowest value does not overflow.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(scaled)
                                             : static_cast<std::uint64_t>(scaled);
    std::string text = negative ? "-" : "";
    text += detail::UnsignedToStr(magnitude / kCurrencyScale);
    std::uint64_t fraction = magnitude % kCurrencyScale;
    if (fraction != 0) {
        // The fraction needs its leading zeros back before the trailing ones go: 10500 leaves 500,
        // which is padded to "0500" and cut to "05", giving 1.05 with a point as separator. The
        // loop stops because a non-zero fraction has a non-zero digit.
        std::string digits = detail::UnsignedToStr(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += fs.DecimalSeparator;
        text += digits;
    }
    return text;
}

} // namespace

// Element storage of an array variant.
struct Variant::ArrayData {
    // Index of items[0]; the upper bound is not stored but follows from the number of items.
    int low = 0;
    TVarType elementType = varVariant;
    std::vector<Variant> items;
};

// The free functions' way into the representation.
class VariantAccess {
public:
    using ArrayData = Variant::ArrayData;

    // Pairs a tag with a value without checking them against each other. The caller must pass the
    // alternative the tag implies, such as an int64 for varCurrency, because the readers below use
    // std::get, which throws std::bad_variant_access on a mismatch.
    static Variant Make(TVarType type, Variant::Storage value)
    {
        return Variant(type, std::move(value));
    }

    static std::int64_t Int(const Variant& v) { return std::get<std::int64_t>(v.FValue); }
    static double Float(const Variant& v) { return std::get<double>(v.FValue); }
    static const std::string& Text(const Variant& v) { return std::get<std::string>(v.FValue); }
    static const std::shared_ptr<IUnknown>& Interface(const Variant& v)
    {
        return std::get<std::shared_ptr<IUnknown>>(v.FValue);
    }

    static const ArrayData& Array(const Variant& v)
    {
        if (!v.IsArray())
            throw EVariantError(kVarNotArray);
        return *std::get<std::shared_ptr<ArrayData>>(v.FValue);
    }

    // The array of `v` for writing, copied first when another variant shares it.
    static ArrayData& MutableArray(Variant& v)
    {
        if (!v.IsArray())
            throw EVariantError(kVarNotArray);
        auto& data = std::get<std::shared_ptr<ArrayData>>(v.FValue);
        // Cloning gives v its own elements, so the other holders keep the old ones. A reference
        // obtained earlier from Array still points to the old storage and does not see the write.
        if (data.use_count() > 1)
            data = std::make_shared<ArrayData>(*data);
        return *data;
    }

    static bool SameArrayStorage(const Variant& a, const Variant& b)
    {
        return std::get<std::shared_ptr<ArrayData>>(a.FValue) ==
               std::get<std::shared_ptr<ArrayData>>(b.FValue);
    }

    // The value of scalar type `t` that stands for zero.
    static Variant Zero(TVarType t)
    {
        if (t == varEmpty || t == varNull || t == varVariant)
            return Variant(t == varNull ? varNull : varEmpty);
        if (IsStoredAsInteger(t))
            return Variant(t, std::int64_t{0});
        if (IsFloatType(t))
            return Variant(t, 0.0);
        if (IsStringType(t))
            return Variant(t, std::string());
        // Interface types are what remains here, with a null pointer as their zero, so an array
        // type must not be passed in.
        return Variant(t, std::shared_ptr<IUnknown>());
    }
};

namespace {

using VA = VariantAccess;

// Integer value of v, not checked against the range of target, which serves only to name the type
// in error messages. Empty counts as 0; Null, arrays and interfaces reach the final RaiseCast.
std::int64_t ToInt64(const Variant& v, TVarType target, const TFormatSettings& fs)
{
    const TVarType t = v.VarType();
    if (t == varEmpty)
        return 0;
    if (IsIntegerType(t) || t == varError)
        return VA::Int(v);
    // True is stored as 1 but converts to -1, so the raw value must not be returned here.
    if (t == varBoolean)
        return VA::Int(v) != 0 ? -1 : 0;
    if (t == varCurrency)
        return CurrencyToInt64(VA::Int(v));
    std::int64_t result = 0;
    if (IsFloatType(t)) {
        if (!RoundToInt64(VA::Float(v), result))
            RaiseOverflow(t, target);
        return result;
    }
    if (IsStringType(t)) {
        double number = 0;
        // Whole numbers are parsed as integers first, since a detour through double would lose
        // digits above 2^53: 9007199254740993 would come back as 9007199254740992.
        if (TryStrToInt64(VA::Text(v), result))
            return result;
        if (!TryStrToFloat(VA::Text(v), number, fs))
            RaiseCast(t, target);
        if (!RoundToInt64(number, result))
            RaiseOverflow(t, target);
        return result;
    }
    RaiseCast(t, target);
}

// Adds the range check that ToInt64 leaves out: 300 converts to varWord but raises the overflow
// error for varByte.
std::int64_t ToIntegerType(const Variant& v, TVarType target, const TFormatSettings& fs)
{
    const std::int64_t value = ToInt64(v, target, fs);
    if (!FitsIntegerType(value, target))
        RaiseOverflow(v.VarType(), target);
    return value;
}

double ToDouble(const Variant& v, TVarType target, const TFormatSettings& fs)
{
    const TVarType t = v.VarType();
    if (t == varEmpty)
        return 0.0;
    if (IsIntegerType(t))
        return static_cast<double>(VA::Int(v));
    if (t == varBoolean)
        return VA::Int(v) != 0 ? -1.0 : 0.0;
    if (t == varCurrency)
        return static_cast<double>(VA::Int(v)) / kCurrencyScale;
    if (IsFloatType(t))
        return VA::Float(v);
    if (IsStringType(t)) {
        double number = 0;
        if (!TryStrToFloat(VA::Text(v), number, fs))
            RaiseCast(t, target);
        return number;
    }
    RaiseCast(t, target);
}

TDateTime ToDate(const Variant& v, const TFormatSettings& fs)
{
    if (IsStringType(v.VarType())) {
        TDateTime result = 0;
        if (!TryStrToDateTime(VA::Text(v), fs, result))
            RaiseCast(v.VarType(), varDate);
        return result;
    }
    return ToDouble(v, varDate, fs);
}

std::int64_t ToCurrencyScaled(const Variant& v, const TFormatSettings& fs)
{
    const TVarType t = v.VarType();
    if (t == varCurrency)
        return VA::Int(v);
    if (IsIntegerType(t) || t == varBoolean || t == varEmpty) {
        const std::int64_t value = ToInt64(v, varCurrency, fs);
        // Testing against the quotient keeps the multiplication below from overflowing: whole
        // amounts up to 922337203685477 on either side of zero fit.
        if (value > std::numeric_limits<std::int64_t>::max() / kCurrencyScale ||
            value < std::numeric_limits<std::int64_t>::min() / kCurrencyScale)
            RaiseOverflow(t, varCurrency);
        return value * kCurrencyScale;
    }
    std::int64_t result = 0;
    if (!RoundToInt64(ToDouble(v, varCurrency, fs) * kCurrencyScale, result))
        RaiseOverflow(t, varCurrency);
    return result;
}

// The two words are matched without regard to ASCII case before the text is tried as a number, so
// "TRUE" and "2" give true and "0" gives false. Text that is neither raises the cast error, as do
// Null and error codes.
bool ToBoolean(const Variant& v, const TFormatSettings& fs)
{
    const TVarType t = v.VarType();
    if (IsStringType(t)) {
        const std::string& text = VA::Text(v);
        if (SameText(text, kTrueText))
            return true;
        if (SameText(text, kFalseText))
            return false;
        double number = 0;
        if (!TryStrToFloat(text, number, fs))
            RaiseCast(t, varBoolean);
        return number != 0;
    }
    if (t == varEmpty)
        return false;
    if (IsStoredAsInteger(t) && t != varError)
        return VA::Int(v) != 0;
    if (IsFloatType(t))
        return VA::Float(v) != 0;
    RaiseCast(t, varBoolean);
}

std::string ToText(const Variant& v, TVarType target, const TFormatSettings& fs)
{
    const TVarType t = v.VarType();
    if (t == varEmpty)
        return {};
    if (IsStringType(t))
        return VA::Text(v);
    if (IsIntegerType(t))
        return IntToStr(VA::Int(v));
    if (t == varBoolean)
        return VA::Int(v) != 0 ? kTrueText : kFalseText;
    if (t == varCurrency)
        return CurrencyText(VA::Int(v), fs);
    // Seven significant digits hide the noise of widening a float to double: 0.1f is held as about
    // 0.100000001490 but should read as 0.1.
    if (t == varSingle)
        return FloatToStrF(VA::Float(v), ffGeneral, 7, 0, fs);
    if (t == varDouble)
        return FloatToStr(VA::Float(v), fs);
    if (t == varDate)
        return DateTimeToStr(VA::Float(v), fs);
    RaiseCast(t, target);
}

std::shared_ptr<IUnknown> ToInterface(const Variant& v, TVarType target)
{
    const TVarType t = v.VarType();
    if (t == varEmpty)
        return {};
    // A dispatch interface is also an unknown one; the reverse needs a query
    // that only the automation layer can make.
    if (t == target || (t == varDispatch && target == varUnknown))
        return VA::Interface(v);
    RaiseCast(t, target);
}

bool IsValidElementType(TVarType t)
{
    return t == varVariant || (IsScalarType(t) && t != varEmpty && t != varNull && t != varString);
}

// Relationship of two numbers of the same kind.
template <typename T> TVariantRelationship Relate(T a, T b)
{
    if (a < b)
        return vrLessThan;
    if (b < a)
        return vrGreaterThan;
    return a == b ? vrEqual : vrNotEqual; // NaN
}

bool IsNumericLike(TVarType t)
{
    return IsStoredAsInteger(t) || IsFloatType(t);
}

// Arrays have no order, so the answer is vrEqual or vrNotEqual. Type, low bound and length must
// match before elements are compared: bounds 0..2 and 1..3 differ even with the same contents.
TVariantRelationship CompareArrays(const Variant& a, const Variant& b)
{
    if (!a.IsArray() || !b.IsArray() || a.VarType() != b.VarType())
        return vrNotEqual;
    // Shared storage settles it without visiting the elements, so an array that holds a NaN equals
    // a variant sharing its storage, though NaN itself is not equal to NaN.
    if (VA::SameArrayStorage(a, b))
        return vrEqual;
    const auto& x = VA::Array(a);
    const auto& y = VA::Array(b);
    if (x.low != y.low || x.items.size() != y.items.size())
        return vrNotEqual;
    for (std::size_t i = 0; i < x.items.size(); ++i) {
        if (VarCompareValue(x.items[i], y.items[i]) != vrEqual)
            return vrNotEqual;
    }
    return vrEqual;
}

// Both operands must already be numeric: VarCompareValue converts texts first, so the format
// settings here parse no text. Integers and pairs of currency amounts are compared as int64, and
// double is used once a float takes part.
TVariantRelationship CompareNumbers(const Variant& a, const Variant& b)
{
    const TVarType ta = a.VarType();
    const TVarType tb = b.VarType();
    const TFormatSettings& fs = FormatSettingsInvariant();
    const bool intA = IsStoredAsInteger(ta) && ta != varCurrency;
    const bool intB = IsStoredAsInteger(tb) && tb != varCurrency;
    // A Boolean enters through ToInt64, so True compares as -1 and is less than False.
    if (intA && intB)
        return Relate(ToInt64(a, ta, fs), ToInt64(b, tb, fs));
    if (ta == varCurrency && tb == varCurrency)
        return Relate(VA::Int(a), VA::Int(b));
    if ((ta == varCurrency || intA) && (tb == varCurrency || intB)) {
        // Scaled amounts compared without overflow.
        const long double x = ta == varCurrency ? VA::Int(a) : ToInt64(a, ta, fs) * 10000.0L;
        const long double y = tb == varCurrency ? VA::Int(b) : ToInt64(b, tb, fs) * 10000.0L;
        return Relate(x, y);
    }
    return Relate(ToDouble(a, ta, fs), ToDouble(b, tb, fs));
}

} // namespace

Variant::Variant(bool value) noexcept : FType(varBoolean), FValue(std::int64_t{value ? 1 : 0}) {}
Variant::Variant(int value) noexcept : FType(varInteger), FValue(std::int64_t{value}) {}
Variant::Variant(std::int64_t value) noexcept : FType(varInt64), FValue(value) {}
Variant::Variant(double value) noexcept : FType(varDouble), FValue(value) {}
// A null pointer is taken as an empty text, because std::string must not be built from one.
Variant::Variant(const char* text) : FType(varString), FValue(std::string(text ? text : "")) {}
Variant::Variant(std::string text) noexcept : FType(varString), FValue(std::move(text)) {}
Variant::Variant(std::string_view text) : FType(varString), FValue(std::string(text)) {}

Variant Variant::Null()
{
    return Variant(varNull);
}
Variant Variant::FromSmallint(std::int16_t value)
{
    return Variant(varSmallint, std::int64_t{value});
}
Variant Variant::FromShortInt(std::int8_t value)
{
    return Variant(varShortInt, std::int64_t{value});
}
Variant Variant::FromByte(std::uint8_t value)
{
    return Variant(varByte, std::int64_t{value});
}
Variant Variant::FromWord(std::uint16_t value)
{
    return Variant(varWord, std::int64_t{value});
}
Variant Variant::FromLongWord(std::uint32_t value)
{
    return Variant(varLongWord, std::int64_t{value});
}
Variant Variant::FromSingle(float value)
{
    return Variant(varSingle, double{value});
}
Variant Variant::FromCurrency(double value)
{
    // Goes through double, so the amount is rounded to four decimals, and one outside the int64
    // range of ten-thousandths raises the overflow error. FromCurrencyScaled keeps an amount
    // exact.
    return Variant(varCurrency, ToCurrencyScaled(Variant(value), FormatSettingsInvariant()));
}
Variant Variant::FromCurrencyScaled(std::int64_t scaled)
{
    return Variant(varCurrency, scaled);
}
Variant Variant::FromDate(TDateTime value)
{
    return Variant(varDate, value);
}
Variant Variant::FromOleStr(std::string text)
{
    return Variant(varOleStr, std::move(text));
}
Variant Variant::FromError(std::int32_t code)
{
    return Variant(varError, std::int64_t{code});
}
Variant Variant::FromUnknown(std::shared_ptr<IUnknown> intf)
{
    return Variant(varUnknown, std::move(intf));
}
Variant Variant::FromDispatch(std::shared_ptr<IUnknown> intf)
{
    return Variant(varDispatch, std::move(intf));
}

std::int32_t Variant::AsInteger(const TFormatSettings& fs) const
{
    return static_cast<std::int32_t>(ToIntegerType(*this, varInteger, fs));
}

std::int64_t Variant::AsInt64(const TFormatSettings& fs) const
{
    return ToInt64(*this, varInt64, fs);
}

double Variant::AsDouble(const TFormatSettings& fs) const
{
    return ToDouble(*this, varDouble, fs);
}

bool Variant::AsBoolean(const TFormatSettings& fs) const
{
    return ToBoolean(*this, fs);
}

std::string Variant::AsString(const TFormatSettings& fs) const
{
    return ToText(*this, varString, fs);
}

TDateTime Variant::AsDateTime(const TFormatSettings& fs) const
{
    return ToDate(*this, fs);
}

std::int64_t Variant::AsCurrencyScaled(const TFormatSettings& fs) const
{
    return ToCurrencyScaled(*this, fs);
}

std::shared_ptr<IUnknown> Variant::AsInterface() const
{
    // Asking for varUnknown accepts both interface types, since ToInterface lets a dispatch
    // interface pass as an unknown one; asking for varDispatch would refuse varUnknown.
    return ToInterface(*this, varUnknown);
}

bool VarTypeIsInteger(TVarType type)
{
    return IsIntegerType(type);
}

TVarType VarType(const Variant& v)
{
    return v.VarType();
}
bool VarIsEmpty(const Variant& v)
{
    return v.IsEmpty();
}
bool VarIsNull(const Variant& v)
{
    return v.IsNull();
}
bool VarIsArray(const Variant& v)
{
    return v.IsArray();
}

std::string VarTypeAsText(TVarType type)
{
    if ((type & varArray) != 0)
        return "Array " + VarTypeAsText(type & varTypeMask);
    switch (type) {
    case varEmpty:
        return "Empty";
    case varNull:
        return "Null";
    case varSmallint:
        return "Smallint";
    case varInteger:
        return "Integer";
    case varSingle:
        return "Single";
    case varDouble:
        return "Double";
    case varCurrency:
        return "Currency";
    case varDate:
        return "Date";
    case varOleStr:
        return "OleStr";
    case varDispatch:
        return "Dispatch";
    case varError:
        return "Error";
    case varBoolean:
        return "Boolean";
    case varVariant:
        return "Variant";
    case varUnknown:
        return "Unknown";
    case varShortInt:
        return "ShortInt";
    case varByte:
        return "Byte";
    case varWord:
        return "Word";
    case varLongWord:
        return "LongWord";
    case varInt64:
        return "Int64";
    case varString:
        return "String";
    default:
        return "$" + IntToHex(static_cast<int>(type), 4);
    }
}

// The order of the tests matters. Empty and Null as targets come first and take any source,
// dropping its value; then Null and array sources are refused; then an equal type returns as it
// is, so the branches below see only scalars that need a conversion. An array type is accepted
// only if v already has it.
Variant VarAsType(const Variant& v, TVarType type, const TFormatSettings& fs)
{
    if (!IsScalarType(type)) {
        if (type == v.VarType() && v.IsArray())
            return v;
        throw EVariantError(kVarBadType);
    }
    if (type == varEmpty || type == varNull)
        return VA::Zero(type);
    if (v.IsNull() || v.IsArray())
        RaiseCast(v.VarType(), type);
    if (type == v.VarType())
        return v;
    if (IsIntegerType(type))
        return VA::Make(type, ToIntegerType(v, type, fs));
    switch (type) {
    case varError:
        // Only Empty and integers become error codes. The range check names varInteger, since
        // FitsIntegerType accepts everything for a type it does not list, and FromError takes a
        // 32-bit code.
        if (v.VarType() != varEmpty && !IsIntegerType(v.VarType()))
            RaiseCast(v.VarType(), type);
        return VA::Make(type, ToIntegerType(v, varInteger, fs));
    case varBoolean:
        return VA::Make(type, std::int64_t{ToBoolean(v, fs) ? 1 : 0});
    case varCurrency:
        return VA::Make(type, ToCurrencyScaled(v, fs));
    case varSingle: {
        const double value = ToDouble(v, type, fs);
        // The check must precede the cast, because converting a finite double beyond the float
        // range is undefined behaviour. Infinities and NaN pass through.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            RaiseOverflow(v.VarType(), type);
        return VA::Make(type, double{static_cast<float>(value)});
    }
    case varDouble:
        return VA::Make(type, ToDouble(v, type, fs));
    case varDate:
        return VA::Make(type, ToDate(v, fs));
    case varOleStr:
    case varString:
        return VA::Make(type, ToText(v, type, fs));
    default: // varUnknown, varDispatch
        return VA::Make(type, ToInterface(v, type));
    }
}

std::string VarToStr(const Variant& v, const TFormatSettings& fs)
{
    return v.IsNull() ? std::string() : v.AsString(fs);
}

Variant VarArrayCreate(int low, int high, TVarType elementType)
{
    // high may be low - 1, which makes an empty array; lower values are refused. The 64-bit
    // arithmetic here and below keeps extreme bounds from overflowing an int.
    if (!IsValidElementType(elementType) || static_cast<std::int64_t>(high) < low - 1LL)
        throw EVariantError(kVarArrayCreate);
    auto data = std::make_shared<VA::ArrayData>();
    data->low = low;
    data->elementType = elementType;
    // Bounds 1 and 3 give 3 elements, each the zero of the element type: 0 for varInteger, Empty
    // for varVariant.
    data->items.assign(static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1),
                       VA::Zero(elementType));
    return VA::Make(static_cast<TVarType>(varArray | elementType), std::move(data));
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    auto data = std::make_shared<VA::ArrayData>();
    // Low bound and element type keep the defaults of ArrayData, 0 and varVariant, which must
    // agree with the tag set below.
    data->items.assign(values.begin(), values.end());
    return VA::Make(static_cast<TVarType>(varArray | varVariant), std::move(data));
}

int VarArrayDimCount(const Variant& v)
{
    return v.IsArray() ? 1 : 0;
}

int VarArrayLowBound(const Variant& v, int dim)
{
    const auto& data = VA::Array(v);
    if (dim != 1)
        throw EVariantBadIndexError(kVarArrayBounds);
    return data.low;
}

int VarArrayHighBound(const Variant& v, int dim)
{
    const auto& data = VA::Array(v);
    if (dim != 1)
        throw EVariantBadIndexError(kVarArrayBounds);
    // Low 1 with 3 items gives 3; an empty array gives low - 1, so a loop from low to high does
    // not run.
    return static_cast<int>(data.low + static_cast<std::int64_t>(data.items.size()) - 1);
}

namespace {

// Turns a caller's index into a position in items: with low 3, index 5 is slot 2. The difference
// is taken in 64 bits, because two int values far apart would overflow.
std::size_t ElementSlot(const VA::ArrayData& data, int index)
{
    const std::int64_t slot = static_cast<std::int64_t>(index) - data.low;
    if (slot < 0 || slot >= static_cast<std::int64_t>(data.items.size()))
        throw EVariantBadIndexError(kVarArrayBounds);
    return static_cast<std::size_t>(slot);
}

} // namespace

Variant VarArrayGet(const Variant& v, int index)
{
    const auto& data = VA::Array(v);
    return data.items[ElementSlot(data, index)];
}

void VarArrayPut(Variant& v, const Variant& value, int index)
{
    const auto& shared = VA::Array(v);
    const std::size_t slot = ElementSlot(shared, index);
    // Convert before touching the array, so a failed conversion changes nothing.
    Variant element =
        shared.elementType == varVariant ? value : VarAsType(value, shared.elementType);
    // The slot stays valid if MutableArray clones the storage, because the clone has the same
    // length. An array put into itself stores its earlier state and not a cycle, since element was
    // copied first.
    VA::MutableArray(v).items[slot] = std::move(element);
}

// The tests run from special to general, and later ones rely on those before. Null equals only
// Null. Arrays are settled before Empty, so that VA::Zero is never asked for an array type.
// Interfaces and pairs of texts follow, and what remains is compared as numbers.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    const TVarType ta = a.VarType();
    const TVarType tb = b.VarType();
    if (ta == varNull || tb == varNull)
        return ta == tb ? vrEqual : vrNotEqual;
    if (a.IsArray() || b.IsArray())
        return CompareArrays(a, b);
    if (ta == varEmpty && tb == varEmpty)
        return vrEqual;
    // Empty takes the zero of the other type, so it equals 0, False and an empty text. The
    // recursion goes one level deep, because that zero is not Empty itself.
    if (ta == varEmpty)
        return VarCompareValue(VA::Zero(tb), b);
    if (tb == varEmpty)
        return VarCompareValue(a, VA::Zero(ta));
    if (IsInterfaceType(ta) || IsInterfaceType(tb)) {
        if (!IsInterfaceType(ta) || !IsInterfaceType(tb))
            return vrNotEqual;
        return VA::Interface(a) == VA::Interface(b) ? vrEqual : vrNotEqual;
    }
    if (IsStringType(ta) && IsStringType(tb)) {
        const int r = AnsiCompareStr(VA::Text(a), VA::Text(b));
        return r < 0 ? vrLessThan : (r > 0 ? vrGreaterThan : vrEqual);
    }
    // The text takes the type of the other operand, so "12" equals Integer 12, and a text that
    // cannot be converted raises instead of comparing as unequal. varError is replaced by
    // varInteger because VarAsType makes error codes only from integers and Empty.
    if (IsStringType(ta))
        return CompareNumbers(VarAsType(a, tb == varError ? varInteger : tb), b);
    if (IsStringType(tb))
        return CompareNumbers(a, VarAsType(b, ta == varError ? varInteger : ta));
    if (IsNumericLike(ta) && IsNumericLike(tb))
        return CompareNumbers(a, b);
    return vrNotEqual;
}

// Conversions in VarCompareValue can throw, so comparing a text with a number may raise here too;
// a NaN is not equal to itself.
bool operator==(const Variant& a, const Variant& b)
{
    return VarCompareValue(a, b) == vrEqual;
}

} // namespace ovl
