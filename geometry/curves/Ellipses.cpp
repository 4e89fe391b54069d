/*
 * Builds the ellipse inscribed in a parallelogram as one chain of four cubic Bezier quarters and
 * derives arcs, ray points and ring tests from it. A point is placed on the ellipse in two steps:
 * its sector round the centre picks a quarter, then the line from the centre through it is
 * intersected with that quarter alone. Arcs are cut from the quarters at the parameters found this
 * way. The circle through three points is a separate calculation.
 */
#include "geometry/curves/Ellipses.h"

#include "base/values/Angles.h"
#include "geometry/curves/Bezier.h"
#include "geometry/curves/CurveFlattening.h"
#include "geometry/curves/PathPointTypes.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/primitives/PointArrays.h"
#include "geometry/primitives/PointMath.h"

#include <cmath>
#include <limits>

namespace ovl {
namespace {

// Positions of the Bezier control points along the sides: 0.5 -+ half of
// the circle constant 4*(sqrt 2 - 1)/3.
constexpr double NearShare = 0.2238576250846035;
constexpr double FarShare = 0.7761423749153965;

// s*u + (1 - s)*v.
TModelPoint Mix(const TModelPoint& u, const TModelPoint& v, double s)
{
    return InterpolatePoint(u, v, s);
}

// i runs from 0 to 3; quarter 3 ends at e[12], which repeats e[0], so no index has to wrap.
TModelBezier3Segment Quarter(const TEllipseBezierPoints& e, int i)
{
    return MakeBezierSegment(e[3 * i], e[3 * i + 1], e[3 * i + 2], e[3 * i + 3]);
}

// The quarter of the ellipse of q in whose sector p lies: 0 at C0, 1 at C1,
// 2 at C2, 3 at C3.
int QuarterOf(const TModelParallelogram& q, const TModelPoint& p)
{
    const TModelPoint& c0 = q.Corners[0];
    const TModelPoint& c1 = q.Corners[1];
    const TModelPoint& c2 = q.Corners[2];
    const TModelPoint c3 = ModelParallelogramFourthCorner(q);
    const TModelPoint m01 = MiddlePoint(c0, c1);
    const TModelPoint m12 = MiddlePoint(c1, c2);
    const TModelPoint m23 = MiddlePoint(c2, c3);
    const TModelPoint m30 = MiddlePoint(c3, c0);
    // The line m12-m30 passes through the centre and m23 lies on its C2-C3 side, so when the
    // segment from m23 to p meets the line, p is on the C0-C1 side. The next test does the same
    // with the line m01-m23, seen from m12. Both true means the sector of C0; neither leaves C2.
    const bool c0c1Half = LineMeetsSegment(m12, m30, m23, p);
    const bool c3c0Half = LineMeetsSegment(m01, m23, m12, p);
    if (c0c1Half && c3c0Half)
        return 0;
    if (c0c1Half)
        return 1;
    if (c3c0Half)
        return 3;
    return 2;
}

// Parameter on the quarter's segment where the line from the centre through
// p crosses it; false unless there is exactly one crossing.
bool QuarterParameter(const TEllipseBezierPoints& e, int quarter, const TModelPoint& centre,
                      const TModelPoint& p, double& t, TModelPoint* point = nullptr)
{
    TModelPointDynArray points;
    TDoubleDynArray params;
    // A line through the centre cuts the whole ellipse twice; intersecting only the quarter in p's
    // sector keeps the crossing on p's side. The outputs are written only on success.
    BezierLineIntersections(Quarter(e, quarter), centre, p, points, params);
    if (params.size() != 1)
        return false;
    t = params.front();
    if (point)
        *point = points.front();
    return true;
}

// Leaves out the first control point, which repeats the end of the chain so far, so k joined
// segments keep 3k + 1 points.
void AppendTail(TModelPointDynArray& points, const TModelBezier3Segment& s)
{
    points.insert(points.end(), s.P.begin() + 1, s.P.end());
}

// The arc from Start to Finish along the point order, or false when the
// whole ellipse is meant.
bool ArcBeziers(const TModelEllipseArc& arc, const TEllipseBezierPoints& e,
                TModelPointDynArray& points)
{
    const TModelParallelogram& q = arc.Ellipse.Leader;
    const TModelPoint centre = ParallelogramCenter(q);
    // The centre gives no direction to cut along. Other ends need not lie on the outline, since
    // each is projected onto it from the centre.
    if (SameModelPoint(arc.Start, arc.Finish) || SameModelPoint(arc.Start, centre) ||
        SameModelPoint(arc.Finish, centre))
        return false;
    const int qs = QuarterOf(q, arc.Start);
    const int qf = QuarterOf(q, arc.Finish);
    double ts = 0, tf = 0;
    if (!QuarterParameter(e, qs, centre, arc.Start, ts) ||
        !QuarterParameter(e, qf, centre, arc.Finish, tf))
        return false;
    if (qs == qf && ts <= tf) {
        const TModelBezier3Segment part = SubBezier(Quarter(e, qs), ts, tf);
        points.assign(part.P.begin(), part.P.end());
        return true;
    }
    const TModelBezier3Segment first = SubBezier(Quarter(e, qs), ts, 1);
    points.assign(first.P.begin(), first.P.end());
    // Whole quarters between the two cut ones, going forward: qs = 3, qf = 1 gives (1 - 3 + 3) % 4
    // = 1, which is quarter 0. With qs = qf, where Finish comes before Start in the same quarter,
    // it gives 3 and the arc runs round the other quarters. Adding 3 also keeps the dividend from
    // going negative.
    const int between = (qf - qs + 3) % 4;
    for (int k = 1; k <= between; ++k)
        AppendTail(points, Quarter(e, (qs + k) % 4));
    AppendTail(points, SubBezier(Quarter(e, qf), 0, tf));
    return true;
}

} // namespace

bool CircleThrough3Points(double& centerX, double& centerY, double& radius, double x1, double y1,
                          double x2, double y2, double x3, double y3)
{
    // Twice the signed area of the triangle, hence zero for collinear points. For (0, 0), (2, 0),
    // (0, 2) it is 4, the centre becomes (1, 1) and the radius sqrt 2. Results that overflow fail
    // the finite checks below and take the failure exit.
    const double d = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    const double s1 = x1 * x1 + y1 * y1;
    const double s2 = x2 * x2 + y2 * y2;
    const double s3 = x3 * x3 + y3 * y3;
    if (!IsZeroDouble(d) && std::isfinite(d)) {
        const double cx = (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / (2 * d);
        const double cy = -(s1 * (x2 - x3) + s2 * (x3 - x1) + s3 * (x1 - x2)) / (2 * d);
        const double r = std::hypot(x1 - cx, y1 - cy);
        if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r)) {
            centerX = cx;
            centerY = cy;
            radius = r;
            return true;
        }
    }
    centerX = std::numeric_limits<double>::quiet_NaN();
    centerY = centerX;
    radius = std::numeric_limits<double>::infinity();
    return false;
}

