/*
 * Derives rectangles from points and points from rectangles, and answers containment and distance
 * questions, for integer device rectangles and for double ones. Nothing here keeps state: results
 * depend on the arguments, and the routines that take a non-const reference change just that
 * rectangle. The model and flat variants share templates in the unnamed namespace, and the three
 * distance functions share one outline routine. Fitting a device rectangle by handle converts it
 * to a double one, fits that and rounds back. Containment tests compare the sides as given, so a
 * reversed rectangle has to be normalised first.
 */
#include "geometry/primitives/RectMath.h"

#include "geometry/primitives/Distances.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ovl {

TRect RectOfTwoPoints(const TPoint& a, const TPoint& b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

bool NormalizeRect(TRect& r)
{
    bool swapped = false;
    if (r.Right < r.Left) {
        std::swap(r.Left, r.Right);
        swapped = true;
    }
    if (r.Bottom < r.Top) {
        std::swap(r.Top, r.Bottom);
        swapped = true;
    }
    return swapped;
}

TPoint RectCenter(const TRect& r)
{
    // In 64 bits, so that the sum of two large coordinates does not wrap.
    return {std::int32_t((std::int64_t(r.Left) + r.Right) / 2),
            std::int32_t((std::int64_t(r.Top) + r.Bottom) / 2)};
}

TPoint4Array RectCorners(const TRect& r)
{
    return {TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom},
            TPoint{r.Left, r.Bottom}};
}

