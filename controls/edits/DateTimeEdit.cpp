/*
 * Keeps a date-time value as masked text: the text is the only store, and Value parses it anew on
 * each call. Changes from setters, steps and keys are formatted by DateTimeValueText and pass
 * through ShowText, which also switches the edit mask on or off. Programmatic setters then commit
 * or mark the text as committed, while steps and keys only notify. None is simply empty text while
 * AllowNone holds. Since parsing and formatting depend on FStyle, the old value has to be read
 * before the style changes.
 */
#include "controls/edits/DateTimeEdit.h"

#include "controls/edits/DateTimePopups.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace ovl {

namespace {

// For dtTime the start is 0, midnight; the other styles start at day 36526, which is 01-01-2000.
TDateTime StartValue(TDateTimeStyle style)
{
    return style == dtTime ? 0 : EncodeDate(2000, 1, 1);
}

} // namespace

TCustomDateTimeEdit::TCustomDateTimeEdit(QWidget* parent) : TCustomUpDownEdit(parent)
{
    SetButtonShow(false);
    ApplyMask();
    ClearValue();
}

// Flushed here and not left to the base destructor, where virtual calls would no longer reach this
// class's overrides.
TCustomDateTimeEdit::~TCustomDateTimeEdit()
{
    FlushPendingModify();
}

void TCustomDateTimeEdit::ApplyMask()
{
    SetEditMask(DateTimeEditMask(FStyle, FTimeView));
}

// The mask is changed before the text, so the new text is always set under the mask that belongs
// to it. A mask already in place is left alone, so a change of style or time view has to call
// ApplyMask itself.
void TCustomDateTimeEdit::ShowText(const std::string& text, bool notify)
{
    // While None the mask goes, so that the edit can be empty.
    if (text.empty() && !EditMask().empty())
        SetEditMask(std::string());
    else if (!text.empty() && EditMask().empty())
        ApplyMask();
    if (notify)
        SetTextNotify(text);
    else
        SetTextSilently(text);
}

TDateTime TCustomDateTimeEdit::Value() const
{
    return ReadDateTimeText(Text(), FStyle);
}

// While Updating holds, the text changes without notification or commit. SetValue relies on this
// by calling it inside WithUpdating.
void TCustomDateTimeEdit::SetValueNotify(TDateTime v)
{
    ShowText(DateTimeValueText(v, FStyle, FTimeView, AllowNone()), !Updating());
    if (!Updating())
        CommitModify(mrManual);
}

void TCustomDateTimeEdit::SetValue(TDateTime v)
{
    WithUpdating([&] { SetValueNotify(v); });
    MarkModifyCommitted();
}

// Passes false instead of AllowNone(), so the starting value is formatted the same way whether or
// not None is allowed.
void TCustomDateTimeEdit::ClearValue()
{
    ShowText(DateTimeValueText(StartValue(FStyle), FStyle, FTimeView, false), false);
    MarkModifyCommitted();
}

void TCustomDateTimeEdit::SetStyle(TDateTimeStyle value)
{
    if (value == FStyle)
        return;
    // None and the value are read first, because Value parses the text by the current FStyle.
    const bool none = GetNone();
    TDateTime v = Value();
    // Only the fraction of the day is carried over: 18:00 is 0.75 and becomes 36526.75, which is
    // 18:00 on 01-01-2000.
    if (FStyle == dtTime)
        v = StartValue(dtDate) + (v - std::floor(v));
    FStyle = value;
    if (none)
        return; // the mask comes back with the next value
    ApplyMask();
    SetValue(v);
}

void TCustomDateTimeEdit::SetTimeView(TTimeViewStyle value)
{
    if (value == FTimeView)
        return;
    const bool none = GetNone();
    const TDateTime v = Value();
    FTimeView = value;
    // With None there is no text to reformat; ShowText applies a mask for the new view when a
    // value next appears.
    if (!none) {
        ApplyMask();
        SetValue(v);
    }
    update();
}

TCustomDateTimeEdit::TParts TCustomDateTimeEdit::Parts() const
{
    TParts p;
    DecodeDateTime(Value(), p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MSecond);
    // A bare time has day number 0, which would decode as 30-12-1899, so the date is replaced.
    if (FStyle == dtTime) {
        p.Year = 2000;
        p.Month = 1;
        p.Day = 1;
    }
    return p;
}

int TCustomDateTimeEdit::DateYear() const
{
    return Parts().Year;
}

int TCustomDateTimeEdit::DateMonth() const
{
    return Parts().Month;
}

int TCustomDateTimeEdit::DateDay() const
{
    return Parts().Day;
}

int TCustomDateTimeEdit::TimeHour() const
{
    return Parts().Hour;
}

int TCustomDateTimeEdit::TimeMinute() const
{
    return Parts().Minute;
}

int TCustomDateTimeEdit::TimeSecond() const
{
    return Parts().Second;
}

int TCustomDateTimeEdit::TimeMSecond() const
{
    return Parts().MSecond;
}

