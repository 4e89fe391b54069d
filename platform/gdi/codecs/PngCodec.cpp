/*
 * Converts between PNG bytes in memory and decoded pictures, with libpng doing the coding.
 * Decoding checks the signature, reads the header, picks the transforms that bring the file's
 * samples to the picture's layout, and then lets libpng write straight into the picture's rows.
 * Encoding goes the other way, from header and palette to rows, collecting the output in a vector.
 * Small owner classes hold libpng's structures, so they are freed when an error is thrown midway.
 * The order of calls matters in both directions: transforms must be set before the rows are sized
 * or written.
 */
#include "platform/gdi/codecs/PngCodec.h"

#include "platform/gdi/GdiError.h"

#include <algorithm>
#include <cstring>
#include <png.h>

namespace ovl {

namespace {

/// libpng's fatal errors must not return: they unwind to our caller.
[[noreturn]] void ThrowPngError(png_structp /*png*/, png_const_charp /*message*/)
{
    throw EGdiError(SPngDamaged);
}

// A warning is dropped and the work goes on; only errors end it.
void SilentPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Position never passes Data.size(), so the subtraction in ReadFromMemory cannot wrap around.
struct TMemoryReader {
    std::span<const std::uint8_t> Data;
    std::size_t Position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<TMemoryReader*>(png_get_io_ptr(png));
    // Comparing with what is left avoids a sum that could overflow: at position 8 of 10 bytes, a
    // request for 4 exceeds the remaining 2 and throws.
    if (count > reader->Data.size() - reader->Position)
        throw EGdiError(SPngDamaged);
    std::memcpy(out, reader->Data.data() + reader->Position, count);
    reader->Position += count;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// libpng needs a function here: given null, it would use its own flush, which takes the I/O
// pointer for a FILE.
void FlushNothing(png_structp /*png*/) {}

class TPngRead {
public:
    TPngRead()
    {
        FPng =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowPngError, SilentPngWarning);
        if (!FPng)
            throw EGdiError(SPngDamaged);
        FInfo = png_create_info_struct(FPng);
        if (!FInfo) {
            // The destructor does not run when a constructor throws, so the first structure is
            // freed by hand.
            png_destroy_read_struct(&FPng, nullptr, nullptr);
            throw EGdiError(SPngDamaged);
        }
    }
    ~TPngRead() { png_destroy_read_struct(&FPng, &FInfo, nullptr); }
    TPngRead(const TPngRead&) = delete;
    TPngRead& operator=(const TPngRead&) = delete;
    png_structp Png() const { return FPng; }
    png_infop Info() const { return FInfo; }

private:
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
};

class TPngWrite {
public:
    TPngWrite()
    {
        FPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowPngError,
                                       SilentPngWarning);
        if (!FPng)
            throw EGdiError(SPngDamaged);
        FInfo = png_create_info_struct(FPng);
        if (!FInfo) {
            png_destroy_write_struct(&FPng, nullptr);
            throw EGdiError(SPngDamaged);
        }
    }
    ~TPngWrite() { png_destroy_write_struct(&FPng, &FInfo); }
    // A copy would destroy the same libpng structures a second time.
    TPngWrite(const TPngWrite&) = delete;
    TPngWrite& operator=(const TPngWrite&) = delete;
    png_structp Png() const { return FPng; }
    png_infop Info() const { return FInfo; }

private:
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
};

std::vector<std::uint32_t> Grays(int count)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        // Spreads the levels evenly from 0 to 255: 2 entries give 0 and 255, 16 entries go in
        // steps of 17. count must be at least 2, or this divides by zero.
        const auto v = std::uint32_t(i * 255 / (count - 1));
        palette.push_back(0xFF000000u | v << 16 | v << 8 | v);
    }
    return palette;
}

} // namespace

