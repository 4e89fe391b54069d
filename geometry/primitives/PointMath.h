#pragma once
// Distances, sums, means, polar points and rotations of points.
//
// Angles are radians counter-clockwise from +X, Y up. Distances are Euclidean
// and computed with hypot, so large coordinates do not overflow.

#include "records/GeometryArrays.h"

namespace ovl {

class ICoordinateConvertor;

/// Distance between two device points.
double PointDistance(const TPoint& a, const TPoint& b);
/// Distance from a device point to a double point.
double PointDoubleDistance(const TPoint& a, const TDoublePoint& b);
/// Distance between two flat points.
double FlatDistance(const TFlatPoint& a, const TFlatPoint& b);
/// Twin of FlatDistance.
double FlatPointDistance(const TFlatPoint& a, const TFlatPoint& b);
/// Distance between two model points.
double ModelDistance(const TModelPoint& a, const TModelPoint& b);
/// Length of a model point taken as a vector.
double VectorLength(const TModelPoint& v);
/// Distance of the X and Y of two points in space (the plan distance).
double PlanDistance3D(const TDoublePoint3D& a, const TDoublePoint3D& b);
/// Distance between two points in space.
double Distance3D(const TDoublePoint3D& a, const TDoublePoint3D& b);
/// Distance from P to the infinite line AB in space; |PA| when A and B
/// coincide; the distance to the midpoint of AB when the computation fails.
double PointLineDistance3D(const TDoublePoint3D& p, const TDoublePoint3D& a,
                           const TDoublePoint3D& b);
/// Area of a triangle in space by Heron's formula; 0 when it cannot be computed.
double TriangleArea3D(const TDoublePoint3D& a, const TDoublePoint3D& b, const TDoublePoint3D& c);

/// Component-wise sum.
TFlatPoint AddFlatPoints(const TFlatPoint& a, const TFlatPoint& b);
/// Component-wise sum.
TModelPoint AddModelPoints(const TModelPoint& a, const TModelPoint& b);
/// b - a, component-wise (note the order).
TFlatPoint SubtractFlatPoints(const TFlatPoint& a, const TFlatPoint& b);
/// Midpoint of two model points.
TModelPoint MiddlePoint(const TModelPoint& a, const TModelPoint& b);
/// Midpoint of (x1, y1) and (x2, y2).
TModelPoint MiddlePointXY(double x1, double y1, double x2, double y2);
/// t*a + (1 - t)*b: t = 1 gives a, t = 0 gives b.
TModelPoint InterpolatePoint(const TModelPoint& a, const TModelPoint& b, double t);
/// (w1*p1 + w2*p2)/(w1 + w2); the midpoint when w1 + w2 is zero.
TModelPoint WeightedPoint(const TModelPoint& p1, double w1, const TModelPoint& p2, double w2);
/// (wa*a + wb*b)/(wa + wb); the plain mean when wa + wb is zero.
double WeightedMean(double a, double wa, double b, double wb);
/// Mean of points[0..high]; high = -1 gives ZeroModelPoint.
TModelPoint AveragePoint(const TModelPoint* points, int high);
/// Mean of all points of all parts; (0, 0) when there is none.
TModelPoint AveragePointOfParts(const TModelPointDynMatrix& parts);

/// origin + distance*(cos angle, sin angle).
TModelPoint PolarPoint(const TModelPoint& origin, double angle, double distance);
/// PolarPoint with the two doubles in the other order.
TModelPoint PolarOffsetPoint(const TModelPoint& origin, double distance, double angle);

/// Turns p about centre by angle (counter-clockwise for a positive angle).
void RotatePointAround(TModelPoint& p, const TModelPoint& centre, double angle);
/// Turns v about the origin.
void RotateVector(TModelPoint& v, double angle);
/// Turns (x, y) about (cx, cy).
void RotateCoordinates(double& x, double& y, double cx, double cy, double angle);

/// Angle from the ray V->A counter-clockwise to the ray V->B, in [0, 2*pi).
double AngleBetweenRays(const TModelPoint& a, const TModelPoint& v, const TModelPoint& b);

/// Replaces each of the first count points by its converted point, in order.
void ConvertModelPoints(TModelPoint* points, int count, ICoordinateConvertor& convertor);
/// Local length scale of the conversion at p, measured with the step d: the
/// mean converted length of the steps along X and Y, negated when d < 0.
double ConvertorScale(const TModelPoint& p, ICoordinateConvertor& convertor, double d);
/// ConvertorScale at the origin.
double ConvertorScale(ICoordinateConvertor& convertor, double d);

} // namespace ovl
