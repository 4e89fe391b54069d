/*
 * Holds one parameter value in either of two forms: a Variant in FValue, or raw bytes in FBytes
 * while FBinary is set. The setters go through SetValue or SetAsBytes, which switch the form and
 * empty the other store, so the two are not filled together. The typed setters assign FDataType
 * before storing the value, which keeps SetValue from deriving a type of its own.
 */
#include "platform/dataset/Param.h"

#include "platform/rtl/DateTime.h"

#include <cmath>

namespace ovl {

TParam::TParam(std::string name, TFieldType dataType, TParamType paramType)
    : FName(std::move(name)), FDataType(dataType), FParamType(paramType)
{
}

TFieldType FieldTypeOfVariant(TVarType type)
{
    // The mask drops the array and by-reference flags, leaving the element type. An unsigned
    // 32-bit value maps to ftLargeint because its upper half does not fit a signed 32-bit integer.
    switch (type & varTypeMask) {
    case varSmallint:
    case varShortInt:
    case varByte:
        return ftSmallint;
    case varInteger:
        return ftInteger;
    case varWord:
        return ftWord;
    case varLongWord:
    case varInt64:
        return ftLargeint;
    case varSingle:
    case varDouble:
        return ftFloat;
    case varCurrency:
        return ftCurrency;
    case varDate:
        return ftDateTime;
    case varBoolean:
        return ftBoolean;
    case varString:
    case varOleStr:
        return ftString;
    default:
        return ftUnknown;
    }
}

Variant TParam::Value() const
{
    if (!FBinary)
        return FValue;
    // With no bytes the bounds are 0 and -1, an empty array, which SetValue turns back into zero
    // bytes and not into NULL.
    Variant bytes = VarArrayCreate(0, int(FBytes.size()) - 1, varByte);
    for (size_t i = 0; i < FBytes.size(); ++i)
        VarArrayPut(bytes, Variant::FromByte(FBytes[i]), int(i));
    return bytes;
}

void TParam::SetValue(const Variant& value)
{
    if (value.IsArray() && (value.VarType() & varTypeMask) == varByte) {
        std::vector<uint8_t> bytes;
        const int low = VarArrayLowBound(value);
        const int high = VarArrayHighBound(value);
        for (int i = low; i <= high; ++i)
            bytes.push_back(uint8_t(VarArrayGet(value, i).AsInteger()));
        SetAsBytes(std::move(bytes));
        return;
    }
    FBinary = false;
    FBytes.clear();
    FValue = value;
    // The type is derived only while it is unknown, so the first typed value fixes it. A NULL maps
    // to ftUnknown and leaves the choice open.
    if (FDataType == ftUnknown)
        FDataType = FieldTypeOfVariant(value.VarType());
}

bool TParam::IsNull() const
{
    // Binary data counts as a value even at zero length, although FValue is then unassigned.
    return !FBinary && (FValue.IsNull() || FValue.IsEmpty());
}

void TParam::Clear()
{
    // FDataType is kept, so a cleared parameter is a NULL of its former type.
    FBinary = false;
    FBytes.clear();
    FValue = Variant::Null();
}

std::string TParam::AsString() const
{
    if (FBinary)
        return std::string(FBytes.begin(), FBytes.end());
    return IsNull() ? std::string() : FValue.AsString();
}

void TParam::SetAsString(const std::string& value)
{
    FDataType = ftString;
    SetValue(Variant(value));
}

int32_t TParam::AsInteger() const
{
    return IsNull() ? 0 : FValue.AsInteger();
}

void TParam::SetAsInteger(int32_t value)
{
    FDataType = ftInteger;
    SetValue(Variant(int(value)));
}

int16_t TParam::AsSmallInt() const
{
    return int16_t(AsInteger());
}

void TParam::SetAsSmallInt(int16_t value)
{
    FDataType = ftSmallint;
    SetValue(Variant::FromSmallint(value));
}

int64_t TParam::AsLargeInt() const
{
    return IsNull() ? 0 : FValue.AsInt64();
}

void TParam::SetAsLargeInt(int64_t value)
{
    FDataType = ftLargeint;
    SetValue(Variant(value));
}

double TParam::AsFloat() const
{
    return IsNull() ? 0 : FValue.AsDouble();
}

void TParam::SetAsFloat(double value)
{
    FDataType = ftFloat;
    SetValue(Variant(value));
}

double TParam::AsCurrency() const
{
    // The Variant holds currency as an integer scaled by 10000: 123400 is 12.34.
    return IsNull() ? 0 : double(FValue.AsCurrencyScaled()) / 10000;
}

void TParam::SetAsCurrency(double value)
{
    FDataType = ftCurrency;
    SetValue(Variant::FromCurrency(value));
}

bool TParam::AsBoolean() const
{
    return !IsNull() && FValue.AsBoolean();
}

void TParam::SetAsBoolean(bool value)
{
    FDataType = ftBoolean;
    SetValue(Variant(value));
}

TDateTime TParam::AsDateTime() const
{
    return IsNull() ? 0 : FValue.AsDateTime();
}

void TParam::SetAsDateTime(TDateTime value)
{
    FDataType = ftDateTime;
    SetValue(Variant::FromDate(value));
}

void TParam::SetAsDate(TDateTime value)
{
    FDataType = ftDate;
    // Drops the time of day: 45000.75 is stored as 45000.
    SetValue(Variant::FromDate(std::floor(value)));
}

std::vector<uint8_t> TParam::AsBytes() const
{
    if (FBinary)
        return FBytes;
    const std::string text = AsString();
    return {text.begin(), text.end()};
}

void TParam::SetAsBytes(std::vector<uint8_t> value)
{
    // A binary type that was already declared is kept; any other, such as ftString, becomes
    // ftBlob.
    if (!IsBlobType(FDataType) && FDataType != ftBytes && FDataType != ftVarBytes)
        FDataType = ftBlob;
    FBinary = true;
    FBytes = std::move(value);
    FValue = Variant();
}

} // namespace ovl
