#pragma once
// The view transform of a map view: the scale, the flat point at the client's
// top-left pixel, the vertical stretch, their limits, and the factor of sign
// and text sizes. It keeps the values whole (limits ordered, values within
// them, origins finite); the view validates against its document and events,
// redraws and tells its listeners.

#include "records/PointRecords.h"

namespace ovl {

/// Owned by its view, one per view.
class TContainerScale {
public:
    /// The hard limits of the scale and of the vertical stretch.
    static constexpr double ScaleLimitLow = 1e-33;
    static constexpr double ScaleLimitHigh = 1e33;
    static constexpr double ScaleXYLimitLow = 1e-5;
    static constexpr double ScaleXYLimitHigh = 1e5;

    /// Device pixels per flat unit, within [MinScale, MaxScale] once
    /// validated by the view.
    double ViewScale() const { return FViewScale; }
    /// Stores a validated scale; false when it had that value.
    bool SetViewScale(double value);
    /// The flat point at the client's top-left pixel.
    TFlatPoint ViewOrigin() const { return FViewOrigin; }
    /// Stores an origin; false when it had that value or value is not
    /// finite (not taken: every later conversion would be nonsense).
    bool SetViewOrigin(const TFlatPoint& value);
    /// The three at once, validated by the view, without comparing.
    void SetView(double scale, double scaleXY, const TFlatPoint& origin);
    /// The stored vertical stretch, within [MinScaleXY, MaxScaleXY].
    double ScaleXY() const { return FScaleXY; }
    /// Stores value forced into the limits; true when the view changed (the
    /// stretch changed and is allowed).
    bool SetScaleXY(double value);
    bool AllowScaleXY() const { return FAllowScaleXY; }
    /// True when the view changed (the stored stretch is not 1).
    bool SetAllowScaleXY(bool value);
    /// ScaleXY when AllowScaleXY, else 1.
    double UsedScaleXY() const { return FAllowScaleXY ? FScaleXY : 1.0; }

    /// Limits of ViewScale, within [ScaleLimitLow, ScaleLimitHigh]; setting
    /// one end pushes the other along. False when the end had that value.
    double MinScale() const { return FMinScale; }
    bool SetMinScale(double value);
    double MaxScale() const { return FMaxScale; }
    bool SetMaxScale(double value);
    /// Limits of ScaleXY, within [ScaleXYLimitLow, ScaleXYLimitHigh], the
    /// same way.
    double MinScaleXY() const { return FMinScaleXY; }
    bool SetMinScaleXY(double value);
    double MaxScaleXY() const { return FMaxScaleXY; }
    bool SetMaxScaleXY(double value);
    /// value within the scale's limits (one that is not a number: the lower).
    double ForceScale(double value) const;
    /// value within the stretch's limits, the same way.
    double ForceScaleXY(double value) const;
    /// value within [low, high]; one that is not a number goes to low.
    static double ForceInto(double value, double low, double high);

    /// Factor of sign and text sizes handed to the transformators.
    double SizeFactor() const { return FSizeFactor; }
    void SetSizeFactor(double value) { FSizeFactor = value; }

private:
    double FViewScale = 1.0;
    TFlatPoint FViewOrigin{0, 0};
    bool FAllowScaleXY = false;
    double FScaleXY = 1.0;
    double FMinScale = 1e-10;
    double FMaxScale = 1e10;
    double FMinScaleXY = 0.1;
    double FMaxScaleXY = 10;
    double FSizeFactor = 1.0;
};

} // namespace ovl
