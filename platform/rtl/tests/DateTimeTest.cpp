/*
 * Tests date and time values held as a double, where the whole part counts days from 30.12.1899
 * and the fraction is the time of day. The tests go from encoding and decoding through the clock
 * and the packed DOS form to formatting and parsing text. Most run a table of cases, and the text
 * tests pass the format settings explicitly, so the expected strings do not depend on the
 * machine's locale. Only the clock and short-year tests read the current date.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

TEST(DateTime, EncodeDateCountsDaysFromEpoch)
{
    struct Case {
        int year, month, day;
        double expected;
    };
    // Day 61 for 1 March 1900 follows from 1 January being day 2: 2 + 31 + 28, as 1900 has no leap
    // day. The last two rows are the ends of the supported range.
    const Case cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 31, 1},    {1899, 12, 29, -1},      {1900, 1, 1, 2},
        {1900, 3, 1, 61},      {2000, 2, 29, 36585}, {2000, 3, 1, 36586},     {1970, 1, 1, 25569},
        {2024, 12, 31, 45657}, {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.month << " " << c.day);
        // Exact comparison is sound here, since whole day counts of this size have an exact double
        // representation.
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.expected)
            << c.day << "." << c.month << "." << c.year;
        int y = 0, m = 0, d = 0;
        DecodeDate(c.expected, y, m, d);
        // Folding the fields into one number, such as 20240229, lets a single check compare all
        // three.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day);
    }
}

TEST(DateTime, EncodeRejectsInvalidFields)
{
    struct Case {
        int year, month, day;
    };
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000, accepted
    // below, has one.
    const Case badDates[] = {{1900, 2, 29}, {2023, 2, 29}, {2024, 4, 31}, {2024, 0, 1},
                             {2024, 13, 1}, {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& c : badDates) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.month << " " << c.day);
        EXPECT_THROW(EncodeDate(c.year, c.month, c.day), EConvertError)
            << c.day << "." << c.month << "." << c.year;
        // An arbitrary marker value: a failed Try call must leave the output argument as it was.
        TDateTime untouched = 42;
        EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day, untouched));
        EXPECT_EQ(untouched, 42);
    }
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST(DateTime, TimeIsFractionAndNegativeDatesKeepItPositive)
{
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeDateTime(1899, 12, 31, 18, 0, 0, 0), 1.75);
    // Before the epoch the time is still added away from zero: day -1 and a quarter day give
    // -1.25, not -0.75, which is 18:00 on day 0.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);

    struct Case {
        double dt;
        int year, month, day, hour, min, sec, msec;
    };
    const Case cases[] = {
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},
        {-0.75, 1899, 12, 30, 18, 0, 0, 0},
        {45000.5 + 1.0 / 86400000, 2023, 3, 15, 12, 0, 0, 1},
        {EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), 2024, 2, 29, 23, 59, 59, 999},
        // 0.4 ms before midnight rounds into the next day.
        {36585.0 + (86400000 - 0.4) / 86400000, 2000, 3, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " " << c.year << " " << c.month);
        int y, m, d, h, n, s, z;
        DecodeDateTime(c.dt, y, m, d, h, n, s, z);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.dt;
        // Both times become milliseconds since midnight, so one comparison covers four fields.
        EXPECT_EQ(((h * 60 + n) * 60 + s) * 1000 + z,
                  ((c.hour * 60 + c.min) * 60 + c.sec) * 1000 + c.msec)
            << c.dt;
    }
}

TEST(DateTime, DecodeRejectsValuesThatAreNoDate)
{
    // The two finite values near the limits are one day past 31.12.9999 and one day before
    // 1.1.0001, next to the range ends that encode correctly above.
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 2958466.0, -693594.0, 1e300};
    for (const double dt : bad) {
        SCOPED_TRACE(dt);
        int y, m, d;
        EXPECT_THROW(DecodeDate(dt, y, m, d), EConvertError) << dt;
        EXPECT_THROW(FormatDateTime("dd", dt, FormatSettingsInvariant()), EConvertError) << dt;
    }
}

TEST(DateTime, DayOfWeekStartsOnSunday)
{
    EXPECT_EQ(DayOfWeek(0), 7);                      // 30.12.1899 Saturday
    // The day is the value truncated toward zero, so -1.5 belongs to day -1; rounding down would
    // give day -2, a Thursday.
    EXPECT_EQ(DayOfWeek(-1.5), 6);                   // Friday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1); // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);    // Monday
}

TEST(DateTime, ClockIsLocalAndConsistent)
{
    // The date is read before the time stamp, so now cannot fall below today even if midnight
    // passes in between.
    const TDateTime today = Date();
    const TDateTime now = Now();
    EXPECT_EQ(today, std::trunc(today));
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 2); // may cross midnight between the calls
    const TDateTime time = Time();
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);
    EXPECT_GT(today, EncodeDate(2020, 1, 1));
}

TEST(DateTime, DosDateTimeRoundTripsInTwoSecondSteps)
{
    struct Case {
        TDateTime dt;
        std::uint32_t dos;
        TDateTime back;
    };
    // The high word packs years since 1980, month and day; the low word packs hour, minute and
    // half the seconds. In the second row 2024 becomes 44, and 31.999 seconds become 15, which
    // reads back as 30.
    const Case cases[] = {
        {EncodeDateTime(1980, 1, 1, 0, 0, 0, 0), 0x00210000,
         EncodeDateTime(1980, 1, 1, 0, 0, 0, 0)},
        {EncodeDateTime(2024, 2, 29, 13, 45, 31, 999),
         (44u << 25 | 2u << 21 | 29u << 16) | (13u << 11 | 45u << 5 | 15u),
         EncodeDateTime(2024, 2, 29, 13, 45, 30, 0)},
        {EncodeDateTime(2107, 12, 31, 23, 59, 58, 0), 0xFF9FBF7D,
         EncodeDateTime(2107, 12, 31, 23, 59, 58, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos);
        EXPECT_EQ(DateTimeToDosDateTime(c.dt), c.dos) << std::hex << c.dos;
        EXPECT_EQ(DosDateTimeToDateTime(c.dos), c.back) << std::hex << c.dos;
    }
    // The year has seven bits, so the form ends at 1980 + 127 = 2107.
    EXPECT_THROW(DateTimeToDosDateTime(EncodeDate(1979, 12, 31)), EConvertError);
    EXPECT_THROW(DateTimeToDosDateTime(EncodeDate(2108, 1, 1)), EConvertError);
    // Each value has one field out of range, apart from 0, whose month and day are both zero. The
    // bit fields could hold them all, so the decoder has to check them.
    const std::uint32_t badDos[] = {0, 0x00200000 /* day 0 */,
                                    (4u << 21) | (31u << 16) /* 31 April */,
                                    0x00210000 | (24u << 11), 0x00210000 | 30u /* second 60 */};
    for (const auto dos : badDos) {
        SCOPED_TRACE(dos);
        EXPECT_THROW(DosDateTimeToDateTime(dos), EConvertError) << std::hex << dos;
    }
}

