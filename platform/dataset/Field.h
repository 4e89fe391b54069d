#pragma once
// TField: one column of a dataset's records, read and written through the
// dataset's record buffers in the field's native form.

#include "platform/dataset/FieldType.h"
#include "platform/rtl/ControlTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TDataSet;
class TFieldFreeNotify;

/// How a field takes part in generated update statements (a bit set).
enum TProviderFlag : unsigned {
    pfInUpdate = 1u << 0, ///< written by updates
    pfInWhere = 1u << 1,  ///< compared in the WHERE of updates
    pfInKey = 1u << 2,    ///< part of the key
    pfHidden = 1u << 3,   ///< not shown to clients
};
using TProviderFlags = unsigned;

/// Whether the server fills the value of a new record.
enum TAutoRefreshFlag : int { arNone, arAutoInc, arDefault };

/// A column of a dataset. Fields are owned by their dataset (TDataSet::AddField)
/// or stand alone until they are added. Values are moved through the dataset's
/// GetFieldData / SetFieldData in the native form of the type:
/// Boolean a 16-bit integer (0 false), the integer types a 32-bit integer,
/// Largeint a 64-bit integer, float, currency, BCD, date and time types a
/// Double (TDateTime for dates), strings UTF-8 of at most Size characters,
/// zero-terminated, in DataSize bytes. Blob values go through blob streams.
class TField {
public:
    TField();
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    /// The dataset the field belongs to; nullptr while it stands alone.
    TDataSet* DataSet() const { return FDataSet; }
    /// Position in the dataset's field list; -1 when standing alone.
    int Index() const;
    /// 1-based number of the field definition it is bound to; 0 for fields that
    /// are not data fields or not bound.
    int FieldNo() const { return FFieldNo; }

    const std::string& FieldName() const { return FFieldName; }
    /// Raises EDatabaseError when the dataset already has another field of that
    /// name (compared without regard to case) or is open.
    void SetFieldName(std::string value);
    /// The label, or the field name when the label is empty.
    const std::string& DisplayName() const;
    const std::string& DisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(std::string value) { FDisplayLabel = std::move(value); }
    /// Width in characters that controls give the field.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int value) { FDisplayWidth = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }

    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    /// Raises EDatabaseError on a field of an open dataset.
    void SetFieldKind(TFieldKind value);
    bool Calculated() const { return FFieldKind == fkCalculated; }
    void SetCalculated(bool value) { SetFieldKind(value ? fkCalculated : fkData); }
    bool Lookup() const { return FFieldKind == fkLookup; }
    void SetLookup(bool value) { SetFieldKind(value ? fkLookup : fkData); }

    /// Size as the type reads it (characters of a string, digits of a BCD).
    int Size() const { return FSize; }
    /// Checks the size with CheckTypeSize; raises EDatabaseError on an open dataset.
    void SetSize(int value);
    /// Bytes of the native form (0 for blobs).
    virtual int DataSize() const { return 0; }
    /// Raises EDatabaseError "Недопустимый размер поля" when the type does not
    /// allow the size.
    virtual void CheckTypeSize(int value) const;
    /// The value lives in blob streams.
    virtual bool IsBlob() const { return false; }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    /// Not read-only, on a dataset that can modify, and a data field (or a
    /// calculated one while fields are calculated).
    bool CanModify() const;

    /// A free tag, and the design-time tag that ties a field to its source.
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    int DesignInfo() const { return FDesignInfo; }
    void SetDesignInfo(int value) { FDesignInfo = value; }

