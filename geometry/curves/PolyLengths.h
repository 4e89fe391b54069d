#pragma once
// Lengths of polylines and perimeters of polygons, in the plane and in space.

#include "records/GeometryArrays.h"

namespace ovl {

/// Sum of the segment lengths of points[0..n-1] (0 for fewer than 2 points).
double PointsPolylineLength(const TModelPoint* points, int n);
/// Sum of the segment lengths of an open part.
double ArrayPolylineLength(const TModelPointDynArray& points);
/// Sum over all open parts.
double PartsPolylineLength(const TModelPointDynMatrix& parts);
/// Length in space of points with heights z[0..n-1].
double PointsPolylineLength3D(const TModelPoint* points, const double* z, int n);
/// Length in space; 0 when the arrays differ in length.
double ArrayPolylineLength3D(const TModelPointDynArray& points, const TDoubleDynArray& z);
/// Length in space over all parts; 0 when the part counts differ; a part whose
/// point and height arrays differ in length is skipped.
double PartsPolylineLength3D(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z);
/// Perimeter of the closed ring points[0..high] (0 for fewer than 2 points).
double PointsPolygonPerimeter(const TModelPoint* points, int high);
/// Sum of the perimeters of all parts read as closed rings.
double PartsPolygonPerimeter(const TModelPointDynMatrix& parts);
/// Perimeter in space, with the part rules of PartsPolylineLength3D.
double PartsPolygonPerimeter3D(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z);
/// Part and first-point index of the longest segment of the open parts (the
/// first of equals wins); true when there is a segment.
bool LongestSegment(const TModelPointDynMatrix& parts, int& part, int& index);
/// LongestSegment with the closing segments of the parts included.
bool LongestClosedSegment(const TModelPointDynMatrix& parts, int& part, int& index);

} // namespace ovl
