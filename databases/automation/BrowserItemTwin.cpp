/*
 * Presents one browser item to automation clients as flat properties of simple types: strings,
 * 32-bit integers, doubles and booleans. A getter hands Call a fallback answer and a lambda, a
 * setter hands Do a lambda, and the lambda works on the item itself. Conversions happen inside the
 * lambdas: enums to ordinals and back through a range check, GUIDs to text, line lists to one
 * string, and three booleans onto bits of a single option set. The twin keeps no property values
 * of its own, so a client reads what the item holds at that moment.
 */
#include "databases/automation/BrowserItemTwin.h"

#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/browser/BrowserItem.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <vector>

namespace ovl {

namespace {

/// Every bit of a font style set.
constexpr std::int32_t FontStyleBits = fsBold | fsItalic | fsUnderline | fsStrikeOut;
/// The last character set a byte holds.
constexpr std::int32_t LastCharset = 255;

/// Value as an ordinal of E; raises for one outside 0 .. Last, which the
/// item's tables are not made for.
template <class E> E Ordinal(std::int32_t Value, std::int32_t Last)
{
    // Both ends are inclusive. With Last at 255, the values 0 and 255 pass, while -1 and 256
    // raise.
    if (Value < 0 || Value > Last)
        throw Exception(Format(SBrowserItemBadOrdinal, Value, Last));
    // The test has to come before this cast: narrowed to a byte, 256 would become 0 and look like
    // a valid value.
    return static_cast<E>(Value);
}

/// Options with Option added (On) or removed.
TBinaryViewerOptions WithOption(TBinaryViewerOptions Options, TBinaryViewerOptions Option, bool On)
{
    // The mask touches one bit only. Adding an option already present, or removing an absent one,
    // returns the same set.
    return On ? Options | Option : Options & ~Option;
}

/// The lines, each ended by CR LF.
std::string LinesToText(const std::vector<std::string>& Lines)
{
    // The string list does the joining, so "a" and "b" give "a", CR LF, "b", CR LF, and no lines
    // give an empty string. A line that itself holds a break comes back from TextToLines as two.
    TStringList List;
    for (const std::string& Line : Lines)
        List.Add(Line);
    return List.Text();
}

/// The lines of Text, split at CR LF, LF or CR; a final break adds none.
std::vector<std::string> TextToLines(const std::string& Text)
{
    TStringList List;
    // Empty lines in the middle are kept: "a", LF, LF, "b" makes three lines, the second one
    // empty. Text written by LinesToText therefore splits back into the same lines, provided none
    // of them contains a break.
    List.SetText(Text);
    std::vector<std::string> Lines;
    Lines.reserve(static_cast<std::size_t>(List.Count()));
    for (int I = 0; I < List.Count(); ++I)
        Lines.push_back(List.Strings(I));
    return Lines;
}

} // namespace

TCBrowserItem::TCBrowserItem(TBrowserItem* AItem)
{
    FBrowserItem.Attach(AItem, false);
}

ComPtr<IBrowserItem> Com(TBrowserItem& Item)
{
    return TwinOf<TCBrowserItem, IBrowserItem>(Item);
}

// Each member forwards to the item; the first argument of Call is the
// answer once the item is gone.

ComResult<void> TCBrowserItem::EditProperties()
{
    // The dialogs are fetched at each call, so a set installed later is used from then on. Nothing
    // is reported back about how the editing ended, unlike the calculated field's EditProperties,
    // which answers a bool.
    return FBrowserItem.Do([](auto& i) { i.EditProperties(BrowserItemDialogsInForce(), nullptr); });
}

ComResult<std::string> TCBrowserItem::FieldName()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.FieldName(); });
}

ComResult<void> TCBrowserItem::SetFieldName(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetFieldName(Value); });
}

ComResult<std::int32_t> TCBrowserItem::FieldView()
{
    // The interface carries enums as plain integers, so the ordinal is what a client sees.
    // Reordering the enum would change the meaning of numbers that clients already use.
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.FieldView()); });
}

ComResult<void> TCBrowserItem::SetFieldView(std::int32_t Value)
{
    // The check runs inside the lambda, so it needs a live item: with the item gone, even a bad
    // ordinal is ignored. It also runs before the setter, so a value that raises leaves the old
    // view in place.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetFieldView(Ordinal<TFieldView>(Value, LastFieldView)); });
}

