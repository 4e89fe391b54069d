/*
 * Converts between date-time numbers, the edit's fixed text layouts and single parts of a value.
 * Reading cuts the text at its separators, forces each part into range and encodes the result, so
 * bad input gives a usable value and not an error. The setters and StepDateTime take the other way
 * round: Split breaks the value into parts, one part is changed with Wrap, and Join puts them
 * together again. The functions keep no state between calls, and the field tables rely on the
 * order of TDateTimePart.
 */
#include "controls/edits/DateTimeText.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// Whole-number modulo that never answers a negative number.
int Wrap(int v, int n)
{
    // In C++ the remainder takes the sign of v: -1 % 12 is -1, which becomes 11 here.
    const int r = v % n;
    return r < 0 ? r + n : r;
}

// The defaults spell out the value 0, midnight of 30-12-1899, so a part that is never filled in
// reads as that date.
struct TParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MSecond = 0;
};

TParts Split(TDateTime value)
{
    TParts p;
    // Values that are not finite or lie outside the range are not decoded; they count as 0.
    if (!std::isfinite(value) || value < MinDateTime || value > MaxDateTime)
        return p;
    DecodeDateTime(value, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MSecond);
    return p;
}

// The value of p; a date that cannot be encoded counts as 0.
TDateTime Join(const TParts& p)
{
    TDateTime date = 0;
    if (!TryEncodeDate(p.Year, p.Month, p.Day, date))
        date = 0;
    TDateTime time = 0;
    TryEncodeTime(p.Hour, p.Minute, p.Second, p.MSecond, time);
    // Before day 0 the fraction still counts forward in the day but is written away from zero:
    // 06:00 on day -1 is -1.25, not -0.75.
    return date < 0 ? date - time : date + time;
}

int ReadPart(const std::string& text, int unreadable, int lo, int hi)
{
    // Out-of-range numbers go to the nearest limit and do not wrap: "75" minutes read as 59.
    return std::clamp(StrToIntDef(text, unreadable), lo, hi);
}

TDateTime ReadTime(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return 0;
    TParts p;
    p.Hour = ReadPart(text.substr(0, colon), 0, 0, 23);
    const std::string rest = text.substr(colon + 1);
    const std::size_t colon2 = rest.find(':');
    if (colon2 == std::string::npos) {
        p.Minute = ReadPart(rest, 0, 0, 59);
    } else {
        p.Minute = ReadPart(rest.substr(0, colon2), 0, 0, 59);
        std::string seconds = rest.substr(colon2 + 1);
        const std::size_t dot = seconds.find('.');
        if (dot != std::string::npos) {
            // One digit after the dot is used, as tenths: "56.78" gives 56 seconds and 700 ms. The
            // dot and what follows are then cut off, or the seconds would not read as a number.
            p.MSecond = ReadPart(seconds.substr(dot + 1, 1), 0, 0, 9) * 100;
            seconds.resize(dot);
        }
        p.Second = ReadPart(seconds, 0, 0, 59);
    }
    TDateTime time = 0;
    TryEncodeTime(p.Hour, p.Minute, p.Second, p.MSecond, time);
    return time;
}

TDateTime ReadDate(const std::string& text)
{
    TParts p;
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos)
        return 0; // 30-12-1899
    p.Day = ReadPart(text.substr(0, dash), 1, 1, 31);
    const std::string rest = text.substr(dash + 1);
    const std::size_t dash2 = rest.find('-');
    if (dash2 != std::string::npos) {
        p.Month = ReadPart(rest.substr(0, dash2), 1, 1, 12);
        p.Year = ReadPart(rest.substr(dash2 + 1), 0, 0, 9999);
    }
    // Without this limit 31-02-2024 could not be encoded and would read as 0; with it the result
    // is 29-02-2024.
    p.Day = std::min(p.Day, DaysOfMonth(p.Year, p.Month));
    TDateTime date = 0;
    return TryEncodeDate(p.Year, p.Month, p.Day, date) ? date : 0;
}

