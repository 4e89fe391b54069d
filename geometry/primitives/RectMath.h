#pragma once
// Rectangle algebra for device rectangles (TRect, Y down) and for the double
// rectangles (Y up): normalising, corners and centres, sizes, inflating,
// union and intersection, containment, bounds of point sets, aspect fitting
// and the distance to the outline.
//
// Routines written as templates accept any of the four double rectangle
// types (model, flat, surface, double) with identical rules.

#include "records/GeometryArrays.h"
#include "records/GeometryTypes.h"

#include <algorithm>
#include <utility>

namespace ovl {

// Device rectangles.

/// Smallest rectangle with both points as corners.
TRect RectOfTwoPoints(const TPoint& a, const TPoint& b);
/// Swaps Left/Right and Top/Bottom where they are reversed; true when it did.
bool NormalizeRect(TRect& r);
inline int RectWidth(const TRect& r)
{
    return r.Right - r.Left;
}
inline int RectHeight(const TRect& r)
{
    return r.Bottom - r.Top;
}
/// Centre, each coordinate divided toward zero.
TPoint RectCenter(const TRect& r);
inline TPoint RectTopRight(const TRect& r)
{
    return {r.Right, r.Top};
}
inline TPoint RectBottomLeft(const TRect& r)
{
    return {r.Left, r.Bottom};
}
/// (Left, Top), (Right, Top), (Right, Bottom), (Left, Bottom).
TPoint4Array RectCorners(const TRect& r);
/// b when a is empty, a when b is empty, else the smallest rectangle holding
/// both.
TRect UnionRectEx(const TRect& a, const TRect& b);
/// b when a is empty, a when b is empty, else the overlap; EmptyRect when the
/// overlap has no area (touching rectangles).
TRect IntersectRectEx(const TRect& a, const TRect& b);
/// a lies within b, borders included.
bool RectInRect(const TRect& a, const TRect& b);
/// p lies within r, borders included.
bool PointInRect(const TPoint& p, const TRect& r);
/// p lies within r, borders included.
bool DoublePointInRect(const TDoublePoint& p, const TRect& r);
/// Bounding rectangle of n points (Right and Bottom are the largest
/// coordinates, not one past them); EmptyRect when n <= 0.
TRect DevicePointsBounds(const TPoint* points, int n);
/// r with its free side changed so that its aspect matches a client area of
/// w x h pixels (less a 4-pixel margin), for a frame being dragged.
TRect FitRectToAspect(const TRect& r, int w, int h);
/// Makes the width-to-height ratio of r equal to |w/h|, keeping the anchor
/// given by pos (0..7, the frame handle being dragged).
void FitRectToRatio(TRect& r, int pos, double w, double h);
/// Makes the width-to-height ratio of r equal to |w/h|. anchor -1 keeps the
/// centre and half the perimeter; 0, 2, 4, 6 keep the corner (Xmax, Ymin),
/// (Xmin, Ymin), (Xmin, Ymax), (Xmax, Ymax); 1 and 5 change the width and 3 and
/// 7 the height about the centre. Other anchors, and w or h zero, change
/// nothing.
void FitDoubleRectToRatio(TDoubleRect& r, int anchor, double w, double h);

// Double rectangles.

/// Smallest rectangle with both points as corners.
TModelRect ModelRectOfTwoPoints(const TModelPoint& a, const TModelPoint& b);

/// Swaps Xmin/Xmax and Ymin/Ymax where they are reversed; true when it did.
template <DoubleRectType R> bool NormalizeFlatRect(R& r)
{
    bool swapped = false;
    if (r.Xmin > r.Xmax) {
        std::swap(r.Xmin, r.Xmax);
        swapped = true;
    }
    if (r.Ymin > r.Ymax) {
        std::swap(r.Ymin, r.Ymax);
        swapped = true;
    }
    return swapped;
}
template <DoubleRectType R> double FlatRectWidth(const R& r)
{
    return r.Xmax - r.Xmin;
}
template <DoubleRectType R> double FlatRectHeight(const R& r)
{
    return r.Ymax - r.Ymin;
}
/// Width times height; 0 for an empty rectangle.
template <DoubleRectType R> double FlatRectArea(const R& r)
{
    return IsEmptyModelRect(r) ? 0 : FlatRectWidth(r) * FlatRectHeight(r);
}
/// Every side moved out by dx and dy.
template <DoubleRectType R> R InflateFlatRectXY(const R& r, double dx, double dy)
{
    return {r.Xmin - dx, r.Ymax + dy, r.Xmax + dx, r.Ymin - dy};
}
/// Every side moved out by d.
template <DoubleRectType R> R InflateModelRect(const R& r, double d)
{
    return InflateFlatRectXY(r, d, d);
}
template <DoubleRectType R> R InflateModelRectXY(const R& r, double dx, double dy)
{
    return InflateFlatRectXY(r, dx, dy);
}
/// Inflated by the fraction f of its width and height.
template <DoubleRectType R> R InflateFlatRectRel(const R& r, double f)
{
    return InflateFlatRectXY(r, f * FlatRectWidth(r), f * FlatRectHeight(r));
}
/// b when a is empty, a when b is empty, else the smallest rectangle holding
/// both.
template <DoubleRectType R> R UnionModelRect(const R& a, const R& b)
{
    if (IsEmptyModelRect(a))
        return b;
    if (IsEmptyModelRect(b))
        return a;
    return {std::min(a.Xmin, b.Xmin), std::max(a.Ymax, b.Ymax), std::max(a.Xmax, b.Xmax),
            std::min(a.Ymin, b.Ymin)};
}
template <DoubleRectType R> R UnionFlatRect(const R& a, const R& b)
{
    return UnionModelRect(a, b);
}
/// Growth of a's area when b is added; b's area when a is empty; 0 when b is.
template <DoubleRectType R> double ModelRectEnlargement(const R& a, const R& b)
{
    if (IsEmptyModelRect(b))
        return 0;
    if (IsEmptyModelRect(a))
        return FlatRectArea(b);
    return FlatRectArea(UnionModelRect(a, b)) - FlatRectArea(a);
}
/// a within b, borders included.
template <DoubleRectType R> bool ModelRectInRect(const R& a, const R& b)
{
    return a.Xmin >= b.Xmin && a.Xmax <= b.Xmax && a.Ymin >= b.Ymin && a.Ymax <= b.Ymax;
}
template <DoubleRectType R> bool FlatRectInRect(const R& a, const R& b)
{
    return ModelRectInRect(a, b);
}
/// Relation of a to b: inside (borders included), strictly inside,
/// interiors overlapping, or overlapping or touching.
template <DoubleRectType R> bool RectInRectMode(const R& a, const R& b, TRectInRectMode mode)
{
    switch (mode) {
    case rrmInside:
        return ModelRectInRect(a, b);
    case rrmInsideStrong:
        return a.Xmin > b.Xmin && a.Xmax < b.Xmax && a.Ymin > b.Ymin && a.Ymax < b.Ymax;
    case rrmIntersect:
        return a.Xmin < b.Xmax && b.Xmin < a.Xmax && b.Ymin < a.Ymax && a.Ymin < b.Ymax;
    case rrmTouch:
        return a.Xmin <= b.Xmax && b.Xmin <= a.Xmax && b.Ymin <= a.Ymax && a.Ymin <= b.Ymax;
    }
    return false;
}
/// The interiors overlap; with touch, sides that are the same (SameDouble)
/// count as overlapping.
template <DoubleRectType R> bool ModelRectsIntersect(const R& a, const R& b, bool touch)
{
    auto less = [touch](double x, double y) { return x < y || (touch && SameDouble(x, y)); };
    return less(a.Xmin, b.Xmax) && less(b.Xmin, a.Xmax) && less(b.Ymin, a.Ymax) &&
           less(a.Ymin, b.Ymax);
}

/// Centre of the rectangle.
TFlatPoint FlatRectCenter(const TFlatRect& r);
TModelPoint ModelRectCenter(const TModelRect& r);
TFlatPoint FlatRectTopLeft(const TFlatRect& r);
TFlatPoint FlatRectTopRight(const TFlatRect& r);
TFlatPoint FlatRectBottomLeft(const TFlatRect& r);
TFlatPoint FlatRectBottomRight(const TFlatRect& r);
TModelPoint ModelRectTopLeft(const TModelRect& r);
TModelPoint ModelRectTopRight(const TModelRect& r);
TModelPoint ModelRectBottomLeft(const TModelRect& r);
TModelPoint ModelRectBottomRight(const TModelRect& r);
/// Corners top-left, top-right, bottom-right, bottom-left.
TModelQuadrangle ModelRectToQuadrangle(const TModelRect& r);
TModelQuadrangle FlatRectToQuadrangle(const TFlatRect& r);
/// r grown to reach p: the degenerate rectangle of p when r is empty; r
/// unchanged when p is undefined.
TModelRect IncludeModelPoint(const TModelRect& r, const TModelPoint& p);
TFlatRect IncludeFlatPoint(const TFlatRect& r, const TFlatPoint& p);
/// Xmin <= p.X <= Xmax and Ymin <= p.Y <= Ymax.
bool PointInModelRect(const TModelPoint& p, const TModelRect& r);
bool PointInFlatRect(const TFlatPoint& p, const TFlatRect& r);
/// p within r inflated by tol.
bool PointNearModelRect(const TModelPoint& p, const TModelRect& r, double tol);
/// Bounding rectangle of n points; EmptyModelRect when n <= 0.
TModelRect ModelRectOfPoints(const TModelPoint* points, int n);
TFlatRect FlatRectOfPoints(const TFlatPoint* points, int n);
TModelRect ModelRectOfPointsHigh(const TModelPoint* points, int high);
/// Union of the bounds of all parts; EmptyModelRect when there is none.
TModelRect ModelRectOfParts(const TModelPointDynMatrix& parts);
/// insideValue when p lies in r (borders included), else the distance from p
/// to the nearest side.
double ModelRectDistance(const TModelPoint& p, const TModelRect& r, double insideValue);
double FlatRectDistance(const TFlatPoint& p, const TFlatRect& r, double insideValue);
/// ModelRectDistance to a device rectangle whose sides are taken as doubles.
double DeviceRectDistance(const TModelPoint& p, const TRect& r, double insideValue);

} // namespace ovl
