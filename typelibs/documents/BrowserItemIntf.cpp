/*
 * Builds the name tables through which automation callers reach calculated fields, browser items
 * and the lists that hold them. Each table pairs the name a caller uses with pointers to pure
 * virtual members, so a call made through an entry runs in whichever class implements the
 * interface. From an item list, a caller gets to single items through Item, Add or the two Find
 * methods, and to calculated fields through CalcFields. The four tables share no state, and each
 * is built on the first call of its own DispatchTable.
 */
#include "typelibs/documents/BrowserItemIntf.h"

namespace ovl {

// Getter and setter have different member names, such as FieldName and SetFieldName, so
// &I::FieldName denotes exactly one function and needs no cast to pick an overload.
const TDispatchTable& ICalcField::DispatchTable()
{
    using I = ICalcField;
    // Initialised once, when control first gets here; the language makes concurrent first callers
    // wait, so no lock is needed. The compiler does not tie the strings to the members: renaming a
    // member breaks the build until its pointer is updated, but a changed string still builds and
    // alters the name callers must use.
    static const TDispatchTable table{
        DispMethod("EditProperties", &I::EditProperties),
        DispProp("FieldName", &I::FieldName, &I::SetFieldName),
        DispProp("DataType", &I::DataType, &I::SetDataType),
        DispProp("Expression", &I::Expression, &I::SetExpression),
        DispProp("FieldSize", &I::FieldSize, &I::SetFieldSize),
    };
    // The reference stays valid after the call because the table is static; with an automatic
    // variable it would dangle.
    return table;
}

const TDispatchTable& ICalcFields::DispatchTable()
{
    using I = ICalcFields;
    // Item is entered as a property although its getter takes an Index, so callers read it with an
    // argument: with a Count of 3, positions 0 to 2 are valid. Neither Count nor Item has a
    // setter; through this interface the list grows by Add and shrinks by Delete or Clear.
    static const TDispatchTable table{
        DispProp("Count", &I::Count),     DispProp("Item", &I::Item),
        DispMethod("Clear", &I::Clear),   DispMethod("Add", &I::Add),
        DispMethod("Delete", &I::Delete),
    };
    return table;
}

const TDispatchTable& IBrowserItem::DispatchTable()
{
    using I = IBrowserItem;
    // Each property here has both accessors, and the value types come from the member signatures,
    // not from the table. Writing 3 to FontStyle, for example, is paired with SetFontStyle(3),
    // which is bold (1) plus italic (2). A new property needs its pair of virtuals in the header
    // and an entry here; without the entry the code still builds, but the table lacks the name.
    // EditProperties returns no value, unlike the methods of that name on ICalcField and
    // IBrowserItems, which report OK as a bool.
    static const TDispatchTable table{
        DispMethod("EditProperties", &I::EditProperties),
        DispProp("FieldName", &I::FieldName, &I::SetFieldName),
        DispProp("FieldView", &I::FieldView, &I::SetFieldView),
        DispProp("DisplayName", &I::DisplayName, &I::SetDisplayName),
        DispProp("DefaultValue", &I::DefaultValue, &I::SetDefaultValue),
        DispProp("Required", &I::Required, &I::SetRequired),
        DispProp("ReadOnly", &I::ReadOnly, &I::SetReadOnly),
        DispProp("Visible", &I::Visible, &I::SetVisible),
        DispProp("ColumnName", &I::ColumnName, &I::SetColumnName),
        DispProp("ControlWidth", &I::ControlWidth, &I::SetControlWidth),
        DispProp("ControlHeight", &I::ControlHeight, &I::SetControlHeight),
        DispProp("ColumnWidth", &I::ColumnWidth, &I::SetColumnWidth),
        DispProp("FontName", &I::FontName, &I::SetFontName),
        DispProp("FontSize", &I::FontSize, &I::SetFontSize),
        DispProp("FontColor", &I::FontColor, &I::SetFontColor),
        DispProp("FontStyle", &I::FontStyle, &I::SetFontStyle),
        DispProp("FontCharset", &I::FontCharset, &I::SetFontCharset),
        DispProp("ButtonText", &I::ButtonText, &I::SetButtonText),
        DispProp("Alignment", &I::Alignment, &I::SetAlignment),
        DispProp("EditMask", &I::EditMask, &I::SetEditMask),
        DispProp("DisplayFormat", &I::DisplayFormat, &I::SetDisplayFormat),
        DispProp("EditFormat", &I::EditFormat, &I::SetEditFormat),
        DispProp("RangeCheck", &I::RangeCheck, &I::SetRangeCheck),
        DispProp("MaxIntValue", &I::MaxIntValue, &I::SetMaxIntValue),
        DispProp("MinIntValue", &I::MinIntValue, &I::SetMinIntValue),
        DispProp("MaxFloatValue", &I::MaxFloatValue, &I::SetMaxFloatValue),
        DispProp("MinFloatValue", &I::MinFloatValue, &I::SetMinFloatValue),
        DispProp("Precision", &I::Precision, &I::SetPrecision),
        DispProp("DateTimeStyle", &I::DateTimeStyle, &I::SetDateTimeStyle),
        DispProp("TimeView", &I::TimeView, &I::SetTimeView),
        DispProp("ValueChecked", &I::ValueChecked, &I::SetValueChecked),
        DispProp("ValueUnchecked", &I::ValueUnchecked, &I::SetValueUnchecked),
        DispProp("ComboInterfaceID", &I::ComboInterfaceID, &I::SetComboInterfaceID),
        DispProp("ComboDatabaseID", &I::ComboDatabaseID, &I::SetComboDatabaseID),
        DispProp("ComboDatasetID", &I::ComboDatasetID, &I::SetComboDatasetID),
        DispProp("ComboField", &I::ComboField, &I::SetComboField),
        DispProp("ComboItems", &I::ComboItems, &I::SetComboItems),
        DispProp("RadioInterfaceID", &I::RadioInterfaceID, &I::SetRadioInterfaceID),
        DispProp("RadioDatabaseID", &I::RadioDatabaseID, &I::SetRadioDatabaseID),
        DispProp("RadioDatasetID", &I::RadioDatasetID, &I::SetRadioDatasetID),
        DispProp("RadioItemsField", &I::RadioItemsField, &I::SetRadioItemsField),
        DispProp("RadioValuesField", &I::RadioValuesField, &I::SetRadioValuesField),
        DispProp("RadioItems", &I::RadioItems, &I::SetRadioItems),
        DispProp("RadioValues", &I::RadioValues, &I::SetRadioValues),
        DispProp("LookupInterfaceID", &I::LookupInterfaceID, &I::SetLookupInterfaceID),
        DispProp("LookupDatabaseID", &I::LookupDatabaseID, &I::SetLookupDatabaseID),
        DispProp("LookupDatasetID", &I::LookupDatasetID, &I::SetLookupDatasetID),
        DispProp("LookupKeyField", &I::LookupKeyField, &I::SetLookupKeyField),
        DispProp("LookupListField", &I::LookupListField, &I::SetLookupListField),
        DispProp("LookupParams", &I::LookupParams, &I::SetLookupParams),
        DispProp("DropDownAlign", &I::DropDownAlign, &I::SetDropDownAlign),
        DispProp("DropDownWidth", &I::DropDownWidth, &I::SetDropDownWidth),
        DispProp("ImageCenter", &I::ImageCenter, &I::SetImageCenter),
        DispProp("ImageStretch", &I::ImageStretch, &I::SetImageStretch),
        DispProp("AutoDisplay", &I::AutoDisplay, &I::SetAutoDisplay),
        DispProp("MemoScrollBars", &I::MemoScrollBars, &I::SetMemoScrollBars),
        DispProp("MemoWordWrap", &I::MemoWordWrap, &I::SetMemoWordWrap),
        DispProp("RtfPlainText", &I::RtfPlainText, &I::SetRtfPlainText),
        DispProp("RtfHideScrollers", &I::RtfHideScrollers, &I::SetRtfHideScrollers),
        DispProp("BinaryBytePerRow", &I::BinaryBytePerRow, &I::SetBinaryBytePerRow),
        DispProp("BinaryShowAddress", &I::BinaryShowAddress, &I::SetBinaryShowAddress),
        DispProp("BinaryShowAsText", &I::BinaryShowAsText, &I::SetBinaryShowAsText),
        DispProp("BinaryCtrlCharAsDots", &I::BinaryCtrlCharAsDots, &I::SetBinaryCtrlCharAsDots),
    };
    return table;
}

const TDispatchTable& IBrowserItems::DispatchTable()
{
    using I = IBrowserItems;
    // Item fails for a bad position, while the two Find methods succeed with nil when nothing
    // matches, so their callers have to test the result. CalcFields has no setter: callers change
    // the list it returns and cannot put another in its place.
    static const TDispatchTable table{
        DispMethod("Add", &I::Add),
        DispMethod("MakeDefault", &I::MakeDefault),
        DispMethod("AddDialog", &I::AddDialog),
        DispProp("Count", &I::Count),
        DispProp("Item", &I::Item),
        DispMethod("EditProperties", &I::EditProperties),
        DispMethod("FindByFieldName", &I::FindByFieldName),
        DispMethod("FindByDisplayName", &I::FindByDisplayName),
        DispProp("CalcFields", &I::CalcFields),
    };
    return table;
}

} // namespace ovl
