// Format strings from untrusted text over fixed arguments: Format, the number
// pictures of FormatFloat and the date patterns of FormatDateTime.

#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <cmath>
#include <limits>
#include <string>

namespace ovl::fuzz {

namespace {

void FormatArguments(std::string_view Pattern, const TFormatSettings& Settings)
{
    static const int Local = 0;
    // The order fits the first seed: 5 is the width that %*e takes before -1e300, so its eleven
    // specifiers use all twelve arguments. Other patterns may ask for a kind that does not match,
    // as %2:x does with a text.
    const FormatArg Args[] = {42,
                              -7,
                              "текст",
                              3.5,
                              'c',
                              std::int64_t{-1234567890123},
                              std::uint64_t{18446744073709551615u},
                              static_cast<const void*>(&Local),
                              5,
                              -1e300,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::string_view()};
    FormatV(Pattern, Args, Settings);
}

void FormatNumbers(std::string_view Picture, const TFormatSettings& Settings)
{
    // Zero and the negative value reach the sections a picture may keep for them; the others try
    // very long, very small, halfway and infinite numbers.
    for (const long double Value :
         {0.0L, -1234.5678L, 1e300L, 1e-300L, 0.5L, std::numeric_limits<long double>::infinity()})
        FormatFloat(Picture, Value, Settings);
}

void FormatDates(std::string_view Pattern, const TFormatSettings& Settings)
{
    // The fraction is the time of day, so 45000.75 is 18:00 and tells am from pm; -1.25 lies
    // before day zero, and the last two are the ends of the range.
    for (const TDateTime Value : {45000.75, -1.25, MinDateTime, MaxDateTime})
        FormatDateTime(Pattern, Value, Settings);
}

} // namespace

void FuzzFormatText(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const std::uint8_t Options = Bytes.TakeByte();
    const TFormatSettings& Settings = FuzzFormatSettings(Options);
    // The shift binds before the mask, so bits 1 and 2 choose the part: 2 and 3 give 1, the
    // numbers, while 4 and 5 give 2, the dates. The low bit does not affect the choice.
    switch (Options >> 1 & 3) {
    case 0:
        FormatArguments(Bytes.RestText(), Settings);
        break;
    case 1:
        FormatNumbers(Bytes.RestText(), Settings);
        break;
    default:
        FormatDates(Bytes.RestText(), Settings);
        break;
    }
}

void SeedFormatText(TFuzzSeeds& Seeds)
{
    const std::pair<std::uint8_t, const char*> Patterns[] = {
        {0, "%d %d %s %.3f %s %d %u %p %*e %g %s"},  {1, "%0:s %1:-10d %2:x %3:8.2n %3:m %%"},
        {2, "#,##0.00;(#,##0.00);'zero'"},           {3, "0.###E+00"},
        {4, "dddd, d mmmm yyyy hh:nn:ss.zzz am/pm"}, {5, "c ddddd tt \"literal\" 'q' / :"},
    };
    int Number = 0;
    // The cast is needed because braces refuse the narrowing from uint8_t to char.
    for (const auto& [Options, Pattern] : Patterns)
        Seeds.Add("pattern-" + std::to_string(Number++), std::string{char(Options)} + Pattern);
}

} // namespace ovl::fuzz
