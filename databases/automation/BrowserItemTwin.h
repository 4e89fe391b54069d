/*
 * Gives automation clients one browser item as an IBrowserItem made of simple get and put members.
 * A client normally receives the twin from Com, which hands out the item's existing twin when
 * there is one. The class declares no copies of the properties: its one data member is the
 * reference to the item, so the item stays the place where the values live. That reference can
 * come up empty during the twin's life, which is why each member has a neutral answer, and why C++
 * code has to test BrowserItem() before using it.
 */
#pragma once
// The automation twin of a browser item.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/BrowserItemIntf.h"

namespace ovl {

// A forward declaration is enough, because the header uses the item only by pointer, by reference
// and as the argument of TTwinRef. Code that reaches the item's members through BrowserItem() has
// to include the item's own header.
class TBrowserItem;

/// Message of a put whose ordinal lies outside its enumeration: the value
/// and the last ordinal.
inline constexpr const char* SBrowserItemBadOrdinal =
    "Недопустимое значение %d: ожидается число от 0 до %d";

/// IBrowserItem over a TBrowserItem, which it never owns. Once the item is
/// gone it answers "", 0 and false and ignores puts and EditProperties.
class TCBrowserItem final : public TAutoImpl<TComAutoObject, IBrowserItem> {
public:
    /// The twin of AItem (may be nullptr: a detached twin).
    explicit TCBrowserItem(TBrowserItem* AItem);
    /// The item, or nullptr once it is gone.
    TBrowserItem* BrowserItem() const { return FBrowserItem.get(); }

