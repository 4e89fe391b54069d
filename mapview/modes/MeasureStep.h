#pragma once
// One step of an interactive measurement: from the last fixed point of a
// track to the cursor.

#include "records/PointRecords.h"

#include <memory>
#include <span>

namespace ovl {

class TShapeMultipart;

/// The last segment of a measurement (flat units, radians).
struct TMeasureStep {
    /// |c - p[n-1]|.
    double LastLength = 0;
    double DeltaX = 0;
    double DeltaY = 0;
    /// Counter-clockwise from +Y in [0, 2 pi); 0 for a zero segment.
    double Azimuth = 0;
    /// The turn from the previous segment in (-pi, pi]; the azimuth when
    /// there is no previous segment.
    double Angle = 0;
};

/// The step from the last of fixed (at least one point) to current.
TMeasureStep MeasureStep(std::span<const TFlatPoint> fixed, const TFlatPoint& current);

/// The figure measured: the fixed points and current as one part of a
/// plain polygon or polyline.
std::unique_ptr<TShapeMultipart> MeasuredShape(std::span<const TFlatPoint> fixed,
                                               const TFlatPoint& current, bool polygon);

} // namespace ovl
