/*
 * Turns bytes into text made of base-51 digits and back, with or without a zlib stream in between.
 * Compressing deflates first and then encodes. The two readers of compressed text bound the
 * claimed size by the text's length, decode into a temporary vector, and run a counting inflation
 * before they hand anything to the caller. Malformed text, a wrong size or a zlib error on reading
 * comes back as false, while failures of compression are thrown.
 */
#include "base/streams/BinaryText.h"

#include "base/streams/ZStreams.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace ovl {

namespace {

// Three digits reach 51 * 51 * 51 = 132651 values, enough for the 65536 of a byte pair, and two
// digits reach 2601, enough for one byte.
constexpr unsigned kBase = 51;
constexpr char kFirst = 'A';

/// Value of one character, or -1 outside 'A'..'A'+50.
int Digit(char c)
{
    const int d = static_cast<unsigned char>(c) - kFirst;
    return d >= 0 && d < static_cast<int>(kBase) ? d : -1;
}

/// Byte count of a text length: (L / 3) * 2, plus 1 when L % 3 > 0.
std::size_t ByteCount(std::size_t length)
{
    return length / 3 * 2 + (length % 3 > 0 ? 1 : 0);
}

} // namespace

std::size_t BinaryTextLength(std::size_t Count)
{
    return Count / 2 * 3 + (Count % 2 ? 2 : 0);
}

std::string EncodeBinaryText(const void* Data, std::size_t Count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(Data);
    std::string text(BinaryTextLength(Count), '\0');
    char* out = text.data();
    std::size_t i = 0;
    for (; i + 1 < Count; i += 2) {
        // Bytes 0x34 0x12 give 4660 = 19 + 40 * 51 + 1 * 2601, so the text is "TiB". The last
        // digit needs no modulo, as 65535 / 2601 is only 25.
        const unsigned v = bytes[i] | (bytes[i + 1] << 8);
        *out++ = static_cast<char>(kFirst + v % kBase);
        *out++ = static_cast<char>(kFirst + v / kBase % kBase);
        *out++ = static_cast<char>(kFirst + v / (kBase * kBase));
    }
    if (i < Count) {
        *out++ = static_cast<char>(kFirst + bytes[i] % kBase);
        *out++ = static_cast<char>(kFirst + bytes[i] / kBase);
    }
    return text;
}

bool DecodeBinaryText(std::string_view Text, void* Buffer, std::size_t Count)
{
    // A length with remainder 1 is refused here: 4 characters count as 3 bytes, but 3 bytes take 5
    // characters.
    if (Text.size() != BinaryTextLength(Count) || ByteCount(Text.size()) != Count)
        return false;
    std::vector<std::uint8_t> bytes(Count);
    std::size_t t = 0, b = 0;
    for (; t + 3 <= Text.size(); t += 3, b += 2) {
        const int d0 = Digit(Text[t]), d1 = Digit(Text[t + 1]), d2 = Digit(Text[t + 2]);
        if (d0 < 0 || d1 < 0 || d2 < 0)
            return false;
        const unsigned v = d0 + d1 * kBase + d2 * kBase * kBase;
        // Valid digits can still exceed a pair: "sss" is 132650.
        if (v > 0xFFFF)
            return false;
        bytes[b] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[b + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    if (t < Text.size()) {
        const int d0 = Digit(Text[t]), d1 = Digit(Text[t + 1]);
        if (d0 < 0 || d1 < 0)
            return false;
        const unsigned v = d0 + d1 * kBase;
        if (v > 0xFF)
            return false;
        bytes[b] = static_cast<std::uint8_t>(v);
    }
    // Copying last keeps Buffer unchanged on each failure above. Empty data skips memcpy, which
    // must not be given null pointers even for zero bytes.
    if (Count > 0)
        std::memcpy(Buffer, bytes.data(), Count);
    return true;
}

std::string CompressToText(const void* Data, std::size_t Count)
{
    // In: the room available; after compress2: the bytes really written, so only that part of the
    // vector is encoded.
    uLongf packedSize = compressBound(static_cast<uLong>(Count));
    std::vector<std::uint8_t> packed(packedSize);
    const int rc = compress2(packed.data(), &packedSize, static_cast<const Bytef*>(Data),
                             static_cast<uLong>(Count), Z_BEST_COMPRESSION);
    if (rc == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (rc != Z_OK)
        throw std::logic_error("zlib refused to compress"); // compressBound leaves no other cause
    return EncodeBinaryText(packed.data(), packedSize);
}

std::size_t MaxDecompressedSize(std::size_t TextLength)
{
    // Six characters hold 4 bytes, so the limit is 4 times the ratio.
    return ByteCount(TextLength) * MaxDeflateRatio;
}

bool DecompressFromText(std::string_view Text, void* Buffer, std::size_t Size)
{
    if (Size > MaxDecompressedSize(Text.size()))
        return false;
    std::vector<std::uint8_t> packed(ByteCount(Text.size()));
    if (!DecodeBinaryText(Text, packed.data(), packed.size()))
        return false;
    const auto size = static_cast<std::int64_t>(Size);
    try {
        // Counted first, so that a text of another size leaves Buffer
        // untouched without a second buffer of its size.
        if (InflateBounded(packed, nullptr, size) != size)
            return false;
        if (Buffer && Size > 0)
            InflateBounded(packed, static_cast<std::uint8_t*>(Buffer), size);
    } catch (const EZLibError&) {
        return false;
    }
    return true;
}

bool DeflatedFromText(std::string_view Text, std::size_t Size, std::vector<std::uint8_t>& Packed)
{
    // Cleared before the first check, so that every early return leaves it empty even if the
    // caller passed a filled vector.
    Packed.clear();
    if (Size > MaxDecompressedSize(Text.size()))
        return false;
    std::vector<std::uint8_t> Bytes(ByteCount(Text.size()));
    if (!DecodeBinaryText(Text, Bytes.data(), Bytes.size()))
        return false;
    try {
        if (InflateBounded(Bytes, nullptr, static_cast<std::int64_t>(Size)) !=
            static_cast<std::int64_t>(Size))
            return false;
    } catch (const EZLibError&) {
        return false;
    }
    Packed = std::move(Bytes);
    return true;
}

} // namespace ovl
