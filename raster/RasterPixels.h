#pragma once
// One pixel of a level row in the layout of its kind, read as ARGB (blue in
// the lowest byte) or written from ARGB.

#include "raster/RasterKinds.h"

#include <cstdint>

namespace ovl {

/// ARGB of pixel x of row (laid out by kind); palette indices beyond the
/// palette and grid kinds give 0.
std::uint32_t ReadKindPixel(TRasterKind kind, const std::uint8_t* row, int x,
                            const TColorPalette& palette);
/// ARGB of the count pixels from x = from on of row into out, as
/// ReadKindPixel gives them one by one.
void ReadKindRow(TRasterKind kind, const std::uint8_t* row, int from, int count,
                 const TColorPalette& palette, std::uint32_t* out);
/// Writes argb as pixel x of row: paletted kinds take the nearest entry,
/// grid kinds nothing.
void WriteKindPixel(TRasterKind kind, std::uint8_t* row, int x, std::uint32_t argb,
                    const TColorPalette& palette);
/// Value x of a row of a grid kind; NaN for other kinds.
double ReadGridValue(TRasterKind kind, const std::uint8_t* row, int x);
/// Writes value as value x of a row of a grid kind (rounded and clamped for
/// integer kinds); nothing for other kinds.
void WriteGridValue(TRasterKind kind, std::uint8_t* row, int x, double value);
/// Index of the palette entry nearest to argb (squared distance of the
/// colour channels; the first of equals); 0 for an empty palette.
int NearestPaletteIndex(const TColorPalette& palette, std::uint32_t argb);

} // namespace ovl
