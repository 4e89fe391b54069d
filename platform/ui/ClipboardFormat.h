#pragma once
// Clipboard formats registered by name and the blocks they carry.
//
// A format is a private MIME type made from its name, so that programs of
// this system find each other's data and nothing else does. Its data are one
// block: a 32-bit little-endian length followed by that many bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ovl {

/// A clipboard format registered by name; a plain value, equal formats
/// come from equal names.
class TClipboardFormat {
public:
    /// The format of `name` (any text, kept exactly, letter case included).
    explicit TClipboardFormat(std::string name);

    /// The name it was registered by.
    const std::string& Name() const { return FName; }
    /// The MIME type that carries it on the clipboard.
    const std::string& MimeType() const { return FMimeType; }

    bool operator==(const TClipboardFormat& other) const { return FName == other.FName; }

private:
    std::string FName;
    std::string FMimeType;
};

/// The format of `name`, as the system's units register theirs at start-up.
TClipboardFormat RegisterClipboardFormat(const std::string& name);

/// Raises EClipboardError unless a payload of `size` bytes fits a block
/// (at most 2^31 - 1 bytes).
void CheckClipboardPayloadSize(int64_t size);

/// The block of `payload`: its length (int32, little-endian) and its bytes.
/// Raises EClipboardError for a payload too large (CheckClipboardPayloadSize).
std::vector<uint8_t> MakeClipboardBlock(std::span<const uint8_t> payload);

/// The payload of `block` in `payload`; false (payload untouched) when the
/// block is shorter than its length says or the length is negative. Bytes
/// after the payload are ignored: a block may be larger than it was asked.
bool ReadClipboardBlock(std::span<const uint8_t> block, std::vector<uint8_t>& payload);

} // namespace ovl
