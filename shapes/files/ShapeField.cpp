#include "shapes/files/ShapeField.h"

#include "base/streams/PropertyStream.h"
#include "figures/UndoManager.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/files/DbfCodePage.h"
#include "shapes/files/ShapeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace ovl {

namespace {

// Room for the shortest fixed text of any double (309 digits and more for
// the largest, several hundred decimals for the smallest).
constexpr int MaxFixedDoubleText = 1100;

std::string_view TrimBlanks(std::string_view Text)
{
    const std::size_t First = Text.find_first_not_of(' ');
    if (First == std::string_view::npos)
        return {};
    const std::size_t Last = Text.find_last_not_of(' ');
    return Text.substr(First, Last - First + 1);
}

void ReplaceFirst(std::string& Text, char From, char To)
{
    const std::size_t At = Text.find(From);
    if (At != std::string::npos)
        Text[At] = To;
}

int DigitsValue(std::string_view Digits)
{
    int Value = 0;
    return TryStrToInt(Digits, Value) ? Value : 0;
}

std::string ZeroPadded(int Value, int Digits)
{
    std::string Text = std::to_string(Value);
    return std::string(std::max<int>(Digits - static_cast<int>(Text.size()), 0), '0') + Text;
}

} // namespace

char ShapeFieldNullFiller(TShapeFieldKind Kind)
{
    switch (Kind) {
    case fkNumeric:
        return '*';
    case fkDate:
        return '0';
    case fkBoolean:
        // shapelib reads "?" as NULL but GDAL as the text "?"; GDAL reads
        // blanks as NULL, shapelib as an empty value: no byte is NULL to
        // both, and a NULL shown as a value is the worse fault.
    case fkString:
        break;
    }
    return ' ';
}

namespace {

// Adds one to the decimal digits of Digits (no sign, no point), carrying.
std::string IncrementDigits(std::string Digits)
{
    for (auto It = Digits.rbegin(); It != Digits.rend(); ++It) {
        if (*It != '9') {
            ++*It;
            return Digits;
        }
        *It = '0';
    }
    return "1" + Digits;
}

// The plain decimal text of Text (an optional sign, digits with at most one
// "."), rounded half away from zero to Scale decimals; nullopt for any
// other text (exponents included).
std::optional<std::string> RoundedDecimal(std::string_view Text, int Scale)
{
    bool Negative = false;
    if (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) {
        Negative = Text[0] == '-';
        Text.remove_prefix(1);
    }
    const std::size_t Point = Text.find('.');
    std::string Whole(Text.substr(0, Point));
    std::string Fraction(Point == std::string_view::npos ? std::string_view()
                                                         : Text.substr(Point + 1));
    auto Digits = [](const std::string& Part) {
        return std::all_of(Part.begin(), Part.end(), [](char C) { return C >= '0' && C <= '9'; });
    };
    if ((Whole.empty() && Fraction.empty()) || !Digits(Whole) || !Digits(Fraction))
        return std::nullopt;
    const bool Up = static_cast<int>(Fraction.size()) > Scale &&
                    Fraction[static_cast<std::size_t>(Scale)] >= '5';
    Fraction.resize(static_cast<std::size_t>(Scale), '0');
    std::string All = Whole + Fraction;
    if (Up)
        All = IncrementDigits(All);
    const std::size_t WholeDigits = All.size() - static_cast<std::size_t>(Scale);
    std::string Result = All.substr(0, WholeDigits);
    const std::size_t FirstDigit = Result.find_first_not_of('0');
    Result = FirstDigit == std::string::npos ? "0" : Result.substr(FirstDigit);
    if (Scale > 0)
        Result += "." + All.substr(WholeDigits);
    if (Negative && All.find_first_not_of('0') != std::string::npos)
        Result.insert(0, "-");
    return Result;
}

// The spellings of Text (a number as RoundedDecimal gives it) that readers
// of the format take for the same value, from the longest: as it is,
// without the "0" before the point (".125", as GDAL and shapelib read it),
// without the zeros its decimals end with ("12.5" for "12.500"), and both.
std::vector<std::string> NumberSpellings(const std::string& Text)
{
    std::vector<std::string> Spellings{Text};
    auto WithoutLeadingZero = [](const std::string& Number) {
        const std::size_t Zero = Number[0] == '-' ? 1 : 0;
        if (Number.compare(Zero, 2, "0.") != 0)
            return Number;
        return Number.substr(0, Zero) + Number.substr(Zero + 1);
    };
    Spellings.push_back(WithoutLeadingZero(Text));
    std::string Short = Text;
    if (Short.find('.') != std::string::npos) {
        Short.erase(Short.find_last_not_of('0') + 1);
        if (Short.back() == '.')
            Short.pop_back();
        if (Short == "-0")
            Short = "0";
    }
    Spellings.push_back(Short);
    Spellings.push_back(WithoutLeadingZero(Short));
    return Spellings;
}

// The number text of a value as the format's readers take it (C's atof, as
// GDAL and shapelib read): a lone sign or point is zero, and an exponent
// cut short by the column's width ("1.7976931348623157e") is left off.
// Other texts are returned as they are.
std::string ReadableNumber(std::string_view Text)
{
    if (Text == "-" || Text == "+" || Text == "." || Text == "-." || Text == "+.")
        return "0";
    std::string Number(Text);
    if (!Number.empty() && (Number.back() == '+' || Number.back() == '-') && Number.size() >= 2 &&
        (Number[Number.size() - 2] == 'e' || Number[Number.size() - 2] == 'E'))
        Number.pop_back();
    if (!Number.empty() && (Number.back() == 'e' || Number.back() == 'E'))
        Number.pop_back();
    return Number;
}

} // namespace

