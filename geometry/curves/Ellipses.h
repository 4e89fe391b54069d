#pragma once
// The circle through three points, and the ellipse inscribed in a model
// parallelogram as four cubic Bezier quarters: whole, as an arc, and the
// point of the ellipse in a given direction.
//
// The ellipse of a parallelogram C0, C1, C2 (fourth corner C3 = C0 + C2 - C1)
// touches the midpoints of its sides. Its 13 Bezier points start and end at
// the midpoint of C3-C0 and pass the midpoints of C0-C1, C1-C2 and C2-C3;
// quarter i (points 3i..3i+3) is the one at corner Ci.

#include "records/GeometryArrays.h"

#include <array>
#include <cstdint>

namespace ovl {

/// The 13 Bezier points of a whole ellipse.
using TEllipseBezierPoints = std::array<TModelPoint, 13>;
/// Their path point types: 6 (move to), eleven times 4 (Bezier to), 5 (Bezier
/// to and close).
using TEllipseBezierTypes = std::array<std::uint8_t, 13>;

/// Centre and radius of the circle through (x1, y1), (x2, y2), (x3, y3).
/// False, with a NaN centre and an infinite radius, when the points are
/// collinear or the circle cannot be computed.
bool CircleThrough3Points(double& centerX, double& centerY, double& radius, double x1, double y1,
                          double x2, double y2, double x3, double y3);

/// The ellipse of q as 13 Bezier points; types (when given) receives their
/// path point types.
TEllipseBezierPoints ParallelogramEllipseBeziers(const TModelParallelogram& q,
                                                 TEllipseBezierTypes* types = nullptr);
/// The arc as a Bezier chain running from Start to Finish along the ellipse's
/// point order (the whole ellipse when Start equals Finish, either is the
/// centre, or a point cannot be placed on the ellipse); reversed when asked.
/// types (when given) receives 6 for the first point, 5 for the last and 4
/// between.
void EllipseArcToBeziers(const TModelEllipseArc& arc, TModelPointDynArray& points, bool reverse,
                         TByteDynArray* types = nullptr);
/// The point where the ray from the centre of q through p meets the ellipse
/// (the midpoint of C0 and C1 when p is the centre or nothing is found).
/// When it lies farther than maxDistance from p, result is
/// UndefinedModelPoint and the answer false.
bool EllipseRayPoint(const TModelPoint& p, const TModelParallelogram& q, TModelPoint& result,
                     double maxDistance);
/// Start (Finish) := the ellipse point in the direction of C1->C2 turned by
/// angle (radians, counter-clockwise) from the centre.
void SetEllipseArcStartAngle(TModelEllipseArc& arc, double angle);
void SetEllipseArcFinishAngle(TModelEllipseArc& arc, double angle);
/// The arc's outline meets the ring (BezierChainMeetsPolygon).
bool EllipseArcPolylineTest(const TModelEllipseArc& arc, const TModelPointDynArray& ring,
                            int maxPoints, double precision);
/// The arc's outline lies inside the ring (BezierChainInPolygon).
bool EllipseArcPolylineCheck(const TModelEllipseArc& arc, const TModelPointDynArray& ring,
                             int maxPoints, double precision);

} // namespace ovl
