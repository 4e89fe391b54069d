/*
 * Converts between Qt's date and time values and TDateTime, whose whole part is the day and whose
 * fraction is the time of day; the combined conversions are built from the separate date and time
 * ones.
 */
#include "platform/db/QtDateTime.h"

namespace ovl {

TDateTime FromQDate(const QDate& date)
{
    TDateTime result = 0;
    return date.isValid() && TryEncodeDate(date.year(), date.month(), date.day(), result) ? result
                                                                                          : 0.0;
}

TDateTime FromQTime(const QTime& time)
{
    return time.isValid() ? EncodeTime(time.hour(), time.minute(), time.second(), time.msec())
                          : 0.0;
}

TDateTime FromQDateTime(const QDateTime& dateTime)
{
    const TDateTime date = FromQDate(dateTime.date());
    const TDateTime time = FromQTime(dateTime.time());
    // Six in the morning on 1899-12-29 is day -1 and time 0.25, stored as -1.25.
    return date < 0 ? date - time : date + time;
}

QDate ToQDate(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return QDate(y, m, d);
}

QTime ToQTime(TDateTime value)
{
    int h, mi, s, ms;
    DecodeTime(value, h, mi, s, ms);
    return QTime(h, mi, s, ms);
}

QDateTime ToQDateTime(TDateTime value)
{
    return QDateTime(ToQDate(value), ToQTime(value));
}

} // namespace ovl
