/*
 * Defines extra attributes for items such as figures, packs their values into one text per item
 * and shows them as dataset fields. Definitions are changed inside BeginUpdate / EndUpdate, which
 * snapshot the old state in the owner's undo manager; undo replays it through RestoreAttr,
 * InsertAttr, Delete or Move. CreateFields stamps a dataset field with its attribute's list
 * position, and GetFieldData and SetFieldData use that number to get back to the definition and
 * from there to the pair in the item's packed text. Where that text lives is left to GetItemAttrs
 * and SetItemAttrs, which TFigureSetAttrs answers from an editable figure set.
 */
#include "figures/FigureAttrs.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "figures/Figure.h"
#include "figures/FigureSet.h"
#include "figures/UndoManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <libxml/tree.h>

namespace ovl {

namespace {

// Written at the head of the compact form and passed to ReadStreamVersion on reading. Raise it
// together with a change in the order or number of fields there.
constexpr std::int32_t AttrVersion = 1;
constexpr std::int32_t AttrsVersion = 1;
// Parts names from values and pairs from each other: NAME, zero, value, zero, NAME2, zero, value2.
// Neither a key nor a value may therefore contain a zero byte, which is why binary numbers are
// stored as letters.
constexpr char PairSeparator = '\0';

// Property-stream keys.
constexpr const char* KeyCount = "Count";
// The attribute's position is appended, so the directories are Attr_0, Attr_1 and so on.
constexpr const char* KeyAttrDir = "Attr_";
constexpr const char* KeyFieldType = "FieldType";
constexpr const char* KeyFieldName = "FieldName";
constexpr const char* KeyDisplayName = "DisplayName";
constexpr const char* KeyDefaultValue = "DefaultValue";
constexpr const char* KeyReadOnly = "ReadOnly";
constexpr const char* KeyVisible = "Visible";
constexpr const char* KeySize = "Size";
constexpr const char* KeyPrecision = "Precision";

// XML export names.
constexpr const char* XmlAttribute = "Attribute";
constexpr const char* XmlAttrs = "Attrs";
constexpr const char* XmlHidden = "Hidden";
constexpr const char* XmlName = "Name";
constexpr const char* XmlValue = "Value";
constexpr const char* XmlYes = "Yes";

// The types an attribute may have. SetFieldType ignores others; FieldClass asks again because the
// compact reader stores the type as it was read.
bool IsAcceptedType(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftInteger:
    case ftBoolean:
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool IsLatinLetter(char32_t C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

/// The bytes of the native value of Type; 0 for types kept as text.
std::size_t EncodedSize(TFieldType Type)
{
    // Must agree with the variables PackedDefaultValue encodes (32-bit integer, 64-bit integer,
    // double), since DecodePackedBytes refuses a text of any other length.
    switch (Type) {
    case ftInteger:
        return 4;
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftLargeint:
        return 8;
    default:
        return 0;
    }
}

/// A Boolean default reads as true for "1", "T", "Y" and Cyrillic "Д", one
/// character in any case.
bool BooleanDefault(const std::string& Text)
{
    std::size_t Pos = 0;
    char32_t C = 0;
    // The whole text must be that one character: for "True" Pos is 1 after the first character
    // while the size is 4, so it reads as false. Cyrillic letters take two bytes, hence the
    // comparison by Pos and not by a length of 1.
    if (!NextUtf8CodePoint(Text, Pos, C) || Pos != Text.size())
        return false;
    C = AnsiUpperChar(C);
    return C == U'1' || C == U'T' || C == U'Y' || C == U'\u0414';
}

/// The field's Size character limit applied to a UTF-8 text.
std::string CutToCharacters(const std::string& Text, int MaxChars)
{
    // Pos moves by whole characters, so the cut never splits one: with a limit of 2, a word of
    // three Cyrillic letters (6 bytes) is cut at byte 4. A limit of 0 or less gives an empty text.
    std::size_t Pos = 0;
    char32_t C = 0;
    for (int I = 0; I < MaxChars && Pos < Text.size(); ++I)
        if (!NextUtf8CodePoint(Text, Pos, C))
            break;
    return Text.substr(0, Pos);
}

// libxml2 copies both texts, so temporaries may be passed. xmlNewProp does not look for an
// attribute of the same name, so a name is to be given once per node.
void SetXmlProp(xmlNode* Node, const char* Name, const std::string& Value)
{
    xmlNewProp(Node, reinterpret_cast<const xmlChar*>(Name),
               reinterpret_cast<const xmlChar*>(Value.c_str()));
}

// The new element belongs to the tree of Node and is freed with it. With the null namespace it
// takes over its parent's.
xmlNode* NewXmlChild(xmlNode* Node, const char* Name)
{
    return xmlNewChild(Node, nullptr, reinterpret_cast<const xmlChar*>(Name), nullptr);
}

/// Runs BeginUpdate / EndUpdate around a scope, also when it raises.
template <class T> class TAttrUpdate {
public:
    // The count of exceptions in flight is taken on entry, so the destructor can tell an error
    // raised inside the scope from one that was already passing when the guard was made. If
    // BeginUpdate raises, the destructor does not run and EndUpdate is not called.
    TAttrUpdate(T& Object, const TUndoCaption& Caption)
        : FObject(Object), FUncaught(std::uncaught_exceptions())
    {
        FObject.BeginUpdate(Caption);
    }
    // A failure to close is reported unless another error is on its way.
    ~TAttrUpdate() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUncaught) {
            FObject.EndUpdate();
            return;
        }
        try {
            FObject.EndUpdate();
        } catch (...) {
            // Swallowed: an exception already passes; another one here would terminate.
        }
    }
    // A copy would call EndUpdate a second time for one BeginUpdate.
    TAttrUpdate(const TAttrUpdate&) = delete;
    TAttrUpdate& operator=(const TAttrUpdate&) = delete;

private:
    T& FObject;
    int FUncaught;
};

} // namespace

// -- Packed values ---------------------------------------------------------------

std::string PackedAttrKey(const std::string& FieldName)
{
    // FindPackedPair compares bytes exactly, so whoever reads or writes a packed value must build
    // the key here; a field renamed only in letter case then still finds its values.
    return UpperCase(FieldName);
}

namespace {

/// Where the pair of Key starts and where its value ends; false when absent.
bool FindPackedPair(const std::string& Attrs, const std::string& Key, std::size_t& PairStart,
                    std::size_t& ValueStart, std::size_t& ValueEnd)
{
    // Walks pair by pair, so a value that happens to equal Key is not taken for a name. For A=1,
    // B=22 the text has 8 bytes; looking for B, the first pass ends at 3 and moves Pos to 4, the
    // second gives PairStart 4, ValueStart 6 and ValueEnd 8.
    std::size_t Pos = 0;
    while (Pos < Attrs.size()) {
        const std::size_t NameEnd = Attrs.find(PairSeparator, Pos);
        // A rest without a separator is no pair and ends the search.
        if (NameEnd == std::string::npos)
            return false;
        std::size_t End = Attrs.find(PairSeparator, NameEnd + 1);
        // The last value has no separator after it and runs to the end of the text; it may be
        // empty.
        if (End == std::string::npos)
            End = Attrs.size();
        if (Attrs.compare(Pos, NameEnd - Pos, Key) == 0) {
            PairStart = Pos;
            ValueStart = NameEnd + 1;
            ValueEnd = End;
            return true;
        }
        Pos = End + 1;
    }
    return false;
}

} // namespace

// A stored empty value counts as found, which lets GetFieldData tell it from a missing one that
// takes the default. Value is left alone when the key is absent.
bool GetPackedAttrValue(const std::string& Attrs, const std::string& Key, std::string& Value)
{
    std::size_t PairStart = 0, ValueStart = 0, ValueEnd = 0;
    if (!FindPackedPair(Attrs, Key, PairStart, ValueStart, ValueEnd))
        return false;
    Value = Attrs.substr(ValueStart, ValueEnd - ValueStart);
    return true;
}

// Removes the old pair, if there is one, and puts the new one in front, so a pair changes its
// place with every write and callers must not rely on the order.
void SetPackedAttrValue(std::string& Attrs, const std::string& Key, const std::string& Value)
{
    std::string Rest = Attrs;
    std::size_t PairStart = 0, ValueStart = 0, ValueEnd = 0;
    // The separator after the value goes too, except for the last pair, which has none. In that
    // case the separator before the pair stays at the end of Rest; FindPackedPair steps past it.
    if (FindPackedPair(Rest, Key, PairStart, ValueStart, ValueEnd))
        Rest.erase(PairStart, std::min(ValueEnd + 1, Rest.size()) - PairStart);
    std::string Result = Key;
    Result += PairSeparator;
    Result += Value;
    if (!Rest.empty()) {
        Result += PairSeparator;
        Result += Rest;
    }
    Attrs = std::move(Result);
}

// Writes a byte as two letters from A to P, high half first: 0x1F becomes "BP". Bytes are taken in
// memory order, so on a little-endian machine the 32-bit integer 1 becomes "ABAAAAAA".
std::string EncodePackedBytes(const void* Data, std::size_t Size)
{
    const auto* Bytes = static_cast<const std::uint8_t*>(Data);
    std::string Text;
    Text.reserve(Size * 2);
    for (std::size_t I = 0; I < Size; ++I) {
        Text += static_cast<char>('A' + (Bytes[I] >> 4));
        Text += static_cast<char>('A' + (Bytes[I] & 0x0F));
    }
    return Text;
}

bool DecodePackedBytes(const std::string& Text, void* Data, std::size_t Size)
{
    // Checked before anything is written, so a missing or wrongly sized value leaves the caller's
    // buffer untouched.
    if (Text.size() != Size * 2)
        return false;
    auto* Bytes = static_cast<std::uint8_t*>(Data);
    for (std::size_t I = 0; I < Size; ++I) {
        const unsigned High = static_cast<std::uint8_t>(Text[2 * I]);
        const unsigned Low = static_cast<std::uint8_t>(Text[2 * I + 1]);
        // Takes off both letter offsets at once: 'A' * 16 + 'A' is 1105, which is 81 modulo 256.
        // For "BP", 66 * 16 + 80 - 81 = 1055, whose low byte is 0x1F.
        Bytes[I] = static_cast<std::uint8_t>((High * 16 + Low - 81) & 0xFF);
    }
    return true;
}

// -- TFigureAttr -----------------------------------------------------------------

TFigureAttr::TFigureAttr(TFigureAttrs* AAttrs) : FAttrs(AAttrs) {}

TFigureAttr::~TFigureAttr() = default;

// Updates nest; the outermost one opens the undo step and takes the snapshot, which is why it must
// come before the first field is changed.
void TFigureAttr::BeginUpdate(const TUndoCaption& UndoCaption)
{
    ++FUpdateCount;
    if (FUpdateCount != 1 || !FAttrs)
        return;
    TUndoManager* Manager = FAttrs->GetUndoManager();
    if (!Manager)
        return;
    Manager->Start(UndoCaption);
    TBytesStream Stream;
    // RestoreAttr reads in this order: the index, then the compact form. The index is -1 while
    // InsertAttr loads an attribute that is not yet in the list; RestoreAttr ignores such a
    // snapshot.
    WriteStreamInteger(Stream, FAttrs->IndexOf(this));
    SaveToStream(Stream);
    // The undo action holds the list and finds the attribute by index, because this object may be
    // deleted and made again as another one before the action runs. The list must outlive the
    // recorded action.
    TFigureAttrs* List = FAttrs;
    Manager->RememberStream(
        &Stream, [List](TBytesStream& S) { List->RestoreAttr(S); }, UndoCaption);
}

// Closes the undo step when the outermost update ends. A call without a matching BeginUpdate
// raises before the counter can go below zero.
void TFigureAttr::EndUpdate()
{
    if (FUpdateCount == 0)
        throw Exception(SFigureAttrEndUpdateWithoutBegin);
    --FUpdateCount;
    if (FUpdateCount == 0 && FAttrs)
        if (TUndoManager* Manager = FAttrs->GetUndoManager())
            Manager->Finish();
}

// The source is written out in full before anything changes here, so assigning an attribute to
// itself does no harm. The fields arrive through LoadFromStream and not through the setters, so
// the name is copied as it is, even if another attribute of the list has it.
void TFigureAttr::Assign(const TFigureAttr& Source)
{
    TBytesStream Stream;
    Source.SaveToStream(Stream);
    // Writing left the position at the end.
    Stream.Seek(0, soBeginning);
    TAttrUpdate<TFigureAttr> Update(*this, &SChangeAttrParams);
    LoadFromStream(Stream);
}

// Common path of the setters. An equal value returns before the update opens and so makes no undo
// step; otherwise the guard has to be built before the assignment, as it saves the old state.
template <class T> void TFigureAttr::Change(T& Field, const T& Value, PResStringRec Caption)
{
    if (Field == Value)
        return;
    TAttrUpdate<TFigureAttr> Update(*this, Caption);
    Field = Value;
}

void TFigureAttr::SetFieldType(TFieldType Value)
{
    if (IsAcceptedType(Value))
        Change(FFieldType, Value, &SChangeAttrFieldType);
}

// Turns any text into a Latin identifier that is unique in the list; an empty text is ignored and
// the old name stays.
void TFigureAttr::SetFieldName(const std::string& Value)
{
    if (Value.empty())
        return;
    std::string Name;
    std::size_t Pos = 0;
    char32_t C = 0;
    while (Pos < Value.size()) {
        if (!NextUtf8CodePoint(Value, Pos, C))
            C = U'?';
        // One character in gives one character out. A digit is kept only after the first place, so
        // "2ДA1" becomes "__A1".
        const bool Valid =
            IsLatinLetter(C) || (!Name.empty() && ((C >= '0' && C <= '9') || C == '_'));
        Name += Valid ? static_cast<char>(C) : '_';
    }
    if (FAttrs) {
        // The attribute itself is left out of the comparison; otherwise setting its present name
        // again would lengthen it. A second "Name" becomes "Name_", a third "Name__".
        auto Taken = [&](const std::string& N) {
            for (int I = 0; I < FAttrs->Count(); ++I)
                if (&FAttrs->Item(I) != this && FAttrs->Item(I).FieldName() == N)
                    return true;
            return false;
        };
        while (Taken(Name))
            Name += '_';
    }
    Change(FFieldName, Name, &SChangeAttrFieldName);
}

// A display name equal to the field name is stored as empty, which is why LoadFrom sets the field
// name first.
void TFigureAttr::SetDisplayName(const std::string& Value)
{
    Change(FDisplayName, Value == FFieldName ? std::string() : Value, &SChangeAttrDisplayName);
}

void TFigureAttr::SetDefaultValue(const std::string& Value)
{
    Change(FDefaultValue, Value, &SChangeAttrDefaultValue);
}

void TFigureAttr::SetReadOnly(bool Value)
{
    Change(FReadOnly, Value, &SChangeAttrReadOnly);
}

void TFigureAttr::SetVisible(bool Value)
{
    Change(FVisible, Value, &SChangeAttrVisible);
}

// Values out of range are pulled to the nearest limit without an error. For a text, 0 stands for
// no size of its own; CreateFields then takes 255.
void TFigureAttr::SetSize(std::int32_t Value)
{
    Change(FSize, std::clamp(Value, 0, MaxFigureAttrSize), &SChangeAttrSize);
}

void TFigureAttr::SetPrecision(std::int32_t Value)
{
    Change(FPrecision, std::clamp(Value, 0, MaxFigureAttrPrecision), &SChangeAttrPrecision);
}

// Gives nullptr for a type outside the accepted ones, and CreateFields makes no field for it.
TFieldClass TFigureAttr::FieldClass() const
{
    return IsAcceptedType(FFieldType) ? DefaultFieldClass(FFieldType) : nullptr;
}

// The last argument of each call is the item's default and must equal the one LoadFrom passes, or
// a missing item would read back as another value.
void TFigureAttr::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger(KeyFieldType, FFieldType, ftString);
    Stream.WriteString(KeyFieldName, FFieldName, "");
    Stream.WriteString(KeyDisplayName, FDisplayName, "");
    Stream.WriteString(KeyDefaultValue, FDefaultValue, "");
    Stream.WriteBoolean(KeyReadOnly, FReadOnly, false);
    Stream.WriteBoolean(KeyVisible, FVisible, true);
    Stream.WriteInteger(KeySize, FSize, 0);
    Stream.WriteInteger(KeyPrecision, FPrecision, 0);
}