std::string TimeText(const TParts& p, TTimeViewStyle view)
{
    std::string text = Format("%.2d:%.2d", p.Hour, p.Minute);
    if (view != dtHourMin)
        text += Format(":%.2d", p.Second);
    // Tenths are cut, not rounded, so 987 ms shows as .9 and never spills into the next second.
    if (view == dtHourMinSecMil)
        text += Format(".%d", p.MSecond / 100);
    return text;
}

std::string DateText(const TParts& p)
{
    return Format("%.2d-%.2d-%.4d", p.Day, p.Month, p.Year);
}

// value with one part of its time of day wrapped into 0..count - 1.
TDateTime WithTimePart(TDateTime value, int TParts::*part, int v, int count)
{
    TParts p = Split(value);
    // The part wraps without carrying: hour 24 becomes 0 on the same date.
    p.*part = Wrap(v, count);
    return Join(p);
}

} // namespace

std::string DateTimeEditMask(TDateTimeStyle style, TTimeViewStyle view)
{
    std::string time = "99\\:99";
    if (view != dtHourMin)
        time += "\\:99";
    if (view == dtHourMinSecMil)
        time += "\\.9";
    const std::string date = "99\\-99\\-9999";
    switch (style) {
    case dtDateTime:
        return date + "\\ " + time + ";0;0";
    case dtTime:
        return time + ";0;0";
    case dtDate:
        break;
    }
    return date + ";0;0";
}

int DaysOfMonth(int year, int month)
{
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int m = std::clamp(month, 1, 12);
    // By this rule 2000 and 2024 are leap years and 1900 is not. The table holds 29 for February,
    // and the clamp above keeps its index in range.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return m == 2 && !leap ? 28 : days[m - 1];
}

TDateTime ReadDateTimeText(const std::string& text, TDateTimeStyle style)
{
    switch (style) {
    case dtTime:
        return ReadTime(text);
    case dtDate:
        return ReadDate(text);
    case dtDateTime:
        break;
    }
    const TDateTime date = ReadDate(text.substr(0, 10));
    // Character 10 is the space between date and time. The size check keeps substr from throwing
    // on a text that ends before the time.
    const TDateTime time = text.size() > 11 ? ReadTime(text.substr(11, 10)) : 0;
    return date + time;
}

std::string DateTimeValueText(TDateTime x, TDateTimeStyle style, TTimeViewStyle view,
                              bool allowNone)
{
    if (!std::isfinite(x))
        x = 0;
    // A time of -0.25 becomes 0.75 and shows as 18:00. This comes before the test for none, so
    // with allowNone just a time below -1 is still negative there and gives the empty text.
    if (x < 0)
        x = style == dtTime ? x + 1 : 0;
    if (allowNone && (style == dtTime ? x < 0 : x <= 0))
        return {};
    const TParts p = Split(style == dtTime ? x - std::floor(x) : x);
    switch (style) {
    case dtTime:
        return TimeText(p, view);
    case dtDate:
        return DateText(p);
    case dtDateTime:
        break;
    }
    return DateText(p) + " " + TimeText(p, view);
}

TDateTimePart FieldAtCaret(TDateTimeStyle style, int pos)
{
    // Each entry is the caret position right after a field's last digit, and that position still
    // belongs to the field: 2 is the day, 3 the month.
    static const int dateTimeEnds[] = {2, 5, 10, 13, 16, 19};
    static const int timeEnds[] = {2, 5, 8};
    switch (style) {
    case dtDateTime:
        for (int i = 0; i < 6; ++i)
            if (pos <= dateTimeEnds[i])
                return TDateTimePart(dtfDay + i);
        return dtfTenths;
    case dtTime:
        for (int i = 0; i < 3; ++i)
            if (pos <= timeEnds[i])
                return TDateTimePart(dtfHour + i);
        return dtfTenths;
    case dtDate:
        break;
    }
    return pos <= 2 ? dtfDay : pos <= 5 ? dtfMonth : dtfYear;
}

