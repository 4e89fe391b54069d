/*
 * Holds the arithmetic behind a month calendar and a clock face, free of widgets and state.
 * CalendarFirstCell gives the date of the top left cell, which CalendarDateAt needs to turn a
 * point into a date. The clock functions convert between a time and angles measured clockwise from
 * the top.
 */
#include "controls/edits/DateTimePicking.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

double TimeOfDay(TDateTime value)
{
    return value - std::floor(value);
}

} // namespace

TDateTime CalendarFirstCell(int year, int month)
{
    const TDateTime first = EncodeDate(year, month, 1);
    // 01-01-2000 is a Saturday, day 7, so (7 + 5) % 7 = 5 and the grid starts on Monday
    // 27-12-1999.
    const int fromMonday = (DayOfWeek(first) + 5) % 7; // Monday 0 .. Sunday 6
    return first - fromMonday;
}

TCellRect CalendarCellRect(int column, int row)
{
    return {column * CalendarColumnWidth + 4, row * CalendarRowHeight + 1,
            column * CalendarColumnWidth + 25, row * CalendarRowHeight + 14};
}

TDateTime CalendarDateAt(TDateTime firstCell, int x, int y)
{
    // Checked before dividing, since integer division rounds toward zero and would put points just
    // outside into column or row 0. The result 0 means no cell.
    if (x < 4 || y < 16)
        return 0;
    const int column = (x - 4) / CalendarColumnWidth;
    const int row = (y - 16) / CalendarRowHeight;
    if (column > 6 || row > 5)
        return 0;
    return firstCell + column + row * 7;
}

std::vector<int> MonthMenuLayout()
{
    return {1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0, 12};
}

std::vector<int> YearMenuYears(int year)
{
    std::vector<int> years;
    for (int y = year - 4; y <= year + 4; ++y)
        years.push_back(y);
    return years;
}

std::string YearMenuCaption(int year)
{
    std::string text = std::to_string(year);
    // Gives 202&4 for 2024, making the last digit the menu mnemonic. The nine consecutive years of
    // YearMenuYears all end in different digits.
    text.insert(text.size() - 1, "&");
    return text;
}

TDateTime ClockPickTime(double dx, double dy, TDateTime current)
{
    double turn = std::atan2(dx, -dy) / (2 * std::numbers::pi); // clockwise from the top
    if (turn < 0)
        turn += 1;
    // The remainder is needed because rounding just short of a full turn can give 720.
    const int minute = static_cast<int>(std::lround(turn * 720)) % 720;
    const int now = static_cast<int>(std::lround(TimeOfDay(current) * 1440)) % 1440;
    auto distance = [now](int m) {
        const int d = std::abs(m - now);
        return std::min(d, 1440 - d);
    };
    // The face shows 12 hours, so the half of the day nearer to the current time wins, measured
    // across midnight. Pointing right gives 180; at 14:00 (840) the distances are 660 and 60, so
    // 900, or 15:00, is chosen. A tie takes the later half.
    const int chosen = distance(minute) < distance(minute + 720) ? minute : minute + 720;
    return chosen / 1440.0;
}

double HourHandAngle(TDateTime value)
{
    // Two turns a day in radians: 06:00 is 0.25 and gives pi, straight down.
    return TimeOfDay(value) * 4 * std::numbers::pi;
}

double MinuteHandAngle(TDateTime value)
{
    // One turn an hour, 24 a day: 00:30 is 1/48 and gives pi.
    return TimeOfDay(value) * 48 * std::numbers::pi;
}

} // namespace ovl
