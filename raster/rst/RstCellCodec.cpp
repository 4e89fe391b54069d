/*
 * Converts one raster cell between its pixel memory and the bytes stored for it. Coding turns a
 * level's compression method into a concrete coding, Encode carries that coding out, and Decode
 * goes back from the method and the bytes. Raw and zlib bytes hold the cell memory itself; the
 * picture codings pass through a TDecodedPicture, built by CellPicture on the way out and put back
 * by PutIndices or PutColours on the way in. Because Decode recognises a picture by its content,
 * the coding written may differ from the one the method names.
 */
#include "raster/rst/RstCellCodec.h"

#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/JpegCodec.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/codecs/TiffCodec.h"
#include "raster/PictureFileSize.h"
#include "raster/RasterCell.h"
#include "raster/RasterLayer.h"
#include "raster/RasterPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <unordered_map>
#include <zlib.h>

namespace ovl {

namespace {

/// The top-left w x h pixels of the cell for a picture coder: indices with
/// the palette, 24-bit colour, or 32 bits with alpha; grays (for JPEG) as
/// 8-bit gray values.
TDecodedPicture CellPicture(const TRasterCell& cell, int w, int h, bool grayValues)
{
    const TRasterLayer& layer = cell.Layer();
    const TRasterKind kind = layer.DataKind();
    const int bits = KindBits(kind);
    const std::size_t stride = std::size_t(layer.CellRowMemory());
    TDecodedPicture picture;
    picture.Width = w;
    picture.Height = h;
    // Grays go to the coder as 8-bit samples without a palette, so the cell's pixels are resolved
    // to colours below instead of being copied as indices.
    if (grayValues) {
        picture.BitCount = 8;
        picture.Gray = true;
    } else if (bits <= 8) {
        picture.BitCount = bits;
        picture.Palette = layer.Palette().Entries;
        picture.Gray = IsGrayKind(kind);
    } else {
        // Above 8 bits a kind without alpha is coded in 24 bits, while 16-bit ARGB1555 widens to
        // 32 so that its alpha survives.
        picture.Alpha = kind == rtBitmap16bppARGB1555 || kind == rtBitmap32bppARGB;
        picture.BitCount = picture.Alpha ? 32 : 24;
    }
    picture.Bits.assign(std::size_t(picture.Stride()) * std::size_t(h), 0);
    // Rows can be copied whole when the cell and the picture have the same depth. ARGB1555 has 16
    // bits against 32 and is converted pixel by pixel, as are gray values even at 8 bits.
    const bool sameLayout = !grayValues && bits == picture.BitCount;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = cell.Data() + std::size_t(y) * stride;
        std::uint8_t* out = picture.Row(y);
        if (sameLayout) {
            // Copies the pixel bytes without the row padding, as the two strides may differ: 70
            // pixels of 1 bit take (70 + 7) / 8 = 9 bytes. The product is made in 64 bits so that
            // it cannot overflow.
            std::memcpy(out, row, std::size_t((std::int64_t(w) * bits + 7) / 8));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const std::uint32_t argb = ReadKindPixel(kind, row, x, layer.Palette());
            if (grayValues) {
                // The green byte stands for the whole pixel, which holds for grays because their
                // three channels are equal.
                out[x] = std::uint8_t(argb >> 8);
                continue;
            }
            const int n = picture.BitCount / 8;
            // The bytes go out lowest first: blue, green, red and, when n is 4, alpha.
            out[n * x] = std::uint8_t(argb);
            out[n * x + 1] = std::uint8_t(argb >> 8);
            out[n * x + 2] = std::uint8_t(argb >> 16);
            if (n == 4)
                out[n * x + 3] = std::uint8_t(argb >> 24);
        }
    }
    return picture;
}

/// Writes the palette indices of an indexed picture into an indexed cell,
/// entries mapped to the level's palette once.
void PutIndices(TRasterCell& cell, const TDecodedPicture& picture, int w, int h)
{
    const TRasterLayer& layer = cell.Layer();
    std::vector<std::uint8_t> map;
    for (const std::uint32_t entry : picture.Palette)
        map.push_back(std::uint8_t(NearestPaletteIndex(layer.Palette(), entry)));
    const int bits = KindBits(layer.DataKind());
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory());
        for (int x = 0; x < w; ++x) {
            const auto index = std::size_t(DecodedIndex(picture, x, y));
            // An index past the end of the picture's palette has no colour to match and becomes
            // entry 0.
            const std::uint8_t value = index < map.size() ? map[index] : 0;
            if (bits == 8) {
                row[x] = value;
            } else if (bits == 4) {
                // Two pixels share a byte, the even one in the high half. The other half is masked
                // and kept: for x = 5, byte 2 keeps its high four bits and takes the value in the
                // low ones.
                row[x / 2] = x % 2 == 0 ? std::uint8_t((row[x / 2] & 0x0F) | value << 4)
                                        : std::uint8_t((row[x / 2] & 0xF0) | value);
            } else if (value != 0) {
                // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. Zeros are
                // cleared in the other branch, so earlier contents of the cell cannot show
                // through.
                row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            } else {
                row[x / 8] &= std::uint8_t(~(0x80 >> (x % 8)));
            }
        }
    }
}