// Goes through the setters, so types are checked, sizes are clamped and the name is made unique
// among the attributes already in the list. An absent field name leaves the present one.
void TFigureAttr::LoadFrom(TPropertyStream& Stream)
{
    SetFieldType(static_cast<TFieldType>(Stream.ReadInteger(KeyFieldType, ftString)));
    SetFieldName(Stream.ReadString(KeyFieldName, ""));
    SetDisplayName(Stream.ReadString(KeyDisplayName, ""));
    SetDefaultValue(Stream.ReadString(KeyDefaultValue, ""));
    SetReadOnly(Stream.ReadBoolean(KeyReadOnly, false));
    SetVisible(Stream.ReadBoolean(KeyVisible, true));
    SetSize(Stream.ReadInteger(KeySize, 0));
    SetPrecision(Stream.ReadInteger(KeyPrecision, 0));
}

// The fields have no keys here, so their order is the format; LoadFromStream must read them in the
// same one. Undo snapshots and Assign use this form as well.
void TFigureAttr::SaveToStream(TStream& S) const
{
    WriteStreamVersion(S, AttrVersion);
    WriteStreamInteger(S, FFieldType);
    WriteStreamString(S, FFieldName);
    WriteStreamString(S, FDisplayName);
    WriteStreamString(S, FDefaultValue);
    WriteStreamBoolean(S, FReadOnly);
    WriteStreamBoolean(S, FVisible);
    WriteStreamInteger(S, FSize);
    WriteStreamInteger(S, FPrecision);
}