ComResult<std::string> TCBrowserItem::DisplayName()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.DisplayName(); });
}

ComResult<void> TCBrowserItem::SetDisplayName(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetDisplayName(Value); });
}

ComResult<std::string> TCBrowserItem::DefaultValue()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.DefaultValue(); });
}

ComResult<void> TCBrowserItem::SetDefaultValue(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetDefaultValue(Value); });
}

ComResult<bool> TCBrowserItem::Required()
{
    // A false answer can mean that the field is not required or that the item is gone; the value
    // alone does not tell the two apart.
    return FBrowserItem.Call(false, [](auto& i) { return i.Required(); });
}

ComResult<void> TCBrowserItem::SetRequired(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetRequired(Value); });
}

ComResult<bool> TCBrowserItem::ReadOnly()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.ReadOnly(); });
}

ComResult<void> TCBrowserItem::SetReadOnly(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetReadOnly(Value); });
}

ComResult<bool> TCBrowserItem::Visible()
{
    // The fallback is false here too, so an item that is gone reads as hidden rather than visible.
    return FBrowserItem.Call(false, [](auto& i) { return i.Visible(); });
}

ComResult<void> TCBrowserItem::SetVisible(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetVisible(Value); });
}

ComResult<std::string> TCBrowserItem::ColumnName()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.ColumnName(); });
}

ComResult<void> TCBrowserItem::SetColumnName(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetColumnName(Value); });
}

ComResult<std::int32_t> TCBrowserItem::ControlWidth()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.ControlWidth(); });
}

ComResult<void> TCBrowserItem::SetControlWidth(std::int32_t Value)
{
    // No range is tested here; zero and negative widths reach the item as they were given.
    return FBrowserItem.Do([&](auto& i) { i.SetControlWidth(Value); });
}

ComResult<std::int32_t> TCBrowserItem::ControlHeight()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.ControlHeight(); });
}

ComResult<void> TCBrowserItem::SetControlHeight(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetControlHeight(Value); });
}

ComResult<std::int32_t> TCBrowserItem::ColumnWidth()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.ColumnWidth(); });
}

ComResult<void> TCBrowserItem::SetColumnWidth(std::int32_t Value)
{
    // The column's width is a separate setting from the control's width, and putting one does not
    // change the other from here.
    return FBrowserItem.Do([&](auto& i) { i.SetColumnWidth(Value); });
}

ComResult<std::string> TCBrowserItem::FontName()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.FontName(); });
}

ComResult<void> TCBrowserItem::SetFontName(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetFontName(Value); });
}

ComResult<std::int32_t> TCBrowserItem::FontSize()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.FontSize(); });
}

ComResult<void> TCBrowserItem::SetFontSize(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetFontSize(Value); });
}

ComResult<std::int32_t> TCBrowserItem::FontColor()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.FontColor(); });
}

ComResult<void> TCBrowserItem::SetFontColor(std::int32_t Value)
{
    // The color passes as the raw 32-bit number in both directions, with no check or conversion,
    // so a negative number is passed on like any other.
    return FBrowserItem.Do([&](auto& i) { i.SetFontColor(Value); });
}

ComResult<std::int32_t> TCBrowserItem::FontStyle()
{
    // The answer is a set of bits, not an ordinal: several styles may be on at once, and 0 means
    // none.
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.FontStyle()); });
}

ComResult<void> TCBrowserItem::SetFontStyle(std::int32_t Value)
{
    // The bound is the value with all four styles on, so a number above it raises instead of
    // losing its high bits in the byte. The put replaces the whole set; to add one style, a client
    // reads the number, sets the bit and puts the result.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetFontStyle(Ordinal<std::uint8_t>(Value, FontStyleBits)); });
}

ComResult<std::int32_t> TCBrowserItem::FontCharset()
{
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.FontCharset()); });
}

ComResult<void> TCBrowserItem::SetFontCharset(std::int32_t Value)
{
    // The item keeps the character set in a byte. The check stops a larger number such as 256 from
    // being cut down to 0, which would select a different character set without any error.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetFontCharset(Ordinal<std::uint8_t>(Value, LastCharset)); });
}

