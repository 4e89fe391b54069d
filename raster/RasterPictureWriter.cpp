/*
 * Turns a raster into a picture in memory and codes that picture as a file. RasterDecodedPicture
 * copies the main drawing level into the codecs' layout, ConvertPictureDepth changes the bits per
 * pixel where a format or a parameter asks for it, and WriteRasterPicture picks the codec. TIFF is
 * coded straight into the stream, while the other formats are coded into a byte vector that is
 * written once it is complete. Failures leave as ERasterError with a text for the user, except
 * those of the stream, which pass through unchanged.
 */
#include "raster/RasterPictureWriter.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/BmpCodec.h"
#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/JpegCodec.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/codecs/TiffCodec.h"
#include "platform/io/Stream.h"
#include "raster/Raster.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace ovl {

namespace {

// Takes over the size alone: the palette and the Gray and Alpha flags are left for the caller to
// set.
TDecodedPicture EmptyLike(const TDecodedPicture& picture, int bitCount)
{
    TDecodedPicture result;
    AllocateDecodedPicture(result, picture.Width, picture.Height, bitCount, SRasterSaveFailed);
    return result;
}

// Changes the bits of pixel x and keeps its neighbours in the same byte, so pixels can be set in
// any order. The leftmost pixel takes the highest bits. With 4 bits, x = 3 and index 5 turn a byte
// 0xA2 at row[1] into 0xA5; with 1 bit, x = 10 is bit 5 of row[1].
void SetIndex(std::uint8_t* row, int x, int bits, int index)
{
    if (bits == 8) {
        row[x] = std::uint8_t(index);
    } else if (bits == 4) {
        const int shift = (x & 1) ? 0 : 4;
        row[x / 2] = std::uint8_t((row[x / 2] & ~(0xF << shift)) | ((index & 0xF) << shift));
    } else {
        const int shift = 7 - (x & 7);
        row[x / 8] = std::uint8_t((row[x / 8] & ~(1 << shift)) | ((index & 1) << shift));
    }
}

/// Indices of fewer bits widened to more, the palette kept.
TDecodedPicture WidenIndices(const TDecodedPicture& picture, int bitCount)
{
    TDecodedPicture result = EmptyLike(picture, bitCount);
    // The index numbers do not change, so the old palette still fits them: index 1 of a 1-bit
    // picture is index 1 of the wider one.
    result.Palette = picture.Palette;
    result.Gray = picture.Gray;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            SetIndex(result.Row(y), x, bitCount, DecodedIndex(picture, x, y));
    return result;
}

/// Colour of 24 bits, or 32 with alpha (opaque where the source had none).
TDecodedPicture ToColour(const TDecodedPicture& picture, int bitCount)
{
    TDecodedPicture result = EmptyLike(picture, bitCount);
    result.Alpha = bitCount == 32;
    // The top byte of a pixel counts as alpha just for 32-bit pictures marked so; from other
    // sources it is replaced by 0xFF.
    const bool sourceAlpha = picture.BitCount == 32 && picture.Alpha;
    for (int y = 0; y < picture.Height; ++y) {
        std::uint8_t* to = result.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint32_t argb = DecodedPixel(picture, x, y);
            // The bytes lie in the order blue, green, red, alpha.
            to[0] = std::uint8_t(argb);
            to[1] = std::uint8_t(argb >> 8);
            to[2] = std::uint8_t(argb >> 16);
            if (bitCount == 32)
                to[3] = sourceAlpha ? std::uint8_t(argb >> 24) : 0xFF;
            to += bitCount / 8;
        }
    }
    return result;
}

