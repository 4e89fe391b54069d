// Number texts read from untrusted text (floating and integer), and floating
// values of any bit pattern written in every layout and read back.

#include "platform/rtl/NumberText.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/Exception.h"

#include <array>
#include <bit>
#include <cmath>
#include <string>

namespace ovl::fuzz {

namespace {

// Whatever TryStrToFloat accepts, StrToFloat must accept with the same value. The double and
// default-value readers run only for their own behaviour; their results are dropped.
void ReadTexts(std::string_view Text, const TFormatSettings& Settings)
{
    long double Long = 0;
    double Double = 0;
    const bool LongRead = TryStrToFloat(Text, Long, Settings);
    TryStrToFloat(Text, Double, Settings);
    StrToFloatDef(Text, 0, Settings);
    if (LongRead) {
        bool Same = false;
        try {
            const long double Raised = StrToFloat(Text, Settings);
            // A NaN never equals itself, so two NaNs are matched separately.
            Same = Raised == Long || (std::isnan(Raised) && std::isnan(Long));
        } catch (const EConvertError&) {
            // Swallowed: Same stays false and is checked below.
        }
        FuzzCheck(Same, "StrToFloat does not read what TryStrToFloat reads");
    }

    int Int = 0;
    std::int64_t Int64 = 0;
    // Numbers are compared, not texts, because several texts can stand for one number.
    if (TryStrToInt(Text, Int))
        FuzzCheck(StrToInt(IntToStr(Int)) == Int, "an integer text does not read back");
    if (TryStrToInt64(Text, Int64))
        FuzzCheck(StrToInt64(IntToStr(Int64)) == Int64, "a 64-bit integer text does not read back");
    StrToIntDef(Text, 0);
}

// Takes its bytes in a fixed order: layout, precision, digits, then the eight bytes of the double.
// SeedNumberText builds its write seeds in the same order.
void WriteValue(TFuzzBytes& Bytes, const TFormatSettings& Settings)
{
    const auto Format = static_cast<TFloatFormat>(Bytes.TakeByte() % 5);
    // The remainder gives -2 to 21, so both ends of the range are overstepped; a byte of 17 gives
    // 15.
    const int Precision = Bytes.TakeByte() % 24 - 2; // out-of-range values are clamped
    const int Digits = Bytes.TakeByte() % 24 - 2;
    std::uint8_t Raw[8] = {};
    for (std::uint8_t& Byte : Raw)
        Byte = Bytes.TakeByte();
    const double Value = std::bit_cast<double>(Raw);

    FloatToStr(Value, Settings);
    FloatToStrF(Value, Format, Precision, Digits, Settings);
    // Infinities and NaNs are written above but not compared: a NaN would fail the equality below.
    if (!std::isfinite(Value))
        return;
    // 17 significant digits are enough for any double to come back exactly.
    double Back = 0;
    FuzzCheck(TryStrToFloat(FloatToStrF(Value, ffExponent, 17, 0, Settings), Back, Settings) &&
                  Back == Value,
              "a double written with 17 digits does not read back exactly");
}

} // namespace

// The first byte picks the settings and the low bit of the second picks writing or reading; the
// rest belongs to the chosen helper.
void FuzzNumberText(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const TFormatSettings& Settings = FuzzFormatSettings(Bytes.TakeByte());
    if (Bytes.TakeByte() & 1)
        WriteValue(Bytes, Settings);
    else
        ReadTexts(Bytes.RestText(), Settings);
}

void SeedNumberText(TFuzzSeeds& Seeds)
{
    const char* const Texts[] = {
        " -1.25E+300 ",
        "0.1",
        "1,5",
        "INF",
        "-INF",
        "NAN",
        "$7FFFFFFF",
        "0x1F",
        "-12",
        "-2147483648",
        "9223372036854775807",
        "2.2250738585072011e-308",
    };
    int Number = 0;
    // The zero after the settings byte is even and so selects ReadTexts. Twelve texts under two
    // settings give read-0 to read-23.
    for (const char* Text : Texts)
        for (const char Settings : {'\0', '\1'})
            Seeds.Add("read-" + std::to_string(Number++), std::string{Settings, '\0'} + Text);

    const double Values[] = {0.1, -1234.5678, 1e300, 5e-324, 123456789012345678.0};
    Number = 0;
    for (const double Value : Values) {
        // Settings 0, an odd byte for WriteValue, then the layout: the five values run through
        // layouts 0 to 4. The bytes 17 and 4 become precision 15 and 2 digits.
        std::vector<std::uint8_t> Bytes{0, 1, static_cast<std::uint8_t>(Number), 17, 4};
        const auto Raw = std::bit_cast<std::array<std::uint8_t, 8>>(Value);
        Bytes.insert(Bytes.end(), Raw.begin(), Raw.end());
        Seeds.Add("write-" + std::to_string(Number++), std::move(Bytes));
    }
}

} // namespace ovl::fuzz