    const std::string& DefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(std::string value) { FDefaultExpression = std::move(value); }
    /// Source of the value: a column name, or the expression of a calculated field.
    const std::string& Origin() const { return FOrigin; }
    void SetOrigin(std::string value) { FOrigin = std::move(value); }
    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(std::string value) { FEditMask = std::move(value); }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags value) { FProviderFlags = value; }
    const std::string& CustomConstraint() const { return FCustomConstraint; }
    void SetCustomConstraint(std::string value) { FCustomConstraint = std::move(value); }
    const std::string& ConstraintErrorMessage() const { return FConstraintErrorMessage; }
    void SetConstraintErrorMessage(std::string value)
    {
        FConstraintErrorMessage = std::move(value);
    }
    const std::string& ImportedConstraint() const { return FImportedConstraint; }
    void SetImportedConstraint(std::string value) { FImportedConstraint = std::move(value); }
    TAutoRefreshFlag AutoGenerateValue() const { return FAutoGenerateValue; }
    void SetAutoGenerateValue(TAutoRefreshFlag value) { FAutoGenerateValue = value; }
    /// The name of the attribute set (display and edit settings kept by name
    /// outside the field) the field was given; only stored and copied here.
    const std::string& AttributeSet() const { return FAttributeSet; }
    void SetAttributeSet(std::string value) { FAttributeSet = std::move(value); }
    /// Characters a control lets the user type; empty allows every character.
    const std::string& ValidChars() const { return FValidChars; }
    void SetValidChars(std::string value) { FValidChars = std::move(value); }

    /// Lookup: the dataset searched (not owned), its key fields (";"-list),
    /// the field whose value is shown, and the fields of this dataset whose
    /// values are looked for.
    TDataSet* LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* value) { FLookupDataSet = value; }
    const std::string& LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(std::string value) { FLookupKeyFields = std::move(value); }
    const std::string& LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(std::string value) { FLookupResultField = std::move(value); }
    const std::string& KeyFields() const { return FKeyFields; }
    void SetKeyFields(std::string value) { FKeyFields = std::move(value); }
    /// With the cache on, the lookup dataset is read once into a list of key
    /// and result values; RefreshLookupList reads it again.
    bool LookupCache() const { return FLookupCache; }
    void SetLookupCache(bool value);
    void RefreshLookupList();
    /// The cached result for key values; false when the cache has none.
    bool LookupFromCache(const Variant& keys, Variant& result) const;
    /// Asks the controls of the dataset to focus the control showing this field.
    void FocusControl();

    /// `who` hears FieldFreed when this field is destroyed; asking twice is
    /// asking once. `who` must unregister before it goes itself.
    void FreeNotification(TFieldFreeNotify* who);
    void RemoveFreeNotification(TFieldFreeNotify* who);

    /// Reads the native form into buffer (DataSize bytes); nullptr only asks
    /// whether there is a value. Answers false for NULL. Raises EDatabaseError
    /// when the field has no dataset.
    bool GetData(void* buffer, bool nativeFormat = true) const;
    /// Writes the native form from buffer; nullptr writes NULL.
    void SetData(const void* buffer, bool nativeFormat = true);

    virtual bool IsNull() const { return !GetData(nullptr); }
    /// Sets NULL.
    virtual void Clear() { SetData(nullptr); }

    /// Typed access. Conversions a type does not support raise EDatabaseError;
    /// texts that do not convert raise EConvertError. NULL reads as "", 0,
    /// false; AsVariant reads it as Null.
    virtual std::string AsString() const;
    virtual void SetAsString(const std::string& value);
    virtual int32_t AsInteger() const;
    virtual void SetAsInteger(int32_t value);
    virtual int64_t AsLargeInt() const;
    virtual void SetAsLargeInt(int64_t value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual double AsCurrency() const { return AsFloat(); }
    virtual void SetAsCurrency(double value) { SetAsFloat(value); }
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime value);
    virtual Variant AsVariant() const;
    /// Null and Empty clear the field.
    virtual void SetAsVariant(const Variant& value);
    virtual std::vector<uint8_t> AsBytes() const;
    virtual void SetAsBytes(const std::vector<uint8_t>& value);
    Variant Value() const { return AsVariant(); }
    void SetValue(const Variant& value) { SetAsVariant(value); }

    /// The text to edit and the text to show; both "" for NULL.
    std::string Text() const { return GetText(false); }
    void SetText(const std::string& value) { SetTextValue(value); }
    std::string DisplayText() const { return GetText(true); }
    /// Whether DataText makes this field's texts: the text of a number, a
    /// date or a time follows from its native value, the field's formats and
    /// the dataset's settings alone, so that a caller may read the value once
    /// and make the text later, or never. A class that makes its texts
    /// otherwise (its own GetText) answers false.
    virtual bool HasDataText() const { return false; }
    /// The text Text() (displayText false) or DisplayText() gives while the
    /// field holds the native value at data (DataSize() bytes as GetData
    /// reads them; nullptr stands for NULL), with the formats and settings
    /// of now. Raises EDatabaseError where HasDataText() is false.
    virtual std::string DataText(const void* data, bool displayText) const;

protected:
    explicit TField(TFieldType type);
    void SetDataType(TFieldType value) { FDataType = value; }
    virtual int DefaultDisplayWidth() const { return 10; }
    virtual std::string GetText(bool displayText) const;
    virtual void SetTextValue(const std::string& value) { SetAsString(value); }
    /// Raises "Поле «X» нельзя использовать как <typeName>".
    [[noreturn]] void AccessError(const char* typeName) const;
    /// The format settings of the dataset's texts.
    const TFormatSettings& Settings() const;

private:
    friend class TDataSet;
    void CheckInactive() const;

    TDataSet* FDataSet = nullptr;
    int FFieldNo = 0;
    int FOffset = -1; ///< place of a calculated value in the dataset's calc block
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    std::string FFieldName;
    std::string FDisplayLabel;
    int FDisplayWidth = 0;
    TAlignment FAlignment = taLeftJustify;
    int FSize = 0;
    bool FReadOnly = false;
    bool FRequired = false;
    bool FVisible = true;
    int FTag = 0;
    int FDesignInfo = 0;
    std::string FDefaultExpression;
    std::string FOrigin;
    std::string FEditMask;
    TProviderFlags FProviderFlags = pfInUpdate | pfInWhere;
    std::string FCustomConstraint;
    std::string FConstraintErrorMessage;
    std::string FImportedConstraint;
    TAutoRefreshFlag FAutoGenerateValue = arNone;
    std::string FValidChars;
    std::string FAttributeSet;
    TDataSet* FLookupDataSet = nullptr;
    std::string FLookupKeyFields;
    std::string FLookupResultField;
    std::string FKeyFields;
    bool FLookupCache = false;
    std::vector<std::pair<Variant, Variant>> FLookupList;
    std::vector<TFieldFreeNotify*> FFreeNotifies; ///< not owned
};

} // namespace ovl
