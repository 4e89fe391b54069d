/*
 * Holds the settings with which a browser shows and edits one field, and turns them into captions,
 * fonts, list contents and the choice of a link. Settings arrive from a keyed property stream or
 * from an older record read strictly by position, and are written back only in the keyed form. The
 * list and radio methods open a source dataset through the owner's browser, or use the fixed
 * strings when no dataset id is set. An item may have no owner, and an owner no browser, so
 * methods that need them check first and otherwise do nothing or give an empty result. The index
 * of the current link is worked out on request from the record the browser's dataset stands on.
 */
#include "databases/browser/BrowserItem.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamHelpers.h"
#include "base/streams/StreamPicture.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "databases/calculator/DatasetCalculator.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/storage/OldEntryList.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace ovl {

namespace {

// A stored byte as an enumeration: values past Last (a damaged or newer
// file) take Fallback rather than an ordinal the code does not know.
template <class E> E ByteToEnum(std::uint8_t Value, E Last, E Fallback)
{
    // Last must be the highest ordinal of an enumeration without gaps from 0, since only the upper
    // bound is tested. With Last at 2, a stored 2 is kept and a stored 3 becomes Fallback.
    return Value <= static_cast<std::uint8_t>(Last) ? static_cast<E>(Value) : Fallback;
}

void WriteList(TPropertyStream& Stream, const std::string& Name,
               const std::vector<std::string>& Lines)
{
    TStringList List;
    for (const std::string& Line : Lines)
        List.Add(Line);
    Stream.WriteStrings(Name, &List);
}

std::vector<std::string> ReadList(TPropertyStream& Stream, const std::string& Name)
{
    TStringList List;
    Stream.ReadStrings(Name, &List);
    std::vector<std::string> Lines;
    for (int I = 0; I < List.Count(); ++I)
        Lines.push_back(List.Strings(I));
    return Lines;
}

std::vector<std::string> ReadOldList(TStream& Stream)
{
    TStringList List;
    ReadStreamStrings(Stream, &List);
    std::vector<std::string> Lines;
    for (int I = 0; I < List.Count(); ++I)
        Lines.push_back(List.Strings(I));
    return Lines;
}

// Leaves the key out for a null id; ReadGUIDOrNull turns the missing key back into a null id, so
// the pair round-trips.
void WriteGUIDUnlessNull(TPropertyStream& Stream, const std::string& Name, const TGUID& Value)
{
    if (Value != TGUID{})
        Stream.WriteGUID(Name, Value);
}

// A key that is missing or cannot be read gives a null id, so Value is never returned half read.
TGUID ReadGUIDOrNull(TPropertyStream& Stream, const std::string& Name)
{
    TGUID Value;
    return Stream.ReadGUID(Name, Value) ? Value : TGUID{};
}

// The interface, database and dataset of a list source in an old record. A
// null interface and a database id of 0 or less there mean the dataset that
// owns the items: they take the defaults.
void ReadOldSource(TStream& Stream, TGUID& InterfaceID, std::int32_t& DatabaseID,
                   std::int32_t& DatasetID, const TGUID& DefaultInterfaceID,
                   std::int32_t DefaultDatabaseID)
{
    // The three reads follow the order of the record. The dataset id gets no default: 0 or less
    // stays as it is, and the list methods take that as having no source dataset.
    InterfaceID = ReadOldStreamGUID(Stream);
    DatabaseID = ReadStreamInteger(Stream);
    DatasetID = ReadStreamInteger(Stream);
    if (InterfaceID == TGUID{})
        InterfaceID = DefaultInterfaceID;
    // The two defaults apply independently: a null interface with database 5 takes the default
    // interface but keeps 5.
    if (DatabaseID <= 0)
        DatabaseID = DefaultDatabaseID;
}

// The UTF-8 characters of Text.
std::vector<std::string> Characters(const std::string& Text)
{
    std::vector<std::string> Result;
    for (std::size_t I = 0; I < Text.size();) {
        // The lead byte tells the length. ASCII and a stray continuation byte both count as one
        // byte, so the loop moves forward on malformed text too.
        std::size_t Length = 1;
        const auto Lead = static_cast<unsigned char>(Text[I]);
        if (Lead >= 0xF0)
            Length = 4;
        else if (Lead >= 0xE0)
            Length = 3;
        else if (Lead >= 0xC0)
            Length = 2;
        // A sequence cut off at the end of the text is shortened to the bytes that are there, so
        // the pieces joined together always give Text again.
        Length = std::min(Length, Text.size() - I);
        Result.push_back(Text.substr(I, Length));
        I += Length;
    }
    return Result;
}

// The order and sameness of a sorted string list: locale-aware and blind
// to letter case, so "b" sorts between "A" and "C" and "a" is "A" again.
struct TListTextLess {
    bool operator()(const std::string& A, const std::string& B) const
    {
        return AnsiCompareText(A, B) < 0;
    }
};

} // namespace

