#pragma once
// How a grid raster shows its values: ranges of values with their colours,
// and a colour for values no range takes.

#include "raster/RasterGridRange.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

class TRaster;
class TStream;

class TRasterGridRenderer {
public:
    /// The renderer of raster (which owns it), without ranges.
    explicit TRasterGridRenderer(TRaster& raster);
    ~TRasterGridRenderer();
    TRasterGridRenderer(const TRasterGridRenderer&) = delete;
    TRasterGridRenderer& operator=(const TRasterGridRenderer&) = delete;

    TRaster& Raster() const { return FRaster; }
    int RangeCount() const { return static_cast<int>(FRanges.size()); }
    /// Negative counts as 0; shrinking deletes from the end, growing appends
    /// new ranges.
    void SetRangeCount(int count);
    /// Range index, 0..RangeCount - 1 (owned by the renderer).
    TRasterGridRange& Range(int index) const;
    /// ARGB of values no shown range takes (0: transparent).
    std::uint32_t DefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(std::uint32_t value);
    /// The colour of the first shown range holding value, else DefaultColor;
    /// NaN always takes DefaultColor.
    std::uint32_t ColorOf(double value) const;

    /// Called on every change of the ranges or the default colour: the
    /// raster's visual levels are made again through the renderer.
    void Changed();
    /// Version 1, default colour, range count, then every range.
    void SaveToStream(TStream& stream) const;
    /// Replaces the ranges with the stored ones. A count the remaining bytes
    /// cannot hold raises EReadError before any range is made.
    void LoadFromStream(TStream& stream);

private:
    TRaster& FRaster;
    std::vector<std::unique_ptr<TRasterGridRange>> FRanges;
    std::uint32_t FDefaultColor = 0;
};

} // namespace ovl
