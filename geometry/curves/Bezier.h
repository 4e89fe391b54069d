#pragma once
// Cubic Bezier segments and chains: evaluation, coefficients, splitting,
// bounds, length, signed area, intersection with a line and conversion from
// path data.
//
// A chain is P0, P1, ...: every three further points make one cubic segment
// with the previous end point (P0..P3, P3..P6, ...). With n points there are
// (n - 1) div 3 full segments; the (n - 1) mod 3 points left over are joined
// by straight pieces. A closed chain returns to P0: when n is a multiple of 3
// the last three points and P0 form a closing cubic; otherwise the last
// point is joined straight to P0.

#include "geometry/curves/Polynomials.h"
#include "records/GeometryArrays.h"

namespace ovl {

/// The segment of four points.
TModelBezier3Segment MakeBezierSegment(const TModelPoint& p0, const TModelPoint& p1,
                                       const TModelPoint& p2, const TModelPoint& p3);
/// The polynomial form: a0 = P0, a1 = 3(P1 - P0), a2 = 3(P2 - 2P1 + P0),
/// a3 = P3 - 3P2 + 3P1 - P0, for X and for Y.
void BezierCoefficients(const TModelBezier3Segment& s, TPolynom3& x, TPolynom3& y);
/// The point at t (0 at P0, 1 at P3).
TModelPoint BezierPoint(const TModelBezier3Segment& s, double t);
/// The part from 0 to t (de Casteljau).
TModelBezier3Segment BezierFirstPart(const TModelBezier3Segment& s, double t);
/// The part from t1 to t2 (t1 <= t2).
TModelBezier3Segment SubBezier(const TModelBezier3Segment& s, double t1, double t2);
/// Runs the segment the other way.
void ReverseBezier(TModelBezier3Segment& s);
/// Bounding rectangle of the curve (not of the control points).
TModelRect BezierBounds(const TModelBezier3Segment& s);
/// Bounding rectangle of the open chain of n points: EmptyModelRect for
/// n <= 0; the points themselves for fewer than 4.
TModelRect BezierChainBounds(const TModelPoint* points, int n);

/// Length of the curve between t1 and t2: one 61-point Gauss-Kronrod sum of
/// |B'(t)|; 0 when it cannot be computed.
double BezierLength(const TModelBezier3Segment& s, double t1 = 0, double t2 = 1);
/// Length of the open chain; 0 for fewer than 2 points.
double BezierChainLength(const TModelPoint* points, int n);
double BezierChainLength(const TModelPointDynArray& points);
/// Sum of the open chain lengths of the parts.
double PartsBezierChainLength(const TModelPointDynMatrix& parts);
/// Length of the closed chain; 0 for fewer than 3 points.
double ClosedBezierChainLength(const TModelPoint* points, int n);
double ClosedBezierChainLength(const TModelPointDynArray& points);
/// Sum of the closed chain lengths of the parts.
double PartsClosedBezierChainLength(const TModelPointDynMatrix& parts);

/// 1/2 * integral over [0, 1] of (x*y' - y*x') dt: positive for a segment
/// running counter-clockwise about the origin.
double BezierSegmentArea(const TModelBezier3Segment& s);
/// Signed area of the closed chain, positive counter-clockwise (the opposite
/// of the polygon areas); its magnitude when absolute; 0 for fewer than 3
/// points.
double ClosedBezierChainArea(const TModelPoint* points, int n, bool absolute);
double ClosedBezierChainArea(const TModelPointDynArray& points, bool absolute);
/// Sum of the signed areas of the parts; its magnitude when absolute.
double PartsClosedBezierChainArea(const TModelPointDynMatrix& parts, bool absolute);

/// The X and Y cubics of every piece of the chain, straight pieces included.
void BezierChainToPolynoms(const TModelPoint* points, int n, bool closed, TPolynom3DynArray& x,
                           TPolynom3DynArray& y);

/// Where the curve crosses the horizontal line at y: the parameters in
/// [0, 1] (near 0 and 1 snapped to them) in the order the cubic solver gives,
/// and their points. True when there is at least one.
bool BezierHorizontalIntersections(const TModelBezier3Segment& s, TModelPointDynArray& points,
                                   TDoubleDynArray& params, double y);
/// Where the curve crosses the infinite line AB (taken horizontal when A
/// equals B). Both outputs are empty and the result false when there is no
/// crossing or it cannot be computed.
bool BezierLineIntersections(const TModelBezier3Segment& s, const TModelPoint& a,
                             const TModelPoint& b, TModelPointDynArray& points,
                             TDoubleDynArray& params);

/// Path data (point types 6 move to, 2 or 3 line to, 4 or 5 Bezier to) as
/// Bezier chains, one part per figure: a line becomes a straight cubic with
/// both control points at its end; other types are skipped; a figure that
/// does not begin with a move begins at its first point. Empty outputs when
/// the arrays are empty or differ in length.
void PolyDrawToBezierParts(const TPointDynArray& points, const TByteDynArray& types,
                           TPointDynArray& chains, TIntegerDynArray& partCounts);
/// The same for path data in model coordinates.
void PolyDrawToBezierParts(const TModelPointDynArray& points, const TByteDynArray& types,
                           TModelPointDynArray& chains, TIntegerDynArray& partCounts);

} // namespace ovl