/// The 16 colours of the standard VGA palette.
QList<QRgb> VgaColours()
{
    return {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
            0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
            0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
}

/// Indices of 1, 4 or 8 bits for a picture of more colours than they hold.
TDecodedPicture Quantize(const TDecodedPicture& picture, int bitCount)
{
    // Qt does the dithering, on a 32-bit copy without alpha; Format_RGB32 expects the top byte to
    // be 0xFF, hence the OR below.
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.Width; ++x)
            line[x] = DecodedPixel(picture, x, y) | 0xFF000000;
    }
    // Qt has no 4-bit format, so all three cases give one byte per pixel, packed afterwards. The
    // fixed tables of 2 and 16 colours keep the indices within 1 and 4 bits; for 8 bits Qt chooses
    // the table itself.
    QImage indexed;
    if (bitCount == 1)
        indexed = image.convertToFormat(QImage::Format_Indexed8, {0xFF000000, 0xFFFFFFFF},
                                        Qt::DiffuseDither);
    else if (bitCount == 4)
        indexed = image.convertToFormat(QImage::Format_Indexed8, VgaColours(), Qt::DiffuseDither);
    else
        indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    TDecodedPicture result = EmptyLike(picture, bitCount);
    // The palette is the table the indices refer to, in its order, and may have fewer than 256
    // entries.
    for (const QRgb c : indexed.colorTable())
        result.Palette.push_back(c | 0xFF000000);
    for (int y = 0; y < picture.Height; ++y) {
        const std::uint8_t* from = indexed.constScanLine(y);
        for (int x = 0; x < picture.Width; ++x)
            SetIndex(result.Row(y), x, bitCount, from[x]);
    }
    return result;
}

/// What JPEG takes of a picture that is not already 24-bit colour: 8-bit
/// grays stay, other grays widen, the rest is colour.
TDecodedPicture ForJpeg(const TDecodedPicture& picture)
{
    // Gray pixels are taken through their palette colour, not their index, so that the new index
    // equals the brightness: a 4-bit index whose entry is 0xFF888888 becomes 0x88, and entry 0x88
    // of the new palette is that same gray. The lowest byte is enough, as the three channels of a
    // gray are equal.
    if (picture.Gray && picture.BitCount <= 8) {
        TDecodedPicture gray = EmptyLike(picture, 8);
        gray.Gray = true;
        for (int i = 0; i < 256; ++i)
            gray.Palette.push_back(0xFF000000u | std::uint32_t(i) * 0x010101u);
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x)
                gray.Row(y)[x] = std::uint8_t(DecodedPixel(picture, x, y));
        return gray;
    }
    return ToColour(picture, 24);
}

// Values outside 2..5 mean no compression rather than an error.
TTiffWriteCompression TiffCompressionOf(int value)
{
    switch (value) {
    case 2:
        return twcLzw;
    case 3:
        return twcCcitt3;
    case 4:
        return twcCcitt4;
    case 5:
        return twcRle;
    default:
        return twcNone;
    }
}

/// Writes picture as TIFF with parameters straight to stream: the codec's
/// copy of a whole raster in memory would cost more than coding it.
void WriteTiffWith(const TDecodedPicture& picture,
                   const std::vector<TRasterEncoderParameter>& parameters, TStream& stream)
{
    TTiffWriteCompression compression = twcNone;
    int depth = 0;
    // When a kind occurs twice, the later parameter wins; a depth left at 0 means that none was
    // asked for.
    for (const TRasterEncoderParameter& p : parameters) {
        if (p.Kind == repCompression)
            compression = TiffCompressionOf(p.Value);
        else if (p.Kind == repColorDepth)
            depth = p.Value;
    }
    // The picture is passed on uncopied when its depth already fits. A depth that
    // ConvertPictureDepth does not know raises ERasterError before WriteTiff is called.
    if (depth == 0 || depth == picture.BitCount)
        WriteTiff(picture, compression, stream);
    else
        WriteTiff(ConvertPictureDepth(picture, depth), compression, stream);
}

std::vector<std::uint8_t> EncodeBmp(const TDecodedPicture& picture)
{
    TBmpPixels pixels;
    pixels.Width = picture.Width;
    pixels.Height = picture.Height;
    pixels.BitCount = picture.BitCount;
    pixels.Palette = picture.Palette;
    pixels.Bits = picture.Bits;
    return WriteBmp(pixels);
}

std::vector<std::uint8_t> Encode(const TDecodedPicture& picture, TFileFormat format,
                                 const std::vector<TRasterEncoderParameter>& parameters)
{
    switch (format) {
    case ffBmp:
        return EncodeBmp(picture);
    case ffJpeg: {
        // Without a quality parameter 75 holds; a value such as 250 is cut to 100.
        int quality = 75;
        for (const TRasterEncoderParameter& p : parameters)
            if (p.Kind == repQuality)
                quality = p.Value;
        quality = std::clamp(quality, 0, 100);
        // 24-bit colour is coded as it is: a copy of a whole raster's
        // picture would cost as much as coding it.
        return picture.BitCount == 24 ? EncodeJpeg(picture, quality)
                                      : EncodeJpeg(ForJpeg(picture), quality);
    }
    case ffPng:
        return EncodePng(picture);
    case ffGif:
        // A GIF index has at most 8 bits, so colour is reduced first; smaller indices go in as
        // they are.
        return EncodeGif(picture.BitCount <= 8 ? picture : ConvertPictureDepth(picture, 8));
    default:
        // ffTiff ends here too: WriteRasterPicture handles it before calling Encode.
        throw ERasterError(SRasterSaveFailed);
    }
}

