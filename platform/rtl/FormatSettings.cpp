/*
 * Provides two shared constant settings objects, each built on the first call of its getter and
 * kept until the program ends, so the returned references stay valid. The invariant one is the
 * struct's defaults unchanged.
 */
#include "platform/rtl/FormatSettings.h"

namespace ovl {

namespace {

TFormatSettings MakeRussian()
{
    // Starts from the invariant defaults, so a field not set below, such as
    // TwoDigitYearCenturyWindow, keeps its default.
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = "\u00A0";
    fs.CurrencyString = "₽";
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = '.';
    fs.TimeSeparator = ':';
    fs.ShortDateFormat = "dd.MM.yyyy";
    // The quotes make the suffix literal text, copied as it stands.
    fs.LongDateFormat = "d MMMM yyyy 'г.'";
    fs.ShortTimeFormat = "H:mm";
    fs.LongTimeFormat = "H:mm:ss";
    // Must be emptied explicitly, since the defaults are "AM" and "PM".
    fs.TimeAMString.clear();
    fs.TimePMString.clear();
    fs.ShortMonthNames = {"янв", "фев", "мар", "апр", "май", "июн",
                          "июл", "авг", "сен", "окт", "ноя", "дек"};
    fs.LongMonthNames = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                         "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    fs.ShortDayNames = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    fs.LongDayNames = {"воскресенье", "понедельник", "вторник", "среда",
                       "четверг",     "пятница",     "суббота"};
    return fs;
}

} // namespace

const TFormatSettings& FormatSettingsInvariant()
{
    static const TFormatSettings settings;
    return settings;
}

const TFormatSettings& FormatSettingsRussian()
{
    static const TFormatSettings settings = MakeRussian();
    return settings;
}

} // namespace ovl
