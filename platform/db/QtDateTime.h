#pragma once
// Dates and times between TDateTime and Qt's date and time values.

#include "platform/rtl/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace ovl {

/// 0 for an invalid date.
TDateTime FromQDate(const QDate& date);
/// 0 for an invalid time.
TDateTime FromQTime(const QTime& time);
/// Date and time of day (before 1899-12-30 the time counts away from zero).
TDateTime FromQDateTime(const QDateTime& dateTime);
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);
QDateTime ToQDateTime(TDateTime value);

} // namespace ovl
