/*
 * Converts between BMP files in memory and TBmpPixels, whose rows run from the top down. ReadBmp
 * checks the headers and the size before it allocates pixels, then reads channel masks or a
 * palette, and either expands run-length data through DecodeRle or copies the rows. Unusual mask
 * layouts are finally rewritten by ToBgra as 32-bit pixels. WriteBmp goes the other way and writes
 * an uncompressed file with its rows from the bottom up. The U16 and U32 readers check no bounds,
 * so their callers compare sizes first.
 */
#include "platform/gdi/codecs/BmpCodec.h"

#include "platform/gdi/BitmapTexts.h"
#include "platform/gdi/GdiError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace ovl {

namespace {

const char* const kTruncated = "Растровое изображение повреждено или неполно";

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;
// At four bytes a pixel this limits the pixel data to 1 GB.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
// A 32-bit row of this width still has a byte count that fits an int.
constexpr int64_t kMaxWidth = (std::numeric_limits<int32_t>::max() - 31) / 32;

// Assembles the value from bytes, low byte first, so neither the machine's byte order nor the
// alignment matters. The caller must know that at + 1 lies within d.
uint16_t U16(std::span<const uint8_t> d, size_t at)
{
    return uint16_t(d[at] | (d[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> d, size_t at)
{
    return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) |
           (uint32_t(d[at + 3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Expands RLE8 or RLE4 data into rows of px (8 or 4 bits, top-down). Runs and
// deltas that leave the bitmap are clipped; data that ends before the
// end-of-bitmap mark is refused.
void DecodeRle(std::span<const uint8_t> d, size_t at, bool fourBits, bool topDown, TBmpPixels& px)
{
    const size_t stride = size_t(TBmpPixels::Stride(px.Width, px.BitCount));
    // Pixels that the data skips, by a delta or an early end of line, keep index 0.
    px.Bits.assign(stride * size_t(px.Height), 0);
    int64_t x = 0, line = 0; // line counts rows in file order
    auto put = [&](uint8_t index) {
        if (x < px.Width && line < px.Height) {
            const size_t row = size_t(topDown ? line : px.Height - 1 - line);
            uint8_t* bytes = &px.Bits[row * stride];
            // Even columns take the upper half of the byte. OR is enough because the bytes start
            // at zero and the position never moves back, so no pixel is written twice.
            if (fourBits)
                bytes[x / 2] |= uint8_t((index & 0xF) << ((x % 2) ? 0 : 4));
            else
                bytes[x] = index;
        }
        // Counts on even outside the bitmap, so that later codes are placed as the data intends.
        ++x;
    };
    // Relies on at never exceeding d.size(), or the unsigned subtraction would wrap and let any
    // length pass. ReadBmp ensures this at the start and the clamp after literal runs keeps it so.
    auto need = [&](size_t n) {
        if (d.size() - at < n)
            throw EGdiError(kTruncated);
    };
    for (;;) {
        if (line >= px.Height)
            return; // the rest cannot land anywhere
        need(2);
        const uint8_t count = d[at], value = d[at + 1];
        at += 2;
        if (count > 0) {
            // Never loop past the row: the rest of a long run is clipped anyway.
            const int n = int(std::min<int64_t>(count, std::max<int64_t>(px.Width - x, 0)));
            for (int i = 0; i < n; ++i)
                put(fourBits ? uint8_t((i % 2) ? value & 0xF : value >> 4) : value);
            x += count - n;
        } else if (value == 0) {
            x = 0;
            ++line;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            need(2);
            x += d[at];
            line += d[at + 1];
            at += 2;
        } else {
            // Five RLE4 literals take (5 + 1) / 2 = 3 bytes, and the padding below makes it 4.
            const size_t bytes = fourBits ? (size_t(value) + 1) / 2 : value;
            need(bytes);
            for (int i = 0; i < value; ++i)
                put(fourBits ? uint8_t((i % 2) ? d[at + size_t(i) / 2] & 0xF
                                               : d[at + size_t(i) / 2] >> 4)
                             : d[at + size_t(i)]);
            at += bytes + bytes % 2; // literal runs are padded to a word
            // If the data stops short of the pad byte, at would land one past the end. Clamped, it
            // makes the next need see nothing left and throw.
            if (at > d.size())
                at = d.size();
        }
    }
}

// Where each channel sits in a 16- or 32-bit pixel (0 for no alpha).
struct TChannelMasks {
    uint32_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
};

// A mask must be one run of bits within the pixel; colour masks must not be
// empty; no two may share a bit.
bool MasksValid(const TChannelMasks& m, int bitCount)
{
    // Computed in 64 bits because a shift by 32 would be undefined in a 32-bit type.
    const uint64_t limit = (uint64_t(1) << bitCount) - 1;
    uint32_t seen = 0;
    for (const uint32_t mask : {m.Red, m.Green, m.Blue, m.Alpha}) {
        // An absent mask is passed over before the shift below, which would otherwise be by 32;
        // the final test is what requires the three colours.
        if (mask == 0)
            continue;
        // Shifted down, an unbroken run of ones shares no bit with its successor: 0x7C00 becomes
        // 0x1F, and 0x1F & 0x20 is 0. A mask with a hole, such as 5, leaves 5 & 6 = 4 and is
        // refused.
        const uint32_t low = mask >> std::countr_zero(mask);
        if (mask > limit || (low & (low + 1)) != 0 || (seen & mask) != 0)
            return false;
        seen |= mask;
    }
    return m.Red && m.Green && m.Blue;
}

// Reads the channel masks: after a plain info header (three, or four for
// BI_ALPHABITFIELDS), or inside the longer headers, whose alpha mask comes
// with them from 56 bytes on. Returns where the palette or pixels may start.
size_t ReadMasks(std::span<const uint8_t> d, uint32_t headerSize, bool withAlpha, int bitCount,
                 TChannelMasks& masks)
{
    // The masks start at byte 54 in either layout: right behind a 40-byte header, or as the next
    // fields of a longer one.
    const size_t masksAt = 14 + 40;
    const size_t count = headerSize >= 56 || withAlpha ? 4 : 3;
    if (d.size() < masksAt + 4 * count)
        throw EGdiError(kTruncated);
    masks.Red = U32(d, masksAt);
    masks.Green = U32(d, masksAt + 4);
    masks.Blue = U32(d, masksAt + 8);
    masks.Alpha = count == 4 ? U32(d, masksAt + 12) : 0;
    if (!MasksValid(masks, bitCount))
        throw EGdiError(kNotBitmap);
    const size_t after = 14 + size_t(headerSize);
    // Only with the 40-byte header do the masks take room of their own: three of them move the
    // result from 54 to 66, four to 70.
    return headerSize == 40 ? after + 4 * count : after;
}

// A channel's value widened to 8 bits, rounded as GDAL widens it (a 5-bit
// 31 is 255, 16 is 132).
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // This is how a file without an alpha mask comes out opaque. Colour masks are not zero here,
    // as MasksValid has refused that.
    if (mask == 0)
        return 0xFF;
    const int shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    // Adding half the divisor rounds to nearest: for 16 of 31, (4080 + 15) / 31 = 132. The product
    // needs 64 bits because a mask may be up to 32 bits wide.
    return uint8_t((uint64_t((pixel & mask) >> shift) * 255 + top / 2) / top);
}

// Rewrites 16- or 32-bit pixels of any mask layout as 32-bit B, G, R, A
// (alpha 255 where the file has no alpha mask).
void ToBgra(const TChannelMasks& masks, TBmpPixels& px)
{
    const int bytes = px.BitCount / 8;
    const size_t inStride = size_t(TBmpPixels::Stride(px.Width, px.BitCount));
    const size_t outStride = size_t(px.Width) * 4;
    // A separate buffer is needed because 16-bit pixels double in size. The fields of px change
    // only after the loop, which still reads by the old depth.
    std::vector<uint8_t> out(outStride * size_t(px.Height));
    for (int y = 0; y < px.Height; ++y) {
        const uint8_t* in = &px.Bits[size_t(y) * inStride];
        uint8_t* to = &out[size_t(y) * outStride];
        for (int x = 0; x < px.Width; ++x, in += bytes, to += 4) {
            const uint32_t pixel =
                bytes == 2 ? uint32_t(in[0] | in[1] << 8) : U32(std::span<const uint8_t>(in, 4), 0);
            to[0] = Channel(pixel, masks.Blue);
            to[1] = Channel(pixel, masks.Green);
            to[2] = Channel(pixel, masks.Red);
            to[3] = Channel(pixel, masks.Alpha);
        }
    }
    px.BitCount = 32;
    px.Rgb565 = false;
    px.Alpha = masks.Alpha != 0;
    px.Bits = std::move(out);
}

} // namespace

// The separate limits are tested before the product, which therefore stays far below the range of
// 64 bits. Zero sizes pass here; ReadBmp refuses them itself.
bool BmpSizeFits(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxWidth && height <= kMaxPixels &&
           width * height <= kMaxPixels;
}

// Returns the size the file header claims, without comparing it to the data at hand; 0 means that
// the bytes do not start a bitmap.
uint32_t BmpFileSize(std::span<const uint8_t> header)
{
    if (header.size() < 14 || header[0] != 'B' || header[1] != 'M')
        return 0;
    return U32(header, 2);
}

TBmpPixels ReadBmp(std::span<const uint8_t> d)
{
    // 26 bytes are the file header of 14 plus the 12 of the smallest info header, so the fixed
    // offsets of the core branch lie within the data.
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        throw EGdiError(kNotBitmap);
    const uint32_t offBits = U32(d, 10);
    const uint32_t headerSize = U32(d, 14);
    TBmpPixels px;
    int64_t width, height;
    uint32_t compression = BI_RGB, colorsUsed = 0;
    size_t paletteAt = 14 + headerSize;
    int paletteEntry = 4;
    if (headerSize == 12) { // the old core header
        width = U16(d, 18);
        height = int16_t(U16(d, 20));
        px.BitCount = U16(d, 24);
        // Core palettes hold B, G, R with no fourth byte.
        paletteEntry = 3;
    } else if (headerSize >= 40 && d.size() >= 14 + 40) {
        width = int32_t(U32(d, 18));
        height = int32_t(U32(d, 22));
        px.BitCount = U16(d, 28);
        compression = U32(d, 30);
        colorsUsed = U32(d, 46);
    } else {
        throw EGdiError(kNotBitmap);
    }
    // A negative height marks rows stored from the top down. Being held in 64 bits, even the
    // lowest 32-bit value can be negated.
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (width <= 0 || height <= 0)
        throw EGdiError(kNotBitmap);
    // Must come before the sizes are narrowed to int and before any pixel buffer is allocated from
    // them.
    if (!BmpSizeFits(width, height))
        throw EGdiError(kTooLarge);

    const int bc = px.BitCount;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32)
        throw EGdiError(kNotBitmap);
    // Each run-length scheme belongs to one depth, and masks make sense only for 16 and 32 bits;
    // other pairings are refused.
    const bool rle = (compression == BI_RLE8 && bc == 8) || (compression == BI_RLE4 && bc == 4);
    const bool fields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression != BI_RGB && !rle && !(fields && (bc == 16 || bc == 32)))
        throw EGdiError(kNotBitmap);
    TChannelMasks masks;
    if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS)
        paletteAt = ReadMasks(d, headerSize, compression == BI_ALPHABITFIELDS, bc, masks);
    px.Width = int(width);
    px.Height = int(height);
    if (bc <= 8) {
        // A count of zero, or one beyond what the depth can address, stands for the full table: 16
        // entries at 4 bits.
        size_t count = colorsUsed && colorsUsed <= (1u << bc) ? colorsUsed : (1u << bc);
        if (d.size() < paletteAt + count * size_t(paletteEntry))
            throw EGdiError(kTruncated);
        for (size_t i = 0; i < count; ++i) {
            size_t at = paletteAt + i * size_t(paletteEntry);
            px.Palette.push_back(0xFF000000u | (uint32_t(d[at + 2]) << 16) |
                                 (uint32_t(d[at + 1]) << 8) | d[at]);
        }
        // Filled up with opaque black, so every index a pixel can hold has an entry.
        px.Palette.resize(size_t(1) << bc, 0xFF000000);
    }
    if (rle) {
        if (offBits > d.size())
            throw EGdiError(kTruncated);
        DecodeRle(d, offBits, bc == 4, topDown, px);
        return px;
    }
    const size_t stride = size_t(TBmpPixels::Stride(px.Width, bc));
    const size_t need = stride * size_t(px.Height);
    // The first test keeps the subtraction in the second from wrapping; adding offBits and need is
    // avoided altogether.
    if (offBits > d.size() || d.size() - offBits < need)
        throw EGdiError(kTruncated);
    px.Bits.resize(need);
    for (int y = 0; y < px.Height; ++y) {
        int fileRow = topDown ? y : px.Height - 1 - y;
        std::memcpy(&px.Bits[size_t(y) * stride], &d[offBits + size_t(fileRow) * stride], stride);
    }
    if (fields) {
        // The two common 16-bit layouts, 5-5-5 and 5-6-5, are kept as they are and told apart by
        // Rgb565. 32-bit pixels already in B, G, R order are also left alone, and other layouts go
        // through ToBgra.
        if (bc == 16 && !masks.Alpha && masks.Blue == 0x001F &&
            ((masks.Red == 0x7C00 && masks.Green == 0x03E0) ||
             (masks.Red == 0xF800 && masks.Green == 0x07E0)))
            px.Rgb565 = masks.Red == 0xF800;
        else if (!(bc == 32 && !masks.Alpha && masks.Red == 0x00FF0000 &&
                   masks.Green == 0x0000FF00 && masks.Blue == 0x000000FF))
            ToBgra(masks, px);
    }
    return px;
}

// Expects px.Bits to hold Height rows of Stride bytes, top row first. Only 5-6-5 pixels need masks
// in the file, as 16 bits without masks are read as 5-5-5.
std::vector<uint8_t> WriteBmp(const TBmpPixels& px)
{
    const int bc = px.BitCount;
    const size_t stride = size_t(TBmpPixels::Stride(px.Width, bc));
    const bool masks = bc == 16 && px.Rgb565;
    const size_t paletteCount = bc <= 8 ? size_t(1) << bc : 0;
    // An 8-bit picture has its pixels at 54 + 256 * 4 = 1078, a 5-6-5 one at 54 + 12 = 66.
    const size_t offBits = 14 + 40 + (masks ? 12 : 0) + paletteCount * 4;
    const size_t imageSize = stride * size_t(px.Height);
    // File size and pixel offset are 32-bit fields in the header, so a larger file could not be
    // described.
    if (offBits + imageSize > std::numeric_limits<uint32_t>::max())
        throw EGdiError(kTooLarge);
    std::vector<uint8_t> out;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, uint32_t(offBits + imageSize));
    Put32(out, 0);
    Put32(out, uint32_t(offBits));
    Put32(out, 40);
    Put32(out, uint32_t(px.Width));
    // A positive height declares rows from the bottom up, which the loop at the end must match.
    Put32(out, uint32_t(px.Height));
    Put16(out, 1);
    Put16(out, uint16_t(bc));
    Put32(out, masks ? BI_BITFIELDS : BI_RGB);
    Put32(out, uint32_t(imageSize));
    Put32(out, 3780); // 96 dpi in pixels per metre
    Put32(out, 3780);
    // Zero colours used means a full palette, so the loop below writes all paletteCount entries,
    // with black for those px.Palette lacks.
    Put32(out, 0);
    Put32(out, 0);
    if (masks) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (size_t i = 0; i < paletteCount; ++i) {
        uint32_t c = i < px.Palette.size() ? px.Palette[i] : 0;
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        out.push_back(0);
    }
    out.reserve(out.size() + size_t(px.Height) * stride);
    for (int y = px.Height - 1; y >= 0; --y)
        out.insert(out.end(), px.Bits.begin() + ptrdiff_t(size_t(y) * stride),
                   px.Bits.begin() + ptrdiff_t(size_t(y + 1) * stride));
    return out;
}

} // namespace ovl