/// Sizes picture for the whole of raster; a raster too large for one
/// picture in memory raises ERasterError (SRasterTooLargeToSave).
void AllocateWholePicture(TDecodedPicture& picture, const TRaster& raster, int bitCount)
{
    // Both ways an allocation can fail get the one message that tells the user the raster is too
    // large.
    try {
        AllocateDecodedPicture(picture, raster.Width(), raster.Height(), bitCount,
                               SRasterTooLargeToSave);
    } catch (const EGdiError&) {
        throw ERasterError(SRasterTooLargeToSave);
    } catch (const std::bad_alloc&) {
        throw ERasterError(SRasterTooLargeToSave);
    }
}

} // namespace

TDecodedPicture RasterDecodedPicture(const TRaster& raster, bool useProgress)
{
    const TRasterLayer& layer = raster.MainDrawLayer();
    const TRasterKind kind = layer.DataKind();
    TDecodedPicture picture;
    const int bits = KindBits(kind);
    if (bits == 16) {
        // The codecs take no 16-bit layouts: the bitmap widens them.
        AllocateWholePicture(picture, raster, 24);
        // Made after the picture has been allocated, so a raster too large to save is refused
        // before this second copy is built.
        const std::unique_ptr<TBitmap> bitmap = raster.MakeBitmap();
        bitmap->SetPixelFormat(pf24bit);
        // The two row lengths may differ in padding, so the shorter one bounds the copy.
        const auto stride = std::size_t(picture.Stride());
        for (int y = 0; y < picture.Height; ++y)
            std::memcpy(picture.Row(y), bitmap->ScanLine(y),
                        std::min(stride, std::size_t(bitmap->BytesPerScanLine())));
        return picture;
    }
    AllocateWholePicture(picture, raster, bits);
    picture.Gray = IsGrayKind(kind);
    picture.Alpha = kind == rtBitmap32bppARGB;
    picture.Palette = layer.Palette().Entries;
    // The callback hands out the picture's own rows as the destination, with the stride as their
    // length.
    raster.CopyMainRows([&picture](int y) { return picture.Row(y); }, int(picture.Stride()),
                        useProgress);
    return picture;
}

TDecodedPicture ConvertPictureDepth(const TDecodedPicture& picture, int bitCount)
{
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        throw ERasterError(SRasterSaveFailed);
    // The order of the tests matters. Equal depths return a plain copy, and 24 or 32 bits go to
    // ToColour whatever the source is. What remains has a target of 1, 4 or 8 bits: 1 to 4 widens
    // without loss, while 8 to 4 or 24 to 8 has to give up colours in Quantize.
    if (bitCount == picture.BitCount)
        return picture;
    if (bitCount >= 24)
        return ToColour(picture, bitCount);
    if (picture.BitCount < bitCount)
        return WidenIndices(picture, bitCount);
    return Quantize(picture, bitCount);
}

void WriteRasterPicture(const TDecodedPicture& picture, TStream& stream, TFileFormat format,
                        const std::vector<TRasterEncoderParameter>& parameters)
{
    std::vector<std::uint8_t> bytes;
    try {
        if (format == ffTiff) {
            WriteTiffWith(picture, parameters, stream);
            return;
        }
        bytes = Encode(picture, format, parameters);
    } catch (const ERasterError&) {
        throw;
    } catch (const EStreamError&) {
        // The stream's failure is reported as it is, as a write of the
        // coded bytes would report it.
        throw;
    } catch (const std::exception&) {
        // Running out of memory while coding ends here as well.
        throw ERasterError(SRasterSaveFailed);
    }
    // Reached after coding has succeeded, so a codec that fails leaves the stream untouched for
    // the formats other than TIFF.
    stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

} // namespace ovl
