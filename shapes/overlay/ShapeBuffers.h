#pragma once
// Buffers: the polygon of the points within a distance of a point or of a
// point sequence. A sequence's outline is one ring with round caps and
// round outer joins that may cross itself at inner corners; it is meant to
// be filled with the non-zero winding rule.

#include "records/GeometryArrays.h"

#include <memory>

namespace ovl {

class TShapeMultipart;

/// Where the vertices of a circle's polygon lie.
enum TBufferApproximationMode : int {
    bamInternal,  ///< on the circle
    bamExternal,  ///< so that the edges touch the circle
    bamEqualArea, ///< so that the polygon's area is the circle's
};

/// The fewest and most vertices of a circle's polygon.
inline constexpr int MinBufferSegmentCount = 3;
inline constexpr int MaxBufferSegmentCount = 256;

/// A plain polygon of one part: SegmentCount (clamped to 3 .. 256) vertices
/// round Center, the first due north, running clockwise (Y up), placed by
/// Mode for the circle of radius Distance (model units). nullptr for
/// Distance <= 0. The caller owns the result.
std::unique_ptr<TShapeMultipart> CreatePointBuffer(const TModelPoint& Center, int SegmentCount,
                                                   TBufferApproximationMode Mode, double Distance);
/// A plain polygon of one part: the outline at Distance round the sequence
/// Points (back to the first when Closed), with caps of half a circle and
/// outer joins of SegmentCount (at least 3) vertices a full turn. Points
/// closer than Distance / 1000 to the last one kept are skipped; a sequence
/// that never leaves its first point gives its equal-area point buffer, and
/// so does a single point. A path that turns right back gets a round cap
/// there. nullptr for no points or Distance <= 0.
std::unique_ptr<TShapeMultipart> CreatePolylineBuffer(const TModelPointDynArray& Points,
                                                      bool Closed, int SegmentCount,
                                                      double Distance);
/// A plain polygon with one part per non-empty contour: their sequence
/// buffers in order. nullptr when no contour has points or Distance <= 0.
std::unique_ptr<TShapeMultipart> CreateContoursBuffer(const TModelPointDynMatrix& Contours,
                                                      bool Closed, int SegmentCount,
                                                      double Distance);
/// The rings of CreateContoursBuffer for an outline that is united with its
/// figure at once, so that only the region they wind round counts: round
/// joins of SegmentCount steps a full circle, a turn below one step gives
/// one point a side, where the two offset lines meet, and an inner corner
/// where they meet is written once; a closed contour whose walk comes back
/// to its first point gives its two sides as two rings (the left one, then
/// the right one reversed) with a join at that point instead of caps. The
/// region differs from CreateContoursBuffer's within the arc tolerance.
/// Counts (may be nullptr) gets the number of rings of each contour that
/// has any.
std::unique_ptr<TShapeMultipart> CreateUnitedOutline(const TModelPointDynMatrix& Contours,
                                                     bool Closed, int SegmentCount, double Distance,
                                                     TIntegerDynArray* Counts = nullptr);
/// The outline of the buffer at Distance of the polygon whose rings (read
/// even-odd, none crossing another) are Rings: each ring with area gives
/// one ring on its outer side, away from the polygon, with round joins of
/// SegmentCount steps a full circle where it turns outwards (a turn below
/// one step gives the point where the offset lines meet), and where it
/// turns inwards the point where the offset lines meet, or the vertex
/// itself between both offset ends when they do not meet on both segments;
/// a ring without area gives both sides as CreateUnitedOutline does. All
/// rings wind the same way round each point of the buffer and round no
/// other point, so that the region they wind round at all is the buffer
/// itself: a hole narrower than twice the distance closes, and a buffer
/// far beyond its figure is one ring. nullptr when no ring has points or
/// Distance <= 0. BandBound (may be nullptr) gets the most area the buffer
/// can add to the polygon: a band of Distance along each segment and the
/// round joins.
std::unique_ptr<TShapeMultipart> CreateBufferOutline(const TModelPointDynMatrix& Rings,
                                                     int SegmentCount, double Distance,
                                                     double* BandBound = nullptr);
/// CreateContoursBuffer under its other name.
std::unique_ptr<TShapeMultipart> MakePartsBuffer(const TModelPointDynMatrix& Parts, bool Closed,
                                                 int SegmentCount, double Distance);

} // namespace ovl