TRect UnionRectEx(const TRect& a, const TRect& b)
{
    // An empty rectangle adds nothing to a union; letting its coordinates into the minimum and
    // maximum would stretch the result to wherever they lie.
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

TRect IntersectRectEx(const TRect& a, const TRect& b)
{
    // An empty operand means no limit here, not an empty set. In a chain of calls, the EmptyRect
    // of two disjoint rectangles therefore drops out of the next call, which returns its other
    // operand; a caller after the common overlap of several has to test each intermediate result.
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    // Strict on both axes: {0, 0, 10, 10} and {10, 0, 20, 10} give Left = Right = 10 and so
    // EmptyRect.
    if (r.Left < r.Right && r.Top < r.Bottom)
        return r;
    return EmptyRect;
}

bool RectInRect(const TRect& a, const TRect& b)
{
    return a.Left >= b.Left && a.Right <= b.Right && a.Top >= b.Top && a.Bottom <= b.Bottom;
}

bool PointInRect(const TPoint& p, const TRect& r)
{
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

bool DoublePointInRect(const TDoublePoint& p, const TRect& r)
{
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

TRect DevicePointsBounds(const TPoint* points, int n)
{
    if (n <= 0)
        return EmptyRect;
    // Seeding with the first point keeps made-up coordinates out of the bounds: (3, 7) and (1, 9)
    // give {1, 7, 3, 9}.
    TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int i = 1; i < n; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Right = std::max(r.Right, points[i].X);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
    return r;
}

// Keeps the corner (Left, Top) and lengthens the side that is too short for the aspect. With w =
// 104 and h = 54 the target is 100 to 50, so {0, 0, 200, 50} becomes {0, 0, 200, 100}.
TRect FitRectToAspect(const TRect& r, int w, int h)
{
    // The distance between two 32-bit coordinates can need 33 bits.
    const std::int64_t dx = std::int64_t(r.Right) - r.Left;
    const std::int64_t dy = std::int64_t(r.Bottom) - r.Top;
    // Past this test cw and ch are at least 1, so neither division below meets zero. A frame at
    // most one unit wide or high collapses to zero width and height 1 at its top-left corner.
    if (std::llabs(dy) <= 1 || std::llabs(dx) <= 1 || h <= 4 || w <= 4)
        return {r.Left, r.Top, r.Left, r.Top + 1};
    const double cw = double(w) - 4, ch = double(h) - 4;
    TRect result = r;
    // Compares the two aspects by cross-multiplying; true when the width decides and the height
    // has to follow.
    if (std::fabs(double(dx) * ch) >= std::fabs(double(dy) * cw)) {
        // The sign comes from dx here: at an aspect of 2, dx = -200 with dy = 50 puts Bottom 100
        // above Top, and the check below mirrors it to 100 below.
        result.Bottom = std::int32_t(r.Top + Round(double(dx) * ch / cw));
        // Keep the direction in which the frame is being dragged.
        if ((result.Bottom > result.Top) != (dy > 0))
            result.Bottom = 2 * result.Top - result.Bottom;
    } else {
        result.Right = std::int32_t(r.Left + Round(cw * double(dy) / ch));
        if ((result.Right > result.Left) != (dx > 0))
            result.Right = 2 * result.Left - result.Right;
    }
    return result;
}

void FitRectToRatio(TRect& r, int pos, double w, double h)
{
    // Handle to fixed anchor: 0 keeps (Right, Bottom), 2 keeps (Left, Bottom), 4 keeps (Left, Top)
    // and 6 keeps (Right, Top). Handles 1 and 5 alter the width about the centre, 3 and 7 the
    // height.
    static constexpr int anchors[8] = {6, 5, 4, 3, 2, 1, 0, 7};
    if (pos < 0 || pos > 7)
        return;
    // Bottom, the larger device Y, takes the place of Ymax. The assignment after the fit lists
    // Ymin before Ymax to undo this; changing one without the other would turn the rectangle over.
    TDoubleRect d{double(r.Left), double(r.Bottom), double(r.Right), double(r.Top)};
    FitDoubleRectToRatio(d, anchors[pos], w, h);
    r = {std::int32_t(Round(d.Xmin)), std::int32_t(Round(d.Ymin)), std::int32_t(Round(d.Xmax)),
         std::int32_t(Round(d.Ymax))};
}

void FitDoubleRectToRatio(TDoubleRect& r, int anchor, double w, double h)
{
    if (w == 0 || h == 0 || anchor < -1 || anchor > 7)
        return;
    const double k = std::fabs(w / h);
    // The height that suits the present width; fitWidth below is the width that suits the present
    // height.
    double fitHeight = std::fabs(r.Xmax - r.Xmin) / k;
    // Keeps the quotient below from dividing by zero. A rectangle with height but no width then
    // gives a huge quotient and gets its width from its height.
    if (fitHeight == 0)
        fitHeight = 1e-33;
    const double fitWidth = std::fabs(r.Ymax - r.Ymin) * k;
    // The quotient is k * k * height / width, so this asks whether height * k <= width. With k =
    // 2, 200 x 50 gives 100 / 100 = 1 and a corner anchor raises the height to 100; 100 x 100
    // gives 200 / 50 = 4 and the width grows to 200.
    const bool wide = std::fabs(fitWidth / fitHeight) <= k;
    switch (anchor) {
    case -1: {
        const double cx = (r.Xmin + r.Xmax) / 2, cy = (r.Ymin + r.Ymax) / 2;
        // Half the new height; k * c is half the new width, so both sides together keep their sum.
        // With k = 2, 100 x 200 gives c = 50 and becomes 200 x 100.
        const double c = (std::fabs(r.Xmax - r.Xmin) + std::fabs(r.Ymax - r.Ymin)) / (k + 1) / 2;
        r = {cx - k * c, cy + c, cx + k * c, cy - c};
        break;
    }
    case 0:
        if (wide)
            r.Ymax = r.Ymin + fitHeight;
        else
            r.Xmin = r.Xmax - fitWidth;
        break;
    case 2:
        if (wide)
            r.Ymax = r.Ymin + fitHeight;
        else
            r.Xmax = r.Xmin + fitWidth;
        break;
    case 4:
        if (wide)
            r.Ymin = r.Ymax - fitHeight;
        else
            r.Xmax = r.Xmin + fitWidth;
        break;
    case 6:
        if (wide)
            r.Ymin = r.Ymax - fitHeight;
        else
            r.Xmin = r.Xmax - fitWidth;
        break;
    case 1:
    case 5:
        // Centre less half of fitWidth. Xmax has to follow from the new Xmin, as the old one is
        // gone by then.
        r.Xmin = (r.Xmin + r.Xmax - fitWidth) / 2;
        r.Xmax = r.Xmin + fitWidth;
        break;
    default: // 3 and 7
        // Unlike the corner anchors, the centred ones can also shrink a side: with k = 2, 100 x 80
        // becomes 100 x 50.
        r.Ymin = (r.Ymin + r.Ymax - fitHeight) / 2;
        r.Ymax = r.Ymin + fitHeight;
        break;
    }
}

TModelRect ModelRectOfTwoPoints(const TModelPoint& a, const TModelPoint& b)
{
    return ModelRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                     std::max(a.Y, b.Y));
}

TFlatPoint FlatRectCenter(const TFlatRect& r)
{
    return {(r.Xmin + r.Xmax) / 2, (r.Ymin + r.Ymax) / 2};
}

TModelPoint ModelRectCenter(const TModelRect& r)
{
    return {(r.Xmin + r.Xmax) / 2, (r.Ymin + r.Ymax) / 2};
}

TFlatPoint FlatRectTopLeft(const TFlatRect& r)
{
    return {r.Xmin, r.Ymax};
}

TFlatPoint FlatRectTopRight(const TFlatRect& r)
{
    return {r.Xmax, r.Ymax};
}

TFlatPoint FlatRectBottomLeft(const TFlatRect& r)
{
    return {r.Xmin, r.Ymin};
}

TFlatPoint FlatRectBottomRight(const TFlatRect& r)
{
    return {r.Xmax, r.Ymin};
}

TModelPoint ModelRectTopLeft(const TModelRect& r)
{
    return {r.Xmin, r.Ymax};
}

TModelPoint ModelRectTopRight(const TModelRect& r)
{
    return {r.Xmax, r.Ymax};
}

TModelPoint ModelRectBottomLeft(const TModelRect& r)
{
    return {r.Xmin, r.Ymin};
}

TModelPoint ModelRectBottomRight(const TModelRect& r)
{
    return {r.Xmax, r.Ymin};
}

TModelQuadrangle ModelRectToQuadrangle(const TModelRect& r)
{
    return {ModelRectTopLeft(r), ModelRectTopRight(r), ModelRectBottomRight(r),
            ModelRectBottomLeft(r)};
}

TModelQuadrangle FlatRectToQuadrangle(const TFlatRect& r)
{
    // The braces follow the field order Xmin, Ymax, Xmax, Ymin; a swapped pair would still
    // compile.
    return ModelRectToQuadrangle({r.Xmin, r.Ymax, r.Xmax, r.Ymin});
}

namespace {

template <class R, class P> R Include(const R& r, const P& p)
{
    // Tested before the empty case, or an undefined point would become the rectangle of an empty
    // r.
    if (IsUndefinedPoint(p))
        return r;
    if (IsEmptyModelRect(r))
        return {p.X, p.Y, p.X, p.Y};
    return {std::min(r.Xmin, p.X), std::max(r.Ymax, p.Y), std::max(r.Xmax, p.X),
            std::min(r.Ymin, p.Y)};
}

template <class R, class P> bool Contains(const R& r, const P& p)
{
    return r.Xmin <= p.X && p.X <= r.Xmax && r.Ymin <= p.Y && p.Y <= r.Ymax;
}

// The argument empty serves twice: its type fixes R, which the points alone cannot, and its value
// is the answer for no points.
template <class R, class P> R Bounds(const P* points, int n, const R& empty)
{
    if (n <= 0)
        return empty;
    R r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int i = 1; i < n; ++i) {
        r.Xmin = std::min(r.Xmin, points[i].X);
        r.Ymax = std::max(r.Ymax, points[i].Y);
        r.Xmax = std::max(r.Xmax, points[i].X);
        r.Ymin = std::min(r.Ymin, points[i].Y);
    }
    return r;
}

double OutlineDistance(const TModelPoint& p, double xmin, double ymax, double xmax, double ymin,
                       double insideValue)
{
    if (xmin <= p.X && p.X <= xmax && ymin <= p.Y && p.Y <= ymax)
        return insideValue;
    // With p outside, the nearest point of the rectangle lies on its outline, so the smallest of
    // the four side distances is the distance.
    const TModelPoint tl{xmin, ymax}, tr{xmax, ymax}, br{xmax, ymin}, bl{xmin, ymin};
    const double d =
        std::min({ModelSegmentDistance(p, tl, tr, true), ModelSegmentDistance(p, tr, br, true),
                  ModelSegmentDistance(p, br, bl, true), ModelSegmentDistance(p, bl, tl, true)});
    // Caps the result; a NaN fails the comparison and comes out as UndefinedValue too.
    return d < UndefinedValue ? d : UndefinedValue;
}

} // namespace

TModelRect IncludeModelPoint(const TModelRect& r, const TModelPoint& p)
{
    return Include(r, p);
}

TFlatRect IncludeFlatPoint(const TFlatRect& r, const TFlatPoint& p)
{
    return Include(r, p);
}

bool PointInModelRect(const TModelPoint& p, const TModelRect& r)
{
    return Contains(r, p);
}

bool PointInFlatRect(const TFlatPoint& p, const TFlatRect& r)
{
    return Contains(r, p);
}

// The tolerance zone has square corners: with sides at 0 and 10 and tol = 1, the point (11, 11) is
// near although it lies 1.41 from the corner.
bool PointNearModelRect(const TModelPoint& p, const TModelRect& r, double tol)
{
    return Contains(InflateModelRect(r, tol), p);
}

TModelRect ModelRectOfPoints(const TModelPoint* points, int n)
{
    return Bounds(points, n, EmptyModelRect);
}

TFlatRect FlatRectOfPoints(const TFlatPoint* points, int n)
{
    return Bounds(points, n, EmptyFlatRect);
}

TModelRect ModelRectOfPointsHigh(const TModelPoint* points, int high)
{
    // Here high is the last index, so -1 stands for no points.
    return ModelRectOfPoints(points, high + 1);
}

TModelRect ModelRectOfParts(const TModelPointDynMatrix& parts)
{
    // Starting empty lets the union take the first bounds as they are; a part without points
    // leaves r alone.
    TModelRect r = EmptyModelRect;
    for (const auto& part : parts)
        r = UnionModelRect(r, ModelRectOfPoints(part.data(), int(part.size())));
    return r;
}

double ModelRectDistance(const TModelPoint& p, const TModelRect& r, double insideValue)
{
    return OutlineDistance(p, r.Xmin, r.Ymax, r.Xmax, r.Ymin, insideValue);
}

double FlatRectDistance(const TFlatPoint& p, const TFlatRect& r, double insideValue)
{
    return OutlineDistance({p.X, p.Y}, r.Xmin, r.Ymax, r.Xmax, r.Ymin, insideValue);
}

double DeviceRectDistance(const TModelPoint& p, const TRect& r, double insideValue)
{
    // Y down: Top is the smaller Y, the bottom of the rectangle read with Y up.
    return OutlineDistance(p, r.Left, r.Bottom, r.Right, r.Top, insideValue);
}

} // namespace ovl