ComResult<std::string> TCBrowserItem::ButtonText()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.ButtonText(); });
}

ComResult<void> TCBrowserItem::SetButtonText(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetButtonText(Value); });
}

ComResult<std::int32_t> TCBrowserItem::Alignment()
{
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.Alignment()); });
}

ComResult<void> TCBrowserItem::SetAlignment(std::int32_t Value)
{
    // taCenter serves as the upper bound because it is the last alignment. A new alignment added
    // after it would be rejected until this bound is moved.
    return FBrowserItem.Do([&](auto& i) { i.SetAlignment(Ordinal<TAlignment>(Value, taCenter)); });
}

ComResult<std::string> TCBrowserItem::EditMask()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.EditMask(); });
}

ComResult<void> TCBrowserItem::SetEditMask(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetEditMask(Value); });
}

ComResult<std::string> TCBrowserItem::DisplayFormat()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.DisplayFormat(); });
}

ComResult<void> TCBrowserItem::SetDisplayFormat(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetDisplayFormat(Value); });
}

ComResult<std::string> TCBrowserItem::EditFormat()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.EditFormat(); });
}

ComResult<void> TCBrowserItem::SetEditFormat(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetEditFormat(Value); });
}

ComResult<bool> TCBrowserItem::RangeCheck()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.RangeCheck(); });
}

ComResult<void> TCBrowserItem::SetRangeCheck(bool Value)
{
    // Only the switch is changed. The limits are put separately, so they can be prepared while
    // checking is off.
    return FBrowserItem.Do([&](auto& i) { i.SetRangeCheck(Value); });
}

ComResult<std::int32_t> TCBrowserItem::MaxIntValue()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.MaxIntValue(); });
}

ComResult<void> TCBrowserItem::SetMaxIntValue(std::int32_t Value)
{
    // The new maximum is not compared with the minimum, so a client may put the two in either
    // order, even if the minimum is briefly the larger.
    return FBrowserItem.Do([&](auto& i) { i.SetMaxIntValue(Value); });
}

ComResult<std::int32_t> TCBrowserItem::MinIntValue()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.MinIntValue(); });
}

ComResult<void> TCBrowserItem::SetMinIntValue(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetMinIntValue(Value); });
}

ComResult<double> TCBrowserItem::MaxFloatValue()
{
    // The fallback is written 0.0 so that it is a double like the item's own value; the integer
    // limits use 0.
    return FBrowserItem.Call(0.0, [](auto& i) { return i.MaxFloatValue(); });
}

ComResult<void> TCBrowserItem::SetMaxFloatValue(double Value)
{
    // The floating-point limits are stored apart from the integer ones, and putting one pair does
    // not update the other.
    return FBrowserItem.Do([&](auto& i) { i.SetMaxFloatValue(Value); });
}

ComResult<double> TCBrowserItem::MinFloatValue()
{
    return FBrowserItem.Call(0.0, [](auto& i) { return i.MinFloatValue(); });
}

ComResult<void> TCBrowserItem::SetMinFloatValue(double Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetMinFloatValue(Value); });
}

ComResult<std::int32_t> TCBrowserItem::Precision()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.Precision(); });
}

ComResult<void> TCBrowserItem::SetPrecision(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetPrecision(Value); });
}

ComResult<std::int32_t> TCBrowserItem::DateTimeStyle()
{
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.DateTimeStyle()); });
}

ComResult<void> TCBrowserItem::SetDateTimeStyle(std::int32_t Value)
{
    // dtDate is the upper bound, so it must stay the last style of its enum.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetDateTimeStyle(Ordinal<TDateTimeStyle>(Value, dtDate)); });
}

ComResult<std::int32_t> TCBrowserItem::TimeView()
{
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.TimeView()); });
}

ComResult<void> TCBrowserItem::SetTimeView(std::int32_t Value)
{
    // The bound here is the most detailed view, dtHourMinSecMil; like the other enum bounds it has
    // to follow the enum when that grows.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetTimeView(Ordinal<TTimeViewStyle>(Value, dtHourMinSecMil)); });
}