// The item only points to its owner. Null is allowed and makes an item that stands outside a list.
TBrowserItem::TBrowserItem(TBrowserItems* AOwner) : FOwner(AOwner) {}

TBrowserItem::~TBrowserItem() = default;

// The position is looked up in the owner each time rather than stored, so it stays right after
// items are moved or deleted. Without an owner it is -1.
int TBrowserItem::Index() const
{
    return FOwner == nullptr ? -1 : FOwner->IndexOf(this);
}

void TBrowserItem::SetIndex(int Value)
{
    if (FOwner != nullptr)
        FOwner->Move(Index(), Value);
}

void TBrowserItem::Delete()
{
    if (FOwner != nullptr)
        FOwner->Delete(Index());
}

// Copies the settings but not FOwner, so the copy stays in the list it already belongs to.
void TBrowserItem::Assign(const TBrowserItem& Source)
{
    // Opening a layer dataset copies the layer's items each time: a copy of
    // the record rather than a trip through the stored form.
    static_cast<TBrowserItemStoredValues&>(*this) = Source;
    // The handler is not among the stored values, so the copy of the base part above does not
    // bring it along.
    FOnButtonClick = Source.FOnButtonClick;
    // CheckCurrentLink sets -1 or an index from 0 up, so -2 tells that no choice was made since
    // the copy. The source's index is not taken over, as it depended on the record of the source's
    // own browser.
    FCurrentLinkIndex = -2;
}

// The last argument of a write is the same value LoadFrom falls back on for that key. Change the
// two together: where a stream leaves out a value equal to its default, a different fallback would
// bring back another setting.
void TBrowserItem::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteString("FieldName", FFieldName, "");
    Stream.WriteByte("FieldView", FFieldView, fvString);
    Stream.WriteString("DisplayName", FDisplayName, "");
    Stream.WriteString("ColumnName", FColumnName, "");
    Stream.WriteString("DefaultValue", FDefaultValue, "");
    Stream.WriteBoolean("Required", FRequired, false);
    Stream.WriteBoolean("ReadOnly", FReadOnly, false);
    Stream.WriteBoolean("Visible", FVisible, true);
    Stream.WriteString("ButtonText", FButtonText, "");
    Stream.WriteInteger("ButtonData", FButtonData, 0);
    Stream.WriteInteger("ControlWidth", FControlWidth, 150);
    Stream.WriteInteger("ControlHeight", FControlHeight, 150);
    Stream.WriteInteger("ColumnWidth", FColumnWidth, 80);
    // Links sit in directories of their own, so the keys of one link cannot meet those of another
    // or of the item. Each CreateDir needs its Close, or the keys that follow would land inside
    // the link.
    Stream.CreateDir("DefaultLink");
    SaveDatasetLink(Stream, FDefaultLink);
    Stream.Close();
    // No directory is written for an empty list; LoadFrom clears its list before looking for one,
    // so the list comes back empty. Two links give Count 2, MultiLink_0 and MultiLink_1.
    if (!FMultiLinks.empty()) {
        Stream.CreateDir("MultiLinks");
        Stream.WriteInteger("Count", static_cast<std::int32_t>(FMultiLinks.size()), 0);
        for (std::size_t I = 0; I < FMultiLinks.size(); ++I) {
            Stream.CreateDir("MultiLink_%d", static_cast<int>(I));
            SaveDatasetLink(Stream, FMultiLinks[I]);
            Stream.Close();
        }
        Stream.Close();
    }
    Stream.WriteString("FontName", FFontName, "");
    Stream.WriteInteger("FontSize", FFontSize, 0);
    Stream.WriteInteger("FontColor", FFontColor, -1);
    Stream.WriteByte("FontStyle", FFontStyle, 0);
    Stream.WriteByte("FontCharset", FFontCharset, 1);
    Stream.WriteByte("Alignment", static_cast<std::uint8_t>(FAlignment), 0);
    Stream.WriteString("EditMask", FEditMask, "");
    Stream.WriteString("DisplayFormat", FDisplayFormat, "");
    Stream.WriteString("EditFormat", FEditFormat, "");
    Stream.WriteBoolean("RangeCheck", FRangeCheck, false);
    Stream.WriteInteger("MaxIntValue", FMaxIntValue, 0);
    Stream.WriteInteger("MinIntValue", FMinIntValue, 0);
    Stream.WriteDouble("MaxFloatValue", FMaxFloatValue, 0);
    Stream.WriteDouble("MinFloatValue", FMinFloatValue, 0);
    Stream.WriteInteger("Precision", FPrecision, 15);
    Stream.WriteByte("DateTimeStyle", static_cast<std::uint8_t>(FDateTimeStyle), 0);
    Stream.WriteByte("TimeView", static_cast<std::uint8_t>(FTimeView), 1);
    Stream.WriteString("ValueChecked", FValueChecked, "");
    Stream.WriteString("ValueUnchecked", FValueUnchecked, "");

    WriteGUIDUnlessNull(Stream, "ComboInterfaceID", FComboInterfaceID);
    Stream.WriteInteger("ComboDatabaseID", FComboDatabaseID, 0);
    Stream.WriteInteger("ComboDatasetID", FComboDatasetID, 0);
    Stream.WriteString("ComboField", FComboField, "");
    WriteList(Stream, "ComboItems", FComboItems);

    WriteGUIDUnlessNull(Stream, "RadioInterfaceID", FRadioInterfaceID);
    Stream.WriteInteger("RadioDatabaseID", FRadioDatabaseID, 0);
    Stream.WriteInteger("RadioDatasetID", FRadioDatasetID, 0);
    Stream.WriteString("RadioItemsField", FRadioItemsField, "");
    Stream.WriteString("RadioValuesField", FRadioValuesField, "");
    WriteList(Stream, "RadioItems", FRadioItems);
    WriteList(Stream, "RadioValues", FRadioValues);

    WriteGUIDUnlessNull(Stream, "LookupInterfaceID", FLookupInterfaceID);
    Stream.WriteInteger("LookupDatabaseID", FLookupDatabaseID, 0);
    Stream.WriteInteger("LookupDatasetID", FLookupDatasetID, 0);
    Stream.WriteString("LookupKeyField", FLookupKeyField, "");
    Stream.WriteString("LookupListField", FLookupListField, "");
    Stream.WriteString("LookupParams", FLookupParams, "");
    Stream.WriteByte("DropDownAlign", FDropDownAlign, 0);
    Stream.WriteInteger("DropDownWidth", FDropDownWidth, 0);

    Stream.WriteBoolean("ImageCenter", FImageCenter, true);
    Stream.WriteBoolean("ImageStretch", FImageStretch, false);
    Stream.WriteBoolean("AutoDisplay", FAutoDisplay, true);
    Stream.WriteByte("MemoScrollBars", static_cast<std::uint8_t>(FMemoScrollBars), 3);
    Stream.WriteBoolean("MemoWordWrap", FMemoWordWrap, false);
    Stream.WriteBoolean("RtfPlainText", FRtfPlainText, false);
    Stream.WriteBoolean("RtfHideScrollers", FRtfHideScrollers, true);
    Stream.WriteInteger("BinaryBytePerRow", FBinaryBytePerRow, 16);
    Stream.WriteByte("BinaryOptions", static_cast<std::uint8_t>(FBinaryOptions), 7);
    Stream.WriteByte("SubStyle", FSubStyle, 0);
    Stream.WriteByte("SubMode", FSubMode, 0);
}

