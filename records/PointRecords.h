#pragma once
// Point records of every coordinate space, their constructors and their
// equality and undefined tests.
//
// Model and flat coordinates have Y up; surface and device coordinates Y down.
// All are plain values copied by assignment.

#include "platform/rtl/Types.h"
#include "records/Tolerance.h"

#include <cstdint>

namespace ovl {

/// Largest 32-bit signed integer; marks undefined and empty integer records.
inline constexpr std::int32_t MaxInt = 2147483647;

/// Single-precision point (the field names are lower case).
struct TSinglePoint {
    float x = 0;
    float y = 0;
};

/// Untyped double point.
struct TDoublePoint {
    double X = 0;
    double Y = 0;
};

/// Surface point: device pixels as doubles (Y down).
struct TSurfacePoint {
    double X = 0;
    double Y = 0;
};

/// Flat point: projected plane coordinates (Y up).
struct TFlatPoint {
    double X = 0;
    double Y = 0;
};

/// Model point in the document's model unit (Y up; with degrees X is the
/// longitude and Y the latitude).
struct TModelPoint {
    double X = 0;
    double Y = 0;
};

/// View point: display units of the property inspector.
struct TViewPoint {
    double X = 0;
    double Y = 0;
};

/// Chainage position: distance along a line and signed distance across it
/// (positive to the right).
struct TPicketPoint {
    double Picket = 0;
    double Offset = 0;
};

/// Integer point in space.
struct TIntegerPoint3D {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Z = 0;
};

/// Single-precision point in space.
struct TSinglePoint3D {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

/// Point in space: plan X, Y and height Z.
struct TDoublePoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

/// View point with height.
struct TViewPoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

/// Model point with height Z and measure M.
struct TModelPointMZ {
    double X = 0;
    double Y = 0;
    double Z = 0;
    double M = 0;
};

/// Undefined model point; also the result of a failed nearest-point search.
inline constexpr TModelPoint UndefinedModelPoint{UndefinedValue, UndefinedValue};
/// Undefined flat point.
inline constexpr TFlatPoint UndefinedFlatPoint{UndefinedValue, UndefinedValue};
/// Undefined double point.
inline constexpr TDoublePoint UndefinedDoublePoint{UndefinedValue, UndefinedValue};
/// Undefined point in space.
inline constexpr TDoublePoint3D UndefinedPoint3D{UndefinedValue, UndefinedValue, UndefinedValue};
/// Undefined device point.
inline constexpr TPoint UndefinedIntPoint{MaxInt, MaxInt};
/// Origin of rotations and of the clothoid frame.
inline constexpr TModelPoint ZeroModelPoint{0, 0};

// Constructors, arguments in field order.

/// Device point converted to doubles.
inline TDoublePoint PointToDoublePoint(const TPoint& p)
{
    return {double(p.X), double(p.Y)};
}
inline TDoublePoint DoublePoint(double x, double y)
{
    return {x, y};
}
inline TSurfacePoint SurfacePoint(double x, double y)
{
    return {x, y};
}
inline TFlatPoint FlatPoint(double x, double y)
{
    return {x, y};
}
/// Twin of FlatPoint.
inline TFlatPoint MakeFlatPoint(double x, double y)
{
    return {x, y};
}
inline TModelPoint ModelPoint(double x, double y)
{
    return {x, y};
}
inline TViewPoint ViewPoint(double x, double y)
{
    return {x, y};
}
inline TViewPoint3D ViewPoint3D(double x, double y, double z)
{
    return {x, y, z};
}
inline TDoublePoint3D DoublePoint3D(double x, double y, double z)
{
    return {x, y, z};
}
/// A two-double point plus a height.
inline TDoublePoint3D MakeDoublePoint3D(const TDoublePoint& p, double z)
{
    return {p.X, p.Y, z};
}
/// A model point plus a height.
inline TDoublePoint3D ModelPointToPoint3D(const TModelPoint& p, double z)
{
    return {p.X, p.Y, z};
}
inline TPicketPoint PicketPoint(double picket, double offset)
{
    return {picket, offset};
}
inline TDoublePoint3D CopyDoublePoint3D(const TDoublePoint3D& p)
{
    return p;
}

// Equality: integer records exactly, double records coordinate by coordinate
// with SameDouble.

inline bool PointsEqual(const TPoint& a, const TPoint& b)
{
    return a.X == b.X && a.Y == b.Y;
}
inline bool SameDoublePoint(const TDoublePoint& a, const TDoublePoint& b)
{
    return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y);
}
inline bool SameFlatPoint(const TFlatPoint& a, const TFlatPoint& b)
{
    return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y);
}
inline bool SameModelPoint(const TModelPoint& a, const TModelPoint& b)
{
    return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y);
}
inline bool SameViewPoint(const TViewPoint& a, const TViewPoint& b)
{
    return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y);
}
inline bool SameViewPoint3D(const TViewPoint3D& a, const TViewPoint3D& b)
{
    return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y) && SameDouble(a.Z, b.Z);
}
inline bool SameDoublePoint3D(const TDoublePoint3D& a, const TDoublePoint3D& b)
{
    return SameDouble(a.X, b.X) && SameDouble(a.Y, b.Y) && SameDouble(a.Z, b.Z);
}

/// A point is undefined when either coordinate is the undefined value (or NaN).
inline bool IsUndefinedPoint(const TModelPoint& p)
{
    return IsUndefinedValue(p.X) || IsUndefinedValue(p.Y);
}
inline bool IsUndefinedPoint(const TFlatPoint& p)
{
    return IsUndefinedValue(p.X) || IsUndefinedValue(p.Y);
}
inline bool IsUndefinedPoint(const TDoublePoint& p)
{
    return IsUndefinedValue(p.X) || IsUndefinedValue(p.Y);
}
/// A point in space is undefined when any coordinate is.
inline bool IsUndefinedPoint3D(const TDoublePoint3D& p)
{
    return IsUndefinedValue(p.X) || IsUndefinedValue(p.Y) || IsUndefinedValue(p.Z);
}

} // namespace ovl
