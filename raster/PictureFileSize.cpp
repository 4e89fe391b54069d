#include "raster/PictureFileSize.h"

#include "platform/gdi/codecs/PictureFiles.h"

#include <cstdlib>

namespace ovl {

namespace {

/// Reads integers of a header, bounds checked; a read past the end fails
/// every later check.
class THeaderBytes {
public:
    explicit THeaderBytes(std::span<const std::uint8_t> data) : FData(data) {}

    bool Has(std::size_t at, std::size_t count) const
    {
        return at <= FData.size() && count <= FData.size() - at;
    }
    std::uint32_t Byte(std::size_t at) const { return Has(at, 1) ? FData[at] : 0; }
    std::uint32_t Big16(std::size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
    std::uint32_t Big32(std::size_t at) const { return Big16(at) << 16 | Big16(at + 2); }
    std::uint32_t Little16(std::size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
    std::uint32_t Little32(std::size_t at) const { return Little16(at) | Little16(at + 2) << 16; }
    std::size_t Size() const { return FData.size(); }

private:
    std::span<const std::uint8_t> FData;
};

bool BmpSize(const THeaderBytes& h, std::int64_t& width, std::int64_t& height)
{
    const std::uint32_t infoSize = h.Little32(14);
    if (infoSize == 12 && h.Has(14, 12)) {
        width = h.Little16(18);
        height = h.Little16(20);
        return true;
    }
    if (infoSize < 40 || !h.Has(14, 40))
        return false;
    width = std::llabs(std::int64_t(std::int32_t(h.Little32(18))));
    height = std::llabs(std::int64_t(std::int32_t(h.Little32(22))));
    return true;
}

bool PngSize(const THeaderBytes& h, std::int64_t& width, std::int64_t& height)
{
    // The signature, then the first chunk, which must be IHDR.
    if (!h.Has(8, 16) || h.Big32(12) != 0x49484452u)
        return false;
    width = h.Big32(16);
    height = h.Big32(20);
    return true;
}

bool GifSize(const THeaderBytes& h, std::int64_t& width, std::int64_t& height)
{
    if (!h.Has(6, 4))
        return false;
    width = h.Little16(6);
    height = h.Little16(8);
    return true;
}

/// The size of the first frame header (SOFn) before the scan starts.
bool JpegSize(const THeaderBytes& h, std::int64_t& width, std::int64_t& height)
{
    std::size_t at = 2; // after SOI
    while (at < h.Size()) {
        // Bytes between segments and fill bytes before a marker are passed
        // over, as decoders do.
        if (h.Byte(at) != 0xFF) {
            ++at;
            continue;
        }
        while (at < h.Size() && h.Byte(at) == 0xFF)
            ++at;
        if (at >= h.Size())
            return false;
        const std::uint32_t marker = h.Byte(at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return false; // the image or its scan before any frame header
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!h.Has(at, 7))
                return false;
            height = h.Big16(at + 3);
            width = h.Big16(at + 5);
            return true;
        }
        const std::uint32_t length = h.Big16(at);
        if (length < 2)
            return false;
        at += length;
    }
    return false;
}

/// ImageWidth and ImageLength of the first directory; none when it gives
/// either twice.
bool TiffSize(const THeaderBytes& h, std::int64_t& width, std::int64_t& height)
{
    const bool little = h.Byte(0) == 'I';
    const auto u16 = [&](std::size_t at) { return little ? h.Little16(at) : h.Big16(at); };
    const auto u32 = [&](std::size_t at) { return little ? h.Little32(at) : h.Big32(at); };
    if (u16(2) != 42)
        return false; // BigTIFF or no TIFF: no size read here
    const std::size_t directory = u32(4);
    const std::uint32_t count = u16(directory);
    if (!h.Has(directory, 2 + std::size_t(count) * 12))
        return false;
    std::int64_t found[2] = {-1, -1};
    bool seen[2] = {false, false};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = directory + 2 + std::size_t(i) * 12;
        const std::uint32_t tag = u16(entry);
        if (tag != 256 && tag != 257)
            continue;
        // Decoders differ on which of two entries of a tag counts: a size
        // read here could then differ from the one decoded.
        if (seen[tag - 256])
            return false;
        seen[tag - 256] = true;
        const std::uint32_t type = u16(entry + 2);
        // SHORT values lie in the first two bytes of the value field.
        const std::int64_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : -1;
        found[tag - 256] = value;
    }
    if (found[0] < 0 || found[1] < 0)
        return false;
    width = found[0];
    height = found[1];
    return true;
}

} // namespace

bool PictureFileSize(std::span<const std::uint8_t> data, std::int64_t& width, std::int64_t& height)
{
    const THeaderBytes h(data);
    std::int64_t w = 0, ht = 0;
    bool read = false;
    switch (PictureFileKind(data)) {
    case pfkBmp:
        read = BmpSize(h, w, ht);
        break;
    case pfkJpeg:
        read = JpegSize(h, w, ht);
        break;
    case pfkPng:
        read = PngSize(h, w, ht);
        break;
    case pfkGif:
        read = GifSize(h, w, ht);
        break;
    case pfkTiff:
        read = TiffSize(h, w, ht);
        break;
    case pfkUnknown:
        break;
    }
    if (read) {
        width = w;
        height = ht;
    }
    return read;
}

} // namespace ovl