void TFigureAttr::LoadFromStream(TStream& S)
{
    std::int32_t Version = 0;
    // Read before the update opens, so a refused version changes nothing and records nothing.
    ReadStreamVersion(S, Version, AttrVersion, SFigureAttrObjName);
    TAttrUpdate<TFigureAttr> Update(*this, &SLoadAttr);
    // The fields are set directly so that a snapshot comes back exactly: SetFieldName would ignore
    // an empty name and might add an underscore to a taken one.
    FFieldType = static_cast<TFieldType>(ReadStreamInteger(S));
    FFieldName = ReadStreamString(S);
    FDisplayName = ReadStreamString(S);
    FDefaultValue = ReadStreamString(S);
    FReadOnly = ReadStreamBoolean(S);
    FVisible = ReadStreamBoolean(S);
    FSize = ReadStreamInteger(S);
    FPrecision = ReadStreamInteger(S);
}

// Turns the default as typed into the form SetFieldData stores, so a reader treats both alike.
// False, with Value untouched, means that there is no default or that it does not parse as the
// field's type.
bool TFigureAttr::PackedDefaultValue(std::string& Value) const
{
    if (FDefaultValue.empty())
        return false;
    switch (FFieldType) {
    case ftString:
        Value = FDefaultValue;
        return true;
    case ftBoolean:
        Value = BooleanDefault(FDefaultValue) ? "1" : "0";
        return true;
    case ftInteger: {
        int N = 0;
        if (!TryStrToInt(FDefaultValue, N))
            return false;
        const std::int32_t V = N;
        Value = EncodePackedBytes(&V, sizeof V);
        return true;
    }
    case ftLargeint: {
        std::int64_t V = 0;
        if (!TryStrToInt64(FDefaultValue, V))
            return false;
        Value = EncodePackedBytes(&V, sizeof V);
        return true;
    }
    case ftFloat: {
        std::string Text = FDefaultValue;
        // Both decimal signs are accepted: "2,5" is read as 2.5.
        std::replace(Text.begin(), Text.end(), ',', '.');
        double V = 0;
        if (!TryStrToFloat(Text, V))
            return false;
        Value = EncodePackedBytes(&V, sizeof V);
        return true;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime V = 0;
        // Dates are read by the Russian format whatever the user's settings are, so a stored
        // default means the same everywhere.
        if (!TryStrToDateTime(FDefaultValue, FormatSettingsRussian(), V))
            return false;
        // Encoded as a double, whose 8 bytes match EncodedSize for the date and time types.
        double D = V;
        Value = EncodePackedBytes(&D, sizeof D);
        return true;
    }
    default:
        return false;
    }
}