// Reads by key, so the order of the reads does not matter, except that an older key is consulted
// along with its newer one. A missing key gives the default that SaveTo names.
void TBrowserItem::LoadFrom(TPropertyStream& Stream)
{
    FFieldName = Stream.ReadString("FieldName", "");
    // A missing key and a byte past the last view both end as a plain string field.
    FFieldView = ByteToEnum(Stream.ReadByte("FieldView", fvString), LastFieldView, fvString);
    FDisplayName = Stream.ReadString("DisplayName", "");
    FColumnName = Stream.ReadString("ColumnName", "");
    FDefaultValue = Stream.ReadString("DefaultValue", "");
    FRequired = Stream.ReadBoolean("Required", false);
    FReadOnly = Stream.ReadBoolean("ReadOnly", false);
    FVisible = Stream.ReadBoolean("Visible", true);
    FButtonText = Stream.ReadString("ButtonText", "");
    FButtonData = Stream.ReadInteger("ButtonData", 0);
    FControlWidth = Stream.ReadInteger("ControlWidth", 150);
    FControlHeight = Stream.ReadInteger("ControlHeight", 150);
    FColumnWidth = Stream.ReadInteger("ColumnWidth", 80);
    if (Stream.OpenDir("DefaultLink")) {
        LoadDatasetLink(Stream, FDefaultLink);
        Stream.Close();
    }
    // Cleared even when the directory is missing; otherwise loading into an item already in use
    // would keep or extend its old links.
    FMultiLinks.clear();
    if (Stream.OpenDir("MultiLinks")) {
        const std::int32_t Count = Stream.ReadInteger("Count", 0);
        for (std::int32_t I = 0; I < Count; ++I) {
            // Past the last stored link a damaged count would only grow the list.
            if (!Stream.OpenDir("MultiLink_%d", I))
                break;
            // The link is added first and then filled in place, so its directory is read straight
            // into the list.
            FMultiLinks.emplace_back();
            LoadDatasetLink(Stream, FMultiLinks.back());
            Stream.Close();
        }
        Stream.Close();
    }
    FFontName = Stream.ReadString("FontName", "");
    FFontSize = Stream.ReadInteger("FontSize", 0);
    FFontColor = Stream.ReadInteger("FontColor", -1);
    FFontStyle = Stream.ReadByte("FontStyle", 0);
    FFontCharset = Stream.ReadByte("FontCharset", 1);
    FAlignment = ByteToEnum(Stream.ReadByte("Alignment", 0), taCenter, taLeftJustify);
    FEditMask = Stream.ReadString("EditMask", "");
    FDisplayFormat = Stream.ReadString("DisplayFormat", "");
    FEditFormat = Stream.ReadString("EditFormat", "");
    FRangeCheck = Stream.ReadBoolean("RangeCheck", false);
    FMaxIntValue = Stream.ReadInteger("MaxIntValue", 0);
    FMinIntValue = Stream.ReadInteger("MinIntValue", 0);
    FMaxFloatValue = Stream.ReadDouble("MaxFloatValue", 0);
    FMinFloatValue = Stream.ReadDouble("MinFloatValue", 0);
    FPrecision = Stream.ReadInteger("Precision", 15);
    FDateTimeStyle = ByteToEnum(Stream.ReadByte("DateTimeStyle", 0), dtDate, dtDateTime);
    FTimeView = ByteToEnum(Stream.ReadByte("TimeView", 1), dtHourMinSecMil, dtHourMinSec);
    FValueChecked = Stream.ReadString("ValueChecked", "");
    FValueUnchecked = Stream.ReadString("ValueUnchecked", "");

    // Earlier files kept the string list's source under "List*" keys; the
    // newer key wins where both are present.
    FComboInterfaceID = ReadGUIDOrNull(Stream, "ComboInterfaceID");
    // The interface has no default argument to fall back through, so a null id is what sends the
    // read to the older key.
    if (FComboInterfaceID == TGUID{})
        FComboInterfaceID = ReadGUIDOrNull(Stream, "ListInterfaceID");
    // The older key's value serves as the default of the newer one: a file with only
    // ListDatabaseID 4 gives 4, and one that also has ComboDatabaseID 2 gives 2.
    FComboDatabaseID =
        Stream.ReadInteger("ComboDatabaseID", Stream.ReadInteger("ListDatabaseID", 0));
    FComboDatasetID = Stream.ReadInteger("ComboDatasetID", Stream.ReadInteger("ListDatasetID", 0));
    FComboField = Stream.ReadString("ComboField", Stream.ReadString("ListField", ""));
    FComboItems = ReadList(Stream, "ComboItems");
    // A string list has no default either; an empty result stands for a missing key.
    if (FComboItems.empty())
        FComboItems = ReadList(Stream, "ListItems");

    FRadioInterfaceID = ReadGUIDOrNull(Stream, "RadioInterfaceID");
    FRadioDatabaseID = Stream.ReadInteger("RadioDatabaseID", 0);
    FRadioDatasetID = Stream.ReadInteger("RadioDatasetID", 0);
    FRadioItemsField = Stream.ReadString("RadioItemsField", "");
    FRadioValuesField = Stream.ReadString("RadioValuesField", "");
    FRadioItems = ReadList(Stream, "RadioItems");
    FRadioValues = ReadList(Stream, "RadioValues");

    FLookupInterfaceID = ReadGUIDOrNull(Stream, "LookupInterfaceID");
    FLookupDatabaseID = Stream.ReadInteger("LookupDatabaseID", 0);
    FLookupDatasetID = Stream.ReadInteger("LookupDatasetID", 0);
    FLookupKeyField = Stream.ReadString("LookupKeyField", "");
    FLookupListField = Stream.ReadString("LookupListField", "");
    FLookupParams = Stream.ReadString("LookupParams", "");
    // The type is spelled out because the literal 0 is an int and would not agree with the other
    // arguments when the compiler deduces it.
    FDropDownAlign = ByteToEnum<TDropDownAlignOrdinal>(Stream.ReadByte("DropDownAlign", 0),
                                                       LastDropDownAlign, 0);
    FDropDownWidth = Stream.ReadInteger("DropDownWidth", 0);

    FImageCenter = Stream.ReadBoolean("ImageCenter", true);
    FImageStretch = Stream.ReadBoolean("ImageStretch", false);
    FAutoDisplay = Stream.ReadBoolean("AutoDisplay", true);
    FMemoScrollBars = ByteToEnum(Stream.ReadByte("MemoScrollBars", 3), ssBoth, ssBoth);
    FMemoWordWrap = Stream.ReadBoolean("MemoWordWrap", false);
    FRtfPlainText = Stream.ReadBoolean("RtfPlainText", false);
    FRtfHideScrollers = Stream.ReadBoolean("RtfHideScrollers", true);
    FBinaryBytePerRow = Stream.ReadInteger("BinaryBytePerRow", 16);
    // These are flags and not an ordinal, so unknown bits are dropped and the known ones kept: 15
    // becomes 7, and 9 becomes 1.
    FBinaryOptions = Stream.ReadByte("BinaryOptions", 7) & 7u;
    FSubStyle = ByteToEnum(Stream.ReadByte("SubStyle", 0), bsList, bsGrid);
    FSubMode = ByteToEnum(Stream.ReadByte("SubMode", 0), smDetailMTMForm, smLink);
}

