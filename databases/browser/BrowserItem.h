#pragma once
// A browser item: how one field of a dataset is shown and edited (caption,
// column, defaults, input view, formats, ranges, list sources, links to
// detail datasets), or a separator opening a group of rows.

#include "base/values/ByteFormat.h"
#include "controls/edits/ComplexEditTypes.h"
#include "controls/edits/DateTimeText.h"
#include "databases/browser/BrowserItemTypes.h"
#include "databases/browser/DatasetLinkVariant.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/ControlTypes.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TBrowserItem;
class TBrowserItemDialogs;
class TBrowserItems;
class TDataSet;
class TDatabaseInterfaces;
class TPropertyStream;
class TStream;
struct TFontData;

/// Handler of a separator's button: the button's screen rectangle, the
/// item and its ButtonData.
using TBrowserButtonClickEvent =
    std::function<void(const TRect& ButtonScreenRect, TBrowserItem& Item, std::int32_t Data)>;

/// The values of a browser item that its stored form keeps, with their
/// initial values. They live in one base so that copying an item copies
/// every one of them: a value added here is copied without further code.
/// Only TBrowserItem derives from it (privately), so the fields are its own
/// and reached from outside through its accessors.
class TBrowserItemStoredValues {
protected:
    TFieldView FFieldView = fvString;
    std::string FFieldName;
    std::string FDisplayName;
    std::string FColumnName;
    std::string FDefaultValue;
    bool FRequired = false;
    bool FReadOnly = false;
    bool FVisible = true;
    std::int32_t FControlWidth = 150;
    std::int32_t FControlHeight = 150;
    std::int32_t FColumnWidth = 80;
    bool FAutoDisplay = true;
    std::string FFontName;
    std::int32_t FFontSize = 0;
    std::int32_t FFontColor = -1;
    std::uint8_t FFontStyle = 0;
    std::uint8_t FFontCharset = 1;
    std::string FButtonText;
    std::int32_t FButtonData = 0;
    std::string FEditMask;
    TAlignment FAlignment = taLeftJustify;
    TGUID FComboInterfaceID{};
    std::int32_t FComboDatabaseID = 0;
    std::int32_t FComboDatasetID = 0;
    std::string FComboField;
    std::vector<std::string> FComboItems;
    std::string FDisplayFormat;
    std::string FEditFormat;
    bool FRangeCheck = false;
    std::int32_t FMinIntValue = 0;
    std::int32_t FMaxIntValue = 0;
    double FMaxFloatValue = 0;
    double FMinFloatValue = 0;
    std::int32_t FPrecision = 15;
    TDateTimeStyle FDateTimeStyle = dtDateTime;
    TTimeViewStyle FTimeView = dtHourMinSec;
    TGUID FRadioInterfaceID{};
    std::int32_t FRadioDatabaseID = 0;
    std::int32_t FRadioDatasetID = 0;
    std::string FRadioItemsField;
    std::string FRadioValuesField;
    std::vector<std::string> FRadioItems;
    std::vector<std::string> FRadioValues;
    std::string FValueChecked;
    std::string FValueUnchecked;
    TGUID FLookupInterfaceID{};
    std::int32_t FLookupDatabaseID = 0;
    std::int32_t FLookupDatasetID = 0;
    std::string FLookupKeyField;
    std::string FLookupListField;
    std::string FLookupParams;
    TDropDownAlignOrdinal FDropDownAlign = 0;
    std::int32_t FDropDownWidth = 0;
    bool FImageCenter = true;
    bool FImageStretch = false;
    TScrollStyle FMemoScrollBars = ssBoth;
    bool FMemoWordWrap = false;
    bool FRtfPlainText = false;
    bool FRtfHideScrollers = true;
    std::int32_t FBinaryBytePerRow = 16;
    TBinaryViewerOptions FBinaryOptions = bvoShowAddress | bvoShowAsText | bvoCtrlCharAsDots;
    TBrowserSubMode FSubMode = smLink;
    TBrowserStyle FSubStyle = bsGrid;
    TDatasetLinkVariant FDefaultLink;
    TDatasetLinkVariants FMultiLinks;
};