/// Writes the colours of a picture into the cell; colours of indexed kinds
/// are looked up once each.
void PutColours(TRasterCell& cell, const TDecodedPicture& picture, int w, int h)
{
    const TRasterLayer& layer = cell.Layer();
    const bool indexed = KindPaletteSize(layer.DataKind()) > 0;
    std::unordered_map<std::uint32_t, std::uint32_t> nearest;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory());
        for (int x = 0; x < w; ++x) {
            std::uint32_t colour = DecodedPixel(picture, x, y);
            // Without palette entries there is nothing to match against, and the colour goes to
            // WriteKindPixel unchanged.
            if (indexed && !layer.Palette().Entries.empty()) {
                auto found = nearest.find(colour);
                if (found == nearest.end()) {
                    const int index = NearestPaletteIndex(layer.Palette(), colour);
                    // The entry's colour is remembered rather than its index, because
                    // WriteKindPixel takes a colour.
                    found =
                        nearest.emplace(colour, layer.Palette().Entries[std::size_t(index)]).first;
                }
                colour = found->second;
            }
            WriteKindPixel(layer.DataKind(), row, x, colour, layer.Palette());
        }
    }
}

// Called by Encode for the picture codings; ccRaw and ccZlib are dealt with before and would end
// in the default branch. A JPEG covers the cell's real extent, so a width of 100.3 gives 101
// pixels, and Decode accepts pictures smaller than the nominal cell.
std::vector<std::uint8_t> EncodePicture(const TRasterCell& cell, TCellCoding coding,
                                        int jpegQuality)
{
    const TRasterLayer& layer = cell.Layer();
    const int w = layer.CellWidth(), h = layer.CellHeight();
    switch (coding) {
    case ccPng:
        return EncodePng(CellPicture(cell, w, h, false));
    case ccJpeg:
        return EncodeJpeg(CellPicture(cell, int(std::ceil(cell.Width())),
                                      int(std::ceil(cell.Height())), IsGrayKind(layer.DataKind())),
                          jpegQuality);
    case ccTiff4:
        return EncodeTiff(CellPicture(cell, w, h, false), twcCcitt4);
    case ccTiffLzw:
        return EncodeTiff(CellPicture(cell, w, h, false), twcLzw);
    case ccGif:
        return EncodeGif(CellPicture(cell, w, h, false));
    default:
        throw ERasterError(SRasterCellSave);
    }
}

} // namespace

// The method proposes a coding, and PNG replaces it where the kind does not suit: CCITT group 4
// needs 1 bit, LZW TIFF 4 bits and GIF 8. jpegQuality stays -1 unless ccJpeg is returned.
TCellCoding TRstCellCodec::Coding(TCompressionMethod method, TRasterKind kind, int level,
                                  int rstQuality, int& jpegQuality)
{
    jpegQuality = -1;
    const bool alpha = kind == rtBitmap16bppARGB1555 || kind == rtBitmap32bppARGB;
    // Grid kinds count as 0 bits, which matches none of the depth tests below.
    const int bits = IsGridKind(kind) ? 0 : KindBits(kind);
    switch (method) {
    case TCompressionMethod::cmNone:
        return ccRaw;
    case TCompressionMethod::cmZlib:
        return ccZlib;
    case TCompressionMethod::cmPng:
        // PNG gives way to JPEG just at level 0, for a kind without alpha and with a quality set.
        // With rstQuality 60, level 0 is coded as JPEG at 60 while level 1 stays PNG.
        if (alpha || level > 0 || rstQuality < 0)
            return ccPng;
        jpegQuality = rstQuality;
        return ccJpeg;
    case TCompressionMethod::cmJpegGray:
    case TCompressionMethod::cmJpegRGB:
        // JPEG has no alpha channel, so these kinds take PNG whatever the quality.
        if (alpha)
            return ccPng;
        // Level 0 takes the quality the user set for RST cells: a fixed 75
        // ignored the setting of every raster built after it was made.
        jpegQuality = level > 0 ? 25 : rstQuality >= 0 ? rstQuality : 75;
        return ccJpeg;
    case TCompressionMethod::cmTiff4:
        return bits == 1 ? ccTiff4 : ccPng;
    case TCompressionMethod::cmTiffLZW:
        return bits == 4 ? ccTiffLzw : ccPng;
    case TCompressionMethod::cmGif:
        return bits == 8 ? ccGif : ccPng;
    }
    return ccPng;
}