TEllipseBezierPoints ParallelogramEllipseBeziers(const TModelParallelogram& q,
                                                 TEllipseBezierTypes* types)
{
    const TModelPoint& c0 = q.Corners[0];
    const TModelPoint& c1 = q.Corners[1];
    const TModelPoint& c2 = q.Corners[2];
    const TModelPoint c3 = ModelParallelogramFourthCorner(q);
    // For the square (0, 0), (2, 0), (2, 2) with C3 = (0, 2), the first quarter is (0, 1), (0,
    // 0.448), (0.448, 0), (1, 0): a quarter of the unit circle round (1, 1). Each control point
    // lies on a side, which makes the curve tangent to it at the midpoint.
    const TEllipseBezierPoints points = {
        Mix(c3, c0, 0.5), Mix(c3, c0, NearShare), Mix(c0, c1, FarShare),
        Mix(c0, c1, 0.5), Mix(c0, c1, NearShare), Mix(c1, c2, FarShare),
        Mix(c1, c2, 0.5), Mix(c1, c2, NearShare), Mix(c2, c3, FarShare),
        Mix(c2, c3, 0.5), Mix(c2, c3, NearShare), Mix(c3, c0, FarShare),
        Mix(c3, c0, 0.5)};
    if (types) {
        types->fill(PathBezierTo);
        types->front() = PathMoveTo;
        types->back() = PathBezierToClose;
    }
    return points;
}

