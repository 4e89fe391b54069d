#pragma once
// The automation interfaces of datasets and their fields.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

class IDataset;

/// One field of a dataset's current record. A twin whose field is gone
/// answers the neutral value of each getter (0, "", false, Null; true for
/// GetReadOnly, GetRequired, GetVisible and GetIsNull) and ignores setters.
class IField : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60070006, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> GetFieldName() = 0;
    /// The display label, or the field name when there is none.
    virtual ComResult<std::string> GetDisplayName() = 0;
    /// The ordinal of the field's type in TFieldType.
    virtual ComResult<std::int32_t> GetDataType() = 0;
    /// 0 left, 1 right, 2 centre.
    virtual ComResult<std::int32_t> GetAlignment() = 0;
    virtual ComResult<std::string> GetDefaultExpression() = 0;
    /// Width in characters.
    virtual ComResult<std::int32_t> GetDisplayWidth() = 0;
    /// The lookup dataset's twin (not owning it); null when there is none.
    virtual ComResult<ComPtr<IDataset>> GetLookupDataSet() = 0;
    virtual ComResult<std::string> GetLookupKeyFields() = 0;
    virtual ComResult<std::string> GetLookupResultField() = 0;
    virtual ComResult<std::string> GetKeyFields() = 0;
    virtual ComResult<bool> GetLookupCache() = 0;
    virtual ComResult<std::string> GetOrigin() = 0;
    virtual ComResult<bool> GetReadOnly() = 0;
    virtual ComResult<bool> GetRequired() = 0;
    virtual ComResult<bool> GetVisible() = 0;
    /// The value of the current record; Null for an empty one.
    virtual ComResult<Variant> GetValue() = 0;
    virtual ComResult<void> SetValue(const Variant& Value) = 0;
    virtual ComResult<std::string> GetAsString() = 0;
    virtual ComResult<void> SetAsString(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetAsInteger() = 0;
    virtual ComResult<void> SetAsInteger(std::int32_t Value) = 0;
    virtual ComResult<double> GetAsFloat() = 0;
    virtual ComResult<void> SetAsFloat(double Value) = 0;
    virtual ComResult<bool> GetAsBoolean() = 0;
    virtual ComResult<void> SetAsBoolean(bool Value) = 0;
    /// Days since 30 December 1899, the fraction the time of day.
    virtual ComResult<double> GetAsDateTime() = 0;
    virtual ComResult<void> SetAsDateTime(double Value) = 0;
    virtual ComResult<bool> GetIsNull() = 0;
    /// Whether the field is a lookup field.
    virtual ComResult<bool> GetLookup() = 0;
    virtual ComResult<std::string> GetDisplayText() = 0;
    /// Whether the field is a calculated field.
    virtual ComResult<bool> GetCalculated() = 0;
    virtual ComResult<bool> GetCanModify() = 0;
    virtual ComResult<std::int32_t> GetSize() = 0;
    virtual ComResult<bool> IsBlob() = 0;
    /// Empties the value.
    virtual ComResult<void> Clear() = 0;
    virtual ComResult<void> RefreshLookupList() = 0;
    /// Focuses the first data-aware control that shows the field.
    virtual ComResult<void> FocusControl() = 0;
};

/// A dataset: its cursor, records and fields. A twin whose dataset is gone
/// answers neutral values (GetEof, GetBof and IsEmpty true, counts 0, null
/// fields) and ignores the rest.
class IDataset : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60070008, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetFieldCount() = 0;
    /// Field Index (from 0); fails outside the list.
    virtual ComResult<ComPtr<IField>> GetFields(std::int32_t Index) = 0;
    virtual ComResult<void> Append() = 0;
    virtual ComResult<void> Cancel() = 0;
    virtual ComResult<void> CheckBrowseMode() = 0;
    virtual ComResult<void> ClearFields() = 0;
    virtual ComResult<void> Close() = 0;
    virtual ComResult<void> Delete() = 0;
    virtual ComResult<void> DisableControls() = 0;
    virtual ComResult<void> Edit() = 0;
    virtual ComResult<void> EnableControls() = 0;
    /// The field of that name (without regard to case); null when none.
    virtual ComResult<ComPtr<IField>> FindField(const std::string& FieldName) = 0;
    virtual ComResult<void> First() = 0;
    virtual ComResult<void> Insert() = 0;
    virtual ComResult<bool> IsEmpty() = 0;
    virtual ComResult<bool> IsSequenced() = 0;
    virtual ComResult<void> Last() = 0;
    /// Moves to the first record matching KeyValues in the ";"-separated
    /// KeyFields (an array for several). True only when the record found
    /// holds exactly the given values: a partial match moves the cursor and
    /// answers false.
    virtual ComResult<bool> Locate(const std::string& KeyFields, const Variant& KeyValues,
                                   bool CaseInsensitive, bool PartialKey) = 0;
    virtual ComResult<void> MoveBy(std::int32_t Distance) = 0;
    virtual ComResult<void> Next() = 0;
    virtual ComResult<void> Open() = 0;
    virtual ComResult<void> Post() = 0;
    virtual ComResult<void> Prior() = 0;
    virtual ComResult<void> Refresh() = 0;
    virtual ComResult<bool> GetBof() = 0;
    /// The current record's bookmark as hexadecimal text; "" without a
    /// record.
    virtual ComResult<std::string> GetBookmark() = 0;
    /// Moves to a bookmark GetBookmark gave; any other text fails.
    virtual ComResult<void> SetBookmark(const std::string& Value) = 0;
    virtual ComResult<bool> GetCanModify() = 0;
    virtual ComResult<bool> GetEof() = 0;
    virtual ComResult<std::int32_t> GetRecordCount() = 0;
    /// Number of the current record from 1.
    virtual ComResult<std::int32_t> GetRecNo() = 0;
    virtual ComResult<void> SetRecNo(std::int32_t Value) = 0;
    virtual ComResult<std::string> GetFilter() = 0;
    virtual ComResult<void> SetFilter(const std::string& Value) = 0;
    virtual ComResult<bool> GetFiltered() = 0;
    virtual ComResult<void> SetFiltered(bool Value) = 0;
    virtual ComResult<bool> GetActive() = 0;
    /// Opens or closes.
    virtual ComResult<void> SetActive(bool Value) = 0;
    /// The first field whose display name equals Text without regard to
    /// case; null when none.
    virtual ComResult<ComPtr<IField>> FindFieldByDisplayName(const std::string& Text) = 0;
    /// A table's index names, each but the last followed by ";"; fails for
    /// any other dataset.
    virtual ComResult<std::string> GetIndexNames() = 0;
    /// A table's current index name; "" for any other dataset.
    virtual ComResult<std::string> GetIndexName() = 0;
    /// Orders a table by the index fields Text, else by the index named
    /// Text; nothing for any other dataset or when neither works.
    virtual ComResult<void> SetIndex(const std::string& Text) = 0;
};

} // namespace ovl
