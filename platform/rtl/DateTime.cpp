/*
 * Converts between a date-time held as a count of days with a fraction and calendar fields, text
 * and packed DOS dates. Decoding goes through SplitDateTime and PartsOf, encoding through
 * TryEncodeDate and TryEncodeTime, which the throwing functions wrap. Before the epoch the
 * fraction counts away from zero, and both directions must keep to that. Formatting walks a
 * pattern over the decoded parts, while parsing tries a date with an optional time and then a time
 * alone. Separators, names and patterns come from the settings passed in, but parsing also reads
 * the clock when a year is missing or has two digits.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/AsciiCase.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCase.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace ovl {

namespace {

constexpr const char* kDateEncodeError = "Invalid argument to date encode";
constexpr const char* kTimeEncodeError = "Invalid argument to time encode";
constexpr const char* kDateDecodeError = "Invalid date-time value";
constexpr const char* kDosDateError = "Date-time out of the range of a DOS file date";

constexpr std::int64_t kMSecsPerDay = 86400000;
// Days from 01.01.1970 back to the epoch 30.12.1899.
constexpr std::int64_t kUnixEpochDays = 25569;

// Nesting limit of c, ddddd, t... inside the settings' own formats.
constexpr int kMaxFormatDepth = 3;

bool IsLeapYear(int year)
{
    // Century years are leap only when divisible by 400: 1900 has 365 days, 2000 has 366.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table directly, so it must already be within 1..12; TryEncodeDate
    // tests that before calling here.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 01.01.1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the very end of a year. January and
    // February therefore belong to the year before.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the truncating division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Five months from March on make 153 days, and the formula spreads them as 31, 30, 31, 30, 31.
    // March starts at day 0, April at (153 + 2) / 5 = 31, May at (306 + 2) / 5 = 61.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 shifts the origin from 01.03.0000 to 01.01.1970.
    // For 30.12.1899 the era is 4 and doe is 109511, which gives 584388 + 109511 - 719468 =
    // -25569, the negative of kUnixEpochDays.
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days passed so far in the era, so that dividing by 365 gives the year.
    // The last term keeps the final day of the era, 146096, in year 399 instead of a year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil. Day 306 of the March-based year gives mp 10 and
    // day 1, which is 1 January, and the year then goes up by one.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// A date-time split into its day number and its millisecond of the day.
struct Split {
    std::int64_t days;  // days since the epoch
    std::int64_t msecs; // 0 .. kMSecsPerDay - 1
};

// Splits a value by truncation and takes the size of the fraction as the time, so -1.25 is day -1
// at 06:00. The range test is written as a negated "inside" check, so that NaN, which fails every
// comparison, is refused as well.
Split SplitDateTime(TDateTime dt)
{
    // Before the epoch the whole part is the day, so 01.01.0001 12:00 is
    // -693593.5.
    if (!(dt > MinDateTime - 1.0 && dt < MaxDateTime + 1e-8))
        throw EConvertError(kDateDecodeError);
    const double whole = std::trunc(dt);
    auto days = static_cast<std::int64_t>(whole);
    // Round half up: a time has no sign, and whole milliseconds are exact.
    auto msecs = static_cast<std::int64_t>(std::floor(std::fabs(dt - whole) * kMSecsPerDay + 0.5));
    // Rounding can reach a full day when the time is within half a millisecond of midnight. The
    // carry goes to the next day, also before the epoch, because days grow towards later dates on
    // both sides of zero.
    if (msecs >= kMSecsPerDay) {
        msecs -= kMSecsPerDay;
        ++days;
    }
    return {days, msecs};
}

// The calendar fields of one value, all taken from the same split, so that a time rounded up to
// midnight and its date agree.
struct Parts {
    int year = 0, month = 0, day = 0;
    int hour = 0, min = 0, sec = 0, msec = 0;
    int dayOfWeek = 0; // 1 Sunday .. 7 Saturday
    // Lets the "c" specifier leave out the time; it is judged after rounding to milliseconds.
    bool midnight = false;
};

// Throws EConvertError through SplitDateTime when the value is out of range, and so do the public
// functions that decode through it.
Parts PartsOf(TDateTime dt)
{
    const Split split = SplitDateTime(dt);
    Parts p;
    CivilFromDays(split.days - kUnixEpochDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(split.msecs / 3600000);
    p.min = static_cast<int>(split.msecs / 60000 % 60);
    p.sec = static_cast<int>(split.msecs / 1000 % 60);
    p.msec = static_cast<int>(split.msecs % 1000);
    // 30.12.1899 was a Saturday.
    p.dayOfWeek = static_cast<int>(((split.days + 6) % 7 + 7) % 7) + 1;
    p.midnight = split.msecs == 0;
    return p;
}

bool StartsWithText(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Pads with zeros to at least width characters and never cuts: 7 with width 3 gives 007, while 12
// with width 1 stays 12.
void AppendNumber(std::string& out, int value, int width)
{
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(width - digits.size(), '0');
    out += digits;
}

// Length of an am/pm specifier at the start of `rest`, or 0.
std::size_t AmPmLength(std::string_view rest)
{
    if (StartsWithText(rest, "am/pm"))
        return 5;
    if (StartsWithText(rest, "a/p"))
        return 3;
    if (StartsWithText(rest, "ampm"))
        return 4;
    return 0;
}

// Whether an am/pm specifier follows somewhere in `rest` (outside quotes).
bool AmPmAhead(std::string_view rest)
{
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"' || c == '\'') {
            const auto close = rest.find(c, i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
        } else if (AmPmLength(rest.substr(i)) != 0) {
            return true;
        }
    }
    return false;
}

// Length of the run of the letter at `pos`, ignoring case.
std::size_t RunLength(std::string_view format, std::size_t pos)
{
    const char letter = AsciiLower(format[pos]);
    std::size_t end = pos + 1;
    while (end < format.size() && AsciiLower(format[end]) == letter)
        ++end;
    return end - pos;
}

// Writes a pattern from decoded parts. It keeps references to the parts and the settings, so both
// must outlive it.
class DateTimeFormatter {
public:
    DateTimeFormatter(const Parts& parts, const TFormatSettings& fs) : FParts(parts), FSettings(fs)
    {
    }

    // Reads the pattern one run of letters at a time and calls itself for specifiers that stand
    // for a whole format from the settings. Past kMaxFormatDepth it adds nothing, which ends the
    // recursion when a settings format refers to itself.
    void Append(std::string& out, std::string_view format, int depth)
    {
        if (depth > kMaxFormatDepth)
            return;
        // Set by an hour and cleared by most other specifiers, it decides whether "m" means
        // minutes. Separators, quoted text and plain characters leave it set, so "hh:mm" gives
        // minutes while "dd/mm" gives the month.
        bool afterHour = false;
        std::size_t i = 0;
        while (i < format.size()) {
            const char c = format[i];
            const char lower = AsciiLower(c);
            const std::size_t run = RunLength(format, i);
            switch (lower) {
            case '"':
            case '\'': {
                // A quote without its partner runs to the end of the pattern. Then i ends up one
                // past the size, which still stops the loop.
                auto close = format.find(c, i + 1);
                if (close == std::string_view::npos)
                    close = format.size();
                out.append(format.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            case '/':
                out += FSettings.DateSeparator;
                ++i;
                continue;
            case ':':
                out += FSettings.TimeSeparator;
                ++i;
                continue;
            case 'c':
                Append(out, FSettings.ShortDateFormat, depth + 1);
                if (!FParts.midnight) {
                    out += ' ';
                    Append(out, FSettings.LongTimeFormat, depth + 1);
                }
                // Steps over a single letter rather than the run, so "cc" writes the date-time
                // twice.
                i += 1;
                afterHour = false;
                continue;
            case 'd':
                AppendDay(out, run, depth);
                break;
            case 'y':
                if (run <= 2)
                    AppendNumber(out, FParts.year % 100, 2);
                else
                    AppendNumber(out, FParts.year, 4);
                break;
            case 'm':
                // Three or more letters name a month even straight after an hour, since minutes
                // have no such form.
                if (afterHour && run <= 2)
                    AppendNumber(out, FParts.min, static_cast<int>(run));
                else
                    AppendMonth(out, run);
                break;
            case 'h': {
                int hour = FParts.hour;
                // Only specifiers to the right of the hour count. On the 12-hour clock 0 and 12
                // both come out as 12, and 13 as 1.
                if (AmPmAhead(format.substr(i + run))) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                AppendNumber(out, hour, run >= 2 ? 2 : 1);
                i += run;
                afterHour = true;
                continue;
            }
            case 'n':
                AppendNumber(out, FParts.min, run >= 2 ? 2 : 1);
                break;
            case 's':
                AppendNumber(out, FParts.sec, run >= 2 ? 2 : 1);
                break;
            case 'z':
                // Two or more letters pad to three digits: 7 ms is "7" for "z" and "007" for "zz"
                // or "zzz".
                AppendNumber(out, FParts.msec, run >= 2 ? 3 : 1);
                break;
            case 't':
                Append(out, run >= 2 ? FSettings.LongTimeFormat : FSettings.ShortTimeFormat,
                       depth + 1);
                break;
            case 'a': {
                // An "a" that starts no am/pm specifier is plain text. Only that one character is
                // copied, so a specifier starting at the next letter is still found.
                const std::size_t length = AmPmLength(format.substr(i));
                if (length == 0) {
                    out += c;
                    ++i;
                    continue;
                }
                AppendAmPm(out, format.substr(i, length));
                i += length;
                afterHour = false;
                continue;
            }
            default:
                out += c;
                ++i;
                continue;
            }
            i += run;
            afterHour = false;
        }
    }

private:
    // One or two letters give the number, three or four the day name, five the short date format
    // and six or more the long one.
    void AppendDay(std::string& out, std::size_t run, int depth)
    {
        switch (run) {
        case 1:
        case 2:
            AppendNumber(out, FParts.day, static_cast<int>(run));
            break;
        case 3:
            out += FSettings.ShortDayNames[FParts.dayOfWeek - 1];
            break;
        case 4:
            out += FSettings.LongDayNames[FParts.dayOfWeek - 1];
            break;
        case 5:
            Append(out, FSettings.ShortDateFormat, depth + 1);
            break;
        default:
            Append(out, FSettings.LongDateFormat, depth + 1);
            break;
        }
    }

    void AppendMonth(std::string& out, std::size_t run)
    {
        if (run <= 2)
            AppendNumber(out, FParts.month, static_cast<int>(run));
        else if (run == 3)
            out += FSettings.ShortMonthNames[FParts.month - 1];
        else
            out += FSettings.LongMonthNames[FParts.month - 1];
    }

    // The specifier is told by its length. "ampm" takes the strings of the settings, while the
    // other two cut their half out of the pattern itself, so "AM/PM" writes capitals and "am/pm"
    // small letters.
    void AppendAmPm(std::string& out, std::string_view specifier)
    {
        const bool pm = FParts.hour >= 12;
        if (specifier.size() == 4) // ampm
            out += pm ? FSettings.TimePMString : FSettings.TimeAMString;
        else if (specifier.size() == 3) // a/p
            out += specifier[pm ? 2 : 0];
        else // am/pm
            out += specifier.substr(pm ? 3 : 0, 2);
    }

    const Parts& FParts;
    const TFormatSettings& FSettings;
};

std::string InvalidDateTimeText(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid date and time";
}

// Reads text left to right for StrToDateTime.
class DateTimeScanner {
public:
    explicit DateTimeScanner(std::string_view text) : FText(text) {}

    bool AtEnd() const { return FPos >= FText.size(); }
    std::size_t Pos() const { return FPos; }
    void Reset(std::size_t pos) { FPos = pos; }

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos] == ' ')
            ++FPos;
    }

    bool Take(char c)
    {
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    // An empty word is refused. It would match anywhere, and an empty AM string in the settings
    // would then turn each time into a 12-hour one.
    bool TakeNoCase(std::string_view word)
    {
        if (word.empty() || !StartsWithText(FText.substr(FPos), word))
            return false;
        FPos += word.size();
        return true;
    }

    // Up to 4 decimal digits; `digits` gets their count.
    bool Number(int& value, int& digits)
    {
        value = 0;
        digits = 0;
        while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9' && digits < 4) {
            value = value * 10 + (FText[FPos] - '0');
            ++FPos;
            ++digits;
        }
        return digits > 0;
    }

private:
    std::string_view FText;
    std::size_t FPos = 0;
};

// Order of day, month and year in a short date format: "dmy", "mdy" or "ymd".
std::string DateOrder(std::string_view shortDateFormat)
{
    std::string order;
    for (const char c : shortDateFormat) {
        const char lower = AsciiLower(c);
        if ((lower == 'd' || lower == 'm' || lower == 'y') &&
            order.find(lower) == std::string::npos)
            order += lower;
    }
    return order.size() == 3 ? order : "mdy";
}

int CurrentYear()
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

// Puts a two-digit year into the hundred years that start at the current year less the window.
// With 2024 and a window of 50 the pivot is 1974: 80 becomes 1980, while 30 first becomes 1930,
// lies before the pivot and moves to 2030. A window of 0 keeps the century of the current year.
int ExpandTwoDigitYear(int year, const TFormatSettings& fs)
{
    const int window = fs.TwoDigitYearCenturyWindow;
    const int pivot = CurrentYear() - window;
    year += pivot / 100 * 100;
    if (window > 0 && year < pivot)
        year += 100;
    return year;
}

// Reads two or three numbers joined by the date separator. A lone number, or a separator with no
// digit after it, fails. The scanner may have moved by then, so the caller has to reset it before
// trying anything else.
bool ScanDate(DateTimeScanner& in, const TFormatSettings& fs, TDateTime& result)
{
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        if (!in.Number(values[count], digits[count]))
            return false;
        ++count;
        if (count == 3 || !in.Take(fs.DateSeparator))
            break;
    }
    if (count < 2)
        return false;
    const std::string order = DateOrder(fs.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    int yearDigits = 4;
    if (count == 2) {
        // Without a year only the order of day and month matters: "3.4" is 3 April under "dmy" and
        // 4 March under "mdy" or "ymd".
        const bool dayFirst = order.find('d') < order.find('m');
        day = dayFirst ? values[0] : values[1];
        month = dayFirst ? values[1] : values[0];
        year = CurrentYear();
    } else {
        for (int k = 0; k < 3; ++k) {
            switch (order[k]) {
            case 'd':
                day = values[k];
                break;
            case 'm':
                month = values[k];
                break;
            default:
                year = values[k];
                yearDigits = digits[k];
                break;
            }
        }
        // The count of digits typed decides, not the value: "24" is expanded, while "0024" stays
        // the year 24.
        if (yearDigits <= 2)
            year = ExpandTwoDigitYear(year, fs);
    }
    return TryEncodeDate(year, month, day, result);
}

// Reads an hour with optional minutes, seconds and milliseconds, then an optional am/pm mark. Each
// part needs the one before it. The ranges of 24-hour values are left to TryEncodeTime.
bool ScanTime(DateTimeScanner& in, const TFormatSettings& fs, TDateTime& result)
{
    int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
    if (!in.Number(hour, digits) || digits > 2)
        return false;
    const bool hasMinutes = in.Take(fs.TimeSeparator);
    if (hasMinutes) {
        if (!in.Number(min, digits) || digits > 2)
            return false;
        if (in.Take(fs.TimeSeparator)) {
            if (!in.Number(sec, digits) || digits > 2)
                return false;
            if (in.Take(fs.DecimalSeparator)) {
                if (!in.Number(msec, digits) || digits > 3)
                    return false;
            }
        }
    }
    in.SkipBlanks();
    bool pm = false;
    bool twelveHour = true;
    // The marks from the settings are tried before the English ones, and both are accepted. If
    // none matches, the last branch clears twelveHour.
    if (in.TakeNoCase(fs.TimeAMString) || in.TakeNoCase("AM"))
        pm = false;
    else if (in.TakeNoCase(fs.TimePMString) || in.TakeNoCase("PM"))
        pm = true;
    else
        twelveHour = false;
    // A lone number is a time only as "2 PM".
    if (!hasMinutes && !twelveHour)
        return false;
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return false;
        // Taking the hour modulo 12 first maps 12 AM to 0 and 12 PM to 12, while 2 PM becomes 14.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(hour, min, sec, msec, result);
}

} // namespace

// Returns false and leaves result alone when the fields make no date in the years 1 to 9999. The
// month is tested before DaysInMonth uses it as an index.
bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    result = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDays);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(kDateEncodeError);
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    const std::int64_t msecs = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
    // The time becomes a fraction of a day, below 1 since the largest count is 86399999; 06:00 is
    // 0.25.
    result = static_cast<double>(msecs) / kMSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(kTimeEncodeError);
    return result;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& result)
{
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time))
        return false;
    // Before the epoch the time is taken away, to match SplitDateTime. 29.12.1899 06:00 is -1.25;
    // adding would give -0.75, which decodes as 30.12.1899 18:00.
    result = date < 0 ? date - time : date + time;
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    TDateTime result = 0;
    // The date is checked alone first just to choose the message: if it passes and the full call
    // fails, the time is at fault.
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(kDateEncodeError);
    if (!TryEncodeDateTime(year, month, day, hour, min, sec, msec, result))
        throw EConvertError(kTimeEncodeError);
    return result;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day)
{
    const Parts p = PartsOf(dt);
    year = p.year;
    month = p.month;
    day = p.day;
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec)
{
    const Parts p = PartsOf(dt);
    hour = p.hour;
    min = p.min;
    sec = p.sec;
    msec = p.msec;
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec)
{
    const Parts p = PartsOf(dt);
    year = p.year;
    month = p.month;
    day = p.day;
    hour = p.hour;
    min = p.min;
    sec = p.sec;
    msec = p.msec;
}

int DayOfWeek(TDateTime dt)
{
    return PartsOf(dt).dayOfWeek;
}

// Local time with milliseconds. A leap second, reported as 60, is held at 59, because
// TryEncodeTime refuses it and the call would throw.
TDateTime Now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto msec = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                          static_cast<int>(msec < 0 ? msec + 1000 : msec));
}

TDateTime Date()
{
    // Truncating towards zero drops the time on either side of the epoch, as the whole part is the
    // day in both cases.
    return std::trunc(Now());
}

TDateTime Time()
{
    // The clock is read once, since two readings could fall on either side of midnight.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

// Packs the date into the high 16 bits and the time into the low ones. Seven bits of year allow
// 1980 to 2107, and five bits of seconds hold steps of two, so an odd second and the milliseconds
// are lost: 03:04:05 comes back as 03:04:04.
std::uint32_t DateTimeToDosDateTime(TDateTime dt)
{
    const Parts p = PartsOf(dt);
    if (p.year < 1980 || p.year > 2107)
        throw EConvertError(kDosDateError);
    const std::uint32_t date = (static_cast<std::uint32_t>(p.year - 1980) << 9) |
                               (static_cast<std::uint32_t>(p.month) << 5) |
                               static_cast<std::uint32_t>(p.day);
    const std::uint32_t time = (static_cast<std::uint32_t>(p.hour) << 11) |
                               (static_cast<std::uint32_t>(p.min) << 5) |
                               static_cast<std::uint32_t>(p.sec / 2);
    return (date << 16) | time;
}

TDateTime DosDateTimeToDateTime(std::uint32_t dos)
{
    const std::uint32_t date = dos >> 16;
    const std::uint32_t time = dos & 0xFFFF;
    TDateTime result = 0;
    // The bit fields can hold values that are no date or time, such as month 0 or 31 * 2 = 62
    // seconds, so the encoder checks them. A packed value of 0 has month 0 and day 0 and therefore
    // throws.
    if (!TryEncodeDateTime(static_cast<int>(date >> 9) + 1980, static_cast<int>((date >> 5) & 15),
                           static_cast<int>(date & 31), static_cast<int>(time >> 11),
                           static_cast<int>((time >> 5) & 63), static_cast<int>(time & 31) * 2, 0,
                           result))
        throw EConvertError(kDosDateError);
    return result;
}

// Decodes before formatting, so a value out of range throws even if the pattern uses none of its
// fields. An empty pattern counts as "c".
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs)
{
    const Parts parts = PartsOf(dt);
    std::string out;
    DateTimeFormatter(parts, fs).Append(out, format.empty() ? std::string_view("c") : format, 0);
    return out;
}

std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs)
{
    return FormatDateTime("c", dt, fs);
}

std::string DateToStr(TDateTime dt, const TFormatSettings& fs)
{
    // Five letters stand for the short date format of the settings.
    return FormatDateTime("ddddd", dt, fs);
}

std::string TimeToStr(TDateTime dt, const TFormatSettings& fs)
{
    // Two letters stand for the long time format of the settings.
    return FormatDateTime("tt", dt, fs);
}

// Accepts a date, a date and a time, or a time alone, with blanks around and between them. Empty
// text, or anything left over at the end, gives false, and result is written only on success.
bool TryStrToDateTime(std::string_view text, const TFormatSettings& fs, TDateTime& result)
{
    DateTimeScanner in(text);
    in.SkipBlanks();
    const std::size_t start = in.Pos();
    TDateTime date = 0;
    TDateTime time = 0;
    bool haveDate = ScanDate(in, fs, date);
    if (haveDate) {
        in.SkipBlanks();
        // Once a date has been read, what follows has to be a time; the text is not tried again as
        // a time alone.
        if (!in.AtEnd() && !ScanTime(in, fs, time))
            return false;
    } else {
        // The failed attempt may have used up digits: for "12:30" it has read the 12, which the
        // time needs again.
        in.Reset(start);
        if (!ScanTime(in, fs, time))
            return false;
    }
    in.SkipBlanks();
    if (!in.AtEnd())
        return false;
    result = date < 0 ? date - time : date + time;
    return true;
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs)
{
    TDateTime result = 0;
    if (!TryStrToDateTime(text, fs, result))
        throw EConvertError(InvalidDateTimeText(text));
    return result;
}

} // namespace ovl