ComResult<std::string> TCBrowserItem::ValueChecked()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.ValueChecked(); });
}

ComResult<void> TCBrowserItem::SetValueChecked(const std::string& Value)
{
    // The checked and unchecked texts are put one at a time and are not compared, so equal texts
    // are not refused here.
    return FBrowserItem.Do([&](auto& i) { i.SetValueChecked(Value); });
}

ComResult<std::string> TCBrowserItem::ValueUnchecked()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.ValueUnchecked(); });
}

ComResult<void> TCBrowserItem::SetValueUnchecked(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetValueUnchecked(Value); });
}

ComResult<std::string> TCBrowserItem::ComboInterfaceID()
{
    // The item holds a binary GUID, while the interface has only a string for it, so the text is
    // made anew on each read.
    return FBrowserItem.Call(std::string(),
                             [](auto& i) { return GUIDToString(i.ComboInterfaceID()); });
}

ComResult<void> TCBrowserItem::SetComboInterfaceID(const std::string& Value)
{
    // The text is parsed before the setter is called, so a parse that raises leaves the stored id
    // as it was.
    return FBrowserItem.Do([&](auto& i) { i.SetComboInterfaceID(StringToGUID(Value)); });
}

ComResult<std::int32_t> TCBrowserItem::ComboDatabaseID()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.ComboDatabaseID(); });
}

ComResult<void> TCBrowserItem::SetComboDatabaseID(std::int32_t Value)
{
    // Only the number is passed on. No database is looked up here, so a client may put the id
    // before that database exists.
    return FBrowserItem.Do([&](auto& i) { i.SetComboDatabaseID(Value); });
}

ComResult<std::int32_t> TCBrowserItem::ComboDatasetID()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.ComboDatasetID(); });
}

ComResult<void> TCBrowserItem::SetComboDatasetID(std::int32_t Value)
{
    // Not matched against the database id at this point, so the two can be put in any order.
    return FBrowserItem.Do([&](auto& i) { i.SetComboDatasetID(Value); });
}

ComResult<std::string> TCBrowserItem::ComboField()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.ComboField(); });
}

ComResult<void> TCBrowserItem::SetComboField(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetComboField(Value); });
}

ComResult<std::string> TCBrowserItem::ComboItems()
{
    // A list that is not empty always ends with CR LF. A client that splits the text at the breaks
    // should expect an empty piece after the last one.
    return FBrowserItem.Call(std::string(), [](auto& i) { return LinesToText(i.ComboItems()); });
}

ComResult<void> TCBrowserItem::SetComboItems(const std::string& Value)
{
    // Replaces the whole list. To add one entry, a client reads the text, appends a line and puts
    // everything back; an empty string leaves an empty list.
    return FBrowserItem.Do([&](auto& i) { i.SetComboItems(TextToLines(Value)); });
}

ComResult<std::string> TCBrowserItem::RadioInterfaceID()
{
    return FBrowserItem.Call(std::string(),
                             [](auto& i) { return GUIDToString(i.RadioInterfaceID()); });
}

ComResult<void> TCBrowserItem::SetRadioInterfaceID(const std::string& Value)
{
    // The radio source has its own interface, database and dataset ids; changing them here leaves
    // the combo and lookup ids alone.
    return FBrowserItem.Do([&](auto& i) { i.SetRadioInterfaceID(StringToGUID(Value)); });
}

ComResult<std::int32_t> TCBrowserItem::RadioDatabaseID()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.RadioDatabaseID(); });
}

ComResult<void> TCBrowserItem::SetRadioDatabaseID(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetRadioDatabaseID(Value); });
}

ComResult<std::int32_t> TCBrowserItem::RadioDatasetID()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.RadioDatasetID(); });
}

ComResult<void> TCBrowserItem::SetRadioDatasetID(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetRadioDatasetID(Value); });
}

ComResult<std::string> TCBrowserItem::RadioItemsField()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.RadioItemsField(); });
}

ComResult<void> TCBrowserItem::SetRadioItemsField(const std::string& Value)
{
    // The items field and the values field are two separate names, and putting one leaves the
    // other as it was.
    return FBrowserItem.Do([&](auto& i) { i.SetRadioItemsField(Value); });
}