// -- TFigureAttrs ----------------------------------------------------------------

TFigureAttrs::TFigureAttrs() = default;

TFigureAttrs::~TFigureAttrs() = default;

// The base knows no items, so reading or writing a value through it fails; a descendant that can
// reach the items' texts overrides both methods.
bool TFigureAttrs::GetItemAttrs(void*, std::string&)
{
    return false;
}

void TFigureAttrs::SetItemAttrs(void*, const std::string&) {}

// Raises EListError for an index out of range. Delete and Move rely on this to stop before they
// record or change anything.
TFigureAttr& TFigureAttrs::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return *FAttrs[static_cast<std::size_t>(Index)];
}

int TFigureAttrs::IndexOf(const TFigureAttr* Attr) const
{
    for (int I = 0; I < Count(); ++I)
        if (FAttrs[static_cast<std::size_t>(I)].get() == Attr)
            return I;
    return -1;
}

// Appends an attribute with its initial values; its undo action deletes it by position. The list
// owns the result, and the pointer stays good when the list grows, because the vector holds
// pointers and not the objects.
TFigureAttr* TFigureAttrs::Add()
{
    TUndoManager* Manager = GetUndoManager();
    if (Manager)
        Manager->Start(&SAddAttr);
    FAttrs.push_back(std::make_unique<TFigureAttr>(this));
    if (Manager) {
        Manager->RememberInteger(
            Count() - 1, [this](std::int32_t Index) { Delete(Index); }, &SAddAttr);
        Manager->Finish();
    }
    return FAttrs.back().get();
}

