#pragma once
// The events through which the measuring modes of a map view report what the
// user measures. Lengths, areas and deltas are in flat units, angles in
// radians.

#include <functional>

namespace ovl {

class TCustomContainer;

/// A distance being measured: the polyline's length, the last segment's
/// length and deltas, its azimuth (counter-clockwise from +Y, [0, 2 pi)) and
/// its turn from the previous segment ((-pi, pi]; the azimuth for the first).
using TMeasureDistanceEvent =
    std::function<void(TCustomContainer& sender, double length, double lastLength, double deltaX,
                       double deltaY, double azimuth, double angle)>;
/// An area being measured: the polygon's area and perimeter, then the last
/// segment as for a distance.
using TMeasureSquareEvent =
    std::function<void(TCustomContainer& sender, double square, double perimeter, double lastLength,
                       double deltaX, double deltaY, double azimuth, double angle)>;

/// The measuring events of a view; each may be empty.
struct TContainerMeasureEvents {
    TMeasureDistanceEvent OnMeasureDistance;
    TMeasureSquareEvent OnMeasureSquare;
};

} // namespace ovl
