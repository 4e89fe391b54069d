#pragma once
// Variant: a value of one of the automation types, tagged with its VarType
// code, with the runtime's conversions between them and one-dimensional
// arrays. Copies are values: copying an array variant copies its elements
// (shared until one copy is written).

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace ovl {

/// Reference-counted automation interface; defined by the automation layer.
class IUnknown;

/// Type code of a variant; array variants carry varArray | element type.
using TVarType = std::uint16_t;

inline constexpr TVarType varEmpty = 0x0000;    ///< unassigned
inline constexpr TVarType varNull = 0x0001;     ///< the database null
inline constexpr TVarType varSmallint = 0x0002; ///< int16
inline constexpr TVarType varInteger = 0x0003;  ///< int32
inline constexpr TVarType varSingle = 0x0004;   ///< float
inline constexpr TVarType varDouble = 0x0005;   ///< double
inline constexpr TVarType varCurrency = 0x0006; ///< int64 counting 1/10000
inline constexpr TVarType varDate = 0x0007;     ///< TDateTime
inline constexpr TVarType varOleStr = 0x0008;   ///< automation (wide) string, kept as UTF-8
inline constexpr TVarType varDispatch = 0x0009; ///< automation interface with late binding
inline constexpr TVarType varError = 0x000A;    ///< HRESULT-style error code
inline constexpr TVarType varBoolean = 0x000B;  ///< bool
inline constexpr TVarType varVariant = 0x000C;  ///< element type of arrays of any variants
inline constexpr TVarType varUnknown = 0x000D;  ///< automation interface
inline constexpr TVarType varShortInt = 0x0010; ///< int8
inline constexpr TVarType varByte = 0x0011;     ///< uint8
inline constexpr TVarType varWord = 0x0012;     ///< uint16
inline constexpr TVarType varLongWord = 0x0013; ///< uint32
inline constexpr TVarType varInt64 = 0x0014;    ///< int64
inline constexpr TVarType varString = 0x0100;   ///< 8-bit string, kept as UTF-8
inline constexpr TVarType varTypeMask = 0x0FFF; ///< the element type of an array code
inline constexpr TVarType varArray = 0x2000;    ///< flag: one-dimensional array

/// Any failure of a variant operation.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

/// A value that cannot be converted to the requested type:
/// "Could not convert variant of type (String) into type (Double)".
class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

/// A value outside the range of the requested type.
class EVariantOverflowError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

/// An array index outside the bounds.
class EVariantBadIndexError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

/// Result of VarCompareValue.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

/// A tagged value. The default is unassigned (varEmpty).
class Variant {
public:
    Variant() noexcept = default;
    /// varBoolean.
    Variant(bool value) noexcept;
    /// varInteger.
    Variant(int value) noexcept;
    /// varInt64.
    Variant(std::int64_t value) noexcept;
    /// varDouble.
    Variant(double value) noexcept;
    /// varString with UTF-8 text.
    Variant(const char* text);
    Variant(std::string text) noexcept;
    Variant(std::string_view text);

    /// The null value (varNull).
    static Variant Null();
    static Variant FromSmallint(std::int16_t value);
    static Variant FromShortInt(std::int8_t value);
    static Variant FromByte(std::uint8_t value);
    static Variant FromWord(std::uint16_t value);
    static Variant FromLongWord(std::uint32_t value);
    /// varSingle; the value is rounded to single precision.
    static Variant FromSingle(float value);
    /// varCurrency of `value` rounded half to even to 1/10000. Raises
    /// EVariantOverflowError when it does not fit.
    static Variant FromCurrency(double value);
    /// varCurrency counting `scaled` ten-thousandths.
    static Variant FromCurrencyScaled(std::int64_t scaled);
    static Variant FromDate(TDateTime value);
    /// varOleStr with UTF-8 text.
    static Variant FromOleStr(std::string text);
    static Variant FromError(std::int32_t code);
    /// varUnknown holding a reference to `intf`; the pointer's deleter is
    /// expected to release the reference. Made by the automation layer's
    /// VariantFromInterface (platform/automation/Unknown.h), which takes the
    /// reference and picks varUnknown or varDispatch.
    static Variant FromUnknown(std::shared_ptr<IUnknown> intf);
    /// varDispatch holding a reference to `intf`.
    static Variant FromDispatch(std::shared_ptr<IUnknown> intf);

    /// The type code (varArray | element type for arrays).
    TVarType VarType() const noexcept { return FType; }
    bool IsEmpty() const noexcept { return FType == varEmpty; }
    bool IsNull() const noexcept { return FType == varNull; }
    bool IsArray() const noexcept { return (FType & varArray) != 0; }

    /// Conversions. Empty gives 0, false or ""; Null and values that do not
    /// convert raise EVariantTypeCastError; out-of-range values raise
    /// EVariantOverflowError. Booleans count as -1 and 0; floating values
    /// round half to even; strings are read with `fs`.
    std::int32_t AsInteger(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    std::int64_t AsInt64(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    double AsDouble(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    /// Numbers: non-zero is true; strings: "True"/"False" in any case, or a
    /// number.
    bool AsBoolean(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    /// Text of the value: numbers as FloatToStr and IntToStr write them
    /// (singles with 7 digits), booleans "True"/"False", dates as
    /// DateTimeToStr, currency with up to four decimals.
    std::string AsString(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    TDateTime AsDateTime(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    /// Currency value in ten-thousandths.
    std::int64_t AsCurrencyScaled(const TFormatSettings& fs = FormatSettingsInvariant()) const;
    /// The interface of a varUnknown or varDispatch value (may be empty).
    std::shared_ptr<IUnknown> AsInterface() const;

private:
    friend class VariantAccess;
    struct ArrayData;
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string,
                                 std::shared_ptr<IUnknown>, std::shared_ptr<ArrayData>>;

    Variant(TVarType type, Storage value) : FType(type), FValue(std::move(value)) {}
    /// A value without payload (empty, null).
    explicit Variant(TVarType type) noexcept : FType(type) {}

    TVarType FType = varEmpty;
    Storage FValue;
};

/// v.VarType().
TVarType VarType(const Variant& v);
/// Whether `type` is one of the integer types (Smallint, Integer, ShortInt,
/// Byte, Word, LongWord, Int64); Booleans are not.
bool VarTypeIsInteger(TVarType type);
bool VarIsEmpty(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsArray(const Variant& v);
/// Name of a type code as messages show it: "Integer", "String",
/// "Array Variant"; unknown codes as "$XXXX".
std::string VarTypeAsText(TVarType type);

/// `v` converted to the scalar `type` (varEmpty and varNull give that value).
/// Raises EVariantTypeCastError, EVariantOverflowError, or EVariantError
/// "Invalid variant type" for a code that is no scalar type.
Variant VarAsType(const Variant& v, TVarType type,
                  const TFormatSettings& fs = FormatSettingsInvariant());
/// v.AsString(fs), but Null gives "".
std::string VarToStr(const Variant& v, const TFormatSettings& fs = FormatSettingsInvariant());

/// A new array with indexes low..high (high = low - 1 gives an empty array)
/// of `elementType` (any scalar type but varEmpty, varNull and varString, or
/// varVariant), each element zero, false, "" or unassigned. Raises
/// EVariantError "Error creating variant or safe array" otherwise.
Variant VarArrayCreate(int low, int high, TVarType elementType);
/// An array of varVariant indexed from 0 holding `values`.
Variant VarArrayOf(std::initializer_list<Variant> values);
/// Number of dimensions: 1 for arrays, 0 otherwise.
int VarArrayDimCount(const Variant& v);
/// Lowest and highest index of dimension `dim` (only 1 exists). Raise
/// EVariantError "Variant is not an array" for other values and
/// EVariantBadIndexError for another dimension.
int VarArrayLowBound(const Variant& v, int dim = 1);
int VarArrayHighBound(const Variant& v, int dim = 1);
/// Element `index` of array `v`. Raises EVariantBadIndexError
/// "Variant or safe array index out of bounds" outside the bounds.
Variant VarArrayGet(const Variant& v, int index);
/// Stores `value`, converted to the element type, at `index` of array `v`.
void VarArrayPut(Variant& v, const Variant& value, int index);

/// Compares two values: numbers by value (strings converted to the other
/// side's number), strings with AnsiCompareStr, unassigned as zero or "" of
/// the other side, interfaces by identity, arrays element by element (equal
/// or not equal). Null equals only Null and is vrNotEqual to everything else.
/// Raises EVariantTypeCastError when a string does not convert to the number
/// it is compared with.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
/// VarCompareValue(a, b) == vrEqual.
bool operator==(const Variant& a, const Variant& b);

} // namespace ovl
