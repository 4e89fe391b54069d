/*
 * Implements the concrete field classes, each turning its native value into texts, numbers, dates
 * and variants and back. Reads go through GetData, whose false means null, and writes end in
 * SetData after the class's checks; blobs use a stream made by the dataset instead. Within a class
 * the setters funnel into one, as SetAsString and SetAsVariant do into SetAsFloat for floats, so a
 * check placed there covers the others. GetText and DataText build the text to show or edit, and
 * DefaultFieldClass picks the class for a data type.
 */
#include "platform/dataset/Fields.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTexts.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ovl {

namespace {

// Largest Size of a text field, counted in characters as CutText counts them, not in bytes.
constexpr int MaxStringSize = 8192;

/// At most `maxChars` characters of `text`, never splitting one.
std::string_view CutText(std::string_view text, int maxChars)
{
    // Counts code points while pos moves in bytes: "é" followed by "a" is three bytes, and a limit
    // of 1 returns the first two.
    size_t pos = 0;
    for (int n = 0; n < maxChars && pos < text.size(); ++n) {
        char32_t cp;
        size_t next = pos;
        // A byte that does not decode counts as one character, so the loop moves on through broken
        // UTF-8 instead of standing still.
        if (!NextUtf8CodePoint(text, next, cp))
            next = pos + 1;
        pos = next;
    }
    return text.substr(0, pos);
}

// True for an empty text as well. The number and date setters use it to turn blank input into
// null.
bool IsBlank(const std::string& s)
{
    return s.find_first_not_of(" \t") == std::string::npos;
}

/// The text without blanks around it, as a user may type a number.
std::string Trimmed(const std::string& s)
{
    // For " 42 " first is 1 and the last non-blank is at 2, so the length is 2 + 1 - 1 = 2. A text
    // of blanks alone must be caught first, as both searches then find nothing.
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(" \t") + 1 - first);
}

// A function template, so that an instantiation such as Make<TDateField> can be handed out as a
// TFieldClass.
template <class T> std::unique_ptr<TField> Make()
{
    return std::make_unique<T>();
}

/// A field of class T whose data type is `type` (a fixed-length text, a kind
/// of blob).
template <class T, TFieldType type> std::unique_ptr<TField> MakeOf()
{
    // The constructor body runs after T's own constructor, which has set T's default type, so the
    // type given here is the one that stays.
    struct TTyped : T {
        TTyped() { this->SetDataType(type); }
    };
    return std::make_unique<TTyped>();
}

/// `value` rounded half to even, checked to fit 32 bits.
int64_t RoundToInteger(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // Casting a NaN or a value beyond int64_t is undefined, so callers check finiteness and
    // magnitude first.
    return int64_t(std::nearbyint(value));
}

} // namespace

// --- TStringField ---------------------------------------------------------------------

TStringField::TStringField() : TStringField(ftString) {}

TStringField::TStringField(TFieldType type) : TField(type)
{
    // While this constructor runs, virtual calls resolve to TStringField, so 20 is measured
    // against the text limit even in a TGuidField, whose own check accepts nothing but 38.
    SetSize(20);
}

// Both ends are allowed: 0 and 8192 pass, -1 and 8193 raise.
void TStringField::CheckTypeSize(int value) const
{
    if (value < 0 || value > MaxStringSize)
        throw EDatabaseError(datasettexts::SInvalidFieldSize);
}

// Reads the native buffer into value. On null it returns false and leaves value untouched, which
// the callers use to tell null from an empty text.
bool TStringField::GetValue(std::string& value) const
{
    // The native form is mostly far longer than the text: no zero-filling.
    const size_t size = size_t(DataSize());
    // Up to 256 bytes stay on the stack; from 257 on a heap buffer is used, whose bytes plain new
    // leaves unset.
    char small[256];
    std::unique_ptr<char[]> large(size > sizeof small ? new char[size] : nullptr);
    char* buffer = large ? large.get() : small;
    if (!GetData(buffer))
        return false;
    // strnlen ends the text at the first NUL and never looks past the buffer, so a value without a
    // terminator is taken at full length.
    value.assign(buffer, strnlen(buffer, size));
    return true;
}