/// One item of a TBrowserItems list (owned by it), or standing alone.
class TBrowserItem : private TBrowserItemStoredValues {
public:
    /// An item with the initial values, owned by AOwner (nullptr: none);
    /// the list appends it.
    explicit TBrowserItem(TBrowserItems* AOwner);
    ~TBrowserItem();
    TBrowserItem(const TBrowserItem&) = delete;
    TBrowserItem& operator=(const TBrowserItem&) = delete;

    /// The owning list; nullptr for none.
    TBrowserItems* Owner() const { return FOwner; }
    /// Position in the owner list; -1 without one.
    int Index() const;
    /// Moves the item to Value (0 <= Value < count) in its list.
    void SetIndex(int Value);
    /// Removes the item from its list and frees it.
    void Delete();
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// Copies every stored value of Source and its button handler (not its
    /// list or automation twins); the current link becomes unknown (-2).
    void Assign(const TBrowserItem& Source);
    /// Writes the stored form into the current directory.
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads the stored form, also the list source's older "List*" keys.
    void LoadFrom(TPropertyStream& Stream);
    /// Reads an item of the old compact form (versions 1 to 3); a null
    /// interface of a source or link becomes DefaultInterfaceID and a
    /// database id of 0 or less DefaultDatabaseID.
    void LoadFromOldStream(TStream& Stream, const TGUID& DefaultInterfaceID,
                           std::int32_t DefaultDatabaseID);

    /// In every list source and link: the interface FromInterface becomes
    /// ToInterface and the database FromDatabase ToDatabase (old records
    /// learn their owner's ids only after their items).
    void ReplaceSourceIds(const TGUID& FromInterface, const TGUID& ToInterface,
                          std::int32_t FromDatabase, std::int32_t ToDatabase);

    /// Which of the control width and height apply.
    TSizeMode GetSizeMode() const;
    /// The view's image in the shared image list.
    int GetImageIndex() const;
    /// The grid title in AStyle.
    std::string GetColumnName(TDisplayLabelStyle AStyle) const;
    /// The form label in AStyle.
    std::string GetLabelName(TDisplayLabelStyle AStyle) const;
    /// The values of the string list: the source dataset's (through the
    /// owner browser) or the fixed ones, sorted, each once (letter case
    /// neither orders nor tells apart; the first spelling stays).
    std::vector<std::string> GetRealListItems() const;
    /// The texts shown and the values stored of the radio list, in parallel;
    /// from a dataset, sorted by shown text and each text once, as above.
    void GetRealRadioStrings(std::vector<std::string>& DestItems,
                             std::vector<std::string>& DestValues) const;
    /// The first conditional link that holds for the browser's current
    /// record (-1: none), also kept as CurrentLinkIndex.
    std::int32_t CheckCurrentLink();
    /// Gives Font the item's font: the name when not empty, the size when
    /// above 0, the colour when not -1, then always the style and the
    /// character set.
    void SetupFont(TFontData& Font) const;
    /// Opens the item's property dialog from Dialogs: the separator dialog
    /// for a separator, else the item dialog with the browser's data source
    /// and linked dataset when the list belongs to a browser; AInterfaces
    /// (nullptr: the browser's) resolve its sources. False without an owner
    /// list; raises when the dialog is not registered.
    bool EditProperties(const TBrowserItemDialogs& Dialogs, TDatabaseInterfaces* AInterfaces);
    /// Opens the conditional-links dialog of Dialogs with the field names of
    /// the browser's linked dataset; false when the item's list belongs to
    /// no browser or the browser shows no linked dataset.
    bool EditMultiLinks(const TBrowserItemDialogs& Dialogs);

