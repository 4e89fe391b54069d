/*
 * Edits the bytes of a compound file so that several streams start at the same sector as a target
 * stream. Entries follows the directory's chain through the allocation table, EntryName reads the
 * names, and ShareStreamChains copies the target's start sector into each named entry, leaving the
 * recorded sizes alone.
 */
#include "testsupport/CompoundFileBytes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ovl::test {

namespace {

constexpr std::size_t SectorSize = 512;
constexpr std::size_t EntrySize = 128;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;

std::uint32_t Get32(const std::vector<std::uint8_t>& File, std::size_t At)
{
    if (At + 4 > File.size())
        throw std::runtime_error("compound file bytes cut short");
    std::uint32_t Value = 0;
    std::memcpy(&Value, File.data() + At, 4);
    return Value;
}

/// The offsets of the directory entries, walking the directory's chain.
std::vector<std::size_t> Entries(const std::vector<std::uint8_t>& File)
{
    // A table sector holds 128 entries, so sector 200 is entry 72 of the second one. The + 1 skips
    // the header, which fills the first 512 bytes.
    const auto FatEntry = [&](std::uint32_t Sector) {
        const std::uint32_t FatSector = Get32(File, 76 + 4 * (Sector / (SectorSize / 4)));
        return Get32(File, (FatSector + 1) * SectorSize + 4 * (Sector % (SectorSize / 4)));
    };
    std::vector<std::size_t> Out;
    for (std::uint32_t S = Get32(File, 48); S != EndOfChain; S = FatEntry(S)) {
        for (std::size_t E = 0; E < SectorSize / EntrySize; ++E)
            Out.push_back((S + 1) * SectorSize + E * EntrySize);
        // More entries than the file has room for can only come from a chain that repeats.
        if (Out.size() > File.size() / EntrySize)
            throw std::runtime_error("directory chain loops");
    }
    return Out;
}

std::string EntryName(const std::vector<std::uint8_t>& File, std::size_t Entry)
{
    std::string Name;
    // The length counts bytes with the closing zero: a four-letter name has 10, and the loop takes
    // 4 characters.
    const std::size_t Bytes = std::min<std::size_t>(File[Entry + 64] | File[Entry + 65] << 8, 64);
    for (std::size_t i = 0; i + 2 < Bytes; i += 2)
        Name.push_back(static_cast<char>(File[Entry + i]));
    return Name;
}

} // namespace

void ShareStreamChains(std::vector<std::uint8_t>& File, const std::vector<std::string>& Names,
                       const std::string& Target)
{
    const std::vector<std::size_t> All = Entries(File);
    const auto Find = [&](const std::string& Name) {
        for (const std::size_t E : All)
            if (File[E + 66] == 2 && EntryName(File, E) == Name)
                return E;
        throw std::runtime_error("no stream " + Name);
    };
    const std::uint32_t Start = Get32(File, Find(Target) + 116);
    for (const std::string& Name : Names)
        std::memcpy(File.data() + Find(Name) + 116, &Start, 4);
}

} // namespace ovl::test
