#pragma once
// The curves DXF has and the drawing database lacks, as chains of points:
// arcs of circles and ellipses, bulged pieces of polylines, B-splines.

#include "platform/drawing/DrawingEntity.h"

#include <numbers>
#include <vector>

namespace ovl::dxf {

/// Radians per degree.
inline constexpr double kRadians = std::numbers::pi / 180;

/// A point in the plane of a chain.
struct TDxfPoint2 {
    double X = 0;
    double Y = 0;
};

/// Appends the points of an arc around `c` with radii `rx` along its axis
/// and `ry` across, from angle `a0` sweeping `sweep` (radians, negative
/// clockwise), both ends included, the axis turned by `axisAngle`
/// (radians); at most 4096 pieces.
void AppendArc(std::vector<TDxfPoint2>& out, TDxfPoint2 c, double rx, double ry, double a0,
               double sweep, double axisAngle = 0);

/// Appends the arc of a bulge between `a` and `b` (the bulge is the tangent
/// of a quarter of the included angle, positive counter-clockwise), without
/// `a` and ending exactly on `b`; a straight piece without bulge.
void AppendBulge(std::vector<TDxfPoint2>& out, TDxfPoint2 a, TDxfPoint2 b, double bulge);

/// Vertices `v` with their `bulges` (the bulge of a vertex bends the piece
/// after it; one per vertex) as plain points. A curved closing piece of a
/// `closed` chain is spelled out without repeating the first point.
std::vector<TDxfPoint2> Unbulge(const std::vector<TDxfPoint2>& v, const std::vector<double>& bulges,
                                bool closed);

/// Vertices `v` of a polyline with their `bulges` (one per vertex) as plain
/// vertices: each arc's pieces take widths running evenly from the start
/// width of its vertex to the end width. A `closed` chain's closing piece is
/// spelled out when curved, without repeating the first vertex.
std::vector<TDrawingVertex> UnbulgeVertices(const std::vector<TDrawingVertex>& v,
                                            const std::vector<double>& bulges, bool closed);

/// Points of a (rational, when `weights` has one per control point)
/// B-spline of `degree` (1 .. 11) by de Boor, sampled evenly over its
/// knots; empty when its knots, degree or weights do not fit.
std::vector<TDrawingPoint> EvaluateSpline(int degree, const std::vector<double>& knots,
                                          const std::vector<TDrawingPoint>& control,
                                          const std::vector<double>& weights);

/// Points of the cubic B-spline through `fit` points, as ezdxf and the CAD
/// programs it follows build a SPLINE that has fit points only: chord-length
/// parameters, natural knots, and end derivatives along `startTangent` and
/// `endTangent` (the estimate from five points where one is zero) as long as
/// the chain of fit points. Empty for fewer than three points, more than
/// kMaxFitPoints, or fit points that give no curve.
std::vector<TDrawingPoint> InterpolateFitPoints(const std::vector<TDrawingPoint>& fit,
                                                TDrawingPoint startTangent,
                                                TDrawingPoint endTangent);

/// The most fit points InterpolateFitPoints takes (its equations grow with
/// their square).
inline constexpr size_t kMaxFitPoints = 1000;

} // namespace ovl::dxf
