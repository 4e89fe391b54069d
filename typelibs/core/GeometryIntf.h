#pragma once
// The automation interfaces of geometry values: points, rectangles and the
// model parallelogram as small objects with properties.

#include "platform/automation/DispatchTable.h"

#include <cstdint>

namespace ovl {

/// The coordinates every point interface has, of type TCoord. Each point
/// interface derives from it under an identity of its own.
template <class TCoord> class IPointXY : public IDispatch {
public:
    virtual ComResult<TCoord> X() = 0;
    virtual ComResult<void> SetX(TCoord Value) = 0;
    virtual ComResult<TCoord> Y() = 0;
    virtual ComResult<void> SetY(TCoord Value) = 0;
};

/// The members of a point in a plane: its coordinates and the distance.
template <class TCoord> class IPlanePoint : public IPointXY<TCoord> {
public:
    /// Distance from the point to (X, Y).
    virtual ComResult<double> Distance(double X, double Y) = 0;
};

/// A device point (integer pixels).
class IPoint : public IPlanePoint<std::int32_t> {
public:
    static constexpr TGUID IID{
        0x600A0004, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();
};

/// A point in space.
class IPoint3D : public IPointXY<double> {
public:
    static constexpr TGUID IID{
        0x600A0006, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<double> Z() = 0;
    virtual ComResult<void> SetZ(double Value) = 0;
};

/// A flat point.
class IFlatPoint : public IPlanePoint<double> {
public:
    static constexpr TGUID IID{
        0x600A0008, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();
};

/// A model point; also carries flat and surface points.
class IModelPoint : public IPlanePoint<double> {
public:
    static constexpr TGUID IID{
        0x600A000A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();
};

/// The members every rectangle interface has, in coordinates of type
/// TCoord. Each rectangle interface derives from it under an identity of its
/// own.
template <class TCoord> class IRectBounds : public IDispatch {
public:
    virtual ComResult<TCoord> Xmin() = 0;
    virtual ComResult<void> SetXmin(TCoord Value) = 0;
    virtual ComResult<TCoord> Xmax() = 0;
    virtual ComResult<void> SetXmax(TCoord Value) = 0;
    virtual ComResult<TCoord> Ymin() = 0;
    virtual ComResult<void> SetYmin(TCoord Value) = 0;
    virtual ComResult<TCoord> Ymax() = 0;
    virtual ComResult<void> SetYmax(TCoord Value) = 0;
    /// The extent along X (Right - Left for a device rectangle).
    virtual ComResult<TCoord> Width() = 0;
    /// The extent along Y (Bottom - Top for a device rectangle).
    virtual ComResult<TCoord> Height() = 0;
    /// InsideValue for a point inside, else the distance to the nearest side.
    virtual ComResult<double> Distance(double X, double Y, double InsideValue) = 0;
    /// The point lies inside, borders included.
    virtual ComResult<bool> Contains(double X, double Y) = 0;
};

/// A device rectangle. Xmin, Xmax, Ymin and Ymax are Left, Right, Bottom
/// and Top.
class IRect : public IRectBounds<std::int32_t> {
public:
    static constexpr TGUID IID{
        0x600A000C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> Left() = 0;
    virtual ComResult<void> SetLeft(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> Top() = 0;
    virtual ComResult<void> SetTop(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> Right() = 0;
    virtual ComResult<void> SetRight(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> Bottom() = 0;
    virtual ComResult<void> SetBottom(std::int32_t Value) = 0;
};

/// A flat rectangle.
class IFlatRect : public IRectBounds<double> {
public:
    static constexpr TGUID IID{
        0x600A000E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();
};

/// A model rectangle; also carries flat and surface rectangles.
class IModelRect : public IRectBounds<double> {
public:
    static constexpr TGUID IID{
        0x600A0010, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();
};

/// A model parallelogram: corners 0 to 2 (1 is the base corner), corner 3
/// the fourth one.
class IModelParallelogram : public IDispatch {
public:
    static constexpr TGUID IID{
        0x600A0014, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// A detached copy of corner 1.
    virtual ComResult<ComPtr<IModelPoint>> BasePoint() = 0;
    /// Moves corner 1; a null point changes nothing.
    virtual ComResult<void> SetBasePoint(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetBasePointRef(const ComPtr<IModelPoint>& Value) = 0;
    /// Corner Index (0 to 3); changing a returned corner 0 to 2 moves it in
    /// the parallelogram.
    virtual ComResult<ComPtr<IModelPoint>> Points(std::int32_t Index) = 0;
    /// Moves corner Index (0 to 2); a null point changes nothing.
    virtual ComResult<void> SetPoints(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPointsRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<double> Width() = 0;
    virtual ComResult<void> SetWidth(double Value) = 0;
    virtual ComResult<double> Height() = 0;
    virtual ComResult<void> SetHeight(double Value) = 0;
    virtual ComResult<double> Rotation() = 0;
    virtual ComResult<void> SetRotation(double Value) = 0;
    virtual ComResult<double> Skew() = 0;
    virtual ComResult<void> SetSkew(double Value) = 0;
    virtual ComResult<double> Area() = 0;
    virtual ComResult<double> Distance(double X, double Y, double InsideValue) = 0;
    virtual ComResult<bool> Contains(double X, double Y) = 0;
};

} // namespace ovl