std::string PadFieldText(const std::string& Text, int Width)
{
    const auto W = static_cast<std::size_t>(std::max(Width, 0));
    if (Text.size() >= W)
        return Text.substr(0, W);
    return std::string(W - Text.size(), ' ') + Text;
}

TShapeField::TShapeField(TShapeSet* Shapes) : FShapes(Shapes) {}

TShapeField::TShapeField(TShapeSet* Shapes, TShapeFieldKind Kind, std::string Name, int Offset,
                         int Size, std::uint8_t Scale)
    : FShapes(Shapes), FFieldKind(Kind), FName(std::move(Name)), FOffset(Offset), FSize(Size),
      FScale(Scale)
{
}

TFieldType TShapeField::FieldType() const
{
    switch (FFieldKind) {
    case fkNumeric:
        return FScale > 0 ? ftFloat : ftInteger;
    case fkDate:
        return ftDate;
    case fkString:
        return ftString;
    case fkBoolean:
        return ftBoolean;
    }
    return ftUnknown;
}

int TShapeField::Index() const
{
    const TShapeFile* File = FShapes ? FShapes->ShapeFile() : nullptr;
    if (!File)
        return -1;
    for (int I = 0; I < File->FieldCount(); ++I)
        if (File->Fields(I) == this)
            return I;
    return -1;
}

std::string TShapeField::AsRaw() const
{
    if (!FShapes || !FShapes->ReadCurrentRecord())
        return {};
    const std::vector<std::uint8_t>& Record = FShapes->RecordBuffer();
    const auto Begin = Record.begin() + std::min<std::size_t>(FOffset, Record.size());
    const auto End = Record.begin() + std::min<std::size_t>(FOffset + FSize, Record.size());
    const auto Zero = std::find(Begin, End, std::uint8_t{0});
    std::string_view Bytes(reinterpret_cast<const char*>(&*Begin), Zero - Begin);
    const std::size_t Last = Bytes.find_last_not_of(' ');
    Bytes = Last == std::string_view::npos ? std::string_view() : Bytes.substr(0, Last + 1);
    // Most values are ASCII, which is the same in every code page.
    if (std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return (C & 0x80) == 0; }))
        return std::string(Bytes);
    return FShapes->ShapeFile()->CodePage().ToUtf8(Bytes);
}