// Reads the whole value, lets the given function replace one part and writes the result back, so
// every part setter commits in the same way as SetValueNotify.
void TCustomDateTimeEdit::SetPart(TDateTime (*with)(TDateTime, int), int value)
{
    SetValueNotify(with(Value(), value));
}

void TCustomDateTimeEdit::SetDateYear(int value)
{
    if (FStyle != dtTime)
        SetPart(WithYear, value);
}

void TCustomDateTimeEdit::SetDateMonth(int value)
{
    if (FStyle != dtTime)
        SetPart(WithMonth, value);
}

void TCustomDateTimeEdit::SetDateDay(int value)
{
    if (FStyle != dtTime)
        SetPart(WithDay, value);
}

void TCustomDateTimeEdit::SetTimeHour(int value)
{
    if (FStyle != dtDate)
        SetPart(WithHour, value);
}

void TCustomDateTimeEdit::SetTimeMinute(int value)
{
    if (FStyle != dtDate)
        SetPart(WithMinute, value);
}

void TCustomDateTimeEdit::SetTimeSecond(int value)
{
    if (FStyle != dtDate)
        SetPart(WithSecond, value);
}

void TCustomDateTimeEdit::SetTimeMSecond(int value)
{
    if (FStyle != dtDate)
        SetPart(WithMSecond, value);
}

int TCustomDateTimeEdit::DayOfWeek() const
{
    return ovl::DayOfWeek(Value());
}

std::string TCustomDateTimeEdit::DayOfWeekStr() const
{
    // DayOfWeek counts from 1 for Sunday, while the array index starts at 0.
    return FormatSettings().ShortDayNames[DayOfWeek() - 1];
}

bool TCustomDateTimeEdit::GetNone() const
{
    return AllowNone() && Text().empty();
}

void TCustomDateTimeEdit::SetNone(bool value)
{
    if (value == GetNone())
        return;
    // A request for None without AllowNone matches neither branch and leaves the edit as it is.
    if (value && AllowNone()) {
        ShowText(std::string(), false);
        MarkModifyCommitted();
    } else if (!value) {
        ClearValue();
    }
}

// Formats the parsed value again and compares it with the text. Only a difference is written back,
// so text already in normal form causes no extra commit.
void TCustomDateTimeEdit::CheckValue()
{
    if (GetNone())
        return;
    const TDateTime v = Value();
    if (DateTimeValueText(v, FStyle, FTimeView, AllowNone()) != Text())
        SetValueNotify(v);
}

bool TCustomDateTimeEdit::IsValidChar(char32_t key)
{
    return key >= '0' && key <= '9';
}

void TCustomDateTimeEdit::ButtonClick()
{
    // A handler replaces the default action, so the popup then opens only if the handler does it.
    if (FOnButtonClick)
        FOnButtonClick(this);
    else
        DropDown();
}

QWidget* TCustomDateTimeEdit::CreatePopupControl()
{
    if (FStyle == dtTime)
        return new TTimePanel(this);
    return new TDatePanel(this);
}

void TCustomDateTimeEdit::UpDown(TUpDownDirection direction)
{
    if (!CanEdit())
        return;
    // The selection start is used because setSelection below leaves the caret at the end of the
    // field. Taking the start makes repeated steps stay on the same field.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const TDateTimePart field = FieldAtCaret(FStyle, caret);
    const TDateTime v = StepDateTime(Value(), field, direction);
    // Notifies without committing here, unlike SetValueNotify.
    ShowText(DateTimeValueText(v, FStyle, FTimeView, AllowNone()), true);
    const TFieldSpan span = FieldSpan(FStyle, field);
    setSelection(span.Start, span.Length);
}

// The kind is ignored: every jump goes to the clock's current moment, shown in the edit's style.
void TCustomDateTimeEdit::JumpToValue(int)
{
    SetValueNotify(FClock());
}

bool TCustomDateTimeEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // Delete empties the edit only when the whole text is selected. The key is consumed even if
    // the edit cannot be changed, so the base class does not delete digits under the mask.
    if (AllowNone() && key == VK_DELETE && !GetNone() && hasSelectedText() &&
        selectionStart() == 0 && selectedText().size() == displayText().size()) {
        if (CanEdit() && EditorEnabled())
            ShowText(std::string(), true);
        return true;
    }
    return TCustomUpDownEdit::KeyDown(e, key);
}

bool TCustomDateTimeEdit::KeyPress(QKeyEvent* e, char32_t key)
{
    if (AllowNone() && GetNone() && IsValidChar(key) && CanEdit() && EditorEnabled()) {
        // The digit is typed into the first field of the starting value.
        ShowText(DateTimeValueText(StartValue(FStyle), FStyle, FTimeView, false), true);
        // Without this the digit would go wherever setting the text had left the caret.
        setCursorPosition(0);
    }
    return TCustomUpDownEdit::KeyPress(e, key);
}

void TCustomDateTimeEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // Accepted here, so a right-button release reaches neither the base class nor the parent
    // widget.
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    TCustomUpDownEdit::mouseReleaseEvent(e);
}

void TCustomDateTimeEdit::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept(); // the edit has no context menu
}

} // namespace ovl
