/*
 * Keeps one date-time value per inspector row, prints it by the row's style and time view, and
 * lets an in-place edit change it. ShowEditor fills the edit before AttachEditor connects its
 * event, so loading a value is not taken for typing. From then on EditorChanged copies the edit's
 * value and none state into FDateTime and FNone, repaints the row and reports the change. FEdit is
 * null while no editor is open, and the setters use it to choose between updating the edit and
 * repainting the row.
 */
#include "controls/inspector/PropertyDateRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rounding.h"
#include "records/Tolerance.h"

#include <cctype>
#include <cmath>

namespace ovl {

const TPropertyClassInfo TPropertyDateTime::ClassInfo =
    MakePropertyClass<TPropertyDateTime>("TPropertyDateTime", &TPropertyInteractive::ClassInfo);

namespace {

std::string Lower(std::string_view text)
{
    std::string result(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values, such as the non-ASCII bytes of a locale pattern.
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

/// Position of the AM/PM specifier in a time pattern, npos without one.
std::size_t AmPmPosition(const std::string& pattern)
{
    // npos is the largest size_t, so std::min lets a marker that was found win over one that was
    // not, and the leftmost of several wins.
    std::size_t best = std::string::npos;
    for (const char* marker : {"ampm", "am/pm", "a/p"})
        best = std::min(best, pattern.find(marker));
    return best;
}

/// Marker of a time pattern that puts AM/PM in front.
constexpr std::string_view LeadingAmPm = "AMPM ";

/// A time pattern applied to t; a leading AM/PM marker still gives the hours
/// a 12-hour clock (the formatter takes it from a marker after the hours).
std::string FormatTime(const std::string& pattern, TDateTime t, const TFormatSettings& fs)
{
    if (pattern.rfind(LeadingAmPm, 0) != 0)
        return FormatDateTime(pattern, t, fs);
    // The marker is formatted on its own to learn its length, then cut off the end of the time
    // together with the space before it. With "AMPM h:mm:ss.zzz", 15:04:05.007 and the marker
    // "PM", the time is first "3:04:05.007 PM" (14 characters), is cut to 14 - 2 - 1 = 11
    // characters, and the result is "PM 3:04:05.007".
    const std::string marker = FormatDateTime("AMPM", t, fs);
    std::string time = FormatDateTime(pattern.substr(LeadingAmPm.size()) + " AMPM", t, fs);
    time.resize(time.size() - marker.size() - 1);
    return marker + " " + time;
}

} // namespace

std::string TimeViewFormat(TTimeViewStyle view, const TFormatSettings& fs)
{
    switch (view) {
    case dtHourMin:
        return fs.ShortTimeFormat;
    case dtHourMinSec:
        return fs.LongTimeFormat;
    case dtHourMinSecMil:
        break;
    }
    // Only the long format is looked at, to learn whether hours are padded and where the marker
    // stands. "AMPM hh:mm:ss" has its marker at 0 and its hour at 5, giving "AMPM hh:mm:ss.zzz";
    // "h:mm:ss AMPM" gives "h:mm:ss.zzz AMPM"; without a marker nothing is added.
    const std::string pattern = Lower(fs.LongTimeFormat);
    const std::size_t hour = pattern.find('h');
    const bool padded =
        hour != std::string::npos && hour + 1 < pattern.size() && pattern[hour + 1] == 'h';
    std::string format = std::string(padded ? "hh" : "h") + ":mm:ss.zzz";
    const std::size_t ampm = AmPmPosition(pattern);
    if (ampm == std::string::npos)
        return format;
    return ampm < hour ? std::string(LeadingAmPm) + format : format + " AMPM";
}

TPropertyDateTime::TPropertyDateTime(TProperties* owner)
    : TPropertyInteractive(owner), FDateTime(Now())
{
}

TPropertyDateTime::~TPropertyDateTime()
{
    // The events are detached before the edit is hidden, so a last commit cannot call
    // EditorChanged on a row being destroyed.
    DiscardEditor(FEdit);
}

void TPropertyDateTime::SetDateTime(TDateTime value)
{
    if (SameDouble(value, FDateTime))
        return;
    // FNone is left alone: a closed row that is at none still prints empty text after this.
    FDateTime = value;
    if (FEdit)
        FEdit->SetValue(value);
    else
        Invalidate();
}

void TPropertyDateTime::SetNone(bool value)
{
    // Stored even when none is not allowed; AsString then ignores it until FAllowNone is set. The
    // lambda may use FEdit unchecked because ShowRowNone calls it only when there is an editor.
    FNone = value;
    ShowRowNone(*this, FEdit, FAllowNone, value, [this] { FEdit->SetValue(FDateTime); });
}

void TPropertyDateTime::SetAllowNone(bool value)
{
    FAllowNone = value;
    if (!value)
        HandNoneToEditor(*this, FEdit, FNone);
}

void TPropertyDateTime::SetStyle(TDateTimeStyle value)
{
    FStyle = value;
    if (FEdit)
        FEdit->SetStyle(value);
}

QWidget* TPropertyDateTime::Control() const
{
    return FEdit;
}

void TPropertyDateTime::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (!EditorAllowed())
        return;
    bool made = false;
    TTimeEditInProperty* edit =
        MakeInPropertyEditor<TTimeEditInProperty>(FEdit, this, parent, &made);
    if (made)
        SetInPropertyModify(*edit);
    // These are set on every call, not just for a new edit: SetTimeView, for one, only stores its
    // value, so an edit that is already open takes the new view here.
    edit->SetStyle(FStyle);
    edit->SetTimeView(FTimeView);
    edit->SetButtonShow(false);
    edit->SetAllowNone(FAllowNone);
    if (FAllowNone && FNone)
        edit->SetNone(true);
    else
        SetEditorValue(
            [&] {
                // The edit would show nothing for a value outside the calendar.
                int year, month, day;
                // Called for its check alone; the three parts go unused. When it throws,
                // SetEditorValue runs the fallback and the edit starts at Now(), while FDateTime
                // keeps its value.
                DecodeDate(FDateTime, year, month, day);
                edit->SetValue(FDateTime);
            },
            [&] { edit->SetValue(Now()); });
    PlaceEditor(*edit, parent, EditorBounds(rect), focus);
    AttachEditor();
}

void TPropertyDateTime::AttachEditor()
{
    AttachEditorChange(*FEdit, FInteractive, [this] { EditorChanged(); });
}

void TPropertyDateTime::HideEditor()
{
    // The events stay attached here, unlike in the destructor, so what a focused edit commits
    // while hiding still reaches EditorChanged.
    FreeEditor(FEdit);
}

void TPropertyDateTime::EditorChanged()
{
    if (!FEdit)
        return;
    // None in the edit reads as 0, and where none is allowed an exact 0 also reads as none. The
    // none state is compared as well as the value, since a row can already hold 0 and differ only
    // in FNone.
    const TDateTime value = FEdit->GetNone() ? 0 : FEdit->Value();
    const bool none = FAllowNone && value == 0;
    if (SameDouble(value, FDateTime) && none == FNone)
        return;
    FDateTime = value;
    FNone = none;
    Invalidate();
    Changed(false);
}

void TPropertyDateTime::KeyDown(int& key, TShiftState shift)
{
    if (IsDigitKey(key) || key == Qt::Key_Period)
        ForwardKeyToEditor(FEdit, key, shift);
}

bool TPropertyDateTime::MergeWith(TProperty* other)
{
    if (!TPropertyInteractive::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyDateTime*>(other);
    if (row->FStyle != FStyle)
        SetStyle(dtDateTime);
    // Compared exactly, without the tolerance SetDateTime uses. FDateTime keeps this row's own
    // value; the none state just hides it from AsString.
    if (row->FDateTime != FDateTime) {
        FNone = true;
        FAllowNone = true;
    }
    return true;
}

void TPropertyDateTime::Assign(const TProperty* source)
{
    // A source of another class passes on only what the base class copies. The fields are set
    // directly, so an open edit learns of them at the next ShowEditor.
    TPropertyInteractive::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyDateTime*>(source)) {
        FStyle = row->FStyle;
        FDateTime = row->FDateTime;
        // A row kept open across a rebuild shows the new view and none state.
        FTimeView = row->FTimeView;
        FAllowNone = row->FAllowNone;
        FNone = row->FNone;
    }
}

std::string TPropertyDateTime::AsString() const
{
    if (FNone && FAllowNone)
        return {};
    const TFormatSettings& fs = RowFormat(*this);
    const std::string time = TimeViewFormat(FTimeView, fs);
    try {
        switch (FStyle) {
        case dtTime:
            return FormatTime(time, FDateTime, fs);
        case dtDate:
            return FormatDateTime("ddddd", FDateTime, fs);
        case dtDateTime:
            break;
        }
        return FormatDateTime("ddddd", FDateTime, fs) + " " + FormatTime(time, FDateTime, fs);
    } catch (const EConvertError&) {
        // A value outside the calendar has no text.
        return {};
    }
}

int TPropertyDateTime::AsInteger() const
{
    // Tested before the cast, because converting NaN or a number outside the int range is
    // undefined. A value of 45000.75 gives 45001.
    if (!std::isfinite(FDateTime) || std::fabs(FDateTime) > 2147483647.0)
        return 0;
    return int(Round(FDateTime));
}

// FNone plays no part here or in the other numeric readings: a row at none answers by the value it
// still holds.
bool TPropertyDateTime::AsBoolean() const
{
    return !IsZeroDouble(FDateTime);
}

// ---- builder

namespace {

TPropertyDateTime* AddDateTimeRow(TProperties& list, TDateTimeStyle style, const std::string& name,
                                  TDateTime value, std::initializer_list<int32_t> ids,
                                  TPropertyClass cls, int index)
{
    // The cast holds only if the row made for cls is a TPropertyDateTime or derived from it.
    auto* row = static_cast<TPropertyDateTime*>(
        AddRowOf(list, &TPropertyDateTime::ClassInfo, cls, name, ids, index));
    row->SetStyle(style);
    row->SetDateTime(value);
    return row;
}

} // namespace

TPropertyDateTime* TProperties::AddDateTime(const std::string& name, TDateTime value,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    return AddDateTimeRow(*this, dtDateTime, name, value, ids, cls, index);
}

TPropertyDateTime* TProperties::AddDate(const std::string& name, TDateTime value,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    return AddDateTimeRow(*this, dtDate, name, value, ids, cls, index);
}

TPropertyDateTime* TProperties::AddTime(const std::string& name, TDateTime value,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    return AddDateTimeRow(*this, dtTime, name, value, ids, cls, index);
}

} // namespace ovl
