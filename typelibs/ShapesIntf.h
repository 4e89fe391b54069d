#pragma once
// The automation interfaces of shape figures. Booleans are WordBool (-1
// for true) to late-bound callers. Once the figure is gone every member
// answers a neutral value and changes nothing.

#include "typelibs/FigureIntf.h"

#include <cstdint>

namespace ovl {

/// A shape figure: its code, centroid, heights and measures, and the
/// shape-to-shape tests.
class IShapeFigure : public IFigure {
public:
    static constexpr TGUID IID{
        0x60100003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IFigure;
    static const TDispatchTable& DispatchTable();

    /// The shape type code (0 once the figure is gone).
    virtual ComResult<std::int32_t> GetShapeType() = 0;
    /// The centroid as a new, unlinked value (null once the figure is gone).
    virtual ComResult<ComPtr<IModelPoint>> GetCentroid() = 0;
    virtual ComResult<ComPtr<IModelPoint>> GetCentroidPoint() = 0;
    virtual ComResult<bool> GetHasZ() = 0;
    virtual ComResult<bool> GetHasM() = 0;
    /// A free copy of the figure owned by its twin.
    virtual ComResult<ComPtr<IShapeFigure>> CloneShape() = 0;
    /// The tests against another shape twin of this system; any other
    /// argument gets false (1.7e308 for the distance) without an error.
    virtual ComResult<bool> IsInside(const ComPtr<IDispatch>& Figure, double Precision) = 0;
    virtual ComResult<bool> IsIntersectedWith(const ComPtr<IDispatch>& Figure,
                                              double Precision) = 0;
    virtual ComResult<double> DistanceToShape(const ComPtr<IDispatch>& Figure) = 0;
};

/// A point shape (and the linestrings' point access).
class IShapePoint : public IShapeFigure {
public:
    static constexpr TGUID IID{
        0x60100005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IShapeFigure;
    static const TDispatchTable& DispatchTable();

    /// A new value holding the position; a change made through it moves
    /// the point.
    virtual ComResult<ComPtr<IModelPoint>> GetPosition() = 0;
    virtual ComResult<void> SetPosition(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPositionRef(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<double> GetX() = 0;
    virtual ComResult<void> SetX(double Value) = 0;
    virtual ComResult<double> GetY() = 0;
    virtual ComResult<void> SetY(double Value) = 0;
    /// Height and measure: 0 and ignored where the point carries none.
    virtual ComResult<double> GetZ() = 0;
    virtual ComResult<void> SetZ(double Value) = 0;
    virtual ComResult<double> GetM() = 0;
    virtual ComResult<void> SetM(double Value) = 0;
};

} // namespace ovl
