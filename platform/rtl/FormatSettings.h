#pragma once
// Locale data that number and date texts are built from. There is no
// process-wide current setting: every conversion takes the settings it uses.

#include <array>
#include <string>

namespace ovl {

/// Separators, currency layout and date/time patterns of one locale. Texts
/// are UTF-8. Plain value type; copy and adjust a field to make a variant.
struct TFormatSettings {
    /// Decimal point of number texts.
    char DecimalSeparator = '.';
    /// Group separator of number texts; a string because a locale may use a
    /// character outside ASCII (U+00A0 in Russian). May be empty.
    std::string ThousandSeparator = ",";

    /// Currency symbol of ffCurrency and %m.
    std::string CurrencyString = "\u00A4";
    /// Layout of positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    /// Layout of negative amounts, 0..15: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
    /// 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-",
    /// 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 0;
    /// Decimals of %m (0..18).
    int CurrencyDecimals = 2;

    /// Separator written for "/" in date patterns.
    char DateSeparator = '/';
    /// Separator written for ":" in time patterns.
    char TimeSeparator = ':';
    /// Date and time patterns ("dd.MM.yyyy", "H:mm:ss" style).
    std::string ShortDateFormat = "MM/dd/yyyy";
    std::string LongDateFormat = "dddd, dd MMMM yyyy";
    std::string ShortTimeFormat = "HH:mm";
    std::string LongTimeFormat = "HH:mm:ss";
    /// Suffixes of 12-hour times; empty in 24-hour locales.
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    /// Month names, index 0 = January.
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
    /// Day names, index 0 = Sunday.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    /// Two-digit years within this many years before now read as this century.
    int TwoDigitYearCenturyWindow = 50;
};

/// The invariant locale: '.' decimal point, ',' groups, "MM/dd/yyyy", 24-hour
/// "HH:mm:ss". The text of stored formats uses these.
const TFormatSettings& FormatSettingsInvariant();

/// Russian as Windows defines it: ',' decimal point, U+00A0 groups,
/// "dd.MM.yyyy", "H:mm:ss", no AM/PM, amounts as "1 234,50 ₽".
const TFormatSettings& FormatSettingsRussian();

} // namespace ovl