// Reads a record without keys, where each value is found only by its position. Keep every read in
// this order, including those whose result is dropped: leaving one out would shift all values
// after it.
void TBrowserItem::LoadFromOldStream(TStream& Stream, const TGUID& DefaultInterfaceID,
                                     std::int32_t DefaultDatabaseID)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 3, SOldBrowserItemRecord);
    FFieldName = ReadStreamString(Stream);
    FFieldView = ByteToEnum(ReadStreamByte(Stream), LastFieldView, fvString);
    FDisplayName = ReadStreamString(Stream);
    FColumnName = ReadStreamString(Stream);
    FDefaultValue = ReadStreamString(Stream);
    FRequired = ReadStreamBoolean(Stream);
    FReadOnly = ReadStreamBoolean(Stream);
    FVisible = ReadStreamBoolean(Stream);
    // The button text came with version 2 and the button data with version 3. A version 1 record
    // goes from the visible flag straight to the control width, so reading them there would eat
    // into the sizes.
    if (Version >= 2)
        FButtonText = ReadStreamString(Stream);
    if (Version >= 3)
        FButtonData = ReadStreamInteger(Stream);
    FControlWidth = ReadStreamInteger(Stream);
    FControlHeight = ReadStreamInteger(Stream);
    FColumnWidth = ReadStreamInteger(Stream);
    LoadDatasetLinkFromOldStream(Stream, FDefaultLink, DefaultInterfaceID, DefaultDatabaseID);
    // A link of version 1 takes seven 32-bit numbers and counts at least.
    const std::int32_t Links = ReadCheckedCount(Stream, 28);
    // Replaces the earlier list with blank links, so nothing of a former load shows through while
    // each one is filled.
    FMultiLinks.assign(static_cast<std::size_t>(Links), TDatasetLinkVariant{});
    for (TDatasetLinkVariant& Link : FMultiLinks)
        LoadDatasetLinkFromOldStream(Stream, Link, DefaultInterfaceID, DefaultDatabaseID);
    FFontName = ReadStreamString(Stream);
    FFontSize = ReadStreamInteger(Stream);
    FFontColor = ReadStreamInteger(Stream);
    FFontStyle = ReadStreamByte(Stream);
    FFontCharset = ReadStreamByte(Stream);
    FAlignment = ByteToEnum(ReadStreamByte(Stream), taCenter, taLeftJustify);
    FEditMask = ReadStreamString(Stream);
    FDisplayFormat = ReadStreamString(Stream);
    FEditFormat = ReadStreamString(Stream);
    // Two flags of the record have no setting here; they are read only to move past them. The same
    // holds for the other reads below whose result is not kept.
    ReadStreamBoolean(Stream);
    ReadStreamBoolean(Stream);
    FRangeCheck = ReadStreamBoolean(Stream);
    FMaxIntValue = ReadStreamInteger(Stream);
    FMinIntValue = ReadStreamInteger(Stream);
    ReadStreamBoolean(Stream);
    FMaxFloatValue = ReadStreamDouble(Stream);
    FMinFloatValue = ReadStreamDouble(Stream);
    FPrecision = ReadStreamInteger(Stream);
    ReadStreamString(Stream);
    // The record has no time view after this byte, so FTimeView keeps the value it had before the
    // load.
    FDateTimeStyle = ByteToEnum(ReadStreamByte(Stream), dtDate, dtDateTime);
    FValueChecked = ReadStreamString(Stream);
    FValueUnchecked = ReadStreamString(Stream);

    // Each of the three sources is resolved against the same defaults, so a list kept in the
    // dataset's own database gets that database's real ids.
    ReadOldSource(Stream, FComboInterfaceID, FComboDatabaseID, FComboDatasetID, DefaultInterfaceID,
                  DefaultDatabaseID);
    FComboField = ReadStreamString(Stream);
    FComboItems = ReadOldList(Stream);

    ReadOldSource(Stream, FRadioInterfaceID, FRadioDatabaseID, FRadioDatasetID, DefaultInterfaceID,
                  DefaultDatabaseID);
    FRadioItemsField = ReadStreamString(Stream);
    FRadioValuesField = ReadStreamString(Stream);
    ReadStreamInteger(Stream);
    FRadioItems = ReadOldList(Stream);
    FRadioValues = ReadOldList(Stream);

    ReadOldSource(Stream, FLookupInterfaceID, FLookupDatabaseID, FLookupDatasetID,
                  DefaultInterfaceID, DefaultDatabaseID);
    FLookupKeyField = ReadStreamString(Stream);
    FLookupListField = ReadStreamString(Stream);
    FLookupParams = ReadStreamString(Stream);
    FDropDownAlign =
        ByteToEnum<TDropDownAlignOrdinal>(ReadStreamByte(Stream), LastDropDownAlign, 0);
    FDropDownWidth = ReadStreamInteger(Stream);

    FImageCenter = ReadStreamBoolean(Stream);
    FImageStretch = ReadStreamBoolean(Stream);
    FAutoDisplay = ReadStreamBoolean(Stream);
    FMemoScrollBars = ByteToEnum(ReadStreamByte(Stream), ssBoth, ssBoth);
    FMemoWordWrap = ReadStreamBoolean(Stream);
    FRtfPlainText = ReadStreamBoolean(Stream);
    FRtfHideScrollers = ReadStreamBoolean(Stream);
    FBinaryBytePerRow = ReadStreamInteger(Stream);
    FBinaryOptions = ReadStreamByte(Stream) & 7u;
    FSubStyle = ByteToEnum(ReadStreamByte(Stream), bsList, bsGrid);
    FSubMode = ByteToEnum(ReadStreamByte(Stream), smDetailMTMForm, smLink);

    // An old list box used one column both as text and as value, so its source and strings are
    // copied to both sides of the radio settings. Items "A" and "B" become the pairs A/A and B/B.
    // This must come after the radio settings are read, which would otherwise overwrite it; the
    // field view itself is left unchanged.
    if (FFieldView == fvListBox_Obsolete) {
        FRadioInterfaceID = FComboInterfaceID;
        FRadioDatabaseID = FComboDatabaseID;
        FRadioDatasetID = FComboDatasetID;
        FRadioItemsField = FComboField;
        FRadioValuesField = FComboField;
        FRadioItems = FComboItems;
        FRadioValues = FComboItems;
    }
}