// Null reads as an empty text here; AsVariant keeps the two apart.
std::string TStringField::AsString() const
{
    std::string value;
    GetValue(value);
    return value;
}

std::string TStringField::GetText(bool) const
{
    return AsString();
}

// A text longer than Size characters is cut without an error. An empty text is stored as such and
// does not call Clear, unlike in the number and date fields.
void TStringField::SetAsString(const std::string& value)
{
    const std::string_view cut = CutText(value, Size());
    std::string buffer(size_t(DataSize()), '\0');
    // Leaves at least the last byte NUL as the terminator. This needs a DataSize of 1 or more,
    // since 0 - 1 would wrap around to a huge count.
    std::memcpy(buffer.data(), cut.data(), std::min(cut.size(), buffer.size() - 1));
    SetData(buffer.data());
}

int32_t TStringField::AsInteger() const
{
    std::string value;
    return GetValue(value) ? StrToInt(value) : 0;
}

void TStringField::SetAsInteger(int32_t value)
{
    SetAsString(IntToStr(value));
}

int64_t TStringField::AsLargeInt() const
{
    std::string value;
    return GetValue(value) ? StrToInt64(value) : 0;
}

void TStringField::SetAsLargeInt(int64_t value)
{
    SetAsString(IntToStr(value));
}

// Parses with the same Settings that SetAsFloat formats with, so the decimal separator agrees in
// both directions. Null gives 0.
double TStringField::AsFloat() const
{
    std::string value;
    return GetValue(value) ? double(StrToFloat(value, Settings())) : 0.0;
}

void TStringField::SetAsFloat(double value)
{
    SetAsString(FloatToStr(value, Settings()));
}

// The first letter alone decides: "True" and "yes" are true, "1" and null are false. The test for
// empty is needed because strchr also finds the terminating NUL, which would make an empty text
// true.
bool TStringField::AsBoolean() const
{
    const std::string value = AsString();
    return !value.empty() && std::strchr("TtYy", value[0]) != nullptr;
}

void TStringField::SetAsBoolean(bool value)
{
    SetAsString(value ? "T" : "F");
}

TDateTime TStringField::AsDateTime() const
{
    std::string value;
    return GetValue(value) ? StrToDateTime(value, Settings()) : 0.0;
}

void TStringField::SetAsDateTime(TDateTime value)
{
    SetAsString(DateTimeToStr(value, Settings()));
}

Variant TStringField::AsVariant() const
{
    std::string value;
    return GetValue(value) ? Variant(std::move(value)) : Variant::Null();
}

// Null and empty variants both clear the field; others become text first and are then cut to Size
// like any text.
void TStringField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsString(VarToStr(value, Settings()));
}

TWideStringField::TWideStringField() : TStringField(ftWideString) {}

TGuidField::TGuidField() : TStringField(ftGuid)
{
    // Replaces the 20 set by the base constructor; by now the check below is the one in force.
    SetSize(38);
}

void TGuidField::CheckTypeSize(int value) const
{
    if (value != 38)
        throw EDatabaseError(datasettexts::SInvalidFieldSize);
}

// --- Numbers ------------------------------------------------------------------------------

TNumericField::TNumericField(TFieldType type) : TField(type)
{
    SetAlignment(taRightJustify);
}

// Chooses between the two formats and the ready-made plain text. A missing edit format falls back
// to the display format, so plain is used for editing only when both are empty.
std::string TNumericField::FormatNumber(double value, bool displayText,
                                        const std::string& plain) const
{
    const std::string& format = displayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
    return format.empty() ? plain : FormatFloat(format, value, Settings());
}

TIntegerField::TIntegerField()
    : TIntegerField(ftInteger, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max())
{
}

