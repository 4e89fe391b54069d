#pragma once
// One range of grid values and the colours it shows them in.

#include <cstdint>

namespace ovl {

class TRasterGridRenderer;
class TStream;

/// How a range colours its values.
enum TRasterGridRangeStyle : std::uint8_t {
    rgsFixed,    ///< every value in MinColor
    rgsLinear,   ///< from MinColor at MinValue to MaxColor at MaxValue
    rgsSmooth,   ///< as linear, eased at both ends
    rgsColorRow, ///< a row of colours from MinColor to MaxColor (shown as linear)
};

/// A colour row number as stored.
using TColorRow = std::uint8_t;

/// Every setter that changes a value tells the renderer (Changed), so that
/// the grid's visual levels are made again.
class TRasterGridRange {
public:
    /// A range of renderer (which owns it): 0..0, shown, fixed, black.
    explicit TRasterGridRange(TRasterGridRenderer& renderer);

    TRasterGridRenderer& Renderer() const { return FRenderer; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value);
    /// A hidden range colours nothing.
    bool Hidden() const { return FHidden; }
    void SetHidden(bool value);
    TRasterGridRangeStyle Style() const { return FStyle; }
    void SetStyle(TRasterGridRangeStyle value);
    /// ARGB colours (blue lowest) at the two ends.
    std::uint32_t MinColor() const { return FMinColor; }
    void SetMinColor(std::uint32_t value);
    std::uint32_t MaxColor() const { return FMaxColor; }
    void SetMaxColor(std::uint32_t value);
    TColorRow ColorRow() const { return FColorRow; }
    void SetColorRow(TColorRow value);

    /// True when value lies in MinValue..MaxValue (either order) and the
    /// range is shown.
    bool Contains(double value) const;
    /// The ARGB colour of a value of the range.
    std::uint32_t ColorOf(double value) const;

    /// Version 1, then the fields (little-endian).
    void SaveToStream(TStream& stream) const;
    /// Raises EVersionMismatch for a newer version, EReadError when short.
    void LoadFromStream(TStream& stream);

private:
    TRasterGridRenderer& FRenderer;
    double FMinValue = 0;
    double FMaxValue = 0;
    bool FHidden = false;
    TRasterGridRangeStyle FStyle = rgsFixed;
    std::uint32_t FMinColor = 0xFF000000u;
    std::uint32_t FMaxColor = 0xFF000000u;
    TColorRow FColorRow = 0;
};

} // namespace ovl