// Points the item's sources and links at another interface and database, as is needed when the ids
// they refer to have changed. Dataset ids are left alone, so they must mean the same datasets in
// the new place.
void TBrowserItem::ReplaceSourceIds(const TGUID& FromInterface, const TGUID& ToInterface,
                                    std::int32_t FromDatabase, std::int32_t ToDatabase)
{
    // The ids are compared one by one and not as a pair: with 3 to become 7, database 3 turns into
    // 7 whichever interface stands beside it.
    const auto Replace = [&](TGUID& Interface, std::int32_t& Database) {
        if (Interface == FromInterface)
            Interface = ToInterface;
        if (Database == FromDatabase)
            Database = ToDatabase;
    };
    Replace(FComboInterfaceID, FComboDatabaseID);
    Replace(FRadioInterfaceID, FRadioDatabaseID);
    Replace(FLookupInterfaceID, FLookupDatabaseID);
    Replace(FDefaultLink.LinkInterfaceID, FDefaultLink.LinkDatabaseID);
    for (TDatasetLinkVariant& Link : FMultiLinks)
        Replace(Link.LinkInterfaceID, Link.LinkDatabaseID);
}

// Tells in which directions the field's control can be sized.
TSizeMode TBrowserItem::GetSizeMode() const
{
    switch (FFieldView) {
    // Among links only the three detail modes take up an area; in the other modes a link has no
    // size to change.
    case fvLink:
        return FSubMode == smDetails || FSubMode == smDetail || FSubMode == smManyToMany
                   ? TSizeMode::smAll
                   : TSizeMode::smNone;
    case fvSeparator:
    case fvCheck:
        return TSizeMode::smNone;
    case fvString:
    case fvInteger:
    case fvFloat:
    case fvDateTime:
    case fvComboBox_Obsolete:
    case fvLookupCombo:
        return TSizeMode::smWidth;
    // All views not named above size both ways, and so would a view added later without a case of
    // its own.
    default:
        return TSizeMode::smAll;
    }
}