void EllipseArcToBeziers(const TModelEllipseArc& arc, TModelPointDynArray& points, bool reverse,
                         TByteDynArray* types)
{
    const TEllipseBezierPoints e = ParallelogramEllipseBeziers(arc.Ellipse.Leader);
    // ArcBeziers fills points only when it succeeds, so the whole ellipse replaces whatever the
    // caller passed in.
    if (!ArcBeziers(arc, e, points))
        points.assign(e.begin(), e.end());
    if (reverse)
        ReverseModelPointDynArray(points);
    if (types) {
        types->assign(points.size(), PathBezierTo);
        types->front() = PathMoveTo;
        types->back() = PathBezierToClose;
    }
}

bool EllipseRayPoint(const TModelPoint& p, const TModelParallelogram& q, TModelPoint& result,
                     double maxDistance)
{
    const TModelPoint centre = ParallelogramCenter(q);
    // Set first as the fallback; the distance limit below applies to it as well as to a point
    // found.
    result = MiddlePoint(q.Corners[0], q.Corners[1]);
    if (!SameModelPoint(p, centre)) {
        const TEllipseBezierPoints e = ParallelogramEllipseBeziers(q);
        double t = 0;
        TModelPoint found;
        if (QuarterParameter(e, QuarterOf(q, p), centre, p, t, &found))
            result = found;
    }
    if (ModelDistance(p, result) > maxDistance) {
        result = UndefinedModelPoint;
        return false;
    }
    return true;
}

namespace {

TModelPoint PointAtAngle(const TModelParallelogram& q, double angle)
{
    // Angle 0 points from the centre to the midpoint of C2-C3. The angle is the true direction in
    // the plane, not a curve parameter, and the distance 1 serves only to give the ray a second
    // point.
    const double direction = GetSegmentAngle(q.Corners[1], q.Corners[2]) + angle;
    TModelPoint result;
    EllipseRayPoint(PolarPoint(ParallelogramCenter(q), direction, 1), q, result, UndefinedValue);
    return result;
}

} // namespace

// Stores a point, not the angle, so a later change of the parallelogram does not move Start along.
void SetEllipseArcStartAngle(TModelEllipseArc& arc, double angle)
{
    arc.Start = PointAtAngle(arc.Ellipse.Leader, angle);
}

void SetEllipseArcFinishAngle(TModelEllipseArc& arc, double angle)
{
    arc.Finish = PointAtAngle(arc.Ellipse.Leader, angle);
}

bool EllipseArcPolylineTest(const TModelEllipseArc& arc, const TModelPointDynArray& ring,
                            int maxPoints, double precision)
{
    TModelPointDynArray points;
    EllipseArcToBeziers(arc, points, false);
    // The callee takes precision before maxPoints, the reverse of this signature. The chain is
    // passed as open, so the chord from Finish to Start is not tested.
    return BezierChainMeetsPolygon(points.data(), int(points.size()), ring.data(), int(ring.size()),
                                   precision, maxPoints);
}

bool EllipseArcPolylineCheck(const TModelEllipseArc& arc, const TModelPointDynArray& ring,
                             int maxPoints, double precision)
{
    TModelPointDynArray points;
    EllipseArcToBeziers(arc, points, false);
    return BezierChainInPolygon(points.data(), int(points.size()), ring.data(), int(ring.size()),
                                precision, maxPoints);
}

} // namespace ovl
