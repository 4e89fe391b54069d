#pragma once
// The automation interfaces of browser items, their lists, calculated fields
// and calculated-field lists.
//
// Enumerated values travel as their ordinals; an ordinal outside its
// enumeration fails the put and changes nothing. Lists of texts travel as
// one text, one line per entry, each line ended by CR LF; a put splits at CR
// LF, LF or CR.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A calculated field of an item list: a field the dataset lacks, computed
/// from an expression over the record.
class ICalcField : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6007000E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Opens the calculated-field dialog; true on OK.
    virtual ComResult<bool> EditProperties() = 0;
    virtual ComResult<std::string> FieldName() = 0;
    virtual ComResult<void> SetFieldName(const std::string& Value) = 0;
    /// The ordinal of the field type of the field made for it.
    virtual ComResult<std::int32_t> DataType() = 0;
    virtual ComResult<void> SetDataType(std::int32_t Value) = 0;
    /// The calculator expression over the dataset's fields.
    virtual ComResult<std::string> Expression() = 0;
    virtual ComResult<void> SetExpression(const std::string& Value) = 0;
    /// Characters of a string field when above 0.
    virtual ComResult<std::int32_t> FieldSize() = 0;
    virtual ComResult<void> SetFieldSize(std::int32_t Value) = 0;
};

/// The calculated fields of an item list, positions from 0.
class ICalcFields : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60070010, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> Count() = 0;
    /// The field at Index; a position out of range fails.
    virtual ComResult<ComPtr<ICalcField>> Item(std::int32_t Index) = 0;
    virtual ComResult<void> Clear() = 0;
    /// A new field appended.
    virtual ComResult<ComPtr<ICalcField>> Add() = 0;
    /// Frees the field at Index; a position out of range fails.
    virtual ComResult<void> Delete(std::int32_t Index) = 0;
};

