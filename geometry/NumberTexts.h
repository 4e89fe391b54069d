#pragma once
// Trimmed and locale-independent number texts, their reader, and chainage
// texts (a count of hundreds, a plus sign and the remainder).

#include "platform/rtl/FormatSettings.h"

#include <string>
#include <string_view>

namespace ovl {

/// x in fixed notation with 15 significant digits, cut to at most decimals
/// characters (at least 3; the integer part is kept whole) and freed of
/// trailing zeros and a trailing separator: "1.2" for 1.23456 with 3.
/// "NaN", "INF" and "-INF" for the special values.
std::string FloatToStrNoZeros(int decimals, double x,
                              const TFormatSettings& fs = FormatSettingsInvariant());
/// FloatToStrNoZeros with 15 and a '.' separator: the number text of stored
/// formats ("0.1", "0.3333333333333").
std::string FloatToStrInvariant(double x);
/// Reads a number typed by a user: "INF", "+INF", "-INF" and "NAN" (any
/// case); otherwise blanks anywhere are ignored and either separator is
/// accepted (',' when the locale's is '.', else the locale's). On bad text
/// failed is set and defaultValue returned.
double TextToFloatDef(std::string_view text, bool& failed, double defaultValue,
                      const TFormatSettings& fs = FormatSettingsInvariant());

/// Chainage text of x: the count of 10^digitsAfterPlus, "+" (or "-" for a
/// negative x, which is also the sign) and the remainder with decimals
/// decimals and at least digitsAfterPlus integer digits: "12+05.50" for
/// 1205.5 with 2 and 2. digitsAfterPlus above 6 counts as 0, which gives the
/// plain fixed text of x. Empty for an undefined x.
std::string PicketToStr(int decimals, int digitsAfterPlus, long double x,
                        const TFormatSettings& fs = FormatSettingsInvariant());
/// Reads a chainage text ("12+34.56", "-12-34.56" or a plain number); 0 for
/// an empty or unreadable text.
double StrToPicket(std::string_view text, int digitsAfterPlus,
                   const TFormatSettings& fs = FormatSettingsInvariant());

} // namespace ovl
