#pragma once
// The field classes of the data types, and the default class per type.

#include "platform/dataset/Field.h"

#include <memory>
#include <string>

namespace ovl {

class TStream;

/// Text of at most Size characters (default 20); ftString, ftFixedChar.
class TStringField : public TField {
public:
    TStringField();
    int DataSize() const override { return FieldSizeToDataSize(Size()); }
    void CheckTypeSize(int value) const override;
    std::string AsString() const override;
    void SetAsString(const std::string& value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override;
    int64_t AsLargeInt() const override;
    void SetAsLargeInt(int64_t value) override;
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    /// True when the text begins with "T", "t", "Y" or "y"; written as "T"/"F".
    bool AsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime value) override;
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;
    /// Native bytes of a text of `size` characters: four bytes a character and
    /// the terminating zero.
    static int FieldSizeToDataSize(int size) { return size * 4 + 1; }

protected:
    explicit TStringField(TFieldType type);
    int DefaultDisplayWidth() const override { return Size(); }
    /// The value as text, empty for NULL: one read of the record, where
    /// asking IsNull first would read the text twice.
    std::string GetText(bool displayText) const override;
    /// The value, or false for NULL.
    bool GetValue(std::string& value) const;
};

/// Wide text (ftWideString, ftFixedWideChar); held as UTF-8 like every text here.
class TWideStringField : public TStringField {
public:
    TWideStringField();
};

/// A GUID in its 38-character text form "{...}".
class TGuidField : public TStringField {
public:
    TGuidField();
    void CheckTypeSize(int value) const override;
};

/// Base of the numeric fields: right-aligned, with display and edit formats
/// (FormatFloat patterns).
class TNumericField : public TField {
public:
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string value) { FDisplayFormat = std::move(value); }
    const std::string& EditFormat() const { return FEditFormat; }
    void SetEditFormat(std::string value) { FEditFormat = std::move(value); }

protected:
    explicit TNumericField(TFieldType type);
    /// The number as text with the display or edit format, or `plain` when
    /// the format is empty.
    std::string FormatNumber(double value, bool displayText, const std::string& plain) const;

private:
    std::string FDisplayFormat;
    std::string FEditFormat;
};

/// 32-bit integer; MinValue and MaxValue 0 and 0 mean no range.
class TIntegerField : public TNumericField {
public:
    TIntegerField();
    int DataSize() const override { return 4; }
    int32_t MinValue() const { return FMinValue; }
    void SetMinValue(int32_t value) { FMinValue = value; }
    int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int32_t value) { FMaxValue = value; }
    std::string AsString() const override;
    void SetAsString(const std::string& value) override;
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override;
    int64_t AsLargeInt() const override { return AsInteger(); }
    void SetAsLargeInt(int64_t value) override;
    double AsFloat() const override { return AsInteger(); }
    void SetAsFloat(double value) override;
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;
    bool HasDataText() const override { return true; }
    std::string DataText(const void* data, bool displayText) const override;

protected:
    TIntegerField(TFieldType type, int32_t low, int32_t high);
    std::string GetText(bool displayText) const override;
    bool GetValue(int32_t& value) const;

private:
    void CheckRange(int64_t value) const;

    int32_t FMinValue = 0;
    int32_t FMaxValue = 0;
    int32_t FLow; ///< range of the type
    int32_t FHigh;
};

/// 16-bit integer held in the 32-bit native form.
class TSmallintField : public TIntegerField {
public:
    TSmallintField();
};

/// Unsigned 16-bit integer held in the 32-bit native form.
class TWordField : public TIntegerField {
public:
    TWordField();
};

/// Integer the server numbers.
class TAutoIncField : public TIntegerField {
public:
    TAutoIncField();
};

/// 64-bit integer.
class TLargeintField : public TNumericField {
public:
    TLargeintField();
    int DataSize() const override { return 8; }
    std::string AsString() const override;
    void SetAsString(const std::string& value) override;
    /// Raises EDatabaseError when the value does not fit 32 bits.
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override { SetAsLargeInt(value); }
    int64_t AsLargeInt() const override;
    void SetAsLargeInt(int64_t value) override;
    double AsFloat() const override { return double(AsLargeInt()); }
    void SetAsFloat(double value) override;
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;
    bool HasDataText() const override { return true; }
    std::string DataText(const void* data, bool displayText) const override;

protected:
    std::string GetText(bool displayText) const override;
    int DefaultDisplayWidth() const override { return 15; }
};