/// How a browser shows and edits one field of a dataset, or a separator.
/// Each property is read by its name and written by Set + its name.
class IBrowserItem : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6007000A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Opens the item's dialog (the separator dialog for a separator).
    virtual ComResult<void> EditProperties() = 0;
    /// Dataset field; empty for a separator.
    virtual ComResult<std::string> FieldName() = 0;
    virtual ComResult<void> SetFieldName(const std::string& Value) = 0;
    /// The input view's ordinal (0 separator .. 15 link).
    virtual ComResult<std::int32_t> FieldView() = 0;
    virtual ComResult<void> SetFieldView(std::int32_t Value) = 0;
    /// Caption; a separator's text.
    virtual ComResult<std::string> DisplayName() = 0;
    virtual ComResult<void> SetDisplayName(const std::string& Value) = 0;
    /// Default expression of the field.
    virtual ComResult<std::string> DefaultValue() = 0;
    virtual ComResult<void> SetDefaultValue(const std::string& Value) = 0;
    /// Input required.
    virtual ComResult<bool> Required() = 0;
    virtual ComResult<void> SetRequired(bool Value) = 0;
    /// Read-only.
    virtual ComResult<bool> ReadOnly() = 0;
    virtual ComResult<void> SetReadOnly(bool Value) = 0;
    /// Shown in forms and grids.
    virtual ComResult<bool> Visible() = 0;
    virtual ComResult<void> SetVisible(bool Value) = 0;
    /// Grid column title when it differs from the caption.
    virtual ComResult<std::string> ColumnName() = 0;
    virtual ComResult<void> SetColumnName(const std::string& Value) = 0;
    /// Width of the input control, pixels.
    virtual ComResult<std::int32_t> ControlWidth() = 0;
    virtual ComResult<void> SetControlWidth(std::int32_t Value) = 0;
    /// Height of the input control, pixels.
    virtual ComResult<std::int32_t> ControlHeight() = 0;
    virtual ComResult<void> SetControlHeight(std::int32_t Value) = 0;
    /// Grid column width, pixels.
    virtual ComResult<std::int32_t> ColumnWidth() = 0;
    virtual ComResult<void> SetColumnWidth(std::int32_t Value) = 0;
    /// Font of memo, rich-text and binary views (empty: keep).
    virtual ComResult<std::string> FontName() = 0;
    virtual ComResult<void> SetFontName(const std::string& Value) = 0;
    /// Font size, points (0 or less: keep).
    virtual ComResult<std::int32_t> FontSize() = 0;
    virtual ComResult<void> SetFontSize(std::int32_t Value) = 0;
    /// Font colour (-1: keep).
    virtual ComResult<std::int32_t> FontColor() = 0;
    virtual ComResult<void> SetFontColor(std::int32_t Value) = 0;
    /// Font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
    virtual ComResult<std::int32_t> FontStyle() = 0;
    virtual ComResult<void> SetFontStyle(std::int32_t Value) = 0;
    /// Font character set, 0 .. 255.
    virtual ComResult<std::int32_t> FontCharset() = 0;
    virtual ComResult<void> SetFontCharset(std::int32_t Value) = 0;
    /// Text of a separator's button.
    virtual ComResult<std::string> ButtonText() = 0;
    virtual ComResult<void> SetButtonText(const std::string& Value) = 0;
    /// Alignment ordinal: 0 left, 1 right, 2 centre.
    virtual ComResult<std::int32_t> Alignment() = 0;
    virtual ComResult<void> SetAlignment(std::int32_t Value) = 0;
    /// Edit mask of the record form's text row.
    virtual ComResult<std::string> EditMask() = 0;
    virtual ComResult<void> SetEditMask(const std::string& Value) = 0;
    /// Display format of numeric fields.
    virtual ComResult<std::string> DisplayFormat() = 0;
    virtual ComResult<void> SetDisplayFormat(const std::string& Value) = 0;
    /// Edit format of numbers.
    virtual ComResult<std::string> EditFormat() = 0;
    virtual ComResult<void> SetEditFormat(const std::string& Value) = 0;
    /// Record-form rows keep the value in the range.
    virtual ComResult<bool> RangeCheck() = 0;
    virtual ComResult<void> SetRangeCheck(bool Value) = 0;
    /// Integer range, upper end.
    virtual ComResult<std::int32_t> MaxIntValue() = 0;
    virtual ComResult<void> SetMaxIntValue(std::int32_t Value) = 0;
    /// Integer range, lower end.
    virtual ComResult<std::int32_t> MinIntValue() = 0;
    virtual ComResult<void> SetMinIntValue(std::int32_t Value) = 0;
    /// Real range, upper end.
    virtual ComResult<double> MaxFloatValue() = 0;
    virtual ComResult<void> SetMaxFloatValue(double Value) = 0;
    /// Real range, lower end.
    virtual ComResult<double> MinFloatValue() = 0;
    virtual ComResult<void> SetMinFloatValue(double Value) = 0;
    /// Digits of a real field.
    virtual ComResult<std::int32_t> Precision() = 0;
    virtual ComResult<void> SetPrecision(std::int32_t Value) = 0;
    /// 0 date and time, 1 time only, 2 date only.
    virtual ComResult<std::int32_t> DateTimeStyle() = 0;
    virtual ComResult<void> SetDateTimeStyle(std::int32_t Value) = 0;
    /// Time precision: 0 minutes, 1 seconds, 2 milliseconds.
    virtual ComResult<std::int32_t> TimeView() = 0;
    virtual ComResult<void> SetTimeView(std::int32_t Value) = 0;
    /// ";"-separated values read as true.
    virtual ComResult<std::string> ValueChecked() = 0;
    virtual ComResult<void> SetValueChecked(const std::string& Value) = 0;
    /// ";"-separated values read as false.
    virtual ComResult<std::string> ValueUnchecked() = 0;
    virtual ComResult<void> SetValueUnchecked(const std::string& Value) = 0;
    /// List source of string views: interface. As "{8-4-4-4-12}" text; a put of any other text
    /// fails.
    virtual ComResult<std::string> ComboInterfaceID() = 0;
    virtual ComResult<void> SetComboInterfaceID(const std::string& Value) = 0;
    /// List source: database id.
    virtual ComResult<std::int32_t> ComboDatabaseID() = 0;
    virtual ComResult<void> SetComboDatabaseID(std::int32_t Value) = 0;
    /// List source: dataset id (0: the fixed list).
    virtual ComResult<std::int32_t> ComboDatasetID() = 0;
    virtual ComResult<void> SetComboDatasetID(std::int32_t Value) = 0;
    /// List source: field whose values form the list.
    virtual ComResult<std::string> ComboField() = 0;
    virtual ComResult<void> SetComboField(const std::string& Value) = 0;
    /// Fixed list of values. One line per entry, each ended by CR LF.
    virtual ComResult<std::string> ComboItems() = 0;
    virtual ComResult<void> SetComboItems(const std::string& Value) = 0;
    /// Radio source: interface. As "{8-4-4-4-12}" text; a put of any other text fails.
    virtual ComResult<std::string> RadioInterfaceID() = 0;
    virtual ComResult<void> SetRadioInterfaceID(const std::string& Value) = 0;
    /// Radio source: database id.
    virtual ComResult<std::int32_t> RadioDatabaseID() = 0;
    virtual ComResult<void> SetRadioDatabaseID(std::int32_t Value) = 0;
    /// Radio source: dataset id (0: the fixed lists).
    virtual ComResult<std::int32_t> RadioDatasetID() = 0;
    virtual ComResult<void> SetRadioDatasetID(std::int32_t Value) = 0;
    /// Radio source: field shown.
    virtual ComResult<std::string> RadioItemsField() = 0;
    virtual ComResult<void> SetRadioItemsField(const std::string& Value) = 0;
    /// Radio source: field stored.
    virtual ComResult<std::string> RadioValuesField() = 0;
    virtual ComResult<void> SetRadioValuesField(const std::string& Value) = 0;
    /// Fixed texts shown. One line per entry, each ended by CR LF.
    virtual ComResult<std::string> RadioItems() = 0;
    virtual ComResult<void> SetRadioItems(const std::string& Value) = 0;
    /// Fixed values stored, parallel to RadioItems. One line per entry, each ended by CR LF.
    virtual ComResult<std::string> RadioValues() = 0;
    virtual ComResult<void> SetRadioValues(const std::string& Value) = 0;
    /// Lookup dataset: interface. As "{8-4-4-4-12}" text; a put of any other text fails.
    virtual ComResult<std::string> LookupInterfaceID() = 0;
    virtual ComResult<void> SetLookupInterfaceID(const std::string& Value) = 0;
    /// Lookup dataset: database id.
    virtual ComResult<std::int32_t> LookupDatabaseID() = 0;
    virtual ComResult<void> SetLookupDatabaseID(std::int32_t Value) = 0;
    /// Lookup dataset: dataset id.
    virtual ComResult<std::int32_t> LookupDatasetID() = 0;
    virtual ComResult<void> SetLookupDatasetID(std::int32_t Value) = 0;
    /// Key field(s) of the lookup dataset.
    virtual ComResult<std::string> LookupKeyField() = 0;
    virtual ComResult<void> SetLookupKeyField(const std::string& Value) = 0;
    /// ";"-separated lookup fields shown.
    virtual ComResult<std::string> LookupListField() = 0;
    virtual ComResult<void> SetLookupListField(const std::string& Value) = 0;
    /// ";"-separated fields feeding a lookup query's parameters.
    virtual ComResult<std::string> LookupParams() = 0;
    virtual ComResult<void> SetLookupParams(const std::string& Value) = 0;
    /// Lookup drop-down alignment: 0 left, 1 right, 2 centre.
    virtual ComResult<std::int32_t> DropDownAlign() = 0;
    virtual ComResult<void> SetDropDownAlign(std::int32_t Value) = 0;
    /// Lookup drop-down width, pixels.
    virtual ComResult<std::int32_t> DropDownWidth() = 0;
    virtual ComResult<void> SetDropDownWidth(std::int32_t Value) = 0;
    /// Image view: centre.
    virtual ComResult<bool> ImageCenter() = 0;
    virtual ComResult<void> SetImageCenter(bool Value) = 0;
    /// Image view: stretch.
    virtual ComResult<bool> ImageStretch() = 0;
    virtual ComResult<void> SetImageStretch(bool Value) = 0;
    /// Image and rich-text contents drawn at once.
    virtual ComResult<bool> AutoDisplay() = 0;
    virtual ComResult<void> SetAutoDisplay(bool Value) = 0;
    /// Memo scroll bars: 0 none, 1 horizontal, 2 vertical, 3 both.
    virtual ComResult<std::int32_t> MemoScrollBars() = 0;
    virtual ComResult<void> SetMemoScrollBars(std::int32_t Value) = 0;
    /// Memo view word wrap.
    virtual ComResult<bool> MemoWordWrap() = 0;
    virtual ComResult<void> SetMemoWordWrap(bool Value) = 0;
    /// Rich-text view shows plain text.
    virtual ComResult<bool> RtfPlainText() = 0;
    virtual ComResult<void> SetRtfPlainText(bool Value) = 0;
    /// Rich-text view hides its scroll bars.
    virtual ComResult<bool> RtfHideScrollers() = 0;
    virtual ComResult<void> SetRtfHideScrollers(bool Value) = 0;
    /// Binary view bytes per row.
    virtual ComResult<std::int32_t> BinaryBytePerRow() = 0;
    virtual ComResult<void> SetBinaryBytePerRow(std::int32_t Value) = 0;
    /// Binary view: lines start with their offset.
    virtual ComResult<bool> BinaryShowAddress() = 0;
    virtual ComResult<void> SetBinaryShowAddress(bool Value) = 0;
    /// Binary view: the bytes follow as characters.
    virtual ComResult<bool> BinaryShowAsText() = 0;
    virtual ComResult<void> SetBinaryShowAsText(bool Value) = 0;
    /// Binary view: bytes below 32 show as dots.
    virtual ComResult<bool> BinaryCtrlCharAsDots() = 0;
    virtual ComResult<void> SetBinaryCtrlCharAsDots(bool Value) = 0;
};

