/*
 * Turns the pixel memory of a raster cell into stored bytes and back. Coding picks the stored form
 * from the compression method, pixel kind, level and quality; Encode then writes raw bytes, a zlib
 * stream, or a PNG or JPEG picture made through QImage. Decode gets only the method: raw and zlib
 * data must fill the cell exactly, while for other methods QImage recognises the picture format
 * from the data itself, so it need not be told whether PNG or JPEG was chosen. Failures raise
 * ERasterError.
 */
#include "mapview/raster/RstCellCodec.h"

#include "mapview/raster/RasterCell.h"
#include "mapview/raster/RasterLayer.h"
#include "mapview/raster/RasterPixels.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <zlib.h>

namespace ovl {

namespace {

QList<QRgb> ColorTable(const TColorPalette& palette)
{
    QList<QRgb> table;
    for (const std::uint32_t entry : palette.Entries)
        table.push_back(entry);
    return table;
}

/// The cell's pixels (w x h from its top left) as an image for a coder.
QImage CellImage(const TRasterCell& cell, int w, int h)
{
    const TRasterLayer& layer = cell.Layer();
    const TRasterKind kind = layer.DataKind();
    const std::uint8_t* data = cell.Data();
    const qsizetype stride = layer.CellRowMemory();
    // A QImage built over data only borrows the cell's memory; copy() makes one that owns its
    // pixels and no longer depends on the cell.
    auto view = [&](QImage::Format format) { return QImage(data, w, h, stride, format).copy(); };
    switch (kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale: {
        QImage image = view(QImage::Format_Mono);
        image.setColorTable(ColorTable(layer.Palette()));
        return image;
    }
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale: {
        QImage image = view(QImage::Format_Indexed8);
        image.setColorTable(ColorTable(layer.Palette()));
        return image;
    }
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale: {
        // No 4-bit images here: the indices are spread to bytes.
        QImage image(w, h, QImage::Format_Indexed8);
        image.setColorTable(ColorTable(layer.Palette()));
        for (int y = 0; y < h; ++y) {
            // Two pixels share a byte, the left one in the high half: 0x3A gives index 3 for x = 0
            // and 10 for x = 1.
            const std::uint8_t* row = data + y * stride;
            uchar* out = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                out[x] = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        }
        return image;
    }
    case rtBitmap16bppRGB555:
        return view(QImage::Format_RGB555);
    case rtBitmap16bppRGB565:
        return view(QImage::Format_RGB16);
    case rtBitmap24bppRGB:
        // Format_BGR888 names the bytes in memory order, blue first, so the rows go over without
        // swapping channels.
        return view(QImage::Format_BGR888);
    case rtBitmap32bppRGB:
        // The conversion drops the unused fourth byte, so the picture is written without an alpha
        // channel.
        return view(QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888);
    case rtBitmap32bppARGB:
        return view(QImage::Format_ARGB32);
    case rtBitmap16bppARGB1555: {
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = ReadKindPixel(kind, data + y * stride, x, layer.Palette());
        }
        return image;
    }
    default:
        // Kinds outside these cases, such as rtGrid16bppInt, have no picture form here; their
        // cells can be encoded only as raw bytes or zlib.
        throw ERasterError(SRasterCellSave);
    }
}

std::vector<std::uint8_t> Bytes(const QByteArray& array)
{
    return {reinterpret_cast<const std::uint8_t*>(array.constData()),
            reinterpret_cast<const std::uint8_t*>(array.constData()) + array.size()};
}

std::vector<std::uint8_t> SavePicture(const QImage& image, const char* format, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        throw ERasterError(SRasterCellSave);
    return Bytes(out);
}

/// Writes the palette indices of an indexed picture into an indexed cell,
/// entries mapped to the level's palette once.
void PutIndices(TRasterCell& cell, const QImage& image, int w, int h)
{
    const TRasterLayer& layer = cell.Layer();
    std::vector<std::uint8_t> map;
    // The picture's table may differ in order or colours from the level's palette, so its indices
    // cannot be copied as they are.
    for (const QRgb entry : image.colorTable())
        map.push_back(std::uint8_t(NearestPaletteIndex(layer.Palette(), entry)));
    const int bits = KindBits(layer.DataKind());
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory());
        for (int x = 0; x < w; ++x) {
            const unsigned index = unsigned(image.pixelIndex(x, y));
            // An index beyond the picture's colour table becomes 0 instead of reading outside map.
            const std::uint8_t value = index < map.size() ? map[index] : 0;
            if (bits == 8) {
                row[x] = value;
            } else if (bits == 4) {
                // Only the pixel's own half of the byte changes: writing 5 into 0x3A gives 0x5A at
                // an even x and 0x35 at an odd one.
                row[x / 2] = x % 2 == 0 ? std::uint8_t((row[x / 2] & 0x0F) | value << 4)
                                        : std::uint8_t((row[x / 2] & 0xF0) | value);
            } else if (value != 0) {
                // The leftmost pixel is the top bit: x = 10 touches byte 1 with mask 0x20.
                row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            } else {
                row[x / 8] &= std::uint8_t(~(0x80 >> (x % 8)));
            }
        }
    }
}

