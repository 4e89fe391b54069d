// Tracked figures handed back in a layer's model coordinates. A straight
// flat line is a curve in the model when the layer's transformation is not
// affine: such results are densified (or built of many points) before they
// are converted, so that they keep their shape.

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/view/CustomContainer.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"

#include <cmath>

namespace ovl {

namespace {

/// Inner points per side of a tracked rectangle: 64 segments a side.
constexpr int RectangleSideDivisions = 63;

} // namespace

// Takes over the flat shape, changes it in place and hands the same object back. The divisor sets
// how fine the added points are, and maxPoints limits them.
std::unique_ptr<TShapeMultipart> TCustomContainer::ToModel(std::unique_ptr<TShapeMultipart> shape,
                                                           const void* layer, double divisor,
                                                           int maxPoints)
{
    TCoordinateTransformator* t = CurrentTransformator(layer);
    // An affine transformation keeps straight lines straight, so the points already there are
    // enough.
    if (!t->IsAffine()) {
        // A straight flat segment is a curve in the model: enough points
        // must carry its shape across.
        const TModelRect b = shape->Bounds();
        // The step is width plus height of the flat bounds over divisor: bounds of 300 by 340 with
        // a divisor of 128 give 640 / 128 = 5. A larger divisor gives a smaller step.
        shape->Intermediate((std::fabs(b.Xmax - b.Xmin) + std::fabs(b.Ymax - b.Ymin)) / divisor,
                            maxPoints);
    }
    // Must follow the densifying: points added after the conversion would lie on straight lines
    // between converted corners and miss the curve.
    shape->FlatToModel(t);
    return shape;
}

TModelPoint TCustomContainer::TrackModelPoint(const void* layer)
{
    const TFlatPoint p = TrackFlatPoint(layer);
    // A single point has no segments to bend, so it is converted directly.
    return CurrentTransformator(layer)->PointFlatToModel(p);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelPolylineShape(int shapeType,
                                                                           const void* layer)
{
    auto shape = TrackFlatPolyline(shapeType, layer);
    // Read before the call, because std::move(shape) may empty the pointer before another argument
    // of the same call is evaluated. The limit grows with the figure: 5 points allow 5 * 64 = 320.
    const int n = shape->PointNumber();
    return ToModel(std::move(shape), layer, 128, n * 64);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelPolygonShape(int shapeType,
                                                                          const void* layer)
{
    auto shape = TrackFlatPolygon(shapeType, layer);
    const int n = shape->PointNumber();
    return ToModel(std::move(shape), layer, 128, n * 64);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelSegment(int shapeType,
                                                                     const void* layer)
{
    // A segment needs no point count, so its limit is fixed. Bounds of 48 by 16 give a step of 64
    // / 64 = 1.
    return ToModel(TrackFlatSegment(shapeType, layer), layer, 64, 64);
}

TModelPointDynArray TCustomContainer::TrackModelPolygon(int mode, const void* layer)
{
    // The shape has already been converted, so these are model coordinates, including the points
    // added on the way when the transformation is not affine.
    return TrackModelPolygonShape(mode, layer)->GetAllPointsFlat();
}

TModelPointDynArray TCustomContainer::TrackModelPolyline(int mode, const void* layer)
{
    return TrackModelPolylineShape(mode, layer)->GetAllPointsFlat();
}

std::unique_ptr<TShapeMultipart>
TCustomContainer::TrackModelSelectPolygon(int shapeType, const void* layer, bool insideOnly,
                                          TSelectModeCallback callback)
{
    // The callback and insideOnly serve the flat track alone; the conversion afterwards does not
    // depend on them.
    auto shape = TrackFlatSelectPolygon(shapeType, layer, insideOnly, std::move(callback));
    const int n = shape->PointNumber();
    return ToModel(std::move(shape), layer, 128, n * 64);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillPolygon(int shapeType,
                                                                         const void* layer)
{
    auto shape = TrackFlatFillPolygon(shapeType, layer);
    const int n = shape->PointNumber();
    return ToModel(std::move(shape), layer, 128, n * 64);
}

double TCustomContainer::TrackModelPolylineLength(const void* layer)
{
    // Measured after the conversion, so the length is that of the model figure, along its
    // densified curve if the transformation is not affine.
    return TrackModelPolylineShape(3, layer)->Length();
}

double TCustomContainer::TrackModelSegmentLength(const void* layer)
{
    return TrackModelSegment(3, layer)->Length();
}

std::unique_ptr<TShapeMultipoint> TCustomContainer::TrackModelMultipoint(int shapeType,
                                                                         const void* layer)
{
    auto shape = TrackFlatMultipoint(shapeType, layer);
    // Separate points have no lines between them whose shape could be lost, so nothing is
    // densified.
    shape->FlatToModel(CurrentTransformator(layer));
    return shape;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::RectToModel(const TFlatRect& rect, int shapeType,
                                                               const void* layer, bool dropExcess)
{
    // The inner points are put in for every transformation, without the affine test of ToModel:
    // four sides of 64 segments make 256 around the outline.
    auto shape = CreateRectangleShape({rect.Xmin, rect.Ymax, rect.Xmax, rect.Ymin},
                                      RectangleSideDivisions, TShapeType(shapeType), nullptr);
    shape->FlatToModel(CurrentTransformator(layer));
    // Only useful after the conversion. In flat coordinates every inner point lies on a straight
    // side; in the model a point is in excess only where the side has stayed straight.
    if (dropExcess)
        shape->DeleteExcessPoints(0, false);
    return shape;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::EllipseToModel(const TFlatPoint& centre,
                                                                  double radiusX, double radiusY,
                                                                  int shapeType, const void* layer)
{
    // The outline is built in flat coordinates and then converted point by point, so a circle on
    // the screen may come out as another curve in the model. That is why a shape is returned and
    // not a centre and radius.
    auto shape =
        CreateEllipseShape(0, TShapeType(shapeType), nullptr, centre.X, centre.Y, radiusX, radiusY);
    shape->FlatToModel(CurrentTransformator(layer));
    return shape;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelRectangle(int internalLineCountX,
                                                                       int internalLineCountY,
                                                                       int shapeType,
                                                                       const void* layer)
{
    // The internal line counts go to the flat track only; the returned shape is the outline alone.
    const TFlatRect r = TrackFlatRectangle(internalLineCountX, internalLineCountY, layer);
    return RectToModel(r, shapeType, layer, true);
}

std::unique_ptr<TShapeMultipart>
TCustomContainer::TrackModelSelectRectangle(int shapeType, const void* layer, bool* inverted)
{
    // inverted is passed on to the flat track and not read here, so the rectangle is converted the
    // same way whatever it reports.
    const TFlatRect r = TrackFlatSelectRectangle(layer, inverted, {});
    return RectToModel(r, shapeType, layer, true);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillRectangle(int shapeType,
                                                                           const void* layer)
{
    // Unlike the other two rectangle tracks, this one keeps all inner points, even where the sides
    // stay straight.
    return RectToModel(TrackFlatFillRectangle(layer), shapeType, layer, false);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelCircle(int shapeType,
                                                                    const void* layer)
{
    const TFlatCircle c = TrackFlatCircle(layer);
    // The one radius serves both axes.
    return EllipseToModel(c.Center, c.Radius, c.Radius, shapeType, layer);
}

std::unique_ptr<TShapeMultipart>
TCustomContainer::TrackModelSelectCircle(int shapeType, const void* layer, bool insideOnly)
{
    const TFlatCircle c = TrackFlatSelectCircle(layer, insideOnly, {});
    return EllipseToModel(c.Center, c.Radius, c.Radius, shapeType, layer);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillCircle(int shapeType,
                                                                        const void* layer)
{
    const TFlatCircle c = TrackFlatFillCircle(layer);
    return EllipseToModel(c.Center, c.Radius, c.Radius, shapeType, layer);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelEllipse(int shapeType,
                                                                     const void* layer)
{
    const TFlatRect r = TrackFlatEllipse(layer);
    // Centre and half axes come from the bounding rectangle: X from 10 to 30 and Y from 0 to 10
    // give the centre (20, 5) and the radii 10 and 5.
    return EllipseToModel({(r.Xmin + r.Xmax) / 2, (r.Ymin + r.Ymax) / 2}, (r.Xmax - r.Xmin) / 2,
                          (r.Ymax - r.Ymin) / 2, shapeType, layer);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillEllipse(int shapeType,
                                                                         const void* layer)
{
    const TFlatRect r = TrackFlatFillEllipse(layer);
    // The same derivation as in TrackModelEllipse; a rectangle without width gives a horizontal
    // radius of 0.
    return EllipseToModel({(r.Xmin + r.Xmax) / 2, (r.Ymin + r.Ymax) / 2}, (r.Xmax - r.Xmin) / 2,
                          (r.Ymax - r.Ymin) / 2, shapeType, layer);
}

} // namespace ovl