    /// The link used when no conditional link applies.
    TDatasetLinkVariant& DefaultLink() { return FDefaultLink; }
    const TDatasetLinkVariant& DefaultLink() const { return FDefaultLink; }
    /// The conditional links, tried in order.
    TDatasetLinkVariants& MultiLinks() { return FMultiLinks; }
    const TDatasetLinkVariants& MultiLinks() const { return FMultiLinks; }
    /// The conditional link of the current record (-1: none, -2: unknown).
    std::int32_t CurrentLinkIndex() const { return FCurrentLinkIndex; }
    /// The separator button's handler (not stored).
    const TBrowserButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
    void SetOnButtonClick(TBrowserButtonClickEvent Value) { FOnButtonClick = std::move(Value); }

    /// Input view.
    TFieldView FieldView() const { return FFieldView; }
    void SetFieldView(TFieldView Value) { FFieldView = Value; }
    /// Dataset field; empty for a separator.
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(std::string Value) { FFieldName = std::move(Value); }
    /// Caption; the separator's text.
    const std::string& DisplayName() const { return FDisplayName; }
    void SetDisplayName(std::string Value) { FDisplayName = std::move(Value); }
    /// Grid column title when it differs from the caption.
    const std::string& ColumnName() const { return FColumnName; }
    void SetColumnName(std::string Value) { FColumnName = std::move(Value); }
    /// Default expression of the field.
    const std::string& DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(std::string Value) { FDefaultValue = std::move(Value); }
    /// Input required.
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    /// Read-only.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    /// Shown in forms and grids.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    /// Width of the input control, pixels.
    std::int32_t ControlWidth() const { return FControlWidth; }
    void SetControlWidth(std::int32_t Value) { FControlWidth = Value; }
    /// Height of the input control, pixels.
    std::int32_t ControlHeight() const { return FControlHeight; }
    void SetControlHeight(std::int32_t Value) { FControlHeight = Value; }
    /// Grid column width, pixels.
    std::int32_t ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(std::int32_t Value) { FColumnWidth = Value; }
    /// Image and rich-text contents drawn at once.
    bool AutoDisplay() const { return FAutoDisplay; }
    void SetAutoDisplay(bool Value) { FAutoDisplay = Value; }
    /// Font of memo, rich-text and binary views (empty: keep).
    const std::string& FontName() const { return FFontName; }
    void SetFontName(std::string Value) { FFontName = std::move(Value); }
    /// Font size, points (0 or less: keep).
    std::int32_t FontSize() const { return FFontSize; }
    void SetFontSize(std::int32_t Value) { FFontSize = Value; }
    /// Font colour (-1: keep).
    std::int32_t FontColor() const { return FFontColor; }
    void SetFontColor(std::int32_t Value) { FFontColor = Value; }
    /// Font style bits.
    std::uint8_t FontStyle() const { return FFontStyle; }
    void SetFontStyle(std::uint8_t Value) { FFontStyle = Value; }
    /// Font character set (1: the default set).
    std::uint8_t FontCharset() const { return FFontCharset; }
    void SetFontCharset(std::uint8_t Value) { FFontCharset = Value; }
    /// Text of a separator's button.
    const std::string& ButtonText() const { return FButtonText; }
    void SetButtonText(std::string Value) { FButtonText = std::move(Value); }
    /// Value handed to the button handler.
    std::int32_t ButtonData() const { return FButtonData; }
    void SetButtonData(std::int32_t Value) { FButtonData = Value; }
    /// Edit mask of the record form's text row.
    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(std::string Value) { FEditMask = std::move(Value); }
    /// Alignment of the value.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    /// List source of string views: interface (null: none).
    const TGUID& ComboInterfaceID() const { return FComboInterfaceID; }
    void SetComboInterfaceID(TGUID Value) { FComboInterfaceID = std::move(Value); }
    /// List source: database id.
    std::int32_t ComboDatabaseID() const { return FComboDatabaseID; }
    void SetComboDatabaseID(std::int32_t Value) { FComboDatabaseID = Value; }
    /// List source: dataset id (0: the fixed list).
    std::int32_t ComboDatasetID() const { return FComboDatasetID; }
    void SetComboDatasetID(std::int32_t Value) { FComboDatasetID = Value; }
    /// List source: field whose values form the list.
    const std::string& ComboField() const { return FComboField; }
    void SetComboField(std::string Value) { FComboField = std::move(Value); }
    /// Fixed list of values.
    const std::vector<std::string>& ComboItems() const { return FComboItems; }
    void SetComboItems(std::vector<std::string> Value) { FComboItems = std::move(Value); }
    /// Display format of numeric fields.
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string Value) { FDisplayFormat = std::move(Value); }
    /// Edit format of numbers; the edit mask of string fields.
    const std::string& EditFormat() const { return FEditFormat; }
    void SetEditFormat(std::string Value) { FEditFormat = std::move(Value); }
    /// Record-form rows keep the value in the range.
    bool RangeCheck() const { return FRangeCheck; }
    void SetRangeCheck(bool Value) { FRangeCheck = Value; }
    /// Integer range, lower end.
    std::int32_t MinIntValue() const { return FMinIntValue; }
    void SetMinIntValue(std::int32_t Value) { FMinIntValue = Value; }
    /// Integer range, upper end.
    std::int32_t MaxIntValue() const { return FMaxIntValue; }
    void SetMaxIntValue(std::int32_t Value) { FMaxIntValue = Value; }
    /// Real range, upper end.
    double MaxFloatValue() const { return FMaxFloatValue; }
    void SetMaxFloatValue(double Value) { FMaxFloatValue = Value; }
    /// Real range, lower end.
    double MinFloatValue() const { return FMinFloatValue; }
    void SetMinFloatValue(double Value) { FMinFloatValue = Value; }
    /// Digits of a real field.
    std::int32_t Precision() const { return FPrecision; }
    void SetPrecision(std::int32_t Value) { FPrecision = Value; }
    /// Date, time or both.
    TDateTimeStyle DateTimeStyle() const { return FDateTimeStyle; }
    void SetDateTimeStyle(TDateTimeStyle Value) { FDateTimeStyle = Value; }
    /// Precision of the time part.
    TTimeViewStyle TimeView() const { return FTimeView; }
    void SetTimeView(TTimeViewStyle Value) { FTimeView = Value; }
    /// List source of radio views: interface.
    const TGUID& RadioInterfaceID() const { return FRadioInterfaceID; }
    void SetRadioInterfaceID(TGUID Value) { FRadioInterfaceID = std::move(Value); }
    /// Radio source: database id.
    std::int32_t RadioDatabaseID() const { return FRadioDatabaseID; }
    void SetRadioDatabaseID(std::int32_t Value) { FRadioDatabaseID = Value; }
    /// Radio source: dataset id (0: the fixed lists).
    std::int32_t RadioDatasetID() const { return FRadioDatasetID; }
    void SetRadioDatasetID(std::int32_t Value) { FRadioDatasetID = Value; }
    /// Radio source: field shown.
    const std::string& RadioItemsField() const { return FRadioItemsField; }
    void SetRadioItemsField(std::string Value) { FRadioItemsField = std::move(Value); }
    /// Radio source: field stored.
    const std::string& RadioValuesField() const { return FRadioValuesField; }
    void SetRadioValuesField(std::string Value) { FRadioValuesField = std::move(Value); }
    /// Fixed texts shown.
    const std::vector<std::string>& RadioItems() const { return FRadioItems; }
    void SetRadioItems(std::vector<std::string> Value) { FRadioItems = std::move(Value); }
    /// Fixed values stored, parallel to RadioItems.
    const std::vector<std::string>& RadioValues() const { return FRadioValues; }
    void SetRadioValues(std::vector<std::string> Value) { FRadioValues = std::move(Value); }
    /// ";"-separated values read as true (the first is written).
    const std::string& ValueChecked() const { return FValueChecked; }
    void SetValueChecked(std::string Value) { FValueChecked = std::move(Value); }
    /// ";"-separated values read as false.
    const std::string& ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(std::string Value) { FValueUnchecked = std::move(Value); }
    /// Lookup dataset: interface.
    const TGUID& LookupInterfaceID() const { return FLookupInterfaceID; }
    void SetLookupInterfaceID(TGUID Value) { FLookupInterfaceID = std::move(Value); }
    /// Lookup dataset: database id.
    std::int32_t LookupDatabaseID() const { return FLookupDatabaseID; }
    void SetLookupDatabaseID(std::int32_t Value) { FLookupDatabaseID = Value; }
    /// Lookup dataset: dataset id.
    std::int32_t LookupDatasetID() const { return FLookupDatasetID; }
    void SetLookupDatasetID(std::int32_t Value) { FLookupDatasetID = Value; }
    /// Key field(s) of the lookup dataset.
    const std::string& LookupKeyField() const { return FLookupKeyField; }
    void SetLookupKeyField(std::string Value) { FLookupKeyField = std::move(Value); }
    /// ";"-separated lookup fields shown.
    const std::string& LookupListField() const { return FLookupListField; }
    void SetLookupListField(std::string Value) { FLookupListField = std::move(Value); }
    /// ";"-separated fields feeding a lookup query's parameters.
    const std::string& LookupParams() const { return FLookupParams; }
    void SetLookupParams(std::string Value) { FLookupParams = std::move(Value); }
    /// Lookup drop-down alignment.
    TDropDownAlignOrdinal DropDownAlign() const { return FDropDownAlign; }
    void SetDropDownAlign(TDropDownAlignOrdinal Value) { FDropDownAlign = Value; }
    /// Lookup drop-down width, pixels.
    std::int32_t DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(std::int32_t Value) { FDropDownWidth = Value; }
    /// Image view: centre.
    bool ImageCenter() const { return FImageCenter; }
    void SetImageCenter(bool Value) { FImageCenter = Value; }
    /// Image view: stretch.
    bool ImageStretch() const { return FImageStretch; }
    void SetImageStretch(bool Value) { FImageStretch = Value; }
    /// Memo view scroll bars.
    TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
    void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
    /// Memo view word wrap.
    bool MemoWordWrap() const { return FMemoWordWrap; }
    void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
    /// Rich-text view shows plain text.
    bool RtfPlainText() const { return FRtfPlainText; }
    void SetRtfPlainText(bool Value) { FRtfPlainText = Value; }
    /// Rich-text view hides its scroll bars.
    bool RtfHideScrollers() const { return FRtfHideScrollers; }
    void SetRtfHideScrollers(bool Value) { FRtfHideScrollers = Value; }
    /// Binary view bytes per row.
    std::int32_t BinaryBytePerRow() const { return FBinaryBytePerRow; }
    void SetBinaryBytePerRow(std::int32_t Value) { FBinaryBytePerRow = Value; }
    /// Binary view options.
    TBinaryViewerOptions BinaryOptions() const { return FBinaryOptions; }
    void SetBinaryOptions(TBinaryViewerOptions Value) { FBinaryOptions = Value; }
    /// Kind of link of a link item.
    TBrowserSubMode SubMode() const { return FSubMode; }
    void SetSubMode(TBrowserSubMode Value) { FSubMode = Value; }
    /// View style of a link item's sub-table.
    TBrowserStyle SubStyle() const { return FSubStyle; }
    void SetSubStyle(TBrowserStyle Value) { FSubStyle = Value; }

private:
    /// The dataset of a list source, opened; nullptr when it cannot be.
    TDataSet* OpenSourceDataset(const TGUID& InterfaceID, std::int32_t DatabaseID,
                                std::int32_t DatasetID) const;
    /// The base text of a caption: First, else Second, else the field name
    /// capitalised, decorated by AStyle.
    std::string Caption(TDisplayLabelStyle AStyle, const std::string& First,
                        const std::string& Second) const;

    TBrowserItems* FOwner;
    TTwinSlot FCom;
    TBrowserButtonClickEvent FOnButtonClick;
    std::int32_t FCurrentLinkIndex = 0;
};

/// Name with its first character upper-cased and the rest lower-cased,
/// unless it mixes characters that upper-casing changes with others it
/// leaves (then as it is): NAME and name give Name; Name and my_field stay.
std::string CapitalizeFieldName(const std::string& Name);

} // namespace ovl
