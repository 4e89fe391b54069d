#pragma once
// One parameter of a statement or stored procedure: the item that both
// parameter views (TParams of the table engines, TParameters of the command
// engines) show.

#include "platform/dataset/FieldType.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

/// What a parameter carries, as the table engines name it; stored as 0..4.
enum TParamType : int { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

/// The same, as the command engines name it; the ordinals match TParamType.
enum TParameterDirection : int { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

/// A named value with a field type and a direction. The As... setters set the
/// data type too; the getters read NULL as 0, "" or false. Binary values
/// (ftBlob and the other byte types) are kept as bytes.
class TParam {
public:
    TParam() = default;
    TParam(std::string name, TFieldType dataType, TParamType paramType);

    const std::string& Name() const { return FName; }
    void SetName(std::string value) { FName = std::move(value); }
    /// The field type (an ordinal 0..51, stored).
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType value) { FDataType = value; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType value) { FParamType = value; }
    TParameterDirection Direction() const { return TParameterDirection(FParamType); }
    void SetDirection(TParameterDirection value) { FParamType = TParamType(value); }
    /// Bytes (texts, binary values) a command engine reserves; 0 for none.
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }

    /// The value; a binary value as an array of bytes.
    Variant Value() const;
    /// Sets the value; an unknown data type becomes the value's type.
    void SetValue(const Variant& value);
    bool IsNull() const;
    /// Makes the value NULL; the type stays.
    void Clear();

    std::string AsString() const;
    void SetAsString(const std::string& value);
    int32_t AsInteger() const;
    void SetAsInteger(int32_t value);
    int16_t AsSmallInt() const;
    void SetAsSmallInt(int16_t value);
    int64_t AsLargeInt() const;
    void SetAsLargeInt(int64_t value);
    double AsFloat() const;
    void SetAsFloat(double value);
    /// Money, kept to four decimals.
    double AsCurrency() const;
    void SetAsCurrency(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    /// The bytes of a binary value (a text's bytes otherwise).
    std::vector<uint8_t> AsBytes() const;
    void SetAsBytes(std::vector<uint8_t> value);
    /// Whether the value is binary (kept as bytes).
    bool IsBinary() const { return FBinary; }

    /// Copies name, types, size and value.
    void Assign(const TParam& source) { *this = source; }

private:
    std::string FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptUnknown;
    int FSize = 0;
    Variant FValue;
    std::vector<uint8_t> FBytes;
    bool FBinary = false;
};

/// The field type a variant's type suggests (ftUnknown for empty and NULL).
TFieldType FieldTypeOfVariant(TVarType type);

} // namespace ovl