// Apart from the separator, pictures follow the ordinals of the views without gaps: view 1 has
// picture 1528 and view 3 has 1530. Reordering the enumeration would therefore change the
// pictures.
int TBrowserItem::GetImageIndex() const
{
    return FFieldView == fvSeparator ? 195 : 1528 + FFieldView - 1;
}

// Builds the text for both kinds of caption. First is preferred, then Second, then the field name
// with its case adjusted; the style decides whether and where the bare field name appears.
std::string TBrowserItem::Caption(TDisplayLabelStyle AStyle, const std::string& First,
                                  const std::string& Second) const
{
    // Without a field name even the physical style goes on to the caption, so the result is not
    // needlessly empty.
    if (AStyle == lsPhysical && !FFieldName.empty())
        return FFieldName;
    std::string Base = !First.empty() ? First : Second;
    if (Base.empty())
        Base = CapitalizeFieldName(FFieldName);
    // Returns before the combined styles, which would otherwise show empty brackets.
    if (FFieldName.empty())
        return Base;
    // With field TOWN and caption Town this gives "Town (TOWN)", and the next style gives "TOWN
    // (Town)".
    if (AStyle == lsLogicalPhysical)
        return Format("%s (%s)", Base, FFieldName);
    if (AStyle == lsPhysicalLogical)
        return Format("%s (%s)", FFieldName, Base);
    return Base;
}