TEST(DateTime, FormatDateTimeSpecifiers)
{
    const TFormatSettings& inv = FormatSettingsInvariant();
    const TFormatSettings& ru = FormatSettingsRussian();
    const TDateTime afternoon = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    // Half past midnight shows that hour 0 is written as 12 on the twelve-hour clock.
    const TDateTime morning = EncodeDateTime(2009, 11, 22, 0, 30, 0, 0);
    struct Case {
        const char* format;
        TDateTime dt;
        const TFormatSettings* fs;
        const char* expected;
    };
    // A slash stands for the date separator of the settings, so it comes out as a dot in Russian.
    // An am/pm mark changes the hour written before it, so the formatter must know of the mark
    // before it writes the hour. The "c" format leaves out the time when it is midnight, and an
    // unclosed quote runs to the end of the text.
    const Case cases[] = {
        {"dd.mm.yyyy hh:nn:ss.zzz", afternoon, &inv, "05.03.2024 14:07:09.045"},
        {"d/m/yy h:n:s.z", afternoon, &inv, "5/3/24 14:7:9.45"},
        {"d/m/yy", afternoon, &ru, "5.3.24"},
        {"ddd dddd mmm mmmm", afternoon, &inv, "Tue Tuesday Mar March"},
        {"ddd dddd mmm mmmm", afternoon, &ru, "Вт вторник мар Март"},
        {"hh:mm", afternoon, &inv, "14:07"}, // m after h means minutes
        {"h mm", afternoon, &inv, "14 07"},
        {"mm hh", afternoon, &inv, "03 14"},
        {"HH:MM DD.MM", afternoon, &inv, "14:07 05.03"},
        {"h:nn am/pm", afternoon, &inv, "2:07 pm"},
        {"h:nn AM/PM", morning, &inv, "12:30 AM"},
        {"h:nn A/P", afternoon, &inv, "2:07 P"},
        {"hh:nn ampm", morning, &inv, "12:30 AM"},
        {"c", afternoon, &inv, "03/05/2024 14:07:09"},
        {"c", afternoon, &ru, "05.03.2024 14:07:09"},
        {"c", EncodeDate(2024, 3, 5), &ru, "05.03.2024"},
        {"", EncodeDate(2024, 3, 5), &ru, "05.03.2024"},
        {"ddddd", morning, &ru, "22.11.2009"},
        {"dddddd", morning, &ru, "22 Ноябрь 2009 г."},
        {"t | tt", afternoon, &ru, "14:07 | 14:07:09"},
        {"\"dd\" 'mm' yyyy", afternoon, &inv, "dd mm 2024"},
        {"yyyy-mm-dd\"T\"hh:nn", afternoon, &inv, "2024-03-05T14:07"},
        {"'unclosed", afternoon, &inv, "unclosed"},
        {"Дата: dd", afternoon, &inv, "Дата: 05"},
        {"dd.mm.yyyy", 0, &inv, "30.12.1899"},
        {"dd.mm.yyyy hh:nn", -1.25, &inv, "29.12.1899 06:00"},
        {"yyyy y", EncodeDate(7, 1, 1), &inv, "0007 07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(c.format, c.dt, *c.fs), c.expected) << c.format;
    }
}

TEST(DateTime, FormatDoesNotRecurseForever)
{
    // A copy, so the edits below do not reach the shared settings.
    TFormatSettings fs = FormatSettingsInvariant();
    // Both formats refer back to themselves: "c" and "ddddd" expand the short date format, and
    // "tt" expands the long time format.
    fs.ShortDateFormat = "c ddddd";
    fs.LongTimeFormat = "tt";
    // Any finite text will do; the point is that it returns.
    EXPECT_NO_THROW(FormatDateTime("c", 1.5, fs));
}

TEST(DateTime, ShortTextFunctions)
{
    const TFormatSettings& ru = FormatSettingsRussian();
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 9, 7, 0, 0);
    EXPECT_EQ(DateTimeToStr(dt, ru), "05.03.2024 9:07:00");
    EXPECT_EQ(DateToStr(dt, ru), "05.03.2024");
    EXPECT_EQ(TimeToStr(dt, ru), "9:07:00");
}