// The attribute is saved with its index before it is erased, in the layout InsertAttr reads when
// the deletion is undone.
void TFigureAttrs::Delete(int Index)
{
    TFigureAttr& Attr = Item(Index);
    if (TUndoManager* Manager = GetUndoManager()) {
        Manager->Start(&SDeleteAttr);
        TBytesStream Stream;
        WriteStreamInteger(Stream, Index);
        Attr.SaveToStream(Stream);
        Manager->RememberStream(
            &Stream, [this](TBytesStream& S) { InsertAttr(S); }, &SDeleteAttr);
        Manager->Finish();
    }
    FAttrs.erase(FAttrs.begin() + Index);
}

void TFigureAttrs::Move(int FromIndex, int ToIndex)
{
    // Called for their range checks alone, before the move is recorded.
    Item(FromIndex);
    Item(ToIndex);
    if (FromIndex == ToIndex)
        return;
    // The way back is the same move with the indices exchanged.
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberIntegerIndexed(
            ToIndex, FromIndex, [this](std::int32_t From, std::int32_t To) { Move(From, To); },
            &SMoveAttr);
    // ToIndex is the position after the removal: moving 0 to 2 in A, B, C leaves B, C and then
    // gives B, C, A. Moving 2 to 0 restores A, B, C.
    auto Attr = std::move(FAttrs[static_cast<std::size_t>(FromIndex)]);
    FAttrs.erase(FAttrs.begin() + FromIndex);
    FAttrs.insert(FAttrs.begin() + ToIndex, std::move(Attr));
}