bool IsPng(std::span<const std::uint8_t> data)
{
    // The length is tested first because png_sig_cmp reads all 8 bytes.
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

TDecodedPicture DecodePng(std::span<const std::uint8_t> data)
{
    if (!IsPng(data))
        throw EGdiError(SPngDamaged);
    TPngRead read;
    png_structp png = read.Png();
    png_infop info = read.Info();
    // Starts at 0, since libpng reads the signature again itself.
    TMemoryReader reader{data, 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    TDecodedPicture picture;
    int bits = 32;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        // Palette alphas and gray or RGB colour keys become an alpha sample:
        // only colour with alpha beside it keeps them on the way to the screen.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        picture.Alpha = true;
    } else if (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_GRAY) {
        // Depths 1 and 4 keep their packing; 2, 8 and 16 all end up as 8 bits.
        bits = depth == 1 || depth == 4 ? depth : 8;
        // Gray samples are scaled, so 0..3 become 0, 85, 170 and 255 and fit the 256-entry gray
        // palette. Palette indices are only unpacked and stay 0..3, or they would point at the
        // wrong colours.
        if (depth == 2)
            type == PNG_COLOR_TYPE_GRAY ? png_set_expand_gray_1_2_4_to_8(png)
                                        : png_set_packing(png);
        if (depth == 16)
            png_set_strip_16(png);
        if (type == PNG_COLOR_TYPE_GRAY) {
            picture.Gray = true;
            picture.Palette = Grays(1 << bits);
        } else {
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            // The file's palette may hold fewer colours than the depth allows, so picture.Palette
            // can be shorter than 1 << bits.
            for (int i = 0; i < std::min(count, 1 << bits); ++i)
                picture.Palette.push_back(0xFF000000u | std::uint32_t(colours[i].red) << 16 |
                                          std::uint32_t(colours[i].green) << 8 | colours[i].blue);
        }
    } else {
        png_set_strip_16(png);
        png_set_bgr(png);
        // Gray with alpha has no layout of its own here: the gray is repeated in B, G and R,
        // giving 32 bits.
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
        bits = alpha ? 32 : 24;
        picture.Alpha = alpha;
    }
    // Lets png_read_image run all passes of an interlaced file. It must precede
    // png_read_update_info, which fixes the transforms and the row size.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes whole rows, so a row longer than the chosen layout would overrun the
    // picture's. The bits are rounded up to bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
    if (png_get_rowbytes(png, info) > std::size_t((std::int64_t(width) * bits + 7) / 8))
        throw EGdiError(SPngDamaged);
    AllocateDecodedPicture(picture, width, height, bits, SPngDamaged);
    // The pointers lead into the picture's own pixels, so it must be allocated first and not
    // reallocated until reading ends.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.Row(int(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return picture;
}

std::vector<std::uint8_t> EncodePng(const TDecodedPicture& picture)
{
    std::vector<std::uint8_t> out;
    TPngWrite write;
    png_structp png = write.Png();
    png_infop info = write.Info();
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    int type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    // Gray pictures take this path too and are written as palette images.
    if (picture.BitCount <= 8) {
        type = PNG_COLOR_TYPE_PALETTE;
        depth = picture.BitCount;
    } else if (picture.BitCount == 32 && picture.Alpha) {
        type = PNG_COLOR_TYPE_RGB_ALPHA;
    }
    png_set_IHDR(png, info, png_uint_32(picture.Width), png_uint_32(picture.Height), depth, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> colours;
        for (const std::uint32_t entry : picture.Palette)
            colours.push_back({png_byte(entry >> 16), png_byte(entry >> 8), png_byte(entry)});
        // Makes the palette cover every possible index: 10 entries at 4 bits gain 6 black ones,
        // and entries beyond 16 are cut.
        colours.resize(std::size_t(1) << picture.BitCount, png_color{0, 0, 0});
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        // Clear entries (a GIF's transparent index) keep their alpha; indices
        // beyond such a palette stay clear black, as DecodedPixel gives them.
        if (std::any_of(picture.Palette.begin(), picture.Palette.end(),
                        [](std::uint32_t entry) { return entry >> 24 != 0xFF; })) {
            std::vector<png_byte> alphas(colours.size(), 0);
            for (std::size_t i = 0; i < alphas.size() && i < picture.Palette.size(); ++i)
                alphas[i] = png_byte(picture.Palette[i] >> 24);
            // PNG takes palette entries missing from tRNS as opaque, so trailing 255s need not be
            // stored: alphas 0, 255, 255 shrink to a single 0.
            while (!alphas.empty() && alphas.back() == 0xFF)
                alphas.pop_back();
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        }
    }
    png_write_info(png, info);
    // Applies to the rows that follow, which hold B, G, R while PNG stores R, G, B. Palette rows
    // are indices and have no such order.
    if (type != PNG_COLOR_TYPE_PALETTE)
        png_set_bgr(png);
    // The file is RGB here but each pixel in memory has 4 bytes; this makes libpng skip the
    // fourth.
    if (picture.BitCount == 32 && !picture.Alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.Height; ++y)
        png_write_row(png, picture.Row(y));
    png_write_end(png, nullptr);
    return out;
}

} // namespace ovl
