/*
 * Blends between two end colours to give a grid value its colour, and keeps the settings for that.
 * Each setter goes through Replace and calls FRenderer.Changed() when the value differs.
 * TRasterGridRenderer::ColorOf asks Contains first and then calls ColorOf here. LoadFromStream
 * fills the fields without calling Changed(); the renderer does that once, after it has read its
 * ranges.
 */
#include "raster/RasterGridRange.h"

#include "base/streams/StreamHelpers.h"
#include "raster/RasterGridRenderer.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Puts value into field; false when it held that value already.
template <typename T> bool Replace(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TRasterGridRange::TRasterGridRange(TRasterGridRenderer& renderer) : FRenderer(renderer) {}

void TRasterGridRange::SetMinValue(double value)
{
    if (Replace(FMinValue, value))
        FRenderer.Changed();
}

void TRasterGridRange::SetMaxValue(double value)
{
    if (Replace(FMaxValue, value))
        FRenderer.Changed();
}

void TRasterGridRange::SetHidden(bool value)
{
    if (Replace(FHidden, value))
        FRenderer.Changed();
}

void TRasterGridRange::SetStyle(TRasterGridRangeStyle value)
{
    if (Replace(FStyle, value))
        FRenderer.Changed();
}

void TRasterGridRange::SetMinColor(std::uint32_t value)
{
    if (Replace(FMinColor, value))
        FRenderer.Changed();
}

void TRasterGridRange::SetMaxColor(std::uint32_t value)
{
    if (Replace(FMaxColor, value))
        FRenderer.Changed();
}

void TRasterGridRange::SetColorRow(TColorRow value)
{
    if (Replace(FColorRow, value))
        FRenderer.Changed();
}

bool TRasterGridRange::Contains(double value) const
{
    // Both ends count as inside, and NaN fails these comparisons.
    return !FHidden && value >= std::min(FMinValue, FMaxValue) &&
           value <= std::max(FMinValue, FMaxValue);
}

std::uint32_t TRasterGridRange::ColorOf(double value) const
{
    // Equal ends must leave here, since the division below would be by zero.
    if (FStyle == rgsFixed || FMaxValue == FMinValue)
        return FMinColor;
    // Reversed ends work too, as both differences change sign: from 10 to 0 the value 2.5 gives
    // -7.5 / -10 = 0.75.
    double t = std::clamp((value - FMinValue) / (FMaxValue - FMinValue), 0.0, 1.0);
    // Eases t but keeps 0, 0.5 and 1 in place; 0.25 becomes 0.0625 * 2.5 = 0.15625.
    if (FStyle == rgsSmooth)
        t = t * t * (3 - 2 * t);
    std::uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Alpha is blended like the other channels. With t in 0..1 the result stays between a and
        // b, so it cannot spill into the next byte: 0 and 255 at 0.5 give 127.5, rounded to 128.
        const double a = (FMinColor >> shift) & 0xFF, b = (FMaxColor >> shift) & 0xFF;
        colour |= std::uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return colour;
}

void TRasterGridRange::SaveToStream(TStream& stream) const
{
    // LoadFromStream reads in this same order, and kRangeBytes in the renderer counts these
    // fields; change all three together.
    WriteStreamVersion(stream, 1);
    WriteStreamDouble(stream, FMinValue);
    WriteStreamDouble(stream, FMaxValue);
    WriteStreamBoolean(stream, FHidden);
    WriteStreamByte(stream, FStyle);
    WriteStreamCardinal(stream, FMinColor);
    WriteStreamCardinal(stream, FMaxColor);
    WriteStreamByte(stream, FColorRow);
}

void TRasterGridRange::LoadFromStream(TStream& stream)
{
    std::int32_t version = 0;
    ReadStreamVersion(stream, version, 1, "параметров отрисовки диапазона данных");
    FMinValue = ReadStreamDouble(stream);
    FMaxValue = ReadStreamDouble(stream);
    FHidden = ReadStreamBoolean(stream);
    const std::uint8_t style = ReadStreamByte(stream);
    // A style byte no style stands for (a damaged or newer stream) is drawn
    // as a fixed colour: the enumeration cannot hold it.
    FStyle = style <= rgsColorRow ? TRasterGridRangeStyle(style) : rgsFixed;
    FMinColor = ReadStreamCardinal(stream);
    FMaxColor = ReadStreamCardinal(stream);
    FColorRow = ReadStreamByte(stream);
}

} // namespace ovl
