/*
 * Turns format names into MIME types and payloads into length-prefixed blocks. MakeClipboardBlock
 * and ReadClipboardBlock are inverses and must agree on the four length bytes; both hold the
 * length to the int32 maximum.
 */
#include "platform/ui/ClipboardFormat.h"

#include "platform/ui/ClipboardError.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ovl {

namespace {

constexpr const char* kMimePrefix = "application/x-ostravelin-";
constexpr const char* SBlockTooLarge = "A clipboard block may hold at most 2 GB";

// A MIME subtype allows letters, digits and a few marks; everything else of
// the name, spaces and Cyrillic bytes included, goes as %XX.
std::string MimeTypeOf(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result = kMimePrefix;
    for (const char c : name) {
        // Plain char may be signed; a Cyrillic byte would then be negative and the shift below
        // would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_') {
            result += c;
        } else {
            // A space becomes %20. The percent sign is itself escaped, as %25, so different names
            // cannot yield the same type.
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        }
    }
    return result;
}

} // namespace

// FMimeType is built from FName, which relies on FName being declared first in the class.
TClipboardFormat::TClipboardFormat(std::string name)
    : FName(std::move(name)), FMimeType(MimeTypeOf(FName))
{
}

TClipboardFormat RegisterClipboardFormat(const std::string& name)
{
    return TClipboardFormat(name);
}

void CheckClipboardPayloadSize(int64_t size)
{
    if (size > std::numeric_limits<int32_t>::max())
        throw EClipboardError(SBlockTooLarge);
}

std::vector<uint8_t> MakeClipboardBlock(std::span<const uint8_t> payload)
{
    CheckClipboardPayloadSize(static_cast<int64_t>(payload.size()));
    const auto length = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> block(4 + payload.size());
    // Lowest byte first on any machine: a length of 300 is stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<uint8_t>(length >> (8 * i));
    std::copy(payload.begin(), payload.end(), block.begin() + 4);
    return block;
}

bool ReadClipboardBlock(std::span<const uint8_t> block, std::vector<uint8_t>& payload)
{
    if (block.size() < 4)
        return false;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(block[i]) << (8 * i);
    // The subtraction cannot wrap, since blocks under 4 bytes have already been turned away.
    if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        block.size() - 4 < length)
        return false;
    payload.assign(block.begin() + 4, block.begin() + 4 + length);
    return true;
}

} // namespace ovl
