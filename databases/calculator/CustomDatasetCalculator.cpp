#include "databases/calculator/CustomDatasetCalculator.h"

#include "base/Progress.h"
#include "databases/calculator/CalculatorFunctions.h"
#include "geometry/NumberTexts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"

#include <string_view>

namespace ovl {

namespace {

const char* const SAggregateExpected = "Ожидалось выражение агрегации атрибута";
const char* const SAggregateUnsupported = "Функция агрегации \"%s\"не поддерживается";
const char* const SClosingBracketLacking = "Не хватает закрывающей скобки";
const char* const SIncompatible = "Несовместимые типы";
const char* const SRunningQuery = "Выполнение запроса...";

/// An aggregate hands its position to the progress every this many records:
/// each hand-over reads the clock twice, which cost as much as reading a
/// record, and this many records take far less than the 100 ms between the
/// progress's looks for the user's Escape.
constexpr int ProgressStride = 64;

/// Longest format of an aggregate, in characters.
constexpr std::size_t MaxAggregateFormat = 1024;

/// An aggregate function: which values it sums (SUM, AVG) or picks (MIN, MAX).
struct TAggregate {
    const char* Name;
    bool Sums;
    bool Smallest;
};
const TAggregate Aggregates[] = {
    {"SUM", true, false}, {"MIN", false, true}, {"MAX", false, false}, {"AVG", true, false}};

/// The value of a field by its class; a null reads as the class's neutral
/// value, a field that cannot be read as an empty text.
TExpResult FieldValue(const TField& field, bool noCalcFields)
{
    if (noCalcFields && field.FieldKind() != fkData)
        return StringResult({});
    try {
        if (dynamic_cast<const TIntegerField*>(&field))
            return IntegerResult(field.AsInteger());
        if (dynamic_cast<const TStringField*>(&field))
            return StringResult(field.AsString());
        if (dynamic_cast<const TLargeintField*>(&field))
            return RealResult(double(field.AsLargeInt()));
        if (dynamic_cast<const TFloatField*>(&field))
            return RealResult(field.AsCurrency());
        if (dynamic_cast<const TBooleanField*>(&field))
            return BooleanResult(field.AsBoolean());
        if (dynamic_cast<const TTimeField*>(&field))
            return TimeResult(field.AsDateTime());
        if (dynamic_cast<const TDateTimeField*>(&field))
            return DateResult(field.AsDateTime());
        return StringResult(field.Text());
    } catch (const Exception&) {
        return StringResult({});
    }
}

/// Keeps a dataset's record and quiets its controls for the time of an
/// aggregate; the record comes back on every exit, so that a total asked
/// from a browser does not leave the user's record at the end of the table.
class TCursorKeeper {
public:
    explicit TCursorKeeper(TDataSet& dataset) : FDataset(dataset)
    {
        FBookmark = dataset.GetBookmark();
        dataset.DisableControls();
    }
    ~TCursorKeeper()
    {
        try {
            if (!FBookmark.empty() && FDataset.BookmarkValid(FBookmark))
                FDataset.GotoBookmark(FBookmark);
        } catch (const Exception&) {
            // Swallowed: the record went meanwhile: the dataset stays where the run left it.
        }
        FDataset.EnableControls();
    }
    TCursorKeeper(const TCursorKeeper&) = delete;
    TCursorKeeper& operator=(const TCursorKeeper&) = delete;

private:
    TDataSet& FDataset;
    TBookmark FBookmark;
};

/// The report text of an aggregate: the user's format with the number, or
/// with its text, or the text alone; a format never reaches printf.
std::string ReportText(const std::string& format, double value, const TFormatSettings& fs)
{
    const std::string text = FloatToStrNoZeros(10, value, fs);
    if (format.empty())
        return text;
    try {
        return Format(fs, format, static_cast<long double>(value));
    } catch (const Exception&) {
        // Swallowed: a format that takes no number is tried with the text below.
    }
    try {
        return Format(fs, format, text);
    } catch (const Exception&) {
        // Swallowed: a format that takes neither number nor text gives the plain text.
    }
    return text;
}

} // namespace

TCustomDatasetCalculator::TCustomDatasetCalculator(TComponent* AOwner) : TCalculator(AOwner) {}

TCustomDatasetCalculator::~TCustomDatasetCalculator()
{
    SetDataset(nullptr);
}

void TCustomDatasetCalculator::SetDataset(TDataSet* Value)
{
    if (Value == FDataset)
        return;
    if (FDataset)
        FDataset->RemoveFreeNotification(this);
    FDataset = Value;
    if (FDataset)
        FDataset->FreeNotification(this);
}

void TCustomDatasetCalculator::Notification(TComponent* AComponent, TOperation Operation)
{
    TCalculator::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataset)
        FDataset = nullptr;
}