// FLow and FHigh are the bounds of the data type itself; CheckRange narrows them by FMinValue and
// FMaxValue but never widens them.
TIntegerField::TIntegerField(TFieldType type, int32_t low, int32_t high)
    : TNumericField(type), FLow(low), FHigh(high)
{
}

TSmallintField::TSmallintField() : TIntegerField(ftSmallint, -32768, 32767) {}

TWordField::TWordField() : TIntegerField(ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField()
    : TIntegerField(ftAutoInc, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max())
{
}

// Takes 64 bits so that a value can be judged before it is narrowed to the native 32.
void TIntegerField::CheckRange(int64_t value) const
{
    int64_t low = FLow, high = FHigh;
    // Both limits at 0 mean that none are set. With 0 and 100 the range is 0 to 100; a word field
    // with a maximum of 70000 still stops at 65535.
    if (FMinValue != 0 || FMaxValue != 0) {
        low = std::max<int64_t>(low, FMinValue);
        high = std::min<int64_t>(high, FMaxValue);
    }
    if (value < low || value > high)
        throw EDatabaseError(Format(datasettexts::SFieldRange, IntToStr(value), DisplayName(),
                                    IntToStr(low), IntToStr(high)));
}

// The native form is 32 bits wide for smallint and word fields too; their smaller range is kept by
// CheckRange alone.
bool TIntegerField::GetValue(int32_t& value) const
{
    return GetData(&value);
}

int32_t TIntegerField::AsInteger() const
{
    int32_t value = 0;
    return GetValue(value) ? value : 0;
}

void TIntegerField::SetAsInteger(int32_t value)
{
    CheckRange(value);
    SetData(&value);
}

void TIntegerField::SetAsLargeInt(int64_t value)
{
    // Must come before the cast: 4294967297 would shrink to 1 and then pass the check in
    // SetAsInteger.
    CheckRange(value);
    SetAsInteger(int32_t(value));
}

void TIntegerField::SetAsFloat(double value)
{
    // Keeps the conversion to int64_t defined. The type's own range is tested after rounding: a
    // smallint field takes 32767.4 as 32767 but refuses 32767.5, which rounds to 32768.
    if (!std::isfinite(value) || std::fabs(value) > 1e18)
        throw EDatabaseError(Format(datasettexts::SFieldRange, FloatToStr(value), DisplayName(),
                                    IntToStr(FLow), IntToStr(FHigh)));
    SetAsLargeInt(RoundToInteger(value));
}

std::string TIntegerField::AsString() const
{
    int32_t value = 0;
    return GetValue(value) ? IntToStr(value) : std::string();
}

// Blank input means null, not 0. Blanks around a number are removed before it is parsed.
void TIntegerField::SetAsString(const std::string& value)
{
    if (IsBlank(value))
        Clear();
    else
        SetAsLargeInt(StrToInt64(Trimmed(value)));
}

std::string TIntegerField::GetText(bool displayText) const
{
    int32_t value = 0;
    return DataText(GetValue(value) ? &value : nullptr, displayText);
}

// Formats a native value handed in from outside, so it needs no current record; nullptr stands for
// null and gives an empty text. GetText passes the field's own value through here to keep both
// alike.
std::string TIntegerField::DataText(const void* data, bool displayText) const
{
    if (!data)
        return {};
    int32_t value = 0;
    // Copied rather than cast, because data need not be aligned for an int32_t.
    std::memcpy(&value, data, sizeof value);
    return FormatNumber(value, displayText, IntToStr(value));
}

Variant TIntegerField::AsVariant() const
{
    int32_t value = 0;
    return GetValue(value) ? Variant(int(value)) : Variant::Null();
}

void TIntegerField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsLargeInt(value.AsInt64(Settings()));
}

TLargeintField::TLargeintField() : TNumericField(ftLargeint) {}

int64_t TLargeintField::AsLargeInt() const
{
    int64_t value = 0;
    return GetData(&value) ? value : 0;
}

// Every int64_t is valid here, so there is no range check as in TIntegerField.
void TLargeintField::SetAsLargeInt(int64_t value)
{
    SetData(&value);
}

