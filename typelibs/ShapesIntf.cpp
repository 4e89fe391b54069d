/*
 * Builds the name tables through which late-bound callers reach shape figures and points. Each
 * table starts from its parent interface's table and adds its own members, so a point also answers
 * what IShapeFigure and IFigure register.
 */
#include "typelibs/ShapesIntf.h"

namespace ovl {

const TDispatchTable& IShapeFigure::DispatchTable()
{
    using I = IShapeFigure;
    // The parent's table is requested while this one is being initialised, so it is complete
    // before it is used here.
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
    // Position has two setters, for assignment by value and by reference; the plain numbers need
    // just the first.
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

} // namespace ovl
