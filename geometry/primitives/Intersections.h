#pragma once
// Intersections of lines and segments, and the crossing tests built on them:
// a segment against polylines, rings and rectangles, polyline against
// polyline, containment in a polygon, and self-intersection of a figure.
//
// For segments A1A2 and B1B2: v and r are the sides of B1 and B2 relative to
// the line A1A2, u and w those of A1 and A2 relative to B1B2 (cross products).
//
// A segment or line with a coordinate that is not finite has no crossing to
// answer with: the tests of two segments or a line and a segment raise
// Exception for it (RequireFinitePoints), as the area and containment of
// polygons do.

#include "records/GeometryArrays.h"

namespace ovl {

/// Proper crossing: each segment has the other's ends strictly on opposite
/// sides (touching, an end on the other segment and collinear overlap do not
/// count), decided exactly (Orientation).
bool SegmentsCross(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                   const TModelPoint& b2);
/// Without touch, SegmentsCross. With touch also touching ends and collinear
/// overlap, including one segment lying inside the other; an end counts as
/// touching within 1e-9 of the size of the two segments. Any magnitude of
/// coordinates is handled without overflow.
bool SegmentsMeet(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                  const TModelPoint& b2, bool touch);
/// The infinite line A1A2 meets the segment B1B2 (an end on the line, within
/// 1e-12 of the size of the input, counts).
bool LineMeetsSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                      const TModelPoint& b2);
/// The infinite line A1A2 has B1 and B2 strictly on opposite sides, decided
/// exactly (Orientation).
bool LineCrossesSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                        const TModelPoint& b2);
/// x of the line AB at height y. Raises EParallelLines when the line is
/// horizontal.
double LineXAtY(const TModelPoint& a, const TModelPoint& b, double y);
/// Crossing point of the infinite lines A1A2 and B1B2. Raises EParallelLines
/// for parallel lines and EInvalidOp when the point cannot be computed.
TModelPoint LineIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                             const TModelPoint& b2);
/// LineIntersection; false (p unchanged) when it fails.
bool TryLineIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                         const TModelPoint& b2, TModelPoint& p);
/// TryLineIntersection with p = UndefinedModelPoint on failure.
bool LineIntersectionOrUndefined(const TModelPoint& a1, const TModelPoint& a2,
                                 const TModelPoint& b1, const TModelPoint& b2, TModelPoint& p);
/// Crossing point of two segments that cross properly; false otherwise.
bool SegmentIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                         const TModelPoint& b2, TModelPoint& p);
/// Point where the line A1A2 meets the segment B1B2; false when it does not.
bool LineSegmentIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                             const TModelPoint& b2, TModelPoint& p);

/// AB crosses an edge of the parts (closing edges included when closed).
bool SegmentCrossesParts(const TModelPoint& a, const TModelPoint& b, const TModelPoint* points,
                         const int* partCounts, int partCount, bool closed);
/// SegmentCrossesParts with closed rings.
bool SegmentCrossesRings(const TModelPoint& a, const TModelPoint& b, const TModelPoint* points,
                         const int* partCounts, int partCount);
/// AB crosses an edge of one closed ring.
bool SegmentCrossesPolygon(const TModelPoint& a, const TModelPoint& b, const TModelPoint* points,
                           int count);
/// AB crosses an edge of the parts of a matrix.
bool SegmentCrossesMatrix(const TModelPoint& a, const TModelPoint& b,
                          const TModelPointDynMatrix& parts, bool closed);
/// AB crosses a side of the rectangle.
bool SegmentCrossesRect(const TModelPoint& a, const TModelPoint& b, const TModelRect& r);
/// Some edge of the first set crosses some edge of the second.
bool PolyPolylinesIntersect(const TModelPoint* points1, const int* partCounts1, int partCount1,
                            bool closed1, const TModelPoint* points2, const int* partCounts2,
                            int partCount2, bool closed2);
/// PolyPolylinesIntersect of one polyline and one ring.
bool PolylineCrossesRing(const TModelPoint* points, int count, bool closed, const TModelPoint* ring,
                         int ringCount, bool ringClosed);
/// The polyline lies inside the ring: its first point is inside (even-odd) and
/// it crosses no edge of the ring. False for an empty polyline or a ring of
/// fewer than 3 points.
bool PolylineInPolygon(const TModelPoint* points, int count, bool closed, const TModelPoint* ring,
                       int ringCount);
/// PolylineInPolygon of an open polyline.
bool PolylineInPolygon(const TModelPoint* points, int count, const TModelPoint* ring,
                       int ringCount);
/// Two non-adjacent edges of the parts meet (SegmentsMeet with touch); with
/// closed, the closing edges of parts of more than 2 points take part.
bool SelfIntersects(const TModelPointDynMatrix& parts, bool closed, bool touch);

/// Both ends inside the ring and no crossing with its edges.
bool SegmentInPolygon(const TModelPoint& a, const TModelPoint& b, const TModelPoint* ring,
                      int count);
bool SegmentInPolygonArray(const TModelPoint& a, const TModelPoint& b,
                           const TModelPointDynArray& ring);
/// An end inside the ring, or a crossing with its edges.
bool SegmentMeetsPolygon(const TModelPoint& a, const TModelPoint& b, const TModelPoint* ring,
                         int count);
bool SegmentMeetsPolygonArray(const TModelPoint& a, const TModelPoint& b,
                              const TModelPointDynArray& ring);
/// The rectangle lies within the ring: within its bounds, all corners inside
/// and no side crossing an edge.
bool RectInPolygon(const TModelRect& r, const TModelPoint* ring, int count);
/// The rectangle and the ring overlap: a corner inside the ring, a side
/// crossing an edge, or the ring inside the rectangle.
bool RectMeetsPolygon(const TModelRect& r, const TModelPoint* ring, int count, bool touch);

} // namespace ovl