// Raises instead of truncating: 3000000000 fits the field but not the result. Null passes as 0.
int32_t TLargeintField::AsInteger() const
{
    const int64_t value = AsLargeInt();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EDatabaseError(Format(datasettexts::SFieldRange, IntToStr(value), DisplayName(),
                                    IntToStr(std::numeric_limits<int32_t>::min()),
                                    IntToStr(std::numeric_limits<int32_t>::max())));
    return int32_t(value);
}

void TLargeintField::SetAsFloat(double value)
{
    // 9.2e18 lies just below 2^63, about 9.223e18, so the rounded value still fits int64_t.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        throw EDatabaseError(Format(datasettexts::SFieldRange, FloatToStr(value), DisplayName(),
                                    IntToStr(std::numeric_limits<int64_t>::min()),
                                    IntToStr(std::numeric_limits<int64_t>::max())));
    SetAsLargeInt(RoundToInteger(value));
}

std::string TLargeintField::AsString() const
{
    int64_t value = 0;
    return GetData(&value) ? IntToStr(value) : std::string();
}

void TLargeintField::SetAsString(const std::string& value)
{
    if (IsBlank(value))
        Clear();
    else
        SetAsLargeInt(StrToInt64(Trimmed(value)));
}

std::string TLargeintField::GetText(bool displayText) const
{
    int64_t value = 0;
    return DataText(GetData(&value) ? &value : nullptr, displayText);
}

std::string TLargeintField::DataText(const void* data, bool displayText) const
{
    if (!data)
        return {};
    int64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    // The double serves only the format. Without one the exact integer text is used, which matters
    // above 2^53, where a double no longer holds every integer.
    return FormatNumber(double(value), displayText, IntToStr(value));
}

Variant TLargeintField::AsVariant() const
{
    int64_t value = 0;
    return GetData(&value) ? Variant(value) : Variant::Null();
}

void TLargeintField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsLargeInt(value.AsInt64(Settings()));
}

TFloatField::TFloatField() : TFloatField(ftFloat) {}

TFloatField::TFloatField(TFieldType type) : TNumericField(type) {}

TCurrencyField::TCurrencyField() : TFloatField(ftCurrency) {}

TBCDField::TBCDField() : TFloatField(ftBCD)
{
    SetSize(4);
}

// Size is the number of decimals here, from 0 to 32, not a length.
void TBCDField::CheckTypeSize(int value) const
{
    if (value < 0 || value > 32)
        throw EDatabaseError(datasettexts::SInvalidFieldSize);
}

double TFloatField::AsFloat() const
{
    double value = 0;
    return GetData(&value) ? value : 0.0;
}

void TFloatField::SetAsFloat(double value)
{
    // As with integers, two zeros mean no limits. The bounds themselves are allowed: with 0 and
    // 1.5 set, 1.5 passes and 1.6 raises.
    if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
        throw EDatabaseError(Format(datasettexts::SFieldRange, FloatToStr(value, Settings()),
                                    DisplayName(), FloatToStr(FMinValue, Settings()),
                                    FloatToStr(FMaxValue, Settings())));
    SetData(&value);
}

int32_t TFloatField::AsInteger() const
{
    const double value = AsFloat();
    const double rounded = std::nearbyint(value);
    // Written as a negated "in range" so that NaN, for which both comparisons are false, raises
    // too. Testing the rounded value lets 2147483647.4 through as 2147483647.
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max()))
        throw EDatabaseError(Format(datasettexts::SFieldRange, FloatToStr(value, Settings()),
                                    DisplayName(), IntToStr(std::numeric_limits<int32_t>::min()),
                                    IntToStr(std::numeric_limits<int32_t>::max())));
    return int32_t(rounded);
}