    // The twin of the list answers a bool from its EditProperties, but this one yields no value,
    // so a caller cannot read from it whether the user changed anything.
    ComResult<void> EditProperties() override;
    // String gets return the text by value, so a caller may keep it after the item has gone. An
    // empty answer can mean an empty property or a missing item; C++ code tells the two apart with
    // BrowserItem().
    ComResult<std::string> FieldName() override;
    ComResult<void> SetFieldName(const std::string& Value) override;
    ComResult<std::int32_t> FieldView() override;
    // Where a property is an enumeration in the item, it crosses the interface as a plain
    // std::int32_t, so the compiler cannot reject a wrong value and the range is a matter for run
    // time. With a last ordinal of 4, the values 0 to 4 are in range, and a put of 7 is reported
    // through SBrowserItemBadOrdinal with 7 and 4 in its two places.
    ComResult<void> SetFieldView(std::int32_t Value) override;
    ComResult<std::string> DisplayName() override;
    ComResult<void> SetDisplayName(const std::string& Value) override;
    ComResult<std::string> DefaultValue() override;
    ComResult<void> SetDefaultValue(const std::string& Value) override;
    ComResult<bool> Required() override;
    ComResult<void> SetRequired(bool Value) override;
    ComResult<bool> ReadOnly() override;
    ComResult<void> SetReadOnly(bool Value) override;
    // Once the item is gone this answers false, which a client cannot tell from an item that is
    // merely hidden.
    ComResult<bool> Visible() override;
    ComResult<void> SetVisible(bool Value) override;
    ComResult<std::string> ColumnName() override;
    ComResult<void> SetColumnName(const std::string& Value) override;
    // Width and height are separate puts: a client going from 100 by 20 to 200 by 40 passes
    // through 200 by 20 if it sets the width first.
    ComResult<std::int32_t> ControlWidth() override;
    ComResult<void> SetControlWidth(std::int32_t Value) override;
    ComResult<std::int32_t> ControlHeight() override;
    ComResult<void> SetControlHeight(std::int32_t Value) override;
    ComResult<std::int32_t> ColumnWidth() override;
    ComResult<void> SetColumnWidth(std::int32_t Value) override;
    // The font is spread over five simple properties (name, size, colour, style and charset), as
    // no font object is handed out here. A client that copies a font from one item to another has
    // to carry over all five.
    ComResult<std::string> FontName() override;
    ComResult<void> SetFontName(const std::string& Value) override;
    ComResult<std::int32_t> FontSize() override;
    ComResult<void> SetFontSize(std::int32_t Value) override;
    ComResult<std::int32_t> FontColor() override;
    ComResult<void> SetFontColor(std::int32_t Value) override;
    ComResult<std::int32_t> FontStyle() override;
    ComResult<void> SetFontStyle(std::int32_t Value) override;
    ComResult<std::int32_t> FontCharset() override;
    ComResult<void> SetFontCharset(std::int32_t Value) override;
    ComResult<std::string> ButtonText() override;
    ComResult<void> SetButtonText(const std::string& Value) override;
    ComResult<std::int32_t> Alignment() override;
    ComResult<void> SetAlignment(std::int32_t Value) override;
    ComResult<std::string> EditMask() override;
    ComResult<void> SetEditMask(const std::string& Value) override;
    ComResult<std::string> DisplayFormat() override;
    ComResult<void> SetDisplayFormat(const std::string& Value) override;
    ComResult<std::string> EditFormat() override;
    ComResult<void> SetEditFormat(const std::string& Value) override;
    ComResult<bool> RangeCheck() override;
    ComResult<void> SetRangeCheck(bool Value) override;
    // The integer bounds are limited to 32 bits: 2147483647 is the largest value they can carry,
    // so a bound such as 3000000000 can be expressed only through the floating-point pair below.
    ComResult<std::int32_t> MaxIntValue() override;
    ComResult<void> SetMaxIntValue(std::int32_t Value) override;
    ComResult<std::int32_t> MinIntValue() override;
    ComResult<void> SetMinIntValue(std::int32_t Value) override;
    ComResult<double> MaxFloatValue() override;
    ComResult<void> SetMaxFloatValue(double Value) override;
    ComResult<double> MinFloatValue() override;
    ComResult<void> SetMinFloatValue(double Value) override;
    ComResult<std::int32_t> Precision() override;
    ComResult<void> SetPrecision(std::int32_t Value) override;
    ComResult<std::int32_t> DateTimeStyle() override;
    ComResult<void> SetDateTimeStyle(std::int32_t Value) override;
    ComResult<std::int32_t> TimeView() override;
    ComResult<void> SetTimeView(std::int32_t Value) override;
    // Both texts answer "" once the item is gone, so code that compares a value with them to
    // choose a state has to rule that case out first.
    ComResult<std::string> ValueChecked() override;
    ComResult<void> SetValueChecked(const std::string& Value) override;
    ComResult<std::string> ValueUnchecked() override;
    ComResult<void> SetValueUnchecked(const std::string& Value) override;
    // The source is named by three properties put one after another. Between the puts the item can
    // hold a new interface ID beside an old database or dataset ID, so a reader should wait until
    // all three are set.
    ComResult<std::string> ComboInterfaceID() override;
    ComResult<void> SetComboInterfaceID(const std::string& Value) override;
    ComResult<std::int32_t> ComboDatabaseID() override;
    ComResult<void> SetComboDatabaseID(std::int32_t Value) override;
    ComResult<std::int32_t> ComboDatasetID() override;
    ComResult<void> SetComboDatasetID(std::int32_t Value) override;
    ComResult<std::string> ComboField() override;
    ComResult<void> SetComboField(const std::string& Value) override;
    ComResult<std::string> ComboItems() override;
    ComResult<void> SetComboItems(const std::string& Value) override;
    ComResult<std::string> RadioInterfaceID() override;
    ComResult<void> SetRadioInterfaceID(const std::string& Value) override;
    ComResult<std::int32_t> RadioDatabaseID() override;
    ComResult<void> SetRadioDatabaseID(std::int32_t Value) override;
    ComResult<std::int32_t> RadioDatasetID() override;
    ComResult<void> SetRadioDatasetID(std::int32_t Value) override;
    ComResult<std::string> RadioItemsField() override;
    ComResult<void> SetRadioItemsField(const std::string& Value) override;
    ComResult<std::string> RadioValuesField() override;
    ComResult<void> SetRadioValuesField(const std::string& Value) override;
    // Items and values are put separately, and no member takes both, so between the two puts new
    // items can stand beside old values.
    ComResult<std::string> RadioItems() override;
    ComResult<void> SetRadioItems(const std::string& Value) override;
    ComResult<std::string> RadioValues() override;
    ComResult<void> SetRadioValues(const std::string& Value) override;
    // The same three-part source as in the combo and radio groups, but with no Items property
    // beside it: this group declares only fields and parameters.
    ComResult<std::string> LookupInterfaceID() override;
    ComResult<void> SetLookupInterfaceID(const std::string& Value) override;
    ComResult<std::int32_t> LookupDatabaseID() override;
    ComResult<void> SetLookupDatabaseID(std::int32_t Value) override;
    ComResult<std::int32_t> LookupDatasetID() override;
    ComResult<void> SetLookupDatasetID(std::int32_t Value) override;
    ComResult<std::string> LookupKeyField() override;
    ComResult<void> SetLookupKeyField(const std::string& Value) override;
    ComResult<std::string> LookupListField() override;
    ComResult<void> SetLookupListField(const std::string& Value) override;
    ComResult<std::string> LookupParams() override;
    ComResult<void> SetLookupParams(const std::string& Value) override;
    ComResult<std::int32_t> DropDownAlign() override;
    ComResult<void> SetDropDownAlign(std::int32_t Value) override;
    ComResult<std::int32_t> DropDownWidth() override;
    ComResult<void> SetDropDownWidth(std::int32_t Value) override;
    ComResult<bool> ImageCenter() override;
    ComResult<void> SetImageCenter(bool Value) override;
    ComResult<bool> ImageStretch() override;
    ComResult<void> SetImageStretch(bool Value) override;
    ComResult<bool> AutoDisplay() override;
    ComResult<void> SetAutoDisplay(bool Value) override;
    ComResult<std::int32_t> MemoScrollBars() override;
    ComResult<void> SetMemoScrollBars(std::int32_t Value) override;
    ComResult<bool> MemoWordWrap() override;
    ComResult<void> SetMemoWordWrap(bool Value) override;
    ComResult<bool> RtfPlainText() override;
    ComResult<void> SetRtfPlainText(bool Value) override;
    ComResult<bool> RtfHideScrollers() override;
    ComResult<void> SetRtfHideScrollers(bool Value) override;
    // A missing item answers 0, so code that divides by this number, as in 64 bytes at 16 per row
    // making 4 rows, has to exclude 0 first.
    ComResult<std::int32_t> BinaryBytePerRow() override;
    ComResult<void> SetBinaryBytePerRow(std::int32_t Value) override;
    ComResult<bool> BinaryShowAddress() override;
    ComResult<void> SetBinaryShowAddress(bool Value) override;
    ComResult<bool> BinaryShowAsText() override;
    ComResult<void> SetBinaryShowAsText(bool Value) override;
    ComResult<bool> BinaryCtrlCharAsDots() override;
    ComResult<void> SetBinaryCtrlCharAsDots(bool Value) override;

private:
    // Built from the twin itself before the constructor body runs, so it is ready by the time that
    // body starts. The pointer it gives can turn to nullptr between two calls: ask for it again
    // rather than keep it.
    TTwinRef<TBrowserItem> FBrowserItem{*this};
};

/// The item's twin, made on the first request; the item does not own it.
ComPtr<IBrowserItem> Com(TBrowserItem& Item);

} // namespace ovl
