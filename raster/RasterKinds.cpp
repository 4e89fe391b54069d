/*
 * Answers questions about pixel kinds: their bits, row sizes, alignment, palettes and the kind
 * that follows in the pyramid. KindBits is the base that the size functions build on, and its
 * exception for an unknown value passes through them. TRasterLayer uses these answers to lay out
 * cells and to choose palettes. The functions keep no state, but some compare ordinals, so the
 * order of TRasterKind is part of the logic.
 */
#include "raster/RasterKinds.h"

#include <array>

namespace ovl {

namespace {

constexpr std::array<std::uint32_t, 16> kStandard16 = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFF808080,
    0xFF404040, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};
constexpr std::array<std::uint32_t, 10> kStaticFirst = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000,
    0xFF800080, 0xFF808000, 0xFF808080, 0xFFC0DCC0, 0xFFF0CAA6};
constexpr std::array<std::uint32_t, 10> kStaticLast = {
    0xFFF0FBFF, 0xFFA4A0A0, 0xFF808080, 0xFF0000FF, 0xFF00FF00,
    0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};

std::uint32_t Gray(int level)
{
    const auto v = static_cast<std::uint32_t>(level);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

/// The 236 colours between the static ones: a 6 x 6 x 6 cube and 20 grays
/// that the cube lacks.
std::vector<std::uint32_t> ColourCube()
{
    std::vector<std::uint32_t> entries;
    // Blue runs fastest, so in the default 8-bit palette, after the ten static entries, the steps
    // r, g, b stand at 10 + 36r + 6g + b: 1, 2, 3 is entry 61. The step of 51 takes a channel from
    // 0 to 255 in six levels.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries.push_back(0xFF000000u | std::uint32_t(r * 51) << 16 |
                                  std::uint32_t(g * 51) << 8 | std::uint32_t(b * 51));
    // Gives the grays 12, 24, 36 up to 242, none of them a multiple of 51, so they repeat no gray
    // of the cube. 216 + 20 makes the 236 entries.
    for (int i = 1; i <= 20; ++i)
        entries.push_back(Gray(i * 255 / 21));
    return entries;
}

} // namespace

bool IsGridKind(TRasterKind kind)
{
    // Relies on all grid kinds standing after the last bitmap kind in the enumeration.
    return kind > kLastBitmapKind;
}

bool IsGrayKind(TRasterKind kind)
{
    return kind == rtBitmap1bppGrayscale || kind == rtBitmap4bppGrayscale ||
           kind == rtBitmap8bppGrayscale;
}

bool IsValidKind(std::int32_t value)
{
    // Takes the raw number so that a stored value can be checked before it is cast to a kind.
    return value >= rtBitmap1bppPaletted && value <= kLastRasterKind;
}

int KindBits(TRasterKind kind)
{
    switch (kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
        return 1;
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale:
        return 4;
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale:
    case rtGrid8bppInt:
        return 8;
    case rtBitmap16bppARGB1555:
    case rtBitmap16bppRGB555:
    case rtBitmap16bppRGB565:
    case rtGrid16bppInt:
        return 16;
    case rtBitmap24bppRGB:
        return 24;
    case rtBitmap32bppRGB:
    case rtBitmap32bppARGB:
    case rtGrid32bppInt:
    case rtGrid32bppFloat:
        return 32;
    case rtGrid64bppFloat:
        return 64;
    }
    // The switch has no default, so a compiler can warn when a new kind is left out; values that
    // are no kind end here.
    throw ERasterError(SRasterBadDataFormat);
}

int KindAlignment(TRasterKind kind)
{
    // The result is the smallest pixel count that fills whole 32-bit words: 32 pixels of 1 bit are
    // one word, and 4 pixels of 24 bits are 12 bytes, or three words.
    switch (KindBits(kind)) {
    case 1:
        return 32;
    case 4:
        return 8;
    case 8:
    case 24:
        return 4;
    case 16:
        return 2;
    default:
        return 1;
    }
}

int KindPaletteSize(TRasterKind kind)
{
    // The grid test is needed for rtGrid8bppInt, which has 8 bits but holds values and not palette
    // indices.
    if (IsGridKind(kind) || KindBits(kind) > 8)
        return 0;
    return 1 << KindBits(kind);
}

std::int64_t KindRowBytes(TRasterKind kind, std::int64_t width)
{
    // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    return (width * KindBits(kind) + 7) / 8;
}

TRasterKind CoarserKind(TRasterKind kind)
{
    // Kinds change until they reach one that maps to itself. 1-bit paletted goes to 4-bit paletted
    // and then to RGB555, grays end at 8-bit gray, and kinds with alpha end at ARGB so that alpha
    // is kept.
    switch (kind) {
    case rtBitmap1bppPaletted:
        return rtBitmap4bppPaletted;
    case rtBitmap1bppGrayscale:
        return rtBitmap4bppGrayscale;
    case rtBitmap4bppGrayscale:
    case rtBitmap8bppGrayscale:
        return rtBitmap8bppGrayscale;
    case rtBitmap16bppARGB1555:
    case rtBitmap32bppARGB:
        return rtBitmap32bppARGB;
    case rtBitmap4bppPaletted:
    case rtBitmap8bppPaletted:
    case rtBitmap16bppRGB555:
    case rtBitmap16bppRGB565:
    case rtBitmap24bppRGB:
    case rtBitmap32bppRGB:
        return rtBitmap16bppRGB555;
    default:
        throw ERasterError(SRasterBadDataFormat);
    }
}

int CoarserFactor(TRasterKind kind)
{
    return KindBits(kind) == 1 && !IsGridKind(kind) ? 4 : 2;
}

TColorPalette DefaultPalette(TRasterKind kind)
{
    TColorPalette palette;
    switch (kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
        palette.Flags = kPaletteGrayScale;
        palette.Entries = {0xFF000000, 0xFFFFFFFF};
        break;
    case rtBitmap4bppGrayscale:
        palette.Flags = kPaletteGrayScale;
        // 15 * 17 = 255, so the last entry is full white.
        for (int i = 0; i < 16; ++i)
            palette.Entries.push_back(Gray(i * 17));
        break;
    case rtBitmap4bppPaletted:
        palette.Entries.assign(kStandard16.begin(), kStandard16.end());
        break;
    case rtBitmap8bppGrayscale:
        palette.Flags = kPaletteGrayHalftone;
        for (int i = 0; i < 256; ++i)
            palette.Entries.push_back(Gray(i));
        break;
    case rtBitmap8bppPaletted: {
        // 10 + 236 + 10 entries fill the 256 places.
        palette.Entries.assign(kStaticFirst.begin(), kStaticFirst.end());
        const std::vector<std::uint32_t> cube = ColourCube();
        palette.Entries.insert(palette.Entries.end(), cube.begin(), cube.end());
        palette.Entries.insert(palette.Entries.end(), kStaticLast.begin(), kStaticLast.end());
        break;
    }
    default:
        break;
    }
    return palette;
}

bool IsGrayPalette(const TColorPalette& palette, int count)
{
    // A count below 2 would make the divisor below zero.
    if (count < 2 || static_cast<int>(palette.Entries.size()) != count)
        return false;
    // Whole ARGB values are compared, so an entry with an alpha other than 255 fails; Flags are
    // not looked at. For 16 entries the step is 255 / 15 = 17, as in DefaultPalette.
    for (int i = 0; i < count; ++i)
        if (palette.Entries[std::size_t(i)] != Gray(i * 255 / (count - 1)))
            return false;
    return true;
}

} // namespace ovl
