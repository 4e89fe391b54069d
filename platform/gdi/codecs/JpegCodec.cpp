/*
 * Turns JPEG data into rows of 8-bit grays or 24-bit B, G, R and back through libjpeg. Each
 * direction keeps the library's state in a local guard object whose error handler throws, so a
 * fatal error unwinds through the guard's destructor. The calls follow the order libjpeg requires:
 * source or destination, header or parameters, start, scanlines, finish.
 */
#include "platform/gdi/codecs/JpegCodec.h"

#include "platform/gdi/GdiError.h"

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <memory>

namespace ovl {

namespace {

/// libjpeg reports fatal errors by this call, which must not return: it
/// unwinds to the caller of the library instead of jumping.
[[noreturn]] void ThrowJpegError(j_common_ptr /*info*/)
{
    throw EGdiError(SJpegDamaged);
}

// Drops warnings, which libjpeg raises for damage it can work around, so such a file still decodes
// instead of failing.
void SilentJpegMessage(j_common_ptr /*info*/, int /*level*/) {}

/// Gray palette of 256 entries.
std::vector<std::uint32_t> GrayPalette()
{
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i)
        palette.push_back(0xFF000000u | i << 16 | i << 8 | i);
    return palette;
}

struct TDecompress {
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Error{};
    TDecompress()
    {
        // The handlers go in before the create call, which can itself report an error through
        // them.
        Info.err = jpeg_std_error(&Error);
        Error.error_exit = ThrowJpegError;
        Error.emit_message = SilentJpegMessage;
        jpeg_create_decompress(&Info);
    }
    ~TDecompress() { jpeg_destroy_decompress(&Info); }
    // Info.err points at this object's own Error, and a copy would also destroy the same library
    // state twice.
    TDecompress(const TDecompress&) = delete;
    TDecompress& operator=(const TDecompress&) = delete;
};

struct TCompress {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Error{};
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    TCompress()
    {
        Info.err = jpeg_std_error(&Error);
        Error.error_exit = ThrowJpegError;
        Error.emit_message = SilentJpegMessage;
        jpeg_create_compress(&Info);
    }
    ~TCompress()
    {
        jpeg_destroy_compress(&Info);
        // The memory destination allocates its output with malloc and leaves it to the caller,
        // hence free.
        std::free(Buffer);
    }
    TCompress(const TCompress&) = delete;
    TCompress& operator=(const TCompress&) = delete;
};

} // namespace

bool IsJpeg(std::span<const std::uint8_t> data)
{
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

TDecodedPicture DecodeJpeg(std::span<const std::uint8_t> data)
{
    if (data.empty())
        throw EGdiError(SJpegDamaged);
    TDecompress d;
    jpeg_mem_src(&d.Info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&d.Info, TRUE) != JPEG_HEADER_OK)
        throw EGdiError(SJpegDamaged);
    // The colour space is known only once the header is read; refusing here comes before any
    // pixels are allocated.
    if (d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK)
        throw EGdiError(SJpegCmyk);
    TDecodedPicture picture;
    const bool gray = d.Info.num_components == 1;
    // Set between header and start, because reading the header fills in a default. JCS_EXT_BGR, a
    // libjpeg-turbo extension, gives the byte order of 24-bit rows, so no swap is needed.
    d.Info.out_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    AllocateDecodedPicture(picture, d.Info.image_width, d.Info.image_height, gray ? 8 : 24,
                           SJpegDamaged);
    if (gray) {
        picture.Gray = true;
        picture.Palette = GrayPalette();
    }
    jpeg_start_decompress(&d.Info);
    while (d.Info.output_scanline < d.Info.output_height) {
        // Lines are decoded straight into the picture; output_scanline advances with each line
        // read, which ends the loop.
        JSAMPROW row = picture.Row(int(d.Info.output_scanline));
        if (jpeg_read_scanlines(&d.Info, &row, 1) != 1)
            throw EGdiError(SJpegDamaged);
    }
    jpeg_finish_decompress(&d.Info);
    return picture;
}

std::vector<std::uint8_t> EncodeJpeg(const TDecodedPicture& picture, int quality)
{
    const bool gray = picture.BitCount == 8;
    if (!gray && picture.BitCount != 24)
        throw EGdiError(SJpegDamaged);
    TCompress c;
    jpeg_mem_dest(&c.Info, &c.Buffer, &c.Size);
    c.Info.image_width = JDIMENSION(picture.Width);
    c.Info.image_height = JDIMENSION(picture.Height);
    c.Info.input_components = gray ? 1 : 3;
    c.Info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // The defaults depend on in_color_space and reset the tables, so they come after the input
    // fields and before the quality.
    jpeg_set_defaults(&c.Info);
    jpeg_set_quality(&c.Info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&c.Info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(picture.Width) * (gray ? 1 : 3));
    for (int y = 0; y < picture.Height; ++y) {
        const std::uint8_t* source = picture.Row(y);
        if (gray && !picture.Gray) {
            // Indices of a palette of grays are written as the grays they stand for.
            for (int x = 0; x < picture.Width; ++x)
                row[std::size_t(x)] = source[x] < picture.Palette.size()
                                          ? std::uint8_t(picture.Palette[source[x]] >> 8)
                                          : 0;
        } else {
            // The row size leaves out the padding: 5 colour pixels copy 15 bytes of a 16-byte row.
            std::copy(source, source + row.size(), row.begin());
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&c.Info, &pointer, 1);
    }
    // Finishing flushes the last codes and stores the final Buffer and Size, so the result is
    // copied only afterwards.
    jpeg_finish_compress(&c.Info);
    return {c.Buffer, c.Buffer + c.Size};
}

} // namespace ovl