void TShapeField::SetAsRaw(const std::string& Value)
{
    if (!FShapes || !FShapes->ReadCurrentRecord())
        return;
    TShapeFile* File = FShapes->ShapeFile();
    const int Current = File->Current();
    FShapes->Shapes(Current)->CheckNotReadOnly();
    TUndoManager* Manager = FShapes->GetUndoManager();
    const TUndoCaption Caption =
        Manager ? TUndoCaption(Format(SShapeFieldChange, FName)) : TUndoCaption();
    FShapes->BeginUpdate(Caption);
    try {
        if (Manager) {
            // Undo writes the old text back through this setter, so it can
            // be redone.
            TShapeSet* Shapes = FShapes;
            Manager->RememberStringIndexed2(
                Current, Index(), AsRaw(),
                [Shapes](std::int32_t Figure, std::int32_t Field, const std::string& Old) {
                    TShapeFile* Owner = Shapes->ShapeFile();
                    Owner->SetCurrent(Figure);
                    if (Field >= 0 && Field < Owner->FieldCount())
                        Owner->Fields(Field)->SetAsRaw(Old);
                },
                Caption);
        }
        std::vector<std::uint8_t>& Record = FShapes->RecordBuffer();
        const bool Ascii =
            std::all_of(Value.begin(), Value.end(), [](char C) { return (C & 0x80) == 0; });
        const TDbfCodePage& CodePage = File->CodePage();
        const std::string Bytes = Ascii ? Value : CodePage.FromUtf8(Value);
        const std::size_t Kept = CodePage.Cut(Bytes, static_cast<std::size_t>(FSize));
        std::fill(Record.begin() + FOffset, Record.begin() + FOffset + FSize, ' ');
        std::memcpy(Record.data() + FOffset, Bytes.data(), Kept);
        FShapes->WriteCurrentRecord();
        FShapes->AddChanges(fctField);
        // What lies beyond the width is cut whatever the code page; a
        // letter within it that the code page lacks became "?".
        const bool Unheld =
            !Ascii && !Value.starts_with(CodePage.ToUtf8(std::string_view(Bytes).substr(0, Kept)));
        if (Unheld)
            FUnheldRecords.insert(Current);
        else
            FUnheldRecords.erase(Current);
    } catch (...) {
        FShapes->EndUpdate();
        throw;
    }
    FShapes->EndUpdate();
}

bool TShapeField::IsNull() const
{
    const std::string Raw = AsRaw();
    const std::string_view Text = TrimBlanks(Raw);
    if (Text.empty())
        return true;
    switch (FFieldKind) {
    case fkNumeric:
        return Text[0] == '*';
    case fkDate:
        return Text.find_first_not_of('0') == std::string_view::npos;
    case fkBoolean:
        return Text[0] == '?';
    case fkString:
        break;
    }
    return false;
}

int TShapeField::UnheldLetterValues() const
{
    const int Records = FShapes ? FShapes->Count() : 0;
    return static_cast<int>(
        std::distance(FUnheldRecords.begin(), FUnheldRecords.lower_bound(Records)));
}

void TShapeField::SetNull()
{
    SetAsRaw(std::string(static_cast<std::size_t>(FSize), ShapeFieldNullFiller(FFieldKind)));
}

std::string TShapeField::AsString(char DecimalSeparator) const
{
    if (IsNull())
        return {};
    std::string Text = AsRaw();
    if (FFieldKind != fkString)
        Text = std::string(TrimBlanks(Text));
    if (FFieldKind == fkNumeric)
        ReplaceFirst(Text, '.', DecimalSeparator);
    return Text;
}

void TShapeField::SetAsString(const std::string& Value, char DecimalSeparator)
{
    if (TrimBlanks(Value).empty()) {
        SetNull();
        return;
    }
    if (FFieldKind != fkNumeric) {
        SetAsRaw(Value);
        return;
    }
    std::string Text = Value;
    ReplaceFirst(Text, DecimalSeparator, '.');
    ReplaceFirst(Text, ',', '.');
    const std::string Readable = ReadableNumber(TrimBlanks(Text));
    const std::string_view Trimmed = Readable;
    if (RoundedDecimal(Trimmed, FScale)) {
        SetDecimalText(Trimmed);
        return;
    }
    double Number = 0;
    if (!TryStrToFloat(Trimmed, Number)) {
        SetNull();
        return;
    }
    SetAsDouble(Number);
}

