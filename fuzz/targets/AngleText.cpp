// Angle texts: degrees-minutes-seconds and quadrant bearings read from
// untrusted text, and angles of any bit pattern written at every precision.

#include "base/values/AngleText.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/Exception.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ovl::fuzz {

namespace {

void WriteAngle(TFuzzBytes& Bytes)
{
    const int Precision = Bytes.TakeByte() % 13 - 1; // -1 is the default
    const int Pad = Bytes.TakeByte() % 4;
    const TFormatSettings& Settings = FuzzFormatSettings(Bytes.TakeByte());
    std::uint8_t Raw[8] = {};
    for (std::uint8_t& Byte : Raw)
        Byte = Bytes.TakeByte();
    const double Angle = std::bit_cast<double>(Raw);
    RoundAngle(Precision, Angle);
    const std::string Text = AngleToDMSText(Precision, Pad, Angle, Settings);
    FuzzCheck(std::isfinite(Angle) || Text.empty(), "an angle that is no number has a text");
    AngleToBearingText(Angle);
    // A bearing of an angle within a turn reads back within a minute.
    if (std::isfinite(Angle) && std::fabs(Angle) < 8) {
        const std::string Bearing = AngleToBearingText(Angle);
        const double Back = ParseBearingText(Bearing);
        const double Direction = std::remainder(Angle * 180 / std::numbers::pi - Back, 360);
        FuzzCheck(std::fabs(Direction) <= 1.0 / 60 + 1e-9, "a bearing text reads back otherwise");
    }
}

} // namespace

// An input: a byte that chooses between reading the rest as text and
// writing an angle made of the next bytes.
void FuzzAngleText(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    if (Bytes.TakeByte() & 1) {
        WriteAngle(Bytes);
        return;
    }
    const std::string_view Text = Bytes.RestText();
    try {
        const double Degrees = ParseDMSAngle(Text);
        FuzzCheck(Degrees >= 0 && Degrees < 360, "a read angle lies outside [0, 360)");
    } catch (const Exception&) {
        // Swallowed: the reader refused the text with its own error: a sound answer.
    }
    const double Direction = ParseBearingText(Text);
    FuzzCheck(Direction >= 0 && Direction <= 360, "a read bearing lies outside [0, 360]");
}

void SeedAngleText(TFuzzSeeds& Seeds)
{
    Seeds.Add("dms", std::string("\0", 1) + "12°05'30\"");
    Seeds.Add("degrees", std::string("\0", 1) + "359°");
    Seeds.Add("bearing", std::string("\0", 1) + "СВ: 45°30'");
    Seeds.Add("bearing-latin", std::string("\0", 1) + "CB: 10°00'");
    const double Angles[] = {0.7853981633974483, -1.5, 1e8, 3.0e300};
    for (int I = 0; I < 4; ++I) {
        std::vector<std::uint8_t> Bytes{1, static_cast<std::uint8_t>(I * 3), 1, 0};
        std::uint8_t Raw[8];
        std::memcpy(Raw, &Angles[I], sizeof Raw);
        Bytes.insert(Bytes.end(), Raw, Raw + 8);
        Seeds.Add("angle-" + std::to_string(I), std::move(Bytes));
    }
}

} // namespace ovl::fuzz