void TCustomDatasetCalculator::GetVariableValue(const std::string& Name, TExpResult& Result)
{
    const TField* field = FDataset && FDataset->Active() ? FDataset->FindField(Name) : nullptr;
    if (field)
        Result = FieldValue(*field, FNoCalcFields);
    else
        TCalculator::GetVariableValue(Name, Result);
}

void TCustomDatasetCalculator::Calculate()
{
    const std::string& expression = Expression();
    const std::string_view trimmed = TrimBlanks(expression);
    if (trimmed.empty() || trimmed.front() != '#' || !FDataset || !FDataset->Active()) {
        TCalculator::Calculate();
        return;
    }
    const std::size_t end = trimmed.data() + trimmed.size() - expression.data();
    SetExpResult(Aggregate(std::string(trimmed.substr(1)),
                           Utf16Length(std::string_view(expression).substr(0, end)) + 1));
}

TExpResult TCustomDatasetCalculator::Aggregate(const std::string& text, int errorPos)
{
    const std::size_t open = text.find('(');
    if (open == std::string::npos)
        return ErrorResult(SAggregateExpected, errorPos);
    const std::string name = AnsiUpperCase(text.substr(0, open));
    const TAggregate* kind = nullptr;
    for (const TAggregate& a : Aggregates)
        if (name == a.Name)
            kind = &a;
    if (!kind)
        return ErrorResult(Format(SAggregateUnsupported, name), errorPos);
    const std::string rest = text.substr(open + 1);
    const std::size_t close = rest.rfind(')');
    if (close == std::string::npos)
        return ErrorResult(SClosingBracketLacking, errorPos);
    const std::string argument = rest.substr(0, close);
    // The blanks that part the bracket from the format are no part of it:
    // "#SUM(AREA) %.1f m" reports "6.5 m", as "#SUM(AREA)%.1f m" does.
    std::u16string format =
        Utf8ToUtf16(TrimBlanks(std::string_view(rest).substr(close + 1), true, false));
    if (format.size() > MaxAggregateFormat)
        format.resize(MaxAggregateFormat);

    TDataSet& ds = *FDataset;
    const TField* field = ds.FindField(argument);
    double total = 0;
    int accepted = 0;
    try {
        TCursorKeeper keeper(ds);
        TScopedProgress progress(ds.RecordCount(), SRunningQuery, DefaultProgressSteps);
        int counter = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++counter) {
            if (counter % ProgressStride == 0)
                progress.SetPosition(counter);
            if (!AcceptRecord())
                continue;
            double value = 0;
            const TRecordValue got = AggregateValue(field, argument, value);
            if (got == rvNull)
                continue; // nulls take no part, as in SQL
            if (got == rvNoNumber)
                return ErrorResult(SIncompatible, errorPos);
            if (kind->Sums)
                total += value;
            else if (accepted == 0 || (kind->Smallest ? value < total : value > total))
                total = value;
            ++accepted;
        }
    } catch (const EProgressAbort&) {
        throw; // the user's Escape reaches the caller
    } catch (const Exception& e) {
        return ErrorResult(e.Message(), errorPos); // the dataset failed to move or post
    }
    if (std::string_view(kind->Name) == "AVG" && accepted > 0)
        total /= accepted;
    TExpResult result;
    result.Kind = rkReport;
    result.ValueStr = ReportText(Utf16ToUtf8(format), total, FormatSettings());
    return result;
}

TCustomDatasetCalculator::TRecordValue
TCustomDatasetCalculator::AggregateValue(const TField* field, const std::string& argument,
                                         double& value)
{
    if (field) {
        try {
            value = field->AsFloat();
        } catch (const Exception&) {
            return rvNoNumber;
        }
        // A null reads as 0, so only a zero needs the second look.
        return value == 0 && field->IsNull() ? rvNull : rvNumber;
    }
    TExpResult r;
    Evaluate(argument, r);
    if (IsNumber(r)) {
        value = NumberOf(r);
        return rvNumber;
    }
    return r.Kind == rkString && TryStrToFloat(r.ValueStr, value, FormatSettings()) ? rvNumber
                                                                                    : rvNoNumber;
}

} // namespace ovl