/// Writes the colours of a picture into the cell; colours of indexed kinds
/// are looked up once each.
void PutColours(TRasterCell& cell, const QImage& image, int w, int h)
{
    const TRasterLayer& layer = cell.Layer();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const bool indexed = KindPaletteSize(layer.DataKind()) > 0;
    std::unordered_map<std::uint32_t, std::uint32_t> nearest;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = cell.Data() + std::size_t(y) * std::size_t(layer.CellRowMemory());
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            std::uint32_t colour = in[x];
            if (indexed) {
                auto found = nearest.find(colour);
                if (found == nearest.end())
                    found = nearest
                                .emplace(colour, layer.Palette().Entries[std::size_t(
                                                     NearestPaletteIndex(layer.Palette(), colour))])
                                .first;
                // The palette entry's colour is passed on, not its index, because WriteKindPixel
                // takes a colour for every kind.
                colour = found->second;
            }
            WriteKindPixel(layer.DataKind(), row, x, colour, layer.Palette());
        }
    }
}

} // namespace

TCellCoding TRstCellCodec::Coding(TCompressionMethod method, TRasterKind kind, int level,
                                  int rstQuality, int& jpegQuality)
{
    // Stays -1 unless the answer is ccJpeg.
    jpegQuality = -1;
    const bool alpha = kind == rtBitmap16bppARGB1555 || kind == rtBitmap32bppARGB;
    switch (method) {
    case cmNone:
        return ccRaw;
    case cmZlib:
        return ccZlib;
    case cmPng:
        // JPEG has no alpha, so kinds with alpha stay PNG, as do levels above 0 and a negative
        // quality. Level 0 without alpha and with quality 80 becomes JPEG at 80.
        if (alpha || level > 0 || rstQuality < 0)
            return ccPng;
        jpegQuality = rstQuality;
        return ccJpeg;
    case cmJpegGray:
    case cmJpegRGB:
        if (alpha)
            return ccPng;
        // Levels above 0 take 25 whatever was asked: quality 90 gives 90 at level 0 but 25 at
        // level 2. A negative quality at level 0 means 75.
        jpegQuality = level > 0 ? 25 : rstQuality >= 0 ? rstQuality : 75;
        return ccJpeg;
    default:
        return ccPng;
    }
}

std::vector<std::uint8_t> TRstCellCodec::Encode(const TRasterCell& cell, TCellCoding coding,
                                                int jpegQuality)
{
    const TRasterLayer& layer = cell.Layer();
    const std::uint8_t* data = cell.Data();
    const auto size = std::size_t(layer.CellMemory());
    switch (coding) {
    case ccRaw:
        return {data, data + size};
    case ccZlib: {
        // compressBound gives the most that zlib can need for this size; compress2 then sets
        // packed to the length really used, and the rest is cut off.
        uLongf packed = compressBound(uLong(size));
        std::vector<std::uint8_t> out(packed);
        if (compress2(out.data(), &packed, data, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK)
            throw ERasterError(SRasterCellSave);
        out.resize(packed);
        return out;
    }
    case ccPng:
        // The PNG covers the layer's full cell size, the JPEG below only the cell's own size
        // rounded up: a width of 100.5 gives 101 pixels.
        return SavePicture(CellImage(cell, layer.CellWidth(), layer.CellHeight()), "PNG", -1);
    case ccJpeg: {
        QImage image = CellImage(cell, int(std::ceil(cell.Width())), int(std::ceil(cell.Height())));
        const TRasterKind kind = layer.DataKind();
        // JPEG has no palettes, so indexed pixels become grey or RGB values first; grayscale kinds
        // need just one channel.
        image =
            image.convertToFormat(kind == rtBitmap8bppGrayscale || kind == rtBitmap4bppGrayscale ||
                                          kind == rtBitmap1bppGrayscale
                                      ? QImage::Format_Grayscale8
                                      : QImage::Format_RGB888);
        return SavePicture(image, "JPEG", jpegQuality);
    }
    }
    // Reached only by a coding value that matches no case above.
    throw ERasterError(SRasterCellSave);
}

void TRstCellCodec::Decode(TRasterCell& cell, TCompressionMethod method,
                           std::span<const std::uint8_t> bytes)
{
    const TRasterLayer& layer = cell.Layer();
    const auto size = std::size_t(layer.CellMemory());
    if (method == cmNone) {
        // The copy reads size bytes, so a shorter span would be read past its end.
        if (bytes.size() != size)
            throw ERasterError(SRasterCellDamaged);
        std::memcpy(cell.Data(), bytes.data(), size);
        return;
    }
    if (method == cmZlib) {
        uLongf unpacked = uLongf(size);
        // The cell's size is passed as the limit, so longer data fails instead of running past the
        // cell, and shorter data shows in unpacked. The cell may be partly overwritten by the time
        // this raises.
        if (uncompress(cell.Data(), &unpacked, bytes.data(), uLong(bytes.size())) != Z_OK ||
            unpacked != size)
            throw ERasterError(SRasterCellDamaged);
        return;
    }
    // Grid cells hold values, not colours, so a picture cannot fill them.
    if (IsGridKind(layer.DataKind()))
        throw ERasterError(SRasterCellDamaged);
    QImage image;
    if (!image.loadFromData(bytes.data(), qsizetype(bytes.size())) || image.isNull())
        throw ERasterError(SRasterCellDamaged);
    // A larger picture is cropped to the cell; a smaller one fills the top left and leaves the
    // other pixels as they were.
    const int w = std::min(image.width(), layer.CellWidth());
    const int h = std::min(image.height(), layer.CellHeight());
    // Indices are mapped only when both sides are indexed; a picture without a colour table is
    // matched colour by colour.
    if (KindPaletteSize(layer.DataKind()) > 0 && image.colorCount() > 0)
        PutIndices(cell, image, w, h);
    else
        PutColours(cell, image, w, h);
}

} // namespace ovl
