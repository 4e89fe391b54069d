#pragma once
// Snapping of a point to a segment or a circle within a tolerance, the
// nearest point of a polyline or contour within a tolerance with linear
// interpolation of per-vertex values (heights, measures), and the height of
// a polyline at a point.
//
// Of equal candidates the first wins: a vertex before the edge that starts or
// ends there, a lower index before a higher one.

#include "records/GeometryArrays.h"

namespace ovl {

/// What a segment snap took.
enum TSegmentSnap { ssNone = 0, ssEnd = 1, ssSegment = 2 };

/// Snaps p to the segment within tol. With checkEnds the ends are tried
/// first (A before B at equal distance); otherwise, or when neither end is
/// within tol, the nearest point of the segment. point receives the snapped
/// point (p when nothing is within tol), distance its distance from p
/// (UndefinedValue when nothing is within tol).
TSegmentSnap SnapPointToSegmentEx(const TModelPoint& p, const TModelSegment& segment,
                                  TModelPoint& point, double tol, double& distance, bool checkEnds);
/// SnapPointToSegmentEx, true when something was taken.
bool SnapPointToSegment(const TModelPoint& p, const TModelSegment& segment, TModelPoint& point,
                        double tol, double& distance, bool checkEnds);
/// Snaps p to the circle: distance = ||p - centre| - radius|; within tol the
/// point is the circle point in the direction of p (the centre for p at the
/// centre). Otherwise point is p and the answer false; distance is
/// UndefinedValue when it cannot be computed.
bool SnapPointToCircle(const TModelPoint& p, const TModelCircle& circle, TModelPoint& point,
                       double tol, double& distance);

/// Result of a nearest-point search with values.
struct TNearestPolyPoint {
    /// The nearest point within the tolerance; the searched point when there
    /// is none (UndefinedModelPoint from the part-count searches with a zero
    /// tolerance).
    TModelPoint Point;
    /// True when the point lies on an edge, false at a vertex or when nothing
    /// was found.
    bool OnEdge = false;
    /// Part of the found element; -1 when nothing was found.
    int Part = -1;
    /// The vertex, or the first point of the edge; -1 when nothing was found.
    int Index = -1;
    /// The vertex again, or the edge's following point (cyclic in a
    /// contour); -1 when nothing was found.
    int NextIndex = -1;
    /// The values at the point: the vertex's, or interpolated along the edge
    /// by the distance from its first point; 0 without values or when nothing
    /// was found.
    double Value1 = 0;
    double Value2 = 0;
};

/// Nearest point of the parts (open polylines, or closed contours when
/// isContour) within tol of p. Index and NextIndex count within the part. A
/// value matrix (each optional) serves a part only when its row there has
/// the part's length. A zero tol finds nothing.
TNearestPolyPoint NearestPolyMatrixPoint(const TModelPoint& p, const TModelPointDynMatrix& parts,
                                         bool isContour, double tol,
                                         const TDoubleDynMatrix* values1 = nullptr,
                                         const TDoubleDynMatrix* values2 = nullptr);
/// The same for count points; the value arrays (optional) hold count values.
TNearestPolyPoint NearestPointsPoint(const TModelPoint& p, const TModelPoint* points, int count,
                                     double tol, bool isContour, const double* values1 = nullptr,
                                     const double* values2 = nullptr);
/// The same for a dynamic array; a value array serves only when its length
/// equals the point count.
TNearestPolyPoint NearestArrayPoint(const TModelPoint& p, const TModelPointDynArray& points,
                                    double tol, bool isContour,
                                    const TDoubleDynArray* values1 = nullptr,
                                    const TDoubleDynArray* values2 = nullptr);
/// NearestArrayPoint of an open polyline.
TNearestPolyPoint NearestPolylinePoint(const TModelPoint& p, const TModelPointDynArray& points,
                                       double tol, const TDoubleDynArray* values1 = nullptr,
                                       const TDoubleDynArray* values2 = nullptr);
/// Nearest point of open parts given by part counts: always a segment's point
/// (the clamped foot), Index and NextIndex its two points counted in the
/// whole array and within one part (the last vertex of an open part gives
/// the segment that ends there; a one-point part gives its point twice). The
/// value arrays (optional) run parallel to all points. With a zero tol,
/// Point is UndefinedModelPoint.
TNearestPolyPoint NearestPolylinePointExt(const TModelPoint& p, const TModelPoint* points,
                                          const int* partCounts, int partCount, double tol,
                                          const double* values1 = nullptr,
                                          const double* values2 = nullptr);
/// The same for closed contours.
TNearestPolyPoint NearestContourPointExt(const TModelPoint& p, const TModelPoint* points,
                                         const int* partCounts, int partCount, double tol,
                                         const double* values1 = nullptr,
                                         const double* values2 = nullptr);

/// Height of the open polyline at the point nearest to p, interpolated along
/// its segment (the first point's height on a segment of zero length). False
/// when the arrays differ in length or the polyline is empty.
bool PolylineZAtPoint(const TModelPointDynArray& points, const TDoubleDynArray& z,
                      const TModelPoint& p, double& height);
/// The same over the parts of a matrix with a parallel matrix of heights.
/// False when the part counts differ, nothing is found, or the found part's
/// point and height rows differ in length.
bool PartsZAtPoint(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z,
                   const TModelPoint& p, double& height);

} // namespace ovl