void TFigureAttrs::Clear()
{
    // Each deletion is recorded, so that undoing an earlier Add finds its
    // attribute again.
    TAttrUpdate<TFigureAttrs> Update(*this, &SClearAttrs);
    // From the end, so that the remaining indices do not shift. Replayed last first, the deletions
    // bring back 0, then 1, then 2, each at the end of the list as it then stands.
    for (int I = Count() - 1; I >= 0; --I)
        Delete(I);
}

// The list takes no snapshot of itself: this groups the steps that Add, Delete and the attributes
// record into one. A call needs its EndUpdate; without an undo manager both do nothing.
void TFigureAttrs::BeginUpdate(const TUndoCaption& UndoCaption)
{
    if (TUndoManager* Manager = GetUndoManager())
        Manager->Start(UndoCaption);
}

void TFigureAttrs::EndUpdate()
{
    if (TUndoManager* Manager = GetUndoManager())
        Manager->Finish();
}

void TFigureAttrs::Assign(const TFigureAttrs& Source)
{
    if (&Source == this)
        return;
    // The stream borrows Bytes, which is therefore declared first and outlives it. The source is
    // written completely before this list is cleared.
    TBytesStream Bytes;
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    Source.SaveTo(Stream);
    // Goes back to the root directory, where LoadFrom expects the count.
    Stream.OpenRoot();
    TAttrUpdate<TFigureAttrs> Update(*this, &SChangeAttrsParams);
    LoadFrom(Stream);
}

void TFigureAttrs::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger(KeyCount, Count(), 0);
    for (int I = 0; I < Count(); ++I) {
        Stream.CreateDir(KeyAttrDir + std::to_string(I));
        Item(I).SaveTo(Stream);
        Stream.Close();
    }
}

// Replaces the whole list. A missing directory is skipped, so the result can be shorter than the
// stored count and later attributes move up; a count of 0 leaves the list empty.
void TFigureAttrs::LoadFrom(TPropertyStream& Stream)
{
    TAttrUpdate<TFigureAttrs> Update(*this, &SLoadAttrs);
    Clear();
    const int N = Stream.ReadInteger(KeyCount, 0);
    for (int I = 0; I < N; ++I) {
        if (!Stream.OpenDir(KeyAttrDir + std::to_string(I)))
            continue;
        try {
            // Added first and loaded afterwards, so that SetFieldName can compare the name with
            // those loaded before it and the snapshot gets a real index.
            Add()->LoadFrom(Stream);
        } catch (...) {
            // Leaves the directory on an error too, so the caller finds the stream at the level
            // where it was.
            Stream.Close();
            throw;
        }
        Stream.Close();
    }
}

void TFigureAttrs::SaveToStream(TStream& S) const
{
    WriteStreamVersion(S, AttrsVersion);
    WriteStreamInteger(S, Count());
    for (const auto& Attr : FAttrs)
        Attr->SaveToStream(S);
}

void TFigureAttrs::LoadFromStream(TStream& S)
{
    std::int32_t Version = 0;
    // Comes before Clear, so a refused version keeps the present list.
    ReadStreamVersion(S, Version, AttrsVersion, SFigureAttrsObjName);
    TAttrUpdate<TFigureAttrs> Update(*this, &SLoadAttrs);
    Clear();
    const std::int32_t N = ReadStreamInteger(S);
    for (std::int32_t I = 0; I < N; ++I)
        Add()->LoadFromStream(S);
}

// Undoes an attribute change from the snapshot of BeginUpdate. An index that fits no attribute,
// such as -1, is passed over.
void TFigureAttrs::RestoreAttr(TBytesStream& Stream)
{
    const std::int32_t Index = ReadStreamInteger(Stream);
    if (Index >= 0 && Index < Count())
        Item(Index).LoadFromStream(Stream);
}

// Undoes a deletion. The attribute is loaded before it enters the list, so a failed read leaves
// the list as it was.
void TFigureAttrs::InsertAttr(TBytesStream& Stream)
{
    const std::int32_t Index = ReadStreamInteger(Stream);
    auto Attr = std::make_unique<TFigureAttr>(this);
    Attr->LoadFromStream(Stream);
    // An index beyond the end appends.
    const int At = std::clamp(Index, 0, Count());
    FAttrs.insert(FAttrs.begin() + At, std::move(Attr));
    // Records the opposite step, so the insertion can be taken back in turn.
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberInteger(
            At, [this](std::int32_t I) { Delete(I); }, &SAddAttr);
}