/// The browser items of a dataset, positions from 0, with its calculated
/// fields.
class IBrowserItems : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6007000C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// A new item with the initial values, appended.
    virtual ComResult<ComPtr<IBrowserItem>> Add() = 0;
    /// Items for the fields of the owner browser's dataset in place of
    /// these (the list is emptied when it has none).
    virtual ComResult<void> MakeDefault() = 0;
    /// Lets the user add items for the fields of the owner browser's dataset
    /// that no item names; fails without such fields.
    virtual ComResult<void> AddDialog() = 0;
    virtual ComResult<std::int32_t> Count() = 0;
    /// The item at Index; a position out of range fails.
    virtual ComResult<ComPtr<IBrowserItem>> Item(std::int32_t Index) = 0;
    /// Opens the item-list dialog; true on OK.
    virtual ComResult<bool> EditProperties() = 0;
    /// The first item of the field named Name, ignoring case; nil for none.
    virtual ComResult<ComPtr<IBrowserItem>> FindByFieldName(const std::string& Name) = 0;
    /// The first item captioned Name, ignoring case; nil for none.
    virtual ComResult<ComPtr<IBrowserItem>> FindByDisplayName(const std::string& Name) = 0;
    virtual ComResult<ComPtr<ICalcFields>> CalcFields() = 0;
};

} // namespace ovl