int64_t TFloatField::AsLargeInt() const
{
    const double value = AsFloat();
    // The same bound as in TLargeintField::SetAsFloat, needed because RoundToInteger casts without
    // looking.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        throw EDatabaseError(Format(datasettexts::SFieldRange, FloatToStr(value, Settings()),
                                    DisplayName(), IntToStr(std::numeric_limits<int64_t>::min()),
                                    IntToStr(std::numeric_limits<int64_t>::max())));
    return RoundToInteger(value);
}

// Gives the value without FPrecision or the formats, which apply only to the text from DataText.
std::string TFloatField::AsString() const
{
    double value = 0;
    return GetData(&value) ? FloatToStr(value, Settings()) : std::string();
}

void TFloatField::SetAsString(const std::string& value)
{
    if (IsBlank(value))
        Clear();
    else
        SetAsFloat(double(StrToFloat(Trimmed(value), Settings())));
}

std::string TFloatField::GetText(bool displayText) const
{
    double value = 0;
    return DataText(GetData(&value) ? &value : nullptr, displayText);
}

std::string TFloatField::DataText(const void* data, bool displayText) const
{
    if (!data)
        return {};
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    // The plain text, limited by FPrecision, is built in any case and dropped when a format
    // applies.
    return FormatNumber(value, displayText,
                        FloatToStrF(value, ffGeneral, FPrecision, 0, Settings()));
}

Variant TFloatField::AsVariant() const
{
    double value = 0;
    return GetData(&value) ? Variant(value) : Variant::Null();
}

void TFloatField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsFloat(value.AsDouble(Settings()));
}

// --- TBooleanField --------------------------------------------------------------------------

TBooleanField::TBooleanField() : TField(ftBoolean) {}

// Takes "true text;false text". Without a semicolon the whole value is the true text and the false
// text is empty; one of the two may be empty, but not both.
void TBooleanField::SetDisplayValues(std::string value)
{
    const size_t semicolon = value.find(';');
    std::string trueText = value.substr(0, semicolon);
    std::string falseText = semicolon == std::string::npos ? "" : value.substr(semicolon + 1);
    if (trueText.empty() && falseText.empty())
        throw EDatabaseError(Format(datasettexts::SInvalidDisplayValues, value));
    // Reached only after the check, so a refused value leaves the old texts in place. value is
    // moved last, as both parts were copied from it.
    FTrueText = std::move(trueText);
    FFalseText = std::move(falseText);
    FDisplayValues = std::move(value);
}

// Any nonzero native value is true; null reads as false.
bool TBooleanField::AsBoolean() const
{
    int16_t value = 0;
    return GetData(&value) && value != 0;
}

void TBooleanField::SetAsBoolean(bool value)
{
    const int16_t native = value ? 1 : 0;
    SetData(&native);
}

std::string TBooleanField::AsString() const
{
    int16_t value = 0;
    if (!GetData(&value))
        return {};
    return value ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const std::string& value)
{
    // Has to come first: an empty text is a prefix of every text and would match the false text
    // below.
    if (value.empty()) {
        Clear();
        return;
    }
    const std::string wanted = AnsiUpperCase(value);
    auto starts = [&](const std::string& text) {
        // Compares without regard to case and accepts an abbreviation: with "Yes;No", "y" gives
        // true. Input longer than the text does not match.
        return AnsiUpperCase(text).compare(0, wanted.size(), wanted) == 0;
    };
    // The false text is tried first, so with "On;Off" an "o", which fits both, gives false.
    if (starts(FFalseText))
        SetAsBoolean(false);
    else if (starts(FTrueText))
        SetAsBoolean(true);
    else
        throw EDatabaseError(Format(datasettexts::SInvalidBoolText, value, DisplayName()));
}

Variant TBooleanField::AsVariant() const
{
    int16_t value = 0;
    return GetData(&value) ? Variant(value != 0) : Variant::Null();
}

void TBooleanField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsBoolean(value.AsBoolean(Settings()));
}

// --- Dates and times ---------------------------------------------------------------------------

TDateTimeField::TDateTimeField() : TDateTimeField(ftDateTime) {}

TDateTimeField::TDateTimeField(TFieldType type) : TField(type) {}

