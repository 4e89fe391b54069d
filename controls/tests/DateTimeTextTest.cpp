/*
 * Checks the conversions between date text and TDateTime, and the editing steps on such values.
 * Text goes in through ReadDateTimeText, the value is altered by a With setter or StepDateTime,
 * and it comes back through DateTimeValueText, so most results are compared as strings. The caret
 * tests and the mask test rest on the same fixed layout, dd-mm-yyyy hh:nn:ss.t, in which a field's
 * place depends on the style and not on the value.
 */
#include "controls/edits/DateTimeText.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TDateTime D(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, m, d, h, n, s, ms);
}

// AllowNone is passed as false, so a value of zero would come out as "30-12-1899" here and not as
// empty text.
std::string Shown(TDateTime v, TDateTimeStyle style, TTimeViewStyle view = dtHourMinSec)
{
    return DateTimeValueText(v, style, view, false);
}

TEST(DateTimeTextTest, ReadsTheLayouts)
{
    // Numbers out of range are pulled to the nearest valid one, month before day: "40-13-2001"
    // gets month 12 and then day 31. An unreadable day or month counts as 1. Parts left out come
    // from day zero, so "15-" is 15-12-1899, while "15" without a separator reads as zero, just as
    // "0805" does for a time.
    struct Case {
        const char* Text;
        TDateTimeStyle Style;
        TDateTime Expected;
    } cases[] = {
        {"31-02-2001", dtDate, D(2001, 2, 28)},
        {"29-02-2004", dtDate, D(2004, 2, 29)},
        {"29-02-1900", dtDate, D(1900, 2, 28)},
        {"15", dtDate, D(1899, 12, 30)},
        {"15-", dtDate, D(1899, 12, 15)},
        {"40-13-2001", dtDate, D(2001, 12, 31)},
        {"xx-yy-2001", dtDate, D(2001, 1, 1)},
        {"01-01-0000", dtDate, 0},
        {"", dtDate, 0},
        {"25:70", dtTime, D(1899, 12, 30, 23, 59)},
        {"08:05:30.7", dtTime, D(1899, 12, 30, 8, 5, 30, 700)},
        {"08:05:99", dtTime, D(1899, 12, 30, 8, 5, 59)},
        {"0805", dtTime, 0},
        {"31-01-2001 08:05:30.5", dtDateTime, D(2001, 1, 31, 8, 5, 30, 500)},
        {"31-01-2001", dtDateTime, D(2001, 1, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The tolerance is in days: 1e-9 of a day is about 0.09 ms, so a result one millisecond
        // off still fails.
        EXPECT_NEAR(c.Expected, ReadDateTimeText(c.Text, c.Style), 1e-9) << c.Text;
    }
}

TEST(DateTimeTextTest, ShowsValues)
{
    const TDateTime v = D(2001, 3, 15, 8, 5, 30, 700);
    struct Case {
        TDateTime Value;
        TDateTimeStyle Style;
        TTimeViewStyle View;
        // When true, zero and negative values give empty text in the styles with a date; a pure
        // time still shows "00:00". When false, -5 is shown as day zero at midnight. For a time,
        // the fraction is counted back from the next midnight, so -0.25 is 18:00.
        bool AllowNone;
        const char* Expected;
    } cases[] = {
        {v, dtDate, dtHourMinSec, false, "15-03-2001"},
        {v, dtTime, dtHourMin, false, "08:05"},
        {v, dtTime, dtHourMinSec, false, "08:05:30"},
        {v, dtTime, dtHourMinSecMil, false, "08:05:30.7"},
        {v, dtDateTime, dtHourMinSecMil, false, "15-03-2001 08:05:30.7"},
        {0, dtDate, dtHourMinSec, false, "30-12-1899"},
        {0, dtDate, dtHourMinSec, true, ""},
        {-5, dtDateTime, dtHourMin, true, ""},
        {-5, dtDateTime, dtHourMin, false, "30-12-1899 00:00"},
        {-0.25, dtTime, dtHourMin, false, "18:00"},
        {0, dtTime, dtHourMin, true, "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.AllowNone);
        EXPECT_EQ(c.Expected, DateTimeValueText(c.Value, c.Style, c.View, c.AllowNone))
            << c.Value << " " << c.Style << " " << c.View;
    }
}

TEST(DateTimeTextTest, SettersWrapTheirPart)
{
    const TDateTime v = D(2001, 1, 31, 10, 20, 30, 400);
    // A setter wraps its own part and carries nothing into the next: hour 24 becomes 00 on the
    // same day, and minute 61 becomes 01 with the hour still 10. Month -25 wraps to 11 (-25 + 36),
    // and day 31 is then cut to 30 because November is shorter.
    struct Case {
        TDateTime (*With)(TDateTime, int);
        int Part;
        const char* Expected;
    } cases[] = {
        {WithHour, -1, "31-01-2001 23:20:30.4"},      {WithHour, 24, "31-01-2001 00:20:30.4"},
        {WithMinute, 61, "31-01-2001 10:01:30.4"},    {WithSecond, -1, "31-01-2001 10:20:59.4"},
        {WithMSecond, 1000, "31-01-2001 10:20:30.0"}, {WithMonth, 13, "31-01-2001 10:20:30.4"},
        {WithMonth, 0, "31-12-2001 10:20:30.4"},      {WithMonth, 2, "28-02-2001 10:20:30.4"},
        {WithMonth, -25, "30-11-2001 10:20:30.4"},    {WithDay, 32, "01-01-2001 10:20:30.4"},
        {WithDay, 0, "31-01-2001 10:20:30.4"},        {WithYear, 2004, "31-01-2004 10:20:30.4"},
        {WithYear, -1, "31-01-9999 10:20:30.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Part);
        EXPECT_EQ(c.Expected, Shown(c.With(v, c.Part), dtDateTime, dtHourMinSecMil)) << c.Part;
    }
    // Day 0 wraps to the last day of the value's own month, which is 29 in February 2004.
    EXPECT_EQ("29-02-2004", Shown(WithDay(D(2004, 2, 10), 0), dtDate));
    EXPECT_EQ("28-02-2001", Shown(WithYear(D(2004, 2, 29), 2001), dtDate));
}

TEST(DateTimeTextTest, StepsTheFieldUnderTheCaret)
{
    // Dates and times step differently. A month step carries into the year, so 15-11-2001 with a
    // large step of three months gives 15-02-2002, whereas hours, minutes, seconds and tenths wrap
    // in place. Large steps are 10 days, 3 months, 10 years, 6 hours, 10 minutes, 10 seconds and 5
    // tenths. A small step up from day 31 wraps to day 1 of the same month.
    struct Case {
        const char* Text;
        TDateTimeStyle Style;
        int Caret;
        TUpDownDirection Direction;
        const char* Expected;
        TFieldSpan Selected;
    } cases[] = {
        {"31-01-2001", dtDate, 4, uddUp, "28-02-2001", {3, 2}},
        {"15-01-2001", dtDate, 3, uddDown, "15-12-2000", {3, 2}},
        {"15-11-2001", dtDate, 5, uddLargeUp, "15-02-2002", {3, 2}},
        {"15-01-2001", dtDate, 0, uddLargeDown, "05-01-2001", {0, 2}},
        {"31-01-2001", dtDate, 2, uddSmallUp, "01-01-2001", {0, 2}},
        {"15-01-2001", dtDate, 10, uddLargeUp, "15-01-2011", {6, 4}},
        {"15-01-2001 23:59:59.9", dtDateTime, 12, uddUp, "15-01-2001 00:59:59.9", {11, 2}},
        {"15-01-2001 23:59:59.9", dtDateTime, 13, uddLargeDown, "15-01-2001 17:59:59.9", {11, 2}},
        {"15-01-2001 23:59:59.9", dtDateTime, 16, uddLargeUp, "15-01-2001 23:09:59.9", {14, 2}},
        {"15-01-2001 23:59:59.9", dtDateTime, 18, uddDown, "15-01-2001 23:59:58.9", {17, 2}},
        {"15-01-2001 23:59:59.9", dtDateTime, 21, uddUp, "15-01-2001 23:59:59.0", {20, 1}},
        {"15-01-2001 23:59:59.2", dtDateTime, 20, uddLargeUp, "15-01-2001 23:59:59.7", {20, 1}},
        {"15-01-2001 23:59:59.9", dtDateTime, 7, uddDown, "15-01-2000 23:59:59.9", {6, 4}},
        {"10:20:30.4", dtTime, 1, uddDown, "09:20:30.4", {0, 2}},
        {"10:20:30.4", dtTime, 3, uddUp, "10:21:30.4", {3, 2}},
        {"10:20:30.4", dtTime, 8, uddLargeUp, "10:20:40.4", {6, 2}},
        {"10:20:30.4", dtTime, 9, uddSmallDown, "10:20:30.3", {9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " @" + std::to_string(c.Caret));
        // A caret right behind a field still belongs to it: 2 is the day, 3 to 5 the month. The
        // text isn't needed for this, as the style fixes the positions.
        const TDateTimePart field = FieldAtCaret(c.Style, c.Caret);
        const TDateTime v = StepDateTime(ReadDateTimeText(c.Text, c.Style), field, c.Direction);
        EXPECT_EQ(c.Expected, Shown(v, c.Style, dtHourMinSecMil));
        const TFieldSpan span = FieldSpan(c.Style, field);
        EXPECT_EQ(c.Selected.Start, span.Start);
        EXPECT_EQ(c.Selected.Length, span.Length);
    }
}

TEST(DateTimeTextTest, MasksKeepTheFieldPositions)
{
    // An escaped character is a literal, and ";0;0" means that literals are not saved and that an
    // empty slot shows as 0. The view cuts the mask from the right; a date mask ignores it.
    EXPECT_EQ("99\\-99\\-9999\\ 99\\:99\\:99\\.9;0;0",
              DateTimeEditMask(dtDateTime, dtHourMinSecMil));
    EXPECT_EQ("99\\:99\\:99;0;0", DateTimeEditMask(dtTime, dtHourMinSec));
    EXPECT_EQ("99\\:99;0;0", DateTimeEditMask(dtTime, dtHourMin));
    EXPECT_EQ("99\\-99\\-9999;0;0", DateTimeEditMask(dtDate, dtHourMin));
}

} // namespace
} // namespace ovl::test
