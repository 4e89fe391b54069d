/*
 * Patches directory entries of a compound file in memory so that several streams start at the same
 * sector. Target is looked up first, and its four-byte start field is copied over that of each
 * named entry found; the other fields of those entries, such as the stream size, stay as they
 * were.
 */
#include "fuzz/support/SharedChains.h"

#include <cstring>

namespace ovl::fuzz {

namespace {

constexpr std::size_t EntrySize = 128;
constexpr std::size_t StartField = 116;

/// Where the stream entry named Name lies: our writer puts directory entries
/// at multiples of 128 bytes after the header; 0 when there is none.
std::size_t FindEntry(const std::vector<std::uint8_t>& File, const std::string& Name)
{
    // The length field counts UTF-16 bytes with the closing null: a name of 4 letters gives 10.
    const std::size_t NameBytes = 2 * Name.size() + 2;
    for (std::size_t At = 512; At + EntrySize <= File.size(); At += EntrySize) {
        if (File[At + 66] != 2 || File[At + 64] != NameBytes || File[At + 65] != 0)
            continue;
        bool Same = true;
        for (std::size_t I = 0; I < Name.size() && Same; ++I)
            Same =
                File[At + 2 * I] == static_cast<std::uint8_t>(Name[I]) && File[At + 2 * I + 1] == 0;
        if (Same)
            return At;
    }
    // Offset 0 can stand for not found because the search starts at 512.
    return 0;
}

} // namespace

std::vector<std::uint8_t> SharedChains(std::vector<std::uint8_t> File,
                                       const std::vector<std::string>& Names,
                                       const std::string& Target)
{
    const std::size_t Source = FindEntry(File, Target);
    if (Source == 0)
        return File;
    for (const std::string& Name : Names)
        if (const std::size_t At = FindEntry(File, Name))
            std::memcpy(File.data() + At + StartField, File.data() + Source + StartField, 4);
    return File;
}

} // namespace ovl::fuzz