TEST(DateTime, StrToDateTimeReadsWhatSettingsWrite)
{
    const TFormatSettings& inv = FormatSettingsInvariant();
    const TFormatSettings& ru = FormatSettingsRussian();
    struct Case {
        const char* text;
        const TFormatSettings* fs;
        TDateTime expected;
    };
    // The settings decide the order of day and month: the first two rows are the same date written
    // both ways. A time without a date gives only the fraction, so "14:30" lands on day 0. A lone
    // hour is accepted with an am/pm mark.
    const Case cases[] = {
        {"05.03.2024", &ru, EncodeDate(2024, 3, 5)},
        {"03/05/2024", &inv, EncodeDate(2024, 3, 5)},
        {"  5.3.2024 14:07:09 ", &ru, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
        {"05.03.2024 14:07:09,045", &ru, EncodeDateTime(2024, 3, 5, 14, 7, 9, 45)},
        {"3/5/2024 2:07 PM", &inv, EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
        {"3/5/2024 12:00 am", &inv, EncodeDate(2024, 3, 5)},
        {"14:30", &ru, EncodeTime(14, 30, 0, 0)},
        {"2 pm", &inv, EncodeTime(14, 0, 0, 0)},
        {"29.12.1899 06:00", &ru, -1.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToDateTime(c.text, *c.fs), c.expected) << c.text;
    }

    // A bare "14" is refused both alone and after a date, since nothing marks it as an hour.
    // "13:00 PM" fails because the twelve-hour clock has no 13.
    const char* bad[] = {
        "",        "abc",      "32.01.2024", "29.02.2023",    "05.03.2024 25:00", "05.03.2024 x",
        "1.2.3.4", "13:00 PM", "14",         "05.03.2024 14", "05.03.2024 12:"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        TDateTime untouched = 7;
        EXPECT_FALSE(TryStrToDateTime(text, ru, untouched)) << text;
        EXPECT_EQ(untouched, 7) << text;
    }
    // The exception is caught by hand because its message is checked too, and EXPECT_THROW would
    // test only the type.
    try {
        StrToDateTime("abc", ru);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid date and time");
    }
}

TEST(DateTime, ShortYearsDependOnTheCurrentYear)
{
    TFormatSettings fs = FormatSettingsRussian();
    int year, month, day;
    DecodeDate(Date(), year, month, day);
    // With a window of 50, a two-digit year may lie up to 50 years back. If the current year were
    // 2024, "25" would read as 2025 and "75" as 1975.
    fs.TwoDigitYearCenturyWindow = 50;
    int y, m, d;
    DecodeDate(StrToDateTime("01.01." + std::to_string((year + 1) % 100), fs), y, m, d);
    EXPECT_EQ(y, year + 1);
    DecodeDate(StrToDateTime("01.01." + std::to_string((year - 49) % 100), fs), y, m, d);
    EXPECT_EQ(y, year - 49);
    EXPECT_EQ(StrToDateTime("05.03", fs), EncodeDate(year, 3, 5)); // no year: this year
}

} // namespace
} // namespace ovl::test
