#pragma once
// Chainage (station and offset) of a point along a line, projections onto
// lines and segments, and linear interpolation.

#include "records/GeometryArrays.h"

namespace ovl {

/// Chainage of p along the line a->b: picket (when given) receives the
/// distance along a->b from a and the offset across it (positive to the
/// right); foot is the foot of p on the infinite line. True when the foot lies
/// within maxDistance of p; else foot is UndefinedModelPoint.
bool PointToPicket(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                   double maxDistance, TPicketPoint* picket, TModelPoint& foot);
/// PointToPicket with the arguments in another order.
bool PointToPicketFoot(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                       TModelPoint& foot, double maxDistance, TPicketPoint* picket);
/// PointToPicket with the foot clamped to the segment; the picket itself is
/// not clamped.
bool NearestSegmentPoint(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                         double maxDistance, TPicketPoint* picket, TModelPoint& foot);
/// NearestSegmentPoint on a segment record.
bool NearestModelSegmentPoint(const TModelPoint& p, const TModelSegment& segment,
                              TPicketPoint* picket, double maxDistance, TModelPoint& foot);
/// a + t*(b - a); inRange when 0 <= t <= 1.
TModelPoint SegmentPointAt(const TModelPoint& a, const TModelPoint& b, double t, bool& inRange);
/// Position of p in the strip along a->b: along from a and across (positive to
/// the left). False, writing nothing, when p lies before a; else true when
/// along <= |ab|.
bool SegmentStripOffsets(const TModelPoint& a, const TModelPoint& b, const TModelPoint& p,
                         double& across, double& along);
/// Point q where the plan line through p1 and p2 meets the segment s1-s2,
/// with the height interpolated along the segment. False when the line and
/// the segment are parallel in plan (nothing is written).
bool IntersectLineWithSegment3D(const TDoublePoint3D& p1, const TDoublePoint3D& p2,
                                const TDoublePoint3D& s1, const TDoublePoint3D& s2,
                                TDoublePoint3D& q);
/// y at x on the line through (x1, y1) and (x2, y2); the mean of y1 and y2
/// when x1 and x2 are the same. inRange (when given) tells whether x lies
/// between x1 and x2.
double InterpolateValue(double x1, double y1, double x2, double y2, double x,
                        bool* inRange = nullptr);

} // namespace ovl