// Leaves out what has its usual value: no display name of its own, no default, writable, visible,
// size 0. Visibility is written inverted, as Hidden. A float carries its precision even when that
// is 0.
void TFigureAttrs::ExportToXmlNode(_xmlNode* Node) const
{
    for (const auto& Attr : FAttrs) {
        xmlNode* Element = NewXmlChild(Node, XmlAttribute);
        SetXmlProp(Element, KeyFieldType, std::string(FieldTypeName(Attr->FieldType())));
        SetXmlProp(Element, KeyFieldName, Attr->FieldName());
        if (!Attr->DisplayName().empty() && Attr->DisplayName() != Attr->FieldName())
            SetXmlProp(Element, KeyDisplayName, Attr->DisplayName());
        if (!Attr->DefaultValue().empty())
            SetXmlProp(Element, KeyDefaultValue, Attr->DefaultValue());
        if (Attr->ReadOnly())
            SetXmlProp(Element, KeyReadOnly, XmlYes);
        if (!Attr->Visible())
            SetXmlProp(Element, XmlHidden, XmlYes);
        if (Attr->Size() != 0)
            SetXmlProp(Element, KeySize, std::to_string(Attr->Size()));
        if (Attr->FieldType() == ftFloat)
            SetXmlProp(Element, KeyPrecision, std::to_string(Attr->Precision()));
    }
}

// An item with an empty packed text gets no element at all, not even for attributes that have
// defaults. Otherwise a missing value falls back to the default, and empty ones are left out.
void TFigureAttrs::ExportValuesToXmlNode(_xmlNode* Node, const std::string& AAttrs) const
{
    if (AAttrs.empty())
        return;
    xmlNode* Values = NewXmlChild(Node, XmlAttrs);
    for (const auto& Attr : FAttrs) {
        std::string Value;
        if (!GetPackedAttrValue(AAttrs, PackedAttrKey(Attr->FieldName()), Value))
            Value = Attr->DefaultValue();
        if (Value.empty())
            continue;
        xmlNode* Element = NewXmlChild(Values, XmlAttrs);
        SetXmlProp(Element, XmlName, Attr->FieldName());
        SetXmlProp(Element, XmlValue, Value);
    }
}

// Builds the packed text for an item that has the defaults, in list order. A text NAME with
// default "x" and a Boolean FLAG with default "Y" give NAME, x, FLAG, 1, parted by zero bytes.
// Attributes without a usable default are left out.
std::string TFigureAttrs::GetDefaultPackedValues() const
{
    std::string Packed;
    for (const auto& Attr : FAttrs) {
        std::string Value;
        if (!Attr->PackedDefaultValue(Value))
            continue;
        if (!Packed.empty())
            Packed += PairSeparator;
        Packed += PackedAttrKey(Attr->FieldName());
        Packed += PairSeparator;
        Packed += Value;
    }
    return Packed;
}

// -- Dataset fields ----------------------------------------------------------------

TField* CreateDataSetField(TDataSet& Dataset, TFieldClass FieldClass, const std::string& FieldName,
                           int Tag, int Size, bool Visible, bool ReadOnly,
                           const std::string& DisplayLabel)
{
    std::unique_ptr<TField> Field = FieldClass();
    Field->SetFieldName(FieldName);
    Field->SetDisplayLabel(DisplayLabel);
    Field->SetReadOnly(ReadOnly);
    Field->SetVisible(Visible);
    // A negative Size leaves the field's own setting. For a float field the number is its
    // precision and not a length.
    if (Size >= 0) {
        if (auto* Float = dynamic_cast<TFloatField*>(Field.get()))
            Float->SetPrecision(Size);
        else
            Field->SetSize(Size);
    }
    // Carries the attribute's list position; FieldAttr reads it back.
    Field->SetDesignInfo(Tag);
    // The dataset takes over the field once it is fully set up; the caller gets a pointer it must
    // not free.
    return &Dataset.AddField(std::move(Field));
}

void TFigureAttrs::CreateFields(TDataSet* Dataset)
{
    if (!Dataset)
        return;
    for (int I = 0; I < Count(); ++I) {
        const TFigureAttr& Attr = Item(I);
        const TFieldClass FieldClass = Attr.FieldClass();
        // A skipped attribute still uses up its index, so the tag is the position in the list and
        // not the field's position in the dataset.
        if (!FieldClass)
            continue;
        int Size = 0;
        if (Attr.FieldType() == ftString)
            Size = Attr.Size() == 0 ? 255 : Attr.Size();
        else if (Attr.FieldType() == ftFloat)
            Size = Attr.Size();
        // A 64-bit integer field has no size: giving it one would raise.
        CreateDataSetField(*Dataset, FieldClass, Attr.FieldName(), I, Size, Attr.Visible(),
                           Attr.ReadOnly(), Attr.DisplayName());
    }
}

