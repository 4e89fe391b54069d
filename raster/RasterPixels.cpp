/*
 * Translates between the packed bytes of a pixel row and plain values: ARGB for bitmap kinds,
 * double for grid kinds. Bitmap reads go through WithBitmapKind, which turns the kind into a
 * compile-time tag, so that KindPixel has no choice left to make for each pixel. Writes switch on
 * the kind at each call, and indexed kinds look up their colour with NearestPaletteIndex. A kind
 * of the wrong family reads as 0 or NaN and writes nothing. x is not checked against the row, so
 * the caller must keep it inside.
 */
#include "raster/RasterPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace ovl {

namespace {

// The mask lets callers pass a whole shifted word. The low three bits stay 0, so 31 becomes 248,
// and the v >> 3 of WriteKindPixel gives 31 again.
std::uint32_t Expand5(std::uint32_t v)
{
    return (v & 0x1F) << 3;
}

// Put together from bytes, low byte first, so neither the alignment of p nor the byte order of the
// machine matters.
std::uint32_t Word(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

void PutWord(std::uint8_t* p, std::uint32_t w)
{
    p[0] = std::uint8_t(w);
    p[1] = std::uint8_t(w >> 8);
}

std::uint32_t Channel(std::uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

/// ARGB of pixel x of a row of bitmap kind K.
template <TRasterKind K>
std::uint32_t KindPixel(const std::uint8_t* row, int x, const TColorPalette& palette)
{
    // An index past the end of the palette gives transparent black instead of a read outside the
    // entries.
    auto indexed = [&palette](unsigned index) {
        return index < palette.Entries.size() ? palette.Entries[index] : 0u;
    };
    if constexpr (K == rtBitmap1bppPaletted || K == rtBitmap1bppGrayscale) {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of row[1].
        return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    } else if constexpr (K == rtBitmap4bppPaletted || K == rtBitmap4bppGrayscale) {
        return indexed(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    } else if constexpr (K == rtBitmap8bppPaletted || K == rtBitmap8bppGrayscale) {
        return indexed(row[x]);
    } else if constexpr (K == rtBitmap16bppARGB1555 || K == rtBitmap16bppRGB555) {
        const std::uint32_t w = Word(row + 2 * x);
        // The top bit is the alpha of the 1555 kind; the 555 kind ignores it and is opaque.
        const bool opaque = K == rtBitmap16bppRGB555 || (w & 0x8000) != 0;
        return (opaque ? 0xFF000000u : 0u) | Expand5(w >> 10) << 16 | Expand5(w >> 5) << 8 |
               Expand5(w);
    } else if constexpr (K == rtBitmap16bppRGB565) {
        const std::uint32_t w = Word(row + 2 * x);
        // Green has six bits here, and the shift by 10 is 2 to widen it and 8 to place it: the
        // word 0x07E0 reads as 0xFF00FC00.
        return 0xFF000000u | Expand5(w >> 11) << 16 | ((w >> 5) & 0x3F) << 10 | Expand5(w);
    } else if constexpr (K == rtBitmap24bppRGB) {
        return 0xFF000000u | std::uint32_t(row[3 * x + 2]) << 16 |
               std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    } else if constexpr (K == rtBitmap32bppRGB) {
        // The fourth byte is skipped, so what it holds does not show in the result.
        return 0xFF000000u | std::uint32_t(row[4 * x + 2]) << 16 |
               std::uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
    } else {
        // A bitmap kind added without a branch of its own stops the build here.
        static_assert(K == rtBitmap32bppARGB);
        return std::uint32_t(row[4 * x + 3]) << 24 | std::uint32_t(row[4 * x + 2]) << 16 |
               std::uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
    }
}

template <TRasterKind K> using TKindTag = std::integral_constant<TRasterKind, K>;

/// visit(TKindTag<kind>()) for a bitmap kind, otherwise() for the others:
/// a loop over pixels inside visit is compiled once per kind.
template <typename TVisit, typename TOther>
auto WithBitmapKind(TRasterKind kind, TVisit&& visit, TOther&& otherwise)
{
    // The return type is deduced from all the cases, so visit and otherwise must return the same
    // type. A new bitmap kind needs its case here, or it is read as if it were no bitmap.
    switch (kind) {
    case rtBitmap1bppPaletted:
        return visit(TKindTag<rtBitmap1bppPaletted>());
    case rtBitmap4bppPaletted:
        return visit(TKindTag<rtBitmap4bppPaletted>());
    case rtBitmap8bppPaletted:
        return visit(TKindTag<rtBitmap8bppPaletted>());
    case rtBitmap1bppGrayscale:
        return visit(TKindTag<rtBitmap1bppGrayscale>());
    case rtBitmap4bppGrayscale:
        return visit(TKindTag<rtBitmap4bppGrayscale>());
    case rtBitmap8bppGrayscale:
        return visit(TKindTag<rtBitmap8bppGrayscale>());
    case rtBitmap16bppARGB1555:
        return visit(TKindTag<rtBitmap16bppARGB1555>());
    case rtBitmap16bppRGB555:
        return visit(TKindTag<rtBitmap16bppRGB555>());
    case rtBitmap16bppRGB565:
        return visit(TKindTag<rtBitmap16bppRGB565>());
    case rtBitmap24bppRGB:
        return visit(TKindTag<rtBitmap24bppRGB>());
    case rtBitmap32bppRGB:
        return visit(TKindTag<rtBitmap32bppRGB>());
    case rtBitmap32bppARGB:
        return visit(TKindTag<rtBitmap32bppARGB>());
    default:
        return otherwise();
    }
}

} // namespace

std::uint32_t ReadKindPixel(TRasterKind kind, const std::uint8_t* row, int x,
                            const TColorPalette& palette)
{
    return WithBitmapKind(
        kind, [&](auto k) { return KindPixel<decltype(k)::value>(row, x, palette); },
        [] { return 0u; });
}

void ReadKindRow(TRasterKind kind, const std::uint8_t* row, int from, int count,
                 const TColorPalette& palette, std::uint32_t* out)
{
    // The kind is chosen once, outside the loop. A count of 0 or less writes nothing in either
    // branch; the max keeps the end of the fill from lying before its start.
    WithBitmapKind(
        kind,
        [&](auto k) {
            for (int i = 0; i < count; ++i)
                out[i] = KindPixel<decltype(k)::value>(row, from + i, palette);
        },
        [&] { std::fill(out, out + std::max(count, 0), 0u); });
}

void WriteKindPixel(TRasterKind kind, std::uint8_t* row, int x, std::uint32_t argb,
                    const TColorPalette& palette)
{
    const std::uint32_t a = Channel(argb, 24), r = Channel(argb, 16), g = Channel(argb, 8),
                        b = Channel(argb, 0);
    switch (kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale: {
        // The bit is set or cleared alone, so the other seven pixels of the byte keep their
        // values.
        const auto bit = std::uint8_t(0x80 >> (x % 8));
        if (NearestPaletteIndex(palette, argb) != 0)
            row[x / 8] |= bit;
        else
            row[x / 8] &= std::uint8_t(~bit);
        break;
    }
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale: {
        const auto index = std::uint8_t(NearestPaletteIndex(palette, argb));
        std::uint8_t& byte = row[x / 2];
        // An even x is the high half of the byte; the other half is kept.
        byte = x % 2 == 0 ? std::uint8_t((byte & 0x0F) | index << 4)
                          : std::uint8_t((byte & 0xF0) | index);
        break;
    }
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale:
        row[x] = std::uint8_t(NearestPaletteIndex(palette, argb));
        break;
    case rtBitmap16bppARGB1555:
        // One bit is left for alpha: 128 and more is opaque, less is transparent.
        PutWord(row + 2 * x, (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case rtBitmap16bppRGB555:
        PutWord(row + 2 * x, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case rtBitmap16bppRGB565:
        // Low bits are cut off, not rounded: 0xFF80FF10 is stored as 0x87E2 and reads back as
        // 0xFF80FC10.
        PutWord(row + 2 * x, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        break;
    case rtBitmap24bppRGB:
        row[3 * x] = std::uint8_t(b);
        row[3 * x + 1] = std::uint8_t(g);
        row[3 * x + 2] = std::uint8_t(r);
        break;
    case rtBitmap32bppRGB:
    case rtBitmap32bppARGB:
        row[4 * x] = std::uint8_t(b);
        row[4 * x + 1] = std::uint8_t(g);
        row[4 * x + 2] = std::uint8_t(r);
        row[4 * x + 3] = std::uint8_t(kind == rtBitmap32bppRGB ? 0xFF : a);
        break;
    default:
        break;
    }
}

double ReadGridValue(TRasterKind kind, const std::uint8_t* row, int x)
{
    switch (kind) {
    case rtGrid8bppInt:
        // The byte is signed: 0xFF reads as -1.
        return double(std::int8_t(row[x]));
    case rtGrid16bppInt: {
        std::int16_t v;
        // Copied rather than read through a cast pointer, since a row need not be aligned for the
        // value's type.
        std::memcpy(&v, row + 2 * x, 2);
        return v;
    }
    case rtGrid32bppInt: {
        std::int32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    case rtGrid32bppFloat: {
        float v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    case rtGrid64bppFloat: {
        double v;
        std::memcpy(&v, row + 8 * x, 8);
        return v;
    }
    default:
        return std::nan("");
    }
}

void WriteGridValue(TRasterKind kind, std::uint8_t* row, int x, double value)
{
    // NaN has no integer form and becomes 0. Other values are rounded first and then held to the
    // range of the kind, because converting a double outside that range is undefined: 300 is
    // stored as 127 in 8 bits.
    auto integer = [value](double low, double high) {
        return std::isnan(value) ? 0.0 : std::clamp(std::nearbyint(value), low, high);
    };
    switch (kind) {
    case rtGrid8bppInt:
        // Converted to the signed type first, as a negative double has no defined conversion to an
        // unsigned one; -1 is stored as 0xFF.
        row[x] = std::uint8_t(std::int8_t(integer(-128, 127)));
        break;
    case rtGrid16bppInt: {
        const auto v = std::int16_t(integer(-32768, 32767));
        std::memcpy(row + 2 * x, &v, 2);
        break;
    }
    case rtGrid32bppInt: {
        const auto v = std::int32_t(integer(-2147483648.0, 2147483647.0));
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
    case rtGrid32bppFloat: {
        // The two float kinds keep NaN, unlike the integer ones.
        const auto v = float(value);
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
    case rtGrid64bppFloat:
        std::memcpy(row + 8 * x, &value, 8);
        break;
    default:
        break;
    }
}

// Compares squared distances over blue, green and red, leaving alpha out. For 0x808080 black is
// 49152 away and white 48387, so white is taken. Equal distances go to the lower index, and an
// empty palette gives 0.
int NearestPaletteIndex(const TColorPalette& palette, std::uint32_t argb)
{
    int best = 0;
    // -1 stands for no entry compared yet, so the first one is accepted at whatever distance.
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.Entries.size(); ++i) {
        long distance = 0;
        for (const int shift : {0, 8, 16}) {
            // The channels are unsigned, so they are made signed before the subtraction, which
            // would otherwise wrap around.
            const long d = long(Channel(argb, shift)) - long(Channel(palette.Entries[i], shift));
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
            // Nothing can be nearer than an exact match, so the search ends early.
            if (distance == 0)
                break;
        }
    }
    return best;
}

} // namespace ovl
