// Date and time texts read from untrusted text, and packed DOS dates read
// from untrusted words: what is read must be written and read back.

#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <string>

namespace ovl::fuzz {

namespace {

// A text that does not parse ends the run quietly. One that does is written with the same Settings
// it was read with, since others could swap day and month.
void ReadText(std::string_view Text, const TFormatSettings& Settings)
{
    TDateTime Value = 0;
    if (!TryStrToDateTime(Text, Settings, Value))
        return;
    // The written form keeps whole seconds.
    TDateTime Back = 0;
    // TDateTime counts days, so 1.0 / 86400 is one second: 10:30:15.250 may come back as 10:30:15,
    // a quarter second off, and still pass.
    FuzzCheck(TryStrToDateTime(DateTimeToStr(Value, Settings), Settings, Back) &&
                  std::abs(Back - Value) < 1.0 / 86400,
              "a date read from a text is written otherwise");
}

void ReadDosDate(TFuzzBytes& Bytes)
{
    std::uint32_t Dos = 0;
    // The bytes come high first: 58 AC 6D BD becomes 0x58AC6DBD, the date in the high word and the
    // time in the low one.
    for (int I = 0; I < 4; ++I)
        Dos = Dos << 8 | Bytes.TakeByte();
    const TDateTime Value = DosDateTimeToDateTime(Dos);
    FuzzCheck(DateTimeToDosDateTime(Value) == Dos, "a DOS date does not read back");
}

} // namespace

void FuzzDateText(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const std::uint8_t Options = Bytes.TakeByte();
    // Bit 1 alone picks the packed date; otherwise the whole byte goes on to choose the settings.
    if (Options & 2)
        ReadDosDate(Bytes);
    else
        ReadText(Bytes.RestText(), FuzzFormatSettings(Options));
}

void SeedDateText(TFuzzSeeds& Seeds)
{
    const std::pair<char, const char*> Texts[] = {{0, "12/31/1999 23:59:59"},
                                                  {0, "2/29/2000 2 PM"},
                                                  {0, "10:30:15.250"},
                                                  {0, "1/1/0001"},
                                                  {0, "7/4"},
                                                  {1, "31.12.1899 6:00"},
                                                  {1, "01.01.99"},
                                                  {1, "29.02.2024 12:00:00,5"}};
    int Number = 0;
    // The braces build a one-character string even for 0, so the option byte stays in front of the
    // text.
    for (const auto& [Settings, Text] : Texts)
        Seeds.Add("text-" + std::to_string(Number++), std::string{Settings} + Text);
    // 12.05.2024 13:45:58 packed.
    Seeds.Add("dos", std::vector<std::uint8_t>{2, 0x58, 0xAC, 0x6D, 0xBD});
}

} // namespace ovl::fuzz
