#pragma once
// Point-in-polygon tests, signed areas and orientation of rings.
//
// A ring is read as closed: the edge from the last point back to the first is
// implied. With Y up, the contour sum S of a ring is positive when it runs
// clockwise; S/2 is the signed area. "Clockwise" below means S >= 0, which
// includes rings of zero area. Areas are summed about the ring's first
// point, at any magnitude; the functions of model points raise Exception for
// a coordinate that is not finite, and an area beyond the range of doubles
// is an infinity of its sign.

#include "records/GeometryArrays.h"

namespace ovl {

/// Even-odd test of p against the rings given by part counts; rings of fewer
/// than 3 points are skipped. A point on a left or bottom edge is outside, on
/// a right or top edge inside, decided exactly. Raises Exception when a
/// coordinate of p or of a ring taken is not finite (the side of such a
/// point is no answer).
bool PointInPolygonParts(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                         int partCount);
/// Even-odd test against one ring of count points.
bool PointInPolygon(const TModelPoint& p, const TModelPoint* points, int count);
/// Even-odd test against one ring.
bool PointInPolygonArray(const TModelPoint& p, const TModelPointDynArray& ring);
/// Even-odd test against all parts of a matrix.
bool PointInPolygonMatrix(const TModelPoint& p, const TModelPointDynMatrix& parts);
/// Even-odd test of a device point against device rings given by part counts.
bool PointInIntPolygon(const TPoint& p, const TPoint* points, const int* partCounts, int partCount);

/// Contour sum S of one ring (twice its signed area, positive when clockwise).
double ContourSum(const TModelPoint* points, int count);

/// Sum of the signed areas of the parts of at least 3 points; its absolute
/// value when absolute.
double PartsPolygonSignedArea(const TModelPointDynMatrix& parts, bool absolute);
/// Signed area of one ring (positive when clockwise); absolute when asked.
double PointsPolygonArea(const TModelPoint* points, int count, bool absolute);
/// Signed area of one ring (positive when clockwise); absolute when asked.
double ModelPolygonArea(const TModelPointDynArray& ring, bool absolute);
/// Plan area of a ring of points in space, from X and Y.
double Point3DPolygonArea(const TDoublePoint3DDynArray& ring, bool absolute);
/// Plan area of count points in space, from X and Y.
double Point3DPolygonArea(const TDoublePoint3D* points, int count, bool absolute);
/// Sum of the signed areas of device rings given by part counts.
double IntPolygonArea(const TPoint* points, const int* partCounts, int partCount, bool absolute);

/// S >= 0 of one ring.
bool IsClockwisePoints(const TModelPoint* points, int count);
/// S >= 0 of points[0..high].
bool IsClockwisePointArray(const TModelPoint* points, int high);
/// S >= 0 of the ring a, b, c: c lies right of a->b (Y up) or on its line.
bool IsClockwiseTriangle(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c);
/// The total signed area of the parts is >= 0.
bool IsClockwiseParts(const TModelPointDynMatrix& parts);
/// S >= 0 of a device ring.
bool IsClockwiseIntPoints(const TPoint* points, int count);
/// S >= 0 of the device ring a, b, c.
bool IsClockwiseIntTriangle(const TPoint& a, const TPoint& b, const TPoint& c);

/// The four corner angles of a quadrangle (AngleBetweenRays at each corner
/// from its predecessor to its successor) are all near a right angle:
/// |maxAngle - pi/2| < min(tol, pi/2). maxAngle receives the largest angle.
/// The angles are interior only for a clockwise quadrangle.
bool IsNearlyRectangular(const TModelQuadrangle& points, double& maxAngle, double tol);

} // namespace ovl