TDateField::TDateField() : TDateTimeField(ftDate) {}

TTimeField::TTimeField() : TDateTimeField(ftTime) {}

TSQLTimeStampField::TSQLTimeStampField() : TDateTimeField(ftTimeStamp) {}

std::string TDateField::PlainFormat() const
{
    return "ddddd";
}

std::string TTimeField::PlainFormat() const
{
    return "tt";
}

std::string TSQLTimeStampField::PlainFormat() const
{
    // The quotes make T and the colons literal, so the result has the form yyyy-mm-ddThh:nn:ss.zzz
    // whatever time separator the settings hold.
    return "yyyy-mm-dd\"T\"hh\":\"nn\":\"ss.zzz";
}

// Null gives 0.0, which is also a valid date value; AsVariant tells them apart.
TDateTime TDateTimeField::AsDateTime() const
{
    double value = 0;
    return GetData(&value) ? value : 0.0;
}

void TDateTimeField::SetAsDateTime(TDateTime value)
{
    SetData(&value);
}

void TDateTimeField::SetAsString(const std::string& value)
{
    if (IsBlank(value))
        Clear();
    else
        SetAsDateTime(StrToDateTime(Trimmed(value), Settings()));
}

std::string TDateTimeField::GetText(bool displayText) const
{
    double value = 0;
    return DataText(GetData(&value) ? &value : nullptr, displayText);
}

std::string TDateTimeField::DataText(const void* data, bool displayText) const
{
    if (!data)
        return {};
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    // The display format serves display only. Text for editing takes PlainFormat, unlike numbers,
    // which fall back to their display format.
    const std::string format =
        displayText && !FDisplayFormat.empty() ? FDisplayFormat : PlainFormat();
    return FormatDateTime(format, value, Settings());
}

Variant TDateTimeField::AsVariant() const
{
    double value = 0;
    return GetData(&value) ? Variant::FromDate(value) : Variant::Null();
}

void TDateTimeField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsDateTime(value.AsDateTime(Settings()));
}

// --- Blobs ---------------------------------------------------------------------------------------

TBlobField::TBlobField() : TBlobField(ftBlob) {}

TBlobField::TBlobField(TFieldType type) : TField(type) {}

TMemoField::TMemoField() : TBlobField(ftMemo) {}

TGraphicField::TGraphicField() : TBlobField(ftGraphic) {}

// Other types are ignored without an error, so the field never leaves the blob types through this
// call.
void TBlobField::SetBlobType(TFieldType value)
{
    if (IsBlobType(value))
        SetDataType(value);
}