// Finds the definition by the position stamped in CreateFields. After Move or Delete the same
// number can mean another attribute, so the fields have to be created anew.
TFigureAttr* TFigureAttrs::FieldAttr(const TField& Field)
{
    const int Index = Field.DesignInfo();
    if (Index < 0 || Index >= Count())
        return nullptr;
    return &Item(Index);
}

bool TFigureAttrs::GetFieldData(TField* Field, void* Item, void* Buffer)
{
    TFigureAttr* Attr = Field ? FieldAttr(*Field) : nullptr;
    if (!Attr)
        return false;
    // Without a buffer the answer is merely that the field belongs to an attribute; the item is
    // not looked at.
    if (!Buffer)
        return true;
    std::string Attrs;
    // The buffer is laid out for the type the field was created with, so nothing is copied once
    // the attribute's type has been changed.
    if (!GetItemAttrs(Item, Attrs) || Attr->FieldType() != Field->DataType())
        return false;
    std::string Value;
    // Numbers without a stored value read their default in the packed form.
    if (!GetPackedAttrValue(Attrs, PackedAttrKey(Attr->FieldName()), Value) &&
        !Attr->PackedDefaultValue(Value))
        Value.clear();
    switch (Attr->FieldType()) {
    case ftString: {
        // The limit counts characters and not bytes: in UTF-8 the buffer needs room for up to 4 *
        // Size + 1 bytes, the closing zero included.
        const std::string Text = CutToCharacters(Value, Field->Size());
        std::memcpy(Buffer, Text.c_str(), Text.size() + 1);
        return true;
    }
    case ftBoolean: {
        // Booleans travel as 16-bit words, here and in SetFieldData. A missing value without a
        // default reads as false.
        const std::int16_t B = Value == "1" ? 1 : 0;
        std::memcpy(Buffer, &B, sizeof B);
        return true;
    }
    default: {
        const std::size_t Size = EncodedSize(Attr->FieldType());
        // An empty Value fails the length check, so a number without a value or a default returns
        // false.
        return Size != 0 && DecodePackedBytes(Value, Buffer, Size);
    }
    }
}

// Reads the item's whole packed text, replaces one pair and stores the whole text again, so the
// other values survive. An item that GetItemAttrs cannot reach is refused before anything is
// written.
bool TFigureAttrs::SetFieldData(TField* Field, void* Item, const void* Buffer)
{
    TFigureAttr* Attr = Field ? FieldAttr(*Field) : nullptr;
    std::string Attrs;
    if (!Attr || !GetItemAttrs(Item, Attrs))
        return false;
    if (Attr->FieldType() != Field->DataType())
        return false;
    if (!Buffer)
        return true;
    std::string Value;
    switch (Attr->FieldType()) {
    case ftString:
        // Read up to the closing zero, so the text cannot bring a separator into the packed form.
        Value = static_cast<const char*>(Buffer);
        break;
    case ftBoolean: {
        std::int16_t B = 0;
        std::memcpy(&B, Buffer, sizeof B);
        // GetFieldData takes exactly "1" for true.
        Value = B != 0 ? "1" : "0";
        break;
    }
    default: {
        const std::size_t Size = EncodedSize(Attr->FieldType());
        if (Size == 0)
            return false;
        Value = EncodePackedBytes(Buffer, Size);
    }
    }
    SetPackedAttrValue(Attrs, PackedAttrKey(Attr->FieldName()), Value);
    SetItemAttrs(Item, Attrs);
    return true;
}

// -- TFigureSetAttrs ---------------------------------------------------------------

TUndoManager* TFigureSetAttrs::GetUndoManager()
{
    // Sharing the set's manager puts attribute changes into the same undo history as those of the
    // set. Without a set, changes take effect but are not recorded.
    return FFigureSet ? FFigureSet->GetUndoManager() : nullptr;
}

// Item must have been a TFigure pointer when it was turned into void*, as the cast back checks
// nothing. A null item, a free figure and a figure of a set that is not editable all give false.
bool TFigureSetAttrs::GetItemAttrs(void* Item, std::string& Attrs)
{
    auto* Figure = static_cast<TFigure*>(Item);
    auto* Set = Figure ? dynamic_cast<TEditableFigureSet*>(Figure->FigureSet()) : nullptr;
    return Set && Set->GetFigureAttrs(*Figure, Attrs);
}

// Does nothing, without an error, where GetItemAttrs would find no editable set; SetFieldData asks
// that method first and so reports the failure itself.
void TFigureSetAttrs::SetItemAttrs(void* Item, const std::string& Attrs)
{
    auto* Figure = static_cast<TFigure*>(Item);
    if (auto* Set = Figure ? dynamic_cast<TEditableFigureSet*>(Figure->FigureSet()) : nullptr)
        Set->SetFigureAttrs(*Figure, Attrs);
}

} // namespace ovl