// The column's own name comes first here and the display name second; GetLabelName turns the two
// around, so an item with only one of them shows it in both places.
std::string TBrowserItem::GetColumnName(TDisplayLabelStyle AStyle) const
{
    return Caption(AStyle, FColumnName, FDisplayName);
}

std::string TBrowserItem::GetLabelName(TDisplayLabelStyle AStyle) const
{
    return Caption(AStyle, FDisplayName, FColumnName);
}

// Finds a dataset by its ids and opens it, or gives null when there is no browser or no such
// dataset. The caller owns the result; both callers put it in a unique_ptr at once.
TDataSet* TBrowserItem::OpenSourceDataset(const TGUID& InterfaceID, std::int32_t DatabaseID,
                                          std::int32_t DatasetID) const
{
    TBrowserItemsOwner* Browser = FOwner == nullptr ? nullptr : FOwner->Browser();
    if (Browser == nullptr)
        return nullptr;
    TLinkedDataset* Source = nullptr;
    if (TDatabaseInterfaces* Interfaces = Browser->Interfaces())
        Source = Interfaces->FindDataset(InterfaceID, DatabaseID, DatasetID);
    // The browser's own database is tried only when nothing was found and the ids name no
    // interface and no database. Ids that do name one are not redirected, as the same dataset
    // number could mean another dataset here.
    if (Source == nullptr && Browser->LinkedDataset() != nullptr && InterfaceID == TGUID{} &&
        DatabaseID < 1)
        Source = Browser->LinkedDataset()->LinkedDatabase().FindDataset(DatasetID, nullptr);
    return Source == nullptr ? nullptr : Source->Open(nullptr, true);
}

// Gives the strings sorted and without repeats, from the source dataset or from the fixed items.
// The items "b", "A", "a" come out as "A", "b", since the set keeps the first of two equal texts.
std::vector<std::string> TBrowserItem::GetRealListItems() const
{
    std::set<std::string, TListTextLess> Values;
    // A dataset id above 0 decides alone: the fixed items are then not used, even if the dataset
    // cannot be opened.
    if (FComboDatasetID > 0) {
        try {
            std::unique_ptr<TDataSet> Source(
                OpenSourceDataset(FComboInterfaceID, FComboDatabaseID, FComboDatasetID));
            if (Source) {
                // The field is looked up once and its text follows the current record as the loop
                // moves on. It belongs to Source and must not be used after it.
                TField& Field = Source->FieldByName(FComboField);
                for (Source->First(); !Source->Eof(); Source->Next())
                    Values.insert(Field.Text());
            }
        } catch (const std::exception&) {
            // Swallowed: the list keeps what was read before the failure.
        }
    } else {
        Values.insert(FComboItems.begin(), FComboItems.end());
    }
    return {Values.begin(), Values.end()};
}

// Fills two lists of equal length, where the text at a position belongs to the value at the same
// position. Both are cleared first, so nothing of the caller's remains if the source fails.
void TBrowserItem::GetRealRadioStrings(std::vector<std::string>& DestItems,
                                       std::vector<std::string>& DestValues) const
{
    DestItems.clear();
    DestValues.clear();
    // Fixed strings keep their order and repeats. The values set the length: items "Yes" with
    // values "1", "0" give the texts "Yes", "0", and items beyond the last value are dropped.
    if (FRadioDatasetID <= 0) {
        DestValues = FRadioValues;
        for (std::size_t I = 0; I < FRadioValues.size(); ++I)
            DestItems.push_back(I < FRadioItems.size() ? FRadioItems[I] : FRadioValues[I]);
        return;
    }
    // Sorted by the shown text, each with its value, so that the pairs stay together. Where two
    // records show the same text apart from case, emplace keeps the value of the first.
    std::map<std::string, std::string, TListTextLess> Shown;
    try {
        std::unique_ptr<TDataSet> Source(
            OpenSourceDataset(FRadioInterfaceID, FRadioDatabaseID, FRadioDatasetID));
        if (Source) {
            TField& Items = Source->FieldByName(FRadioItemsField);
            TField& Values = Source->FieldByName(FRadioValuesField);
            for (Source->First(); !Source->Eof(); Source->Next())
                Shown.emplace(Items.Text(), Values.Text());
        }
    } catch (const std::exception&) {
        // Swallowed: the lists keep what was read before the failure.
    }
    // Runs after a failure too, and fills both lists from the same pair, so they stay in step.
    for (const auto& [Text, Value] : Shown) {
        DestItems.push_back(Text);
        DestValues.push_back(Value);
    }
}

