/*
 * Builds the tables that pair the drawing surfaces' automation names with pointers to their C++
 * methods. The common surface table stands alone, and the model and container tables each take it
 * as their base and add their own entries. Each table is a function-local static, built on the
 * first call and returned by reference afterwards, so callers share one instance.
 */
#include "typelibs/figures/SurfaceIntf.h"

namespace ovl {

const TDispatchTable& ICustomSurface::DispatchTable()
{
    using I = ICustomSurface;
    // The compiler does not tie a name string to its method: renaming a method leaves the string
    // as it was, and a method added to the interface stays out of the table until it is listed
    // here.
    static const TDispatchTable table{
        DispMethod("NeedDevicePoints", &I::NeedDevicePoints),
        DispMethod("PointToDevice", &I::PointToDevice),
        DispMethod("PointsToDevice", &I::PointsToDevice),
        DispProp("DC", &I::DC),
        DispProp("Canvas", &I::Canvas),
        DispProp("Graphics", &I::Graphics),
        DispMethod("PenSelect", &I::PenSelect),
        DispMethod("BrushSelect", &I::BrushSelect),
        DispMethod("FontSelect", &I::FontSelect),
        DispMethod("DrawLine", &I::DrawLine),
        DispMethod("DrawPolylineArray", &I::DrawPolylineArray),
        DispMethod("DrawPolyline", &I::DrawPolyline),
        DispMethod("DrawBeziersArray", &I::DrawBeziersArray),
        DispMethod("DrawBeziers", &I::DrawBeziers),
        DispMethod("DrawArc", &I::DrawArc),
        DispMethod("DrawPolygonArray", &I::DrawPolygonArray),
        DispMethod("DrawPolygon", &I::DrawPolygon),
        DispMethod("DrawRectangle", &I::DrawRectangle),
        DispMethod("DrawEllipse", &I::DrawEllipse),
        DispMethod("FillPolygonArray", &I::FillPolygonArray),
        DispMethod("FillPolygon", &I::FillPolygon),
        DispMethod("FillRectangle", &I::FillRectangle),
        DispMethod("FillEllipse", &I::FillEllipse),
        DispMethod("DrawText", &I::DrawText),
    };
    return table;
}

const TDispatchTable& IModelSurface::DispatchTable()
{
    using I = IModelSurface;
    // Calling the base function here, rather than naming a static object, ensures the common table
    // is built before this one uses it.
    static const TDispatchTable table{ICustomSurface::DispatchTable(),
                                      {
                                          DispProp("Mode", &I::Mode),
                                          DispMethod("AttachDC", &I::AttachDC),
                                          DispMethod("AttachWindow", &I::AttachWindow),
                                      }};
    return table;
}

const TDispatchTable& IContainerSurface::DispatchTable()
{
    using I = IContainerSurface;
    // GdiPlus passes a getter and a setter, unlike Mode or DC, which pass a getter alone.
    static const TDispatchTable table{ICustomSurface::DispatchTable(),
                                      {
                                          DispProp("GdiPlus", &I::GdiPlus, &I::SetGdiPlus),
                                      }};
    return table;
}

} // namespace ovl
