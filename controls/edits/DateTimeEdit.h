#pragma once
// The date and time edit: a date, a time of day or both in a fixed digit
// layout under an edit mask, stepping of the field under the caret, an
// optional None state and a drop-down calendar or clock.

#include "controls/edits/DateTimeText.h"
#include "controls/edits/TextEdit.h"

#include <functional>

namespace ovl {

/// Where "today" and "now" come from (the system clock by default).
using TDateTimeClock = std::function<TDateTime()>;

/// Base of the date and time edits. Starts as a date edit (01-01-2000) with
/// arrows shown and the button hidden.
class TCustomDateTimeEdit : public TCustomUpDownEdit {
public:
    explicit TCustomDateTimeEdit(QWidget* parent = nullptr);
    ~TCustomDateTimeEdit() override;

    /// The text read as a date-time number (days since 30-12-1899; only the
    /// time of day with dtTime, whole days with dtDate).
    TDateTime Value() const;
    /// Shows v and commits with mrManual.
    void SetValueNotify(TDateTime v);
    /// Shows v silently: the text counts as committed.
    void SetValue(TDateTime v);
    /// Shows the style's starting value (01-01-2000, 00:00) silently.
    void ClearValue();

    TDateTimeStyle Style() const { return FStyle; }
    /// Leaving dtTime puts the time on 01-01-2000; the value is kept otherwise.
    void SetStyle(TDateTimeStyle value);
    TTimeViewStyle TimeView() const { return FTimeView; }
    void SetTimeView(TTimeViewStyle value);

    /// Parts of the value; the date parts are 2000, 1, 1 with dtTime.
    int DateYear() const;
    int DateMonth() const;
    int DateDay() const;
    int TimeHour() const;
    int TimeMinute() const;
    int TimeSecond() const;
    int TimeMSecond() const;
    /// Part setters: each wraps its part into range (month 13 is January,
    /// hour -1 is 23), limits the day to the month, keeps the other parts and
    /// commits. The date setters do nothing with dtTime, the time setters
    /// nothing with dtDate.
    void SetDateYear(int value);
    void SetDateMonth(int value);
    void SetDateDay(int value);
    void SetTimeHour(int value);
    void SetTimeMinute(int value);
    void SetTimeSecond(int value);
    void SetTimeMSecond(int value);
    /// Day of the week of the value: 1 Sunday .. 7 Saturday.
    int DayOfWeek() const;
    /// The locale's short name of that day.
    std::string DayOfWeekStr() const;

    bool GetNone() const override;
    /// True empties the edit (with AllowNone); false shows the starting value.
    void SetNone(bool value) override;

    /// Replaces the clock that gives "today" and "now".
    void SetClock(TDateTimeClock clock) { FClock = std::move(clock); }
    /// The current date and time by the edit's clock.
    TDateTime Now() const { return FClock(); }

    void SetOnButtonClick(TEditNotifyEvent handler) { FOnButtonClick = std::move(handler); }

protected:
    void CheckValue() override;
    bool IsValidChar(char32_t key) override;
    void ButtonClick() override;
    /// A clock for dtTime, else a calendar.
    QWidget* CreatePopupControl() override;
    void UpDown(TUpDownDirection direction) override;
    void JumpToValue(int kind) override;
    bool KeyDown(QKeyEvent* e, TShortCut key) override;
    bool KeyPress(QKeyEvent* e, char32_t key) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct TParts {
        int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSecond = 0;
    };
    // The parts of the value (the date 01-01-2000 with dtTime).
    TParts Parts() const;
    // Shows text (the mask goes while the text is empty); notify makes it a
    // user's change.
    void ShowText(const std::string& text, bool notify);
    void ApplyMask();
    void SetPart(TDateTime (*with)(TDateTime, int), int value);

    TDateTimeStyle FStyle = dtDate;
    TTimeViewStyle FTimeView = dtHourMinSec;
    TEditNotifyEvent FOnButtonClick;
    TDateTimeClock FClock = [] { return ovl::Now(); };
};

/// The published date and time edit.
class TTimeEdit : public TCustomDateTimeEdit {
public:
    explicit TTimeEdit(QWidget* parent = nullptr) : TCustomDateTimeEdit(parent) {}
};

} // namespace ovl
