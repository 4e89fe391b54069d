#pragma once
// The geometry and arithmetic of the calendar and clock popups: the cells of
// the month grid, the order of the month menu, the years of the year menu and
// the time picked on the twelve-hour dial.

#include "platform/rtl/DateTime.h"

#include <string>
#include <vector>

namespace ovl {

/// Columns are 27 pixels wide, rows 15 high; the grid starts below the header.
inline constexpr int CalendarColumnWidth = 27;
inline constexpr int CalendarRowHeight = 15;

/// A pixel rectangle, right and bottom inclusive.
struct TCellRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

/// The date of the grid's first cell: the Monday on or before the first of month.
TDateTime CalendarFirstCell(int year, int month);
/// The cell of column (0..6) and row (1..6).
TCellRect CalendarCellRect(int column, int row);
/// The date of the cell at (x, y) of the grid; 0 when the point lies outside
/// the six rows of cells.
TDateTime CalendarDateAt(TDateTime firstCell, int x, int y);

/// The month menu: months 1..12 grouped by season, 0 for a separator.
std::vector<int> MonthMenuLayout();
/// The nine years of the year menu: four before year to four after it.
std::vector<int> YearMenuYears(int year);
/// The caption of a year in its menu: the last digit is the accelerator ("200&1").
std::string YearMenuCaption(int year);

/// The time of day (fraction of a day) picked at (dx, dy) from the dial's
/// centre (y down): the direction on a twelve-hour dial rounded to the
/// minute, in the half of the day nearer (around the day) to current; on a
/// tie the later one.
TDateTime ClockPickTime(double dx, double dy, TDateTime current);
/// Angles of the hands, radians clockwise from the top.
double HourHandAngle(TDateTime value);
double MinuteHandAngle(TDateTime value);

} // namespace ovl