// Lays the item's font over the one given. An empty name, a size of 0 or less and a colour of -1
// leave the given value as it is; style and charset have no such mark and always replace it.
void TBrowserItem::SetupFont(TFontData& Font) const
{
    if (!FFontName.empty())
        Font.Name = FFontName;
    if (FFontSize > 0)
        Font.Size = FFontSize;
    if (FFontColor != -1)
        Font.Color = FFontColor;
    Font.Style = FFontStyle;
    Font.Charset = FFontCharset;
}

// Picks the dialog for the item and returns its answer; an item without an owner gets no dialog
// and gives false.
bool TBrowserItem::EditProperties(const TBrowserItemDialogs& Dialogs,
                                  TDatabaseInterfaces* AInterfaces)
{
    if (FOwner == nullptr)
        return false;
    // Tested before the browser is looked up, as the separator's dialog needs neither data source
    // nor interfaces.
    if (FFieldView == fvSeparator)
        return Dialogs.ShowSeparatorDialog(*this);
    TBrowserItemsOwner* Browser = FOwner->Browser();
    if (Browser == nullptr)
        return Dialogs.ShowItemDialog(*this, nullptr, nullptr, AInterfaces);
    // Interfaces handed in by the caller take precedence over those of the browser.
    return Dialogs.ShowItemDialog(*this, Browser->DataSource(), Browser->LinkedDataset(),
                                  AInterfaces != nullptr ? AInterfaces : Browser->Interfaces());
}

// The dialog needs the fields of the master dataset, so without a linked dataset it is not shown
// and the answer is false.
bool TBrowserItem::EditMultiLinks(const TBrowserItemDialogs& Dialogs)
{
    TBrowserItemsOwner* Browser = FOwner == nullptr ? nullptr : FOwner->Browser();
    TLinkedDataset* Linked = Browser == nullptr ? nullptr : Browser->LinkedDataset();
    if (Linked == nullptr)
        return false;
    std::vector<std::string> MasterFieldNames;
    Linked->GetFieldNames(MasterFieldNames);
    TLinkedDatabase& Database = Linked->LinkedDatabase();
    // Browser cannot be null here, since Linked was obtained through it.
    return Dialogs.ShowItemLinksDialog(*this, FSubMode, MasterFieldNames, Browser->Interfaces(),
                                       Database, Database.DatabaseInterface());
}

// Chooses the link whose condition holds for the dataset's current record, stores its index and
// returns it. The answer is good only for that record, so call it again after the dataset moves.
std::int32_t TBrowserItem::CheckCurrentLink()
{
    // Set before anything can fail, so an early return or an exception from a condition leaves "no
    // link" and not the choice made for an earlier record.
    FCurrentLinkIndex = -1;
    TBrowserItemsOwner* Browser = FOwner == nullptr ? nullptr : FOwner->Browser();
    TDataSet* Dataset = Browser != nullptr && Browser->DataSource() != nullptr
                            ? Browser->DataSource()->DataSet()
                            : nullptr;
    if (Dataset == nullptr || FMultiLinks.empty())
        return FCurrentLinkIndex;
    TDatasetCalculator Calculator;
    Calculator.SetDataset(Dataset);
    for (std::size_t I = 0; I < FMultiLinks.size(); ++I) {
        Calculator.SetExpression(FMultiLinks[I].Condition);
        Calculator.Calculate();
        const TExpResult& R = Calculator.ExpResult();
        // The first true condition wins, so the order of the links matters: false, true, true
        // gives 1. A result that is not boolean counts as not matching.
        if (R.Kind == rkBoolean && R.ValueBool) {
            FCurrentLinkIndex = static_cast<std::int32_t>(I);
            break;
        }
    }
    return FCurrentLinkIndex;
}

// Turns a name written in one case into a readable caption and leaves a name of mixed case alone.
std::string CapitalizeFieldName(const std::string& Name)
{
    if (Name.empty())
        return Name;
    bool Changed = false;
    bool Unchanged = false;
    for (const std::string& C : Characters(Name)) {
        // Changed means that a lower-case letter was seen. Unchanged covers capitals and also
        // digits and underscores, which have no other case.
        if (AnsiUpperCase(C) != C)
            Changed = true;
        else
            Unchanged = true;
    }
    // Both kinds together are taken as deliberate spelling: "TownId" stays, and so does "town_id"
    // because of its underscore. "TOWN_ID" has no lower-case letter and goes on to become
    // "Town_id".
    if (Changed && Unchanged)
        return Name;
    // Split by characters because the first letter may take several bytes; cutting after one byte
    // would break a Cyrillic name. The name is not empty here, so front() is valid.
    const std::vector<std::string> Chars = Characters(Name);
    return AnsiUpperCase(Chars.front()) + AnsiLowerCase(Name.substr(Chars.front().size()));
}

} // namespace ovl
