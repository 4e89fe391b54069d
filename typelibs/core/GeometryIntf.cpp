/*
 * Builds the name tables through which automation clients reach points, rectangles and the model
 * parallelogram. The templates in the unnamed namespace hold the entries that several interfaces
 * share, and each DispatchTable instantiates one for its own interface or lists its members
 * directly. Each table is a function-local static, so it is built once, on the first call, and
 * callers get a reference to that same object.
 */
#include "typelibs/core/GeometryIntf.h"

namespace ovl {

namespace {

// X and Y, the first members of every point.
template <class I> TDispatchTable PointXYTable()
{
    return {
        DispProp("X", &I::X, &I::SetX),
        DispProp("Y", &I::Y, &I::SetY),
    };
}

// X, Y and Distance of the device, flat and model points.
template <class I> TDispatchTable PlanePointTable()
{
    return {PointXYTable<I>(), {DispMethod("Distance", &I::Distance)}};
}

// Leading, the members a rectangle interface puts first, then the bounds
// every rectangle has.
template <class I> TDispatchTable RectTable(const TDispatchTable& Leading)
{
    // Width and Height get no setter because IRectBounds declares none; clients resize a rectangle
    // through its bounds.
    return {Leading,
            {
                DispProp("Xmin", &I::Xmin, &I::SetXmin),
                DispProp("Xmax", &I::Xmax, &I::SetXmax),
                DispProp("Ymin", &I::Ymin, &I::SetYmin),
                DispProp("Ymax", &I::Ymax, &I::SetYmax),
                DispProp("Width", &I::Width),
                DispProp("Height", &I::Height),
                DispMethod("Distance", &I::Distance),
                DispMethod("Contains", &I::Contains),
            }};
}

} // namespace

const TDispatchTable& IPoint::DispatchTable()
{
    static const TDispatchTable table = PlanePointTable<IPoint>();
    return table;
}

const TDispatchTable& IPoint3D::DispatchTable()
{
    // PlanePointTable would not compile here: IPoint3D derives from IPointXY directly and has no
    // Distance.
    static const TDispatchTable table{PointXYTable<IPoint3D>(),
                                      {DispProp("Z", &IPoint3D::Z, &IPoint3D::SetZ)}};
    return table;
}

const TDispatchTable& IFlatPoint::DispatchTable()
{
    static const TDispatchTable table = PlanePointTable<IFlatPoint>();
    return table;
}

const TDispatchTable& IModelPoint::DispatchTable()
{
    static const TDispatchTable table = PlanePointTable<IModelPoint>();
    return table;
}

const TDispatchTable& IRect::DispatchTable()
{
    using I = IRect;
    // The four edges come before Xmin in the table, although IRect inherits the bounds and
    // declares the edges itself, so table order differs from C++ declaration order here.
    static const TDispatchTable table = RectTable<I>({
        DispProp("Left", &I::Left, &I::SetLeft),
        DispProp("Top", &I::Top, &I::SetTop),
        DispProp("Right", &I::Right, &I::SetRight),
        DispProp("Bottom", &I::Bottom, &I::SetBottom),
    });
    return table;
}

const TDispatchTable& IFlatRect::DispatchTable()
{
    static const TDispatchTable table = RectTable<IFlatRect>({});
    return table;
}

const TDispatchTable& IModelRect::DispatchTable()
{
    static const TDispatchTable table = RectTable<IModelRect>({});
    return table;
}

const TDispatchTable& IModelParallelogram::DispatchTable()
{
    using I = IModelParallelogram;
    // BasePoint and Points bind a third function, for assignment by reference, beside the getter
    // and the plain setter. The accessors of Points take the corner index first, as in
    // SetPoints(2, Value). Width and Height are writable, unlike those of the rectangles.
    static const TDispatchTable table{
        DispProp("BasePoint", &I::BasePoint, &I::SetBasePoint, &I::SetBasePointRef),
        DispProp("Points", &I::Points, &I::SetPoints, &I::SetPointsRef),
        DispProp("Width", &I::Width, &I::SetWidth),
        DispProp("Height", &I::Height, &I::SetHeight),
        DispProp("Rotation", &I::Rotation, &I::SetRotation),
        DispProp("Skew", &I::Skew, &I::SetSkew),
        DispProp("Area", &I::Area),
        DispMethod("Distance", &I::Distance),
        DispMethod("Contains", &I::Contains),
    };
    return table;
}

} // namespace ovl