ComResult<std::string> TCBrowserItem::RadioValuesField()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.RadioValuesField(); });
}

ComResult<void> TCBrowserItem::SetRadioValuesField(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetRadioValuesField(Value); });
}

ComResult<std::string> TCBrowserItem::RadioItems()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return LinesToText(i.RadioItems()); });
}

ComResult<void> TCBrowserItem::SetRadioItems(const std::string& Value)
{
    // Only the items are replaced. The values list keeps its old length, so a client that changes
    // the number of entries has to put both lists.
    return FBrowserItem.Do([&](auto& i) { i.SetRadioItems(TextToLines(Value)); });
}

ComResult<std::string> TCBrowserItem::RadioValues()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return LinesToText(i.RadioValues()); });
}

ComResult<void> TCBrowserItem::SetRadioValues(const std::string& Value)
{
    // An empty line keeps its place: "1", CR LF, CR LF, "3" gives three values with an empty
    // second one, so the third stays at index 2.
    return FBrowserItem.Do([&](auto& i) { i.SetRadioValues(TextToLines(Value)); });
}

ComResult<std::string> TCBrowserItem::LookupInterfaceID()
{
    return FBrowserItem.Call(std::string(),
                             [](auto& i) { return GUIDToString(i.LookupInterfaceID()); });
}

ComResult<void> TCBrowserItem::SetLookupInterfaceID(const std::string& Value)
{
    // Parsed and passed on like the combo and radio ids, but stored in the lookup's own setting.
    return FBrowserItem.Do([&](auto& i) { i.SetLookupInterfaceID(StringToGUID(Value)); });
}

ComResult<std::int32_t> TCBrowserItem::LookupDatabaseID()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.LookupDatabaseID(); });
}

ComResult<void> TCBrowserItem::SetLookupDatabaseID(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetLookupDatabaseID(Value); });
}

ComResult<std::int32_t> TCBrowserItem::LookupDatasetID()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.LookupDatasetID(); });
}

ComResult<void> TCBrowserItem::SetLookupDatasetID(std::int32_t Value)
{
    // The key and list field names are not checked against the new dataset and keep their old
    // values until a client puts them.
    return FBrowserItem.Do([&](auto& i) { i.SetLookupDatasetID(Value); });
}

ComResult<std::string> TCBrowserItem::LookupKeyField()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.LookupKeyField(); });
}

ComResult<void> TCBrowserItem::SetLookupKeyField(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetLookupKeyField(Value); });
}

ComResult<std::string> TCBrowserItem::LookupListField()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.LookupListField(); });
}

ComResult<void> TCBrowserItem::SetLookupListField(const std::string& Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetLookupListField(Value); });
}

ComResult<std::string> TCBrowserItem::LookupParams()
{
    return FBrowserItem.Call(std::string(), [](auto& i) { return i.LookupParams(); });
}

ComResult<void> TCBrowserItem::SetLookupParams(const std::string& Value)
{
    // Passed on as one string, line breaks included; unlike the combo and radio lists it is not
    // split into lines.
    return FBrowserItem.Do([&](auto& i) { i.SetLookupParams(Value); });
}

ComResult<std::int32_t> TCBrowserItem::DropDownAlign()
{
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.DropDownAlign()); });
}

ComResult<void> TCBrowserItem::SetDropDownAlign(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) {
        // The bound is a named constant rather than the last enumerator, so it has to be kept in
        // step with the ordinals the item accepts.
        i.SetDropDownAlign(Ordinal<TDropDownAlignOrdinal>(Value, LastDropDownAlign));
    });
}

ComResult<std::int32_t> TCBrowserItem::DropDownWidth()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.DropDownWidth(); });
}

ComResult<void> TCBrowserItem::SetDropDownWidth(std::int32_t Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetDropDownWidth(Value); });
}

ComResult<bool> TCBrowserItem::ImageCenter()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.ImageCenter(); });
}

ComResult<void> TCBrowserItem::SetImageCenter(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetImageCenter(Value); });
}

ComResult<bool> TCBrowserItem::ImageStretch()
{
    // Stretching and centering are independent switches; turning one on does not turn the other
    // off here.
    return FBrowserItem.Call(false, [](auto& i) { return i.ImageStretch(); });
}

