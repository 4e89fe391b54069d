#pragma once
// Rectangle and parallelogram records, their constructors, the empty values
// and the emptiness and equality tests.

#include "records/PointRecords.h"

#include <array>
#include <concepts>

namespace ovl {

// Double rectangles: the top-left corner first, with Y up. Empty when
// Xmin > Xmax or Ymin > Ymax; a rectangle whose sides coincide (a point or a
// segment) is not empty. The four types share their layout and rules and
// differ only in the coordinate space they belong to.

/// Untyped double rectangle.
struct TDoubleRect {
    double Xmin = 0;
    double Ymax = 0;
    double Xmax = 0;
    double Ymin = 0;
};

/// Surface rectangle (floating device pixels).
struct TSurfaceRect {
    double Xmin = 0;
    double Ymax = 0;
    double Xmax = 0;
    double Ymin = 0;
};

/// Flat rectangle.
struct TFlatRect {
    double Xmin = 0;
    double Ymax = 0;
    double Xmax = 0;
    double Ymin = 0;
};

/// Model rectangle.
struct TModelRect {
    double Xmin = 0;
    double Ymax = 0;
    double Xmax = 0;
    double Ymin = 0;
};

/// Any of the four double rectangle types.
template <class R>
concept DoubleRectType = std::same_as<R, TDoubleRect> || std::same_as<R, TSurfaceRect> ||
    std::same_as<R, TFlatRect> || std::same_as<R, TModelRect>;

/// Device parallelogram.
struct TParallelogram {
    std::array<TPoint, 3> Corners{};
};

/// Device parallelogram in the layout of the parallelogram blit: P0 upper-left,
/// P1 upper-right, P2 lower-left; the fourth corner is P1 + P2 - P0.
struct TParallelogramF {
    std::array<TSinglePoint, 3> Corners{};
};

/// Model parallelogram: P1 is the base corner shared by both sides, P1->P2 the
/// width side and P1->P0 the height side; the fourth corner is P0 + P2 - P1.
struct TModelParallelogram {
    std::array<TModelPoint, 3> Corners{};
};

/// Empty device rectangle.
inline constexpr TRect EmptyRect{MaxInt, MaxInt, -MaxInt, -MaxInt};
/// Empty double rectangle of each type.
inline constexpr TModelRect EmptyModelRect{UndefinedValue, -UndefinedValue, -UndefinedValue,
                                           UndefinedValue};
inline constexpr TFlatRect EmptyFlatRect{UndefinedValue, -UndefinedValue, -UndefinedValue,
                                         UndefinedValue};
inline constexpr TSurfaceRect EmptySurfaceRect{UndefinedValue, -UndefinedValue, -UndefinedValue,
                                               UndefinedValue};
inline constexpr TDoubleRect EmptyDoubleRect{UndefinedValue, -UndefinedValue, -UndefinedValue,
                                             UndefinedValue};
/// Empty device parallelogram.
inline constexpr TParallelogram EmptyParallelogram{
    {{{-MaxInt, -MaxInt}, {-MaxInt, MaxInt}, {MaxInt, MaxInt}}}};
/// Empty model parallelogram.
inline constexpr TModelParallelogram EmptyModelParallelogram{{{{-UndefinedValue, -UndefinedValue},
                                                               {-UndefinedValue, UndefinedValue},
                                                               {UndefinedValue, UndefinedValue}}}};

// Constructors take Xmin, Ymin, Xmax, Ymax and store them in field order.

inline TFlatRect FlatRect(double xmin, double ymin, double xmax, double ymax)
{
    return {xmin, ymax, xmax, ymin};
}
inline TModelRect ModelRect(double xmin, double ymin, double xmax, double ymax)
{
    return {xmin, ymax, xmax, ymin};
}
inline TDoubleRect DoubleRect(double xmin, double ymin, double xmax, double ymax)
{
    return {xmin, ymax, xmax, ymin};
}
/// Degenerate rectangle of one point.
inline TModelRect ModelPointToRect(const TModelPoint& p)
{
    return {p.X, p.Y, p.X, p.Y};
}
/// Degenerate rectangle of one point.
inline TFlatRect FlatPointToRect(const TFlatPoint& p)
{
    return {p.X, p.Y, p.X, p.Y};
}
/// Square of half side d around p.
inline TModelRect ModelPointSquare(const TModelPoint& p, double d)
{
    return {p.X - d, p.Y + d, p.X + d, p.Y - d};
}
inline TFlatRect CopyFlatRect(const TFlatRect& r)
{
    return r;
}

inline bool IsEmptyRect(const TRect& r)
{
    return r.Right < r.Left || r.Bottom < r.Top;
}
inline bool IsZeroRect(const TRect& r)
{
    return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}
/// Emptiness of any double rectangle.
template <DoubleRectType R> bool IsEmptyModelRect(const R& r)
{
    return r.Xmin > r.Xmax || r.Ymin > r.Ymax;
}
template <DoubleRectType R> bool IsZeroFlatRect(const R& r)
{
    return IsZeroDouble(r.Xmin) && IsZeroDouble(r.Ymax) && IsZeroDouble(r.Xmax) &&
           IsZeroDouble(r.Ymin);
}
template <DoubleRectType R> bool SameModelRect(const R& a, const R& b)
{
    return SameDouble(a.Xmin, b.Xmin) && SameDouble(a.Ymax, b.Ymax) && SameDouble(a.Xmax, b.Xmax) &&
           SameDouble(a.Ymin, b.Ymin);
}
/// Flat twin of SameModelRect.
inline bool SameFlatRect(const TFlatRect& a, const TFlatRect& b)
{
    return SameModelRect(a, b);
}
inline bool IsEmptyParallelogram(const TParallelogram& p)
{
    for (int i = 0; i < 3; ++i) {
        if (!PointsEqual(p.Corners[i], EmptyParallelogram.Corners[i]))
            return false;
    }
    return true;
}
inline bool SameModelParallelogram(const TModelParallelogram& a, const TModelParallelogram& b)
{
    for (int i = 0; i < 3; ++i) {
        if (!SameModelPoint(a.Corners[i], b.Corners[i]))
            return false;
    }
    return true;
}
inline bool IsEmptyModelParallelogram(const TModelParallelogram& p)
{
    return SameModelParallelogram(p, EmptyModelParallelogram);
}

} // namespace ovl