/// Double; MinValue and MaxValue 0 and 0 mean no range; Precision is the
/// number of significant digits of the text (default 15).
class TFloatField : public TNumericField {
public:
    TFloatField();
    int DataSize() const override { return 8; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value < 2 ? 2 : value > 15 ? 15 : value; }
    std::string AsString() const override;
    void SetAsString(const std::string& value) override;
    /// Rounded half to even; raises EDatabaseError outside 32 bits.
    int32_t AsInteger() const override;
    void SetAsInteger(int32_t value) override { SetAsFloat(value); }
    int64_t AsLargeInt() const override;
    void SetAsLargeInt(int64_t value) override { SetAsFloat(double(value)); }
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;
    bool HasDataText() const override { return true; }
    std::string DataText(const void* data, bool displayText) const override;

protected:
    explicit TFloatField(TFieldType type);
    std::string GetText(bool displayText) const override;
    int DefaultDisplayWidth() const override { return 10; }

private:
    double FMinValue = 0;
    double FMaxValue = 0;
    int FPrecision = 15;
};

/// Money amount (a Double).
class TCurrencyField : public TFloatField {
public:
    TCurrencyField();
};

/// Fixed-point number held as a Double; Size is the number of decimals.
class TBCDField : public TFloatField {
public:
    TBCDField();
    void CheckTypeSize(int value) const override;
};

/// Boolean held as a 16-bit integer; the texts come from DisplayValues
/// ("True;False").
class TBooleanField : public TField {
public:
    TBooleanField();
    int DataSize() const override { return 2; }
    const std::string& DisplayValues() const { return FDisplayValues; }
    /// "true text;false text"; raises EDatabaseError for a text without both.
    void SetDisplayValues(std::string value);
    std::string AsString() const override;
    /// Reads a prefix of either text without regard to case; "" clears.
    void SetAsString(const std::string& value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool value) override;
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;

protected:
    int DefaultDisplayWidth() const override { return 5; }

private:
    std::string FDisplayValues = "True;False";
    std::string FTrueText = "True";
    std::string FFalseText = "False";
};

/// Date and time held as a TDateTime Double; DisplayFormat is a FormatDateTime
/// pattern.
class TDateTimeField : public TField {
public:
    TDateTimeField();
    int DataSize() const override { return 8; }
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string value) { FDisplayFormat = std::move(value); }
    std::string AsString() const override { return GetText(false); }
    void SetAsString(const std::string& value) override;
    double AsFloat() const override { return AsDateTime(); }
    void SetAsFloat(double value) override { SetAsDateTime(value); }
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime value) override;
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;
    bool HasDataText() const override { return true; }
    std::string DataText(const void* data, bool displayText) const override;

protected:
    explicit TDateTimeField(TFieldType type);
    std::string GetText(bool displayText) const override;
    int DefaultDisplayWidth() const override { return 18; }
    /// The pattern of the plain text: "c", or the date or time pattern.
    virtual std::string PlainFormat() const { return "c"; }

private:
    std::string FDisplayFormat;
};

/// Date only.
class TDateField : public TDateTimeField {
public:
    TDateField();

protected:
    std::string PlainFormat() const override;
    int DefaultDisplayWidth() const override { return 10; }
};

/// Time of day only.
class TTimeField : public TDateTimeField {
public:
    TTimeField();

protected:
    std::string PlainFormat() const override;
    int DefaultDisplayWidth() const override { return 10; }
};

/// SQL time stamp; its plain text is ISO 8601 ("2010-09-07T14:05:03.000").
class TSQLTimeStampField : public TDateTimeField {
public:
    TSQLTimeStampField();

protected:
    std::string PlainFormat() const override;
};

/// Bytes of any length, read and written through the dataset's blob streams.
class TBlobField : public TField {
public:
    TBlobField();
    bool IsBlob() const override { return true; }
    /// The kind of content (ftBlob, ftMemo, ftGraphic, ftFmtMemo...); it is
    /// the field's data type.
    TFieldType BlobType() const { return DataType(); }
    void SetBlobType(TFieldType value);
    /// Size of the value in bytes.
    int64_t BlobSize() const;
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    /// The bytes as text.
    std::string AsString() const override;
    void SetAsString(const std::string& value) override;
    std::vector<uint8_t> AsBytes() const override;
    void SetAsBytes(const std::vector<uint8_t>& value) override;
    /// The bytes as a string variant; Null for NULL.
    Variant AsVariant() const override;
    void SetAsVariant(const Variant& value) override;

protected:
    explicit TBlobField(TFieldType type);
    std::string GetText(bool displayText) const override;
};

/// Text of any length.
class TMemoField : public TBlobField {
public:
    TMemoField();

protected:
    std::string GetText(bool displayText) const override;
};

/// A picture's bytes.
class TGraphicField : public TBlobField {
public:
    TGraphicField();
};

/// Makes a field of a class.
using TFieldClass = std::unique_ptr<TField> (*)();

/// The default field class of a data type; nullptr when the framework has none.
TFieldClass DefaultFieldClass(TFieldType type);

} // namespace ovl