TFieldSpan FieldSpan(TDateTimeStyle style, TDateTimePart field)
{
    static const TFieldSpan spans[] = {{0, 2}, {3, 2}, {6, 4}, {11, 2}, {14, 2}, {17, 2}, {20, 1}};
    TFieldSpan span = spans[field];
    // Time fields lose the eleven characters of the date and its space, so the hour moves from 11
    // to 0. With dtTime, field must be a time field, or Start turns negative.
    if (style == dtTime)
        span.Start -= 11;
    return span;
}

TDateTime WithYear(TDateTime value, int year)
{
    TParts p = Split(value);
    p.Year = Wrap(year, 10000);
    // 29-02-2024 moved to 2023 becomes 28-02-2023.
    p.Day = std::min(p.Day, DaysOfMonth(p.Year, p.Month));
    // Dates before 30-12-1899 are negative numbers and are raised to 0.
    return std::max(Join(p), 0.0);
}

TDateTime WithMonth(TDateTime value, int month)
{
    TParts p = Split(value);
    // Months are shifted to 0..11 for the wrapping: 13 becomes 1 and 0 becomes 12, with the year
    // unchanged.
    p.Month = Wrap(month - 1, 12) + 1;
    p.Day = std::min(p.Day, DaysOfMonth(p.Year, p.Month));
    return Join(p);
}

TDateTime WithDay(TDateTime value, int day)
{
    TParts p = Split(value);
    // The month's own length is the limit: in April day 31 becomes 1 and day 0 becomes 30.
    p.Day = Wrap(day - 1, DaysOfMonth(p.Year, p.Month)) + 1;
    return Join(p);
}

TDateTime WithHour(TDateTime value, int hour)
{
    return WithTimePart(value, &TParts::Hour, hour, 24);
}

TDateTime WithMinute(TDateTime value, int minute)
{
    return WithTimePart(value, &TParts::Minute, minute, 60);
}

TDateTime WithSecond(TDateTime value, int second)
{
    return WithTimePart(value, &TParts::Second, second, 60);
}

TDateTime WithMSecond(TDateTime value, int msecond)
{
    return WithTimePart(value, &TParts::MSecond, msecond, 1000);
}

TDateTime StepDateTime(TDateTime value, TDateTimePart field, TUpDownDirection direction)
{
    const bool large = direction == uddLargeUp || direction == uddLargeDown;
    const bool up = direction == uddUp || direction == uddLargeUp || direction == uddSmallUp;
    const int sign = up ? 1 : -1;
    const TParts p = Split(value);
    switch (field) {
    case dtfYear:
        return WithYear(value, p.Year + sign * (large ? 10 : 1));
    case dtfMonth: {
        // Months are counted through from year 0 so that they carry: one up from December 2024 is
        // 24288 + 11 + 1 = 24300, which gives January and 24300 / 12 = 2025.
        const int months = p.Year * 12 + (p.Month - 1) + sign * (large ? 3 : 1);
        const TDateTime moved = WithMonth(value, Wrap(months, 12) + 1);
        // Division in C++ rounds towards zero, so the second form rounds a negative count down: -1
        // gives -1, not 0.
        return WithYear(moved, months >= 0 ? months / 12 : (months - 11) / 12);
    }
    case dtfDay:
        return WithDay(value, p.Day + sign * (large ? 10 : 1));
    case dtfHour:
        return WithHour(value, p.Hour + sign * (large ? 6 : 1));
    case dtfMinute:
        return WithMinute(value, p.Minute + sign * (large ? 10 : 1));
    case dtfSecond:
        return WithSecond(value, p.Second + sign * (large ? 10 : 1));
    case dtfTenths:
        // The part is stepped in milliseconds and wraps at 1000 without carrying: 950 up gives 50
        // in the same second.
        return WithMSecond(value, p.MSecond + sign * (large ? 500 : 100));
    }
    return value;
}

} // namespace ovl