// Reads the whole blob into memory. Raises when the field belongs to no dataset, as only the
// dataset can open the stream.
std::vector<uint8_t> TBlobField::AsBytes() const
{
    if (!DataSet())
        throw EDatabaseError(Format(datasettexts::SNoDataSet, DisplayName()));
    // CreateBlobStream wants a non-const field, hence the cast; the stream is opened with bmRead.
    std::unique_ptr<TStream> stream =
        DataSet()->CreateBlobStream(const_cast<TBlobField&>(*this), bmRead);
    std::vector<uint8_t> bytes(size_t(stream->Size()));
    stream->SetPosition(0);
    if (!bytes.empty())
        stream->ReadBuffer(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

void TBlobField::SetAsBytes(const std::vector<uint8_t>& value)
{
    if (!DataSet())
        throw EDatabaseError(Format(datasettexts::SNoDataSet, DisplayName()));
    // Opened for an empty value too, with nothing written to it; the stream is closed by its
    // destructor on return.
    std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(*this, bmWrite);
    if (!value.empty())
        stream->WriteBuffer(value.data(), int64_t(value.size()));
}

// Answers 0 without a dataset, where AsBytes raises. The temporary stream lives until Size has
// been read.
int64_t TBlobField::BlobSize() const
{
    if (!DataSet())
        return 0;
    return DataSet()->CreateBlobStream(const_cast<TBlobField&>(*this), bmRead)->Size();
}

// Takes the whole stream from its start, wherever it stood.
void TBlobField::LoadFromStream(TStream& stream)
{
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    stream.SetPosition(0);
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    SetAsBytes(bytes);
}

// Writes at the target's current position and does not rewind it, so several blobs can follow one
// another.
void TBlobField::SaveToStream(TStream& stream) const
{
    const std::vector<uint8_t> bytes = AsBytes();
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

// The bytes become the text one to one, with no change of encoding; SetAsString does the reverse.
std::string TBlobField::AsString() const
{
    const std::vector<uint8_t> bytes = AsBytes();
    return std::string(bytes.begin(), bytes.end());
}

void TBlobField::SetAsString(const std::string& value)
{
    SetAsBytes(std::vector<uint8_t>(value.begin(), value.end()));
}

Variant TBlobField::AsVariant() const
{
    // IsNull is asked first, because AsString alone could not tell a null blob from an empty one.
    return IsNull() ? Variant::Null() : Variant(AsString());
}

void TBlobField::SetAsVariant(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsString(VarToStr(value, Settings()));
}

// Shows the type in place of the content, and by its case whether there is any: a null ftBlob
// gives "(Blob)", a filled one "(BLOB)".
std::string TBlobField::GetText(bool) const
{
    const std::string name(FieldTypeName(DataType()));
    return "(" + (IsNull() ? name : UpperCase(name)) + ")";
}

// Grids get the placeholder of the base class, while the text for editing is the memo itself.
std::string TMemoField::GetText(bool displayText) const
{
    return displayText ? TBlobField::GetText(true) : AsString();
}

// --- Default classes
// ---------------------------------------------------------------------------------

TFieldClass DefaultFieldClass(TFieldType type)
{
    // Make serves types that a class sets in its own constructor, MakeOf those that share a class
    // with another type: ftOraClob is a TMemoField with its data type replaced.
    switch (type) {
    case ftString:
        return Make<TStringField>;
    case ftFixedChar:
        return MakeOf<TStringField, ftFixedChar>;
    case ftWideString:
        return Make<TWideStringField>;
    case ftFixedWideChar:
        return MakeOf<TWideStringField, ftFixedWideChar>;
    case ftGuid:
        return Make<TGuidField>;
    case ftSmallint:
        return Make<TSmallintField>;
    case ftInteger:
        return Make<TIntegerField>;
    case ftWord:
        return Make<TWordField>;
    case ftAutoInc:
        return Make<TAutoIncField>;
    case ftLargeint:
        return Make<TLargeintField>;
    case ftBoolean:
        return Make<TBooleanField>;
    case ftFloat:
        return Make<TFloatField>;
    case ftCurrency:
        return Make<TCurrencyField>;
    case ftBCD:
        return Make<TBCDField>;
    case ftDate:
        return Make<TDateField>;
    case ftTime:
        return Make<TTimeField>;
    case ftDateTime:
        return Make<TDateTimeField>;
    case ftTimeStamp:
        return Make<TSQLTimeStampField>;
    case ftMemo:
        return Make<TMemoField>;
    case ftWideMemo:
        return MakeOf<TMemoField, ftWideMemo>;
    case ftOraClob:
        return MakeOf<TMemoField, ftOraClob>;
    case ftGraphic:
        return Make<TGraphicField>;
    case ftBlob:
        return Make<TBlobField>;
    case ftFmtMemo:
        return MakeOf<TBlobField, ftFmtMemo>;
    case ftParadoxOle:
        return MakeOf<TBlobField, ftParadoxOle>;
    case ftDBaseOle:
        return MakeOf<TBlobField, ftDBaseOle>;
    case ftTypedBinary:
        return MakeOf<TBlobField, ftTypedBinary>;
    case ftOraBlob:
        return MakeOf<TBlobField, ftOraBlob>;
    default:
        // Types without a class, such as ftBytes or ftFMTBcd, end here, so a caller must test the
        // result before calling it.
        return nullptr;
    }
}

} // namespace ovl