ComResult<void> TCBrowserItem::SetImageStretch(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetImageStretch(Value); });
}

ComResult<bool> TCBrowserItem::AutoDisplay()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.AutoDisplay(); });
}

ComResult<void> TCBrowserItem::SetAutoDisplay(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetAutoDisplay(Value); });
}

ComResult<std::int32_t> TCBrowserItem::MemoScrollBars()
{
    return FBrowserItem.Call(0, [](auto& i) { return std::int32_t(i.MemoScrollBars()); });
}

ComResult<void> TCBrowserItem::SetMemoScrollBars(std::int32_t Value)
{
    // ssBoth is the last scroll style and so the highest ordinal let through.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetMemoScrollBars(Ordinal<TScrollStyle>(Value, ssBoth)); });
}

ComResult<bool> TCBrowserItem::MemoWordWrap()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.MemoWordWrap(); });
}

ComResult<void> TCBrowserItem::SetMemoWordWrap(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetMemoWordWrap(Value); });
}

ComResult<bool> TCBrowserItem::RtfPlainText()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.RtfPlainText(); });
}

ComResult<void> TCBrowserItem::SetRtfPlainText(bool Value)
{
    // Changes this one switch only; the memo settings and the hiding of scrollers are left alone.
    return FBrowserItem.Do([&](auto& i) { i.SetRtfPlainText(Value); });
}

ComResult<bool> TCBrowserItem::RtfHideScrollers()
{
    return FBrowserItem.Call(false, [](auto& i) { return i.RtfHideScrollers(); });
}

ComResult<void> TCBrowserItem::SetRtfHideScrollers(bool Value)
{
    return FBrowserItem.Do([&](auto& i) { i.SetRtfHideScrollers(Value); });
}

ComResult<std::int32_t> TCBrowserItem::BinaryBytePerRow()
{
    return FBrowserItem.Call(0, [](auto& i) { return i.BinaryBytePerRow(); });
}

ComResult<void> TCBrowserItem::SetBinaryBytePerRow(std::int32_t Value)
{
    // The row length goes to the item untested, so 0 and negative counts are not stopped at this
    // level.
    return FBrowserItem.Do([&](auto& i) { i.SetBinaryBytePerRow(Value); });
}

ComResult<bool> TCBrowserItem::BinaryShowAddress()
{
    // This boolean has no setting of its own in the item: it is one bit of BinaryOptions. The
    // comparison with 0 turns the masked bit into true or false, whatever its position.
    return FBrowserItem.Call(false,
                             [](auto& i) { return (i.BinaryOptions() & bvoShowAddress) != 0; });
}

ComResult<void> TCBrowserItem::SetBinaryShowAddress(bool Value)
{
    // The current set is read first and only one bit is changed in it, so the other two switches
    // survive. Building a new set from Value alone would turn them off.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetBinaryOptions(WithOption(i.BinaryOptions(), bvoShowAddress, Value)); });
}

ComResult<bool> TCBrowserItem::BinaryShowAsText()
{
    return FBrowserItem.Call(false,
                             [](auto& i) { return (i.BinaryOptions() & bvoShowAsText) != 0; });
}

ComResult<void> TCBrowserItem::SetBinaryShowAsText(bool Value)
{
    // For example, with the address and text bits on, putting false here leaves just the address
    // bit.
    return FBrowserItem.Do(
        [&](auto& i) { i.SetBinaryOptions(WithOption(i.BinaryOptions(), bvoShowAsText, Value)); });
}

ComResult<bool> TCBrowserItem::BinaryCtrlCharAsDots()
{
    // Each getter masks with its own option, so the three answers are independent although they
    // come from the same number.
    return FBrowserItem.Call(false,
                             [](auto& i) { return (i.BinaryOptions() & bvoCtrlCharAsDots) != 0; });
}

ComResult<void> TCBrowserItem::SetBinaryCtrlCharAsDots(bool Value)
{
    return FBrowserItem.Do([&](auto& i) {
        // The set is read and put back within one lambda, so both steps work on the same live
        // item.
        i.SetBinaryOptions(WithOption(i.BinaryOptions(), bvoCtrlCharAsDots, Value));
    });
}

} // namespace ovl
