#pragma once
// The texts and arithmetic of the date and time edit: reading its fixed
// layouts (dd-mm-yyyy, hh:nn:ss.z, both with a space between), showing a
// value in them, the wrapping part setters and stepping of the field under
// the caret. Values are date-time numbers (days since 30-12-1899).

#include "controls/edits/ComplexEditTypes.h"
#include "platform/rtl/DateTime.h"

#include <string>

namespace ovl {

/// What the edit holds.
enum TDateTimeStyle { dtDateTime, dtTime, dtDate };
/// How much of the time of day is shown.
enum TTimeViewStyle { dtHourMin, dtHourMinSec, dtHourMinSecMil };

/// A part (field) of the layouts; not a dataset field.
enum TDateTimePart { dtfDay, dtfMonth, dtfYear, dtfHour, dtfMinute, dtfSecond, dtfTenths };

/// Where a field stands in the text of a style (characters from 0).
struct TFieldSpan {
    int Start = 0;
    int Length = 0;
};

/// The edit mask of a style, ending where the view's text ends: the fields
/// keep their positions in every view.
std::string DateTimeEditMask(TDateTimeStyle style, TTimeViewStyle view);

/// Days in month (1..12) of year; February has 29 in leap years.
int DaysOfMonth(int year, int month);

/// Reads text as the edit does. Times: hours before the first ":", minutes,
/// seconds, and tenths after "."; each clamped into range, unreadable parts 0.
/// Dates: day-month-year, unreadable day or month 1, year 0; the day limited
/// to the month; one "-" gives that day of December 1899, none 30-12-1899;
/// a date that cannot be encoded (year 0) reads as 0. Both: the date from
/// the first 10 characters, the time from the characters 12 to 21.
TDateTime ReadDateTimeText(const std::string& text, TDateTimeStyle style);

/// The text of x; empty when none: with allowNone, x not above 0 for the
/// date styles (below 0 for dtTime). A negative time wraps into the day; a
/// negative date counts as 0.
std::string DateTimeValueText(TDateTime x, TDateTimeStyle style, TTimeViewStyle view,
                              bool allowNone);

/// The field that caret position pos (from 0) stands in.
TDateTimePart FieldAtCaret(TDateTimeStyle style, int pos);
/// Where field stands in the text of style.
TFieldSpan FieldSpan(TDateTimeStyle style, TDateTimePart field);

/// The part setters: each wraps its part into range ((v + 12) mod 12 style),
/// limits the day to the month and keeps the other parts.
TDateTime WithYear(TDateTime value, int year);
TDateTime WithMonth(TDateTime value, int month);
TDateTime WithDay(TDateTime value, int day);
TDateTime WithHour(TDateTime value, int hour);
TDateTime WithMinute(TDateTime value, int minute);
TDateTime WithSecond(TDateTime value, int second);
TDateTime WithMSecond(TDateTime value, int msecond);

/// value stepped in field: by one (tenths: 100 ms) or, for the large
/// directions, by 10 years, 3 months, 10 days, 6 hours, 10 minutes, 10
/// seconds or 500 ms. Months carry into the year.
TDateTime StepDateTime(TDateTime value, TDateTimePart field, TUpDownDirection direction);

} // namespace ovl
