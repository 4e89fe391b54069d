/*
 * Supplies what fuzz targets need at both ends: collecting and building seed inputs, and running
 * one input while telling expected refusals from findings. Tagged puts a choice byte in front of a
 * record and TFuzzBytes::TakeByte takes it off again, so a seed must be laid out in the order its
 * target reads.
 */
#include "fuzz/support/FuzzTarget.h"

#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ProgramUnits.h"

#include <algorithm>

namespace ovl::fuzz {

void TFuzzSeeds::Add(std::string Name, std::vector<std::uint8_t> Bytes)
{
    // Seed names become file names in the corpus, so a second seed of the same name would
    // overwrite the first.
    const bool Taken = std::any_of(FItems.begin(), FItems.end(),
                                   [&](const TFuzzSeed& Seed) { return Seed.Name == Name; });
    if (Taken)
        throw std::logic_error("seed name given twice: " + Name);
    FItems.push_back({std::move(Name), std::move(Bytes)});
}

void TFuzzSeeds::Add(std::string Name, std::string_view Text)
{
    Add(std::move(Name), std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

void RunFuzzInput(TFuzzFunction Fuzz, TFuzzInput Data)
{
    // The EUnitNotStarted handler has to precede the one for Exception, which would otherwise
    // swallow it.
    try {
        Fuzz(Data);
    } catch (const EUnitNotStarted&) {
        // Not the reader's answer: the target was set up without its units.
        throw;
    } catch (const Exception&) {
        // Swallowed: the reader refused the bytes with its own error: a sound answer.
    }
}

void FuzzCheck(bool Condition, const char* What)
{
    if (!Condition)
        throw EFuzzInvariant(What);
}

std::uint8_t TFuzzBytes::TakeByte()
{
    if (FData.empty())
        return 0;
    const std::uint8_t Byte = FData.front();
    FData = FData.subspan(1);
    return Byte;
}

std::string_view TFuzzBytes::RestText() const
{
    return {reinterpret_cast<const char*>(FData.data()), FData.size()};
}

const TFormatSettings& FuzzFormatSettings(std::uint8_t Choice)
{
    // Only the lowest bit counts: 3 gives the Russian settings, 2 the invariant ones.
    return Choice & 1 ? FormatSettingsRussian() : FormatSettingsInvariant();
}

std::vector<std::uint8_t> Tagged(std::uint8_t Tag, TFuzzInput Record)
{
    std::vector<std::uint8_t> Bytes{Tag};
    Bytes.insert(Bytes.end(), Record.begin(), Record.end());
    return Bytes;
}

void PutLength(std::vector<std::uint8_t>& Bytes, std::size_t Length)
{
    // A length of 300 becomes 2C 01 00 00; bits above the lowest 32 are dropped.
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes.push_back(static_cast<std::uint8_t>(Length >> Shift));
}

std::vector<std::uint8_t> StreamBytes(const std::function<void(TStream&)>& Write)
{
    TBytesStream S;
    Write(S);
    return S.TakeBytes();
}

} // namespace ovl::fuzz