std::vector<std::uint8_t> TRstCellCodec::Encode(const TRasterCell& cell, TCellCoding coding,
                                                int jpegQuality)
{
    const TRasterLayer& layer = cell.Layer();
    const std::uint8_t* data = cell.Data();
    const auto size = std::size_t(layer.CellMemory());
    if (coding == ccRaw)
        return {data, data + size};
    if (coding == ccZlib) {
        // compressBound gives the largest size the stream can reach; compress2 then replaces
        // packed by the size really used, and the buffer is cut to it.
        uLongf packed = compressBound(uLong(size));
        std::vector<std::uint8_t> out(packed);
        if (compress2(out.data(), &packed, data, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK)
            throw ERasterError(SRasterCellSave);
        out.resize(packed);
        return out;
    }
    // Grid kinds have the raw and zlib codings alone; the picture coders are not for them.
    if (IsGridKind(layer.DataKind()))
        throw ERasterError(SRasterCellSave);
    try {
        return EncodePicture(cell, coding, jpegQuality);
    } catch (const ERasterError&) {
        // Caught separately so that its message survives; any other standard exception of a coder
        // is reported as SRasterCellSave.
        throw;
    } catch (const std::exception&) {
        throw ERasterError(SRasterCellSave);
    }
}

void TRstCellCodec::Decode(TRasterCell& cell, TCompressionMethod method,
                           std::span<const std::uint8_t> bytes)
{
    const TRasterLayer& layer = cell.Layer();
    const auto size = std::size_t(layer.CellMemory());
    if (method == TCompressionMethod::cmNone) {
        // The size must match exactly, since the copy below takes the full cell memory from bytes.
        if (bytes.size() != size)
            throw ERasterError(SRasterCellDamaged);
        std::memcpy(cell.Data(), bytes.data(), size);
        return;
    }
    if (method == TCompressionMethod::cmZlib) {
        // The whole stream and the exact size are at hand: a whole-buffer
        // inflater does the commonest cell coding at about twice zlib's pace.
        const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
            libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        if (!inflater)
            throw ERasterError(SRasterCellDamaged);
        // With nullptr for the actual size, libdeflate succeeds only if the stream fills exactly
        // size bytes, so a stream that is too short is refused like one that is too long.
        if (libdeflate_zlib_decompress(inflater.get(), bytes.data(), bytes.size(), cell.Data(),
                                       size, nullptr) != LIBDEFLATE_SUCCESS)
            throw ERasterError(SRasterCellDamaged);
        return;
    }
    if (IsGridKind(layer.DataKind()))
        throw ERasterError(SRasterCellDamaged);
    // Every writer codes a cell at its nominal size or less: a larger picture
    // is damage, refused before its pixels are allocated.
    std::int64_t width = 0, height = 0;
    if (!PictureFileSize(bytes, width, height) || width > layer.CellWidth() ||
        height > layer.CellHeight())
        throw ERasterError(SRasterCellDamaged);
    TDecodedPicture picture;
    try {
        picture = DecodePictureFile(bytes);
    } catch (const std::exception&) {
        throw ERasterError(SRasterCellDamaged);
    }
    // A picture smaller than the nominal cell is accepted; the pixels to its right and below it
    // keep what the cell memory held before.
    const int w = std::min(picture.Width, layer.CellWidth());
    const int h = std::min(picture.Height, layer.CellHeight());
    // An indexed cell and a picture of 8 bits or fewer are joined by mapping palette entries.
    // Other pairs go through full colours, such as a 24-bit PNG read into a palette cell.
    if (KindPaletteSize(layer.DataKind()) > 0 && picture.BitCount <= 8)
        PutIndices(cell, picture, w, h);
    else
        PutColours(cell, picture, w, h);
}

} // namespace ovl
