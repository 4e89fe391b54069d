#pragma once
// Date-time values as the stored formats keep them: a double counting days
// since 30.12.1899 00:00, the fraction being the time of day.
//
// Values before the epoch are negative in their whole part only: the fraction
// is always the time of day, so -1.25 is 29.12.1899 06:00. Valid values span
// 01.01.0001 (-693593) to 31.12.9999 23:59:59.999.

#include <cstdint>
#include <string>
#include <string_view>

namespace ovl {

struct TFormatSettings;

/// Days since 30.12.1899; the fraction is the time of day.
using TDateTime = double;

/// 01.01.0001 00:00, the first valid value.
inline constexpr TDateTime MinDateTime = -693593.0;
/// 31.12.9999 23:59:59.999, the last valid value.
inline constexpr TDateTime MaxDateTime = 2958465.99999999;

/// The date year.month.day (year 1..9999, month 1..12, day 1..days of that
/// month, proleptic Gregorian). Raises EConvertError on any other input.
TDateTime EncodeDate(int year, int month, int day);
/// EncodeDate that reports failure instead of raising; `result` is left
/// untouched on failure.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
/// The time of day (hour 0..23, min 0..59, sec 0..59, msec 0..999) as a
/// fraction of a day. Raises EConvertError on any other input.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
/// EncodeTime that reports failure instead of raising.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
/// Date and time together; for dates before the epoch the time is subtracted
/// so that the fraction stays the time of day. Raises EConvertError.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
/// EncodeDateTime that reports failure instead of raising.
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& result);

/// Calendar date of `dt`. The time is rounded to the millisecond first, so
/// 23:59:59.9996 belongs to the next day. Raises EConvertError for NaN,
/// infinities and values outside MinDateTime..MaxDateTime.
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
/// Time of day of `dt`, rounded to the millisecond. Raises like DecodeDate.
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
/// DecodeDate and DecodeTime at once.
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
/// Day of the week of `dt`: 1 Sunday .. 7 Saturday. Raises like DecodeDate.
int DayOfWeek(TDateTime dt);

/// The current local date and time, to the millisecond.
TDateTime Now();
/// Today's local date (no fraction).
TDateTime Date();
/// The current local time of day (fraction only).
TDateTime Time();

/// Packed DOS date and time of `dt`: date in the high word (years since
/// 1980 << 9 | month << 5 | day), time in the low word (hour << 11 | minute
/// << 5 | second / 2); odd seconds and milliseconds are dropped. No time zone
/// is applied. Raises EConvertError for dates outside 1980..2107.
std::uint32_t DateTimeToDosDateTime(TDateTime dt);
/// Date-time of a packed DOS date and time. Raises EConvertError when a field
/// is out of range (month 0, day 31 of April, hour 24, second 60 and so on).
TDateTime DosDateTimeToDateTime(std::uint32_t dos);

/// Text of `dt` by `format`; specifiers are not case-sensitive:
/// c (short date, then long time unless the time is 00:00:00.000),
/// d dd (day), ddd dddd (short or long day name), ddddd dddddd (short or
/// long date format), m mm (month; minutes right after an h or hh), mmm mmmm
/// (short or long month name), yy yyyy, h hh, n nn, s ss, z zzz, t tt (short
/// or long time format), am/pm a/p ampm (12-hour clock for the h before,
/// the case of the specifier kept; ampm uses the settings' strings), / and :
/// (the settings' date and time separators), "..." and '...' literal text.
/// Everything else is copied. An empty format means "c". Raises
/// EConvertError when `dt` cannot be decoded.
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
/// FormatDateTime("c", dt, fs).
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs);
/// FormatDateTime("ddddd", dt, fs): the short date.
std::string DateToStr(TDateTime dt, const TFormatSettings& fs);
/// FormatDateTime("tt", dt, fs): the long time.
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs);

/// Reads a date, a time or a date followed by a time as the settings write
/// them: numbers separated by the date separator in the order of the short
/// date format (the year may be left out, meaning this year; a year of one
/// or two digits falls in the century window of the settings), then hours
/// and minutes with optional seconds (separated by the time separator) and
/// milliseconds (after the decimal separator), then an optional AM/PM
/// string (with which the minutes may be left out: "2 PM"). Raises
/// EConvertError "'<text>' is not a valid date and time".
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs);
/// StrToDateTime that reports failure instead of raising.
bool TryStrToDateTime(std::string_view text, const TFormatSettings& fs, TDateTime& result);

} // namespace ovl
