/*
 * Builds the tables of the shape interfaces as a chain that follows their kinship. The figure's
 * table is extended for shapes in general, then for points, multipoints and multipart shapes, and
 * the multipart table is extended again for polylines and polygons. Asking for a derived table
 * first builds the ones it rests on, whichever is requested first. The chain must stay free of
 * cycles, since re-entering the initialization of a local static is undefined.
 */
#include "typelibs/figures/ShapesIntf.h"

namespace ovl {

const TDispatchTable& IShapeFigure::DispatchTable()
{
    using I = IShapeFigure;
    // A member added to this list, or to IFigure's, also reaches the point, multipoint, polyline
    // and polygon tables.
    static const TDispatchTable table{IFigure::DispatchTable(),
                                      {
                                          DispProp("ShapeType", &I::GetShapeType),
                                          DispProp("Centroid", &I::GetCentroid),
                                          DispProp("CentroidPoint", &I::GetCentroidPoint),
                                          DispProp("HasZ", &I::GetHasZ),
                                          DispProp("HasM", &I::GetHasM),
                                          DispMethod("CloneShape", &I::CloneShape),
                                          DispMethod("IsInside", &I::IsInside),
                                          DispMethod("IsIntersectedWith", &I::IsIntersectedWith),
                                          DispMethod("DistanceToShape", &I::DistanceToShape),
                                      }};
    return table;
}

const TDispatchTable& IShapePoint::DispatchTable()
{
    using I = IShapePoint;
    // Position moves the point as one object, and the third accessor takes assignment by
    // reference. X, Y, Z and M are plain pairs of getter and setter.
    static const TDispatchTable table{
        IShapeFigure::DispatchTable(),
        {
            DispProp("Position", &I::GetPosition, &I::SetPosition, &I::SetPositionRef),
            DispProp("X", &I::GetX, &I::SetX),
            DispProp("Y", &I::GetY, &I::SetY),
            DispProp("Z", &I::GetZ, &I::SetZ),
            DispProp("M", &I::GetM, &I::SetM),
        }};
    return table;
}

namespace {

// A property that is only written.
template <class P> TDispMember DispPut(std::string Name, P Put)
{
    // The parts are positional: the writer must stay third, and the empty parts around it leave
    // the entry without a getter or a by-reference setter. P is deduced, so one template takes
    // setters of different classes and signatures.
    return {std::move(Name), {}, DispInvoker(Put), {}};
}

} // namespace

const TDispatchTable& IShapeMultipoint::DispatchTable()
{
    using I = IShapeMultipoint;
    // Points can only be written; single points are read back through Point, and their number
    // through PointNumber, which has a setter here.
    static const TDispatchTable table{
        IShapeFigure::DispatchTable(),
        {
            DispProp("PointNumber", &I::GetPointNumber, &I::SetPointNumber),
            DispPut("Points", &I::SetPoints),
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
            DispProp("Z", &I::GetZ, &I::SetZ),
            DispProp("M", &I::GetM, &I::SetM),
            DispMethod("AddPoint", &I::AddPoint),
            DispMethod("AddPointM", &I::AddPointM),
            DispMethod("AddPointZM", &I::AddPointZM),
            DispMethod("InsertPoint", &I::InsertPoint),
            DispMethod("InsertPointM", &I::InsertPointM),
            DispMethod("InsertPointZM", &I::InsertPointZM),
        }};
    return table;
}

const TDispatchTable& IShapeMultipart::DispatchTable()
{
    using I = IShapeMultipart;
    // PointNumber has no setter, unlike in the multipoint table, while PartNumber and
    // PartPointNumber do. PartCounts, PartPoints and Points are write-only. This list is shared by
    // polylines and polygons, so a change here shows in both.
    static const TDispatchTable table{
        IShapeFigure::DispatchTable(),
        {
            DispProp("PointNumber", &I::GetPointNumber),
            DispProp("PartNumber", &I::GetPartNumber, &I::SetPartNumber),
            DispProp("PartPointNumber", &I::GetPartPointNumber, &I::SetPartPointNumber),
            DispPut("PartCounts", &I::SetPartCounts),
            DispPut("PartPoints", &I::SetPartPoints),
            DispPut("Points", &I::SetPoints),
            DispProp("Point", &I::GetPoint, &I::SetPoint, &I::SetPointRef),
            DispProp("Z", &I::GetZ, &I::SetZ),
            DispProp("M", &I::GetM, &I::SetM),
            DispMethod("AddPoint", &I::AddPoint),
            DispMethod("AddPointM", &I::AddPointM),
            DispMethod("AddPointZM", &I::AddPointZM),
            DispMethod("InsertPoint", &I::InsertPoint),
            DispMethod("InsertPointM", &I::InsertPointM),
            DispMethod("InsertPointZM", &I::InsertPointZM),
        }};
    return table;
}

const TDispatchTable& IShapePolyline::DispatchTable()
{
    using I = IShapePolyline;
    // Adds just the two read-only lengths; parts and points come from the multipart table.
    static const TDispatchTable table{IShapeMultipart::DispatchTable(),
                                      {
                                          DispProp("Length", &I::GetLength),
                                          DispProp("Length3D", &I::GetLength3D),
                                      }};
    return table;
}

const TDispatchTable& IShapePolygon::DispatchTable()
{
    using I = IShapePolygon;
    // The three measures are read-only properties, while Simplify is a method that a client has to
    // call.
    static const TDispatchTable table{IShapeMultipart::DispatchTable(),
                                      {
                                          DispProp("Perimeter", &I::GetPerimeter),
                                          DispProp("Perimeter3D", &I::GetPerimeter3D),
                                          DispProp("Square", &I::GetSquare),
                                          DispMethod("Simplify", &I::Simplify),
                                      }};
    return table;
}

} // namespace ovl
