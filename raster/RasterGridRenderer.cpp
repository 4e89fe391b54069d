/*
 * Keeps an ordered list of value ranges, finds the colour of a grid value by searching it, and
 * stores the list in a stream. Setters, the ranges' own setters and loading all end in Changed(),
 * which invalidates the raster's visual levels. Ranges hold a reference back to this renderer and
 * are owned through pointers, so growing the list does not move them.
 */
#include "raster/RasterGridRenderer.h"

#include "base/streams/StreamHelpers.h"
#include "platform/io/Stream.h"
#include "raster/Raster.h"
#include "raster/RasterKinds.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Bytes of one stored range.
constexpr std::int64_t kRangeBytes = 4 + 8 + 8 + 1 + 1 + 4 + 4 + 1;

} // namespace

TRasterGridRenderer::TRasterGridRenderer(TRaster& raster) : FRaster(raster) {}

TRasterGridRenderer::~TRasterGridRenderer() = default;

void TRasterGridRenderer::SetRangeCount(int count)
{
    count = std::max(count, 0);
    if (count == RangeCount())
        return;
    // Destroys the ranges at the end, so references that Range gave out for them dangle
    // afterwards.
    while (RangeCount() > count)
        FRanges.pop_back();
    while (RangeCount() < count)
        FRanges.push_back(std::make_unique<TRasterGridRange>(*this));
    Changed();
}

void TRasterGridRenderer::SetDefaultColor(std::uint32_t value)
{
    if (value == FDefaultColor)
        return;
    FDefaultColor = value;
    Changed();
}

void TRasterGridRenderer::Changed()
{
    FRaster.InvalidateVisualLevels();
}

TRasterGridRange& TRasterGridRenderer::Range(int index) const
{
    if (index < 0 || index >= RangeCount())
        throw ERasterError(SRasterDataAccess);
    return *FRanges[std::size_t(index)];
}

std::uint32_t TRasterGridRenderer::ColorOf(double value) const
{
    if (std::isnan(value))
        return FDefaultColor;
    // The order of the ranges matters where they overlap: with 0..10 before 10..20, the value 10
    // takes its colour from the first.
    for (const auto& range : FRanges)
        if (range->Contains(value))
            return range->ColorOf(value);
    return FDefaultColor;
}

void TRasterGridRenderer::SaveToStream(TStream& stream) const
{
    WriteStreamVersion(stream, 1);
    WriteStreamCardinal(stream, FDefaultColor);
    WriteStreamInteger(stream, RangeCount());
    for (const auto& range : FRanges)
        range->SaveToStream(stream);
}

void TRasterGridRenderer::LoadFromStream(TStream& stream)
{
    std::int32_t version = 0;
    ReadStreamVersion(stream, version, 1, "параметров отрисовки регулярной сети данных");
    const std::uint32_t defaultColor = ReadStreamCardinal(stream);
    const std::int32_t count = ReadStreamInteger(stream);
    // kRangeBytes is 64-bit, so the product cannot overflow. At 31 bytes a range, a count of 2
    // needs 62 bytes left in the stream.
    if (count < 0 || count * kRangeBytes > stream.Size() - stream.Position())
        throw EReadError(SStreamReadError);
    // The ranges are read into a local list, so an exception halfway leaves the present ranges and
    // default colour as they were.
    std::vector<std::unique_ptr<TRasterGridRange>> ranges;
    for (int i = 0; i < count; ++i) {
        ranges.push_back(std::make_unique<TRasterGridRange>(*this));
        ranges.back()->LoadFromStream(stream);
    }
    FDefaultColor = defaultColor;
    FRanges = std::move(ranges);
    Changed();
}

} // namespace ovl