void TShapeField::SetDecimalText(std::string_view Digits)
{
    // The value keeps the declared decimals: a shorter spelling of the same
    // value may make it fit (GDAL's N(24,15) holds areas of 10^8 so, their
    // last decimals zeros), a number with fewer decimals never does.
    if (const std::optional<std::string> Text = RoundedDecimal(Digits, FScale))
        for (const std::string& Spelling : NumberSpellings(*Text))
            if (static_cast<int>(Spelling.size()) <= FSize) {
                SetAsRaw(PadFieldText(Spelling, FSize));
                return;
            }
    throw EShapeError(
        Format(SShapeFieldNumberTooWide, std::string(Digits), FName, FSize, int{FScale}));
}

std::int64_t TShapeField::AsInteger() const
{
    const std::string Raw = AsRaw();
    std::int64_t Value = 0;
    return TryStrToInt64(TrimBlanks(std::string_view(Raw).substr(0, Raw.find('.'))), Value) ? Value
                                                                                            : 0;
}

void TShapeField::SetAsInteger(std::int64_t Value)
{
    SetDecimalText(std::to_string(Value));
}

double TShapeField::AsDouble() const
{
    std::string Raw = AsRaw();
    ReplaceFirst(Raw, ',', '.');
    double Value = 0;
    return TryStrToFloat(ReadableNumber(TrimBlanks(Raw)), Value) ? Value : 0;
}

void TShapeField::SetAsDouble(double Value)
{
    if (!std::isfinite(Value)) {
        SetNull();
        return;
    }
    // The shortest text that reads back as Value, so that the rounding to
    // the column's decimals is that of the number as it was typed.
    char Text[MaxFixedDoubleText];
    const std::to_chars_result End =
        std::to_chars(Text, Text + sizeof Text, Value, std::chars_format::fixed);
    SetDecimalText(std::string_view(Text, static_cast<std::size_t>(End.ptr - Text)));
}

TDateTime TShapeField::AsDate() const
{
    const std::string Raw = AsRaw();
    if (Raw.size() < 8)
        return 0;
    const std::string_view Text(Raw);
    TDateTime Result = 0;
    if (!TryEncodeDate(DigitsValue(Text.substr(0, 4)), DigitsValue(Text.substr(4, 2)),
                       DigitsValue(Text.substr(6, 2)), Result))
        return 0;
    return Result;
}

void TShapeField::SetAsDate(TDateTime Value)
{
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(Value, Year, Month, Day);
    SetAsRaw(ZeroPadded(Year % 10000, 4) + ZeroPadded(Month, 2) + ZeroPadded(Day, 2));
}

bool TShapeField::AsBoolean() const
{
    const std::string Raw = AsRaw();
    if (Raw.empty())
        return false;
    const char First = static_cast<char>(Raw[0] & ~0x20);
    return First == 'Y' || First == 'T';
}

void TShapeField::SetAsBoolean(bool Value)
{
    SetAsRaw(Value ? "Y" : "N");
}

void TShapeField::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteString("Name", FName, "");
    Stream.WriteInteger("Kind", FFieldKind, -1);
    if (FFieldKind == fkNumeric || FFieldKind == fkString)
        Stream.WriteInteger("Size", FSize, 10);
    if (FFieldKind == fkNumeric)
        Stream.WriteByte("Scale", FScale, 6);
}

void TShapeField::LoadFrom(TPropertyStream& Stream)
{
    FName = Stream.ReadString("Name", "");
    const std::uint8_t Kind = Stream.ReadByte("Kind", 0);
    FFieldKind = Kind > fkBoolean ? fkBoolean : static_cast<TShapeFieldKind>(Kind);
    FSize = Stream.ReadInteger("Size", 10);
    FScale = Stream.ReadByte("Scale", 6);
}

} // namespace ovl
