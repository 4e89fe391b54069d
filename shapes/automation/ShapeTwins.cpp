/*
 * Gives automation clients access to shape figures: points, multipoints, linestrings, polylines
 * and polygons. A member finds the native figure behind its twin, casts it to the class it needs
 * and runs a lambda on it under SafeCall; with no such figure, reads give a neutral value and
 * writes do nothing. Behaviour shared by several interfaces sits in templates, which are
 * instantiated explicitly after their definitions. In the other direction ShapeFromInterface
 * builds a native figure from what a shape interface reports. The start-up unit at the end pairs
 * the figure classes with their twin classes.
 */
#include "shapes/automation/ShapeTwins.h"

#include "base/automation/SafeArrayReaders.h"
#include "figures/automation/FigureTwinImpl.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <algorithm>

namespace ovl {

// An explicit instantiation generates the members for an interface at once, so their code lies in
// this object file for other units to link to.
template class TCFigureImpl<IShapeFigure>;
template class TCFigureImpl<IShapePoint>;
template class TCFigureImpl<IShapeMultipoint>;
template class TCFigureImpl<IShapeMultipart>;
template class TCFigureImpl<IShapePolyline>;
template class TCFigureImpl<IShapePolygon>;

namespace {

// The shape behind an argument that is a shape twin of this system with
// its figure; nullptr for anything else.
TShapeFigure* ShapeOfArgument(const ComPtr<IDispatch>& Figure)
{
    // Only twins of this system count. Nothing is built from the interface of a foreign object, so
    // the comparisons below treat one as no figure at all.
    auto* Twin = dynamic_cast<TFigureTwinBase*>(Figure.get());
    return Twin ? AsShape(Twin->Figure()) : nullptr;
}

// Being a template, it gives one function per twin class, all with the same signature, and the
// registration at the end takes their addresses.
template <class TTwin> ComPtr<IFigure> MakeTwin(TFigure* AFigure, bool Owns)
{
    return ComPtr<IFigure>(CreateComObject<TTwin>(AFigure, Owns));
}

// Runs Fn on the twin's figure as a TFig, or answers Neutral once it is
// gone.
template <class TFig, class R, class F>
ComResult<R> OnFigure(const TFigureTwinBase& Twin, R Neutral, F&& Fn)
{
    // The return type is written out because Fn may give a type that only converts to R, while
    // both branches must yield R.
    return SafeCall([&]() -> R {
        // The cast covers two cases at once: a dead figure is null already, and a living one of
        // another class becomes null. Both answer Neutral.
        auto* Figure = dynamic_cast<TFig*>(Twin.Figure());
        return Figure ? R(Fn(*Figure)) : Neutral;
    });
}

// A write that finds no figure ends normally and changes nothing, so a client cannot tell it from
// a write that worked.
template <class TFig, class F> ComResult<void> WithFigure(const TFigureTwinBase& Twin, F&& Fn)
{
    return SafeCall([&] {
        if (auto* Figure = dynamic_cast<TFig*>(Twin.Figure()))
            Fn(*Figure);
    });
}

// The points of an array of alternating X and Y numbers; false, so that
// nothing changes, for an array that does not convert or holds no point.
bool ReadPoints(const Variant& Array, TModelPointDynArray& Points)
{
    // The numbers 1, 2, 3, 4 give the points (1, 2) and (3, 4). Counting an empty result as a
    // failure keeps a client from wiping a figure with an empty array.
    return SafeArrayToModelPointDynArray(Array, Points) && !Points.empty();
}

} // namespace

template <class TIntf> TShapeFigure* TCShapeFigureImpl<TIntf>::GetShape() const
{
    // this-> is needed because Figure() comes from a base that depends on TIntf, where an
    // unqualified name would not be looked up.
    return AsShape(this->Figure());
}

template <class TIntf> ComResult<std::int32_t> TCShapeFigureImpl<TIntf>::GetShapeType()
{
    return SafeCall([&]() -> std::int32_t {
        TShapeFigure* Shape = GetShape();
        // The mask keeps the lowest seven bits: 0x85 is reported as 5. ShapeFromInterface starts
        // from this number, so it sees the masked code when the shape is a twin of this system.
        return Shape ? Shape->GetShapeType() & 0x7F : 0;
    });
}

template <class TIntf> ComResult<ComPtr<IModelPoint>> TCShapeFigureImpl<TIntf>::GetCentroid()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        // No write callback is passed, unlike in GetPosition: changing the returned point does not
        // move the figure.
        return Shape ? MakeModelPointIntf(Shape->Centroid()) : ComPtr<IModelPoint>();
    });
}

template <class TIntf> ComResult<ComPtr<IModelPoint>> TCShapeFigureImpl<TIntf>::GetCentroidPoint()
{
    return GetCentroid();
}

template <class TIntf> ComResult<bool> TCShapeFigureImpl<TIntf>::GetHasZ()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        // A missing figure answers false, the same as a figure without heights.
        return Shape && Shape->HasZ();
    });
}

template <class TIntf> ComResult<bool> TCShapeFigureImpl<TIntf>::GetHasM()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        return Shape && Shape->HasM();
    });
}

template <class TIntf> ComResult<ComPtr<IShapeFigure>> TCShapeFigureImpl<TIntf>::CloneShape()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        if (!Shape)
            return ComPtr<IShapeFigure>();
        // The new twin takes over the copy, so the copy lives on its own: the original figure and
        // its twin may go first.
        return OwningTwin(std::unique_ptr<TFigure>(Shape->Clone(false)))
            .template As<IShapeFigure>();
    });
}

// False has several meanings: the native test failed, this figure is gone, or the argument is no
// live shape twin of this system. No error tells them apart.
template <class TIntf>
ComResult<bool> TCShapeFigureImpl<TIntf>::IsInside(const ComPtr<IDispatch>& Figure,
                                                   double Precision)
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        TShapeFigure* Other = ShapeOfArgument(Figure);
        return Shape && Other && Shape->IsInside(Other, Precision);
    });
}

template <class TIntf>
ComResult<bool> TCShapeFigureImpl<TIntf>::IsIntersectedWith(const ComPtr<IDispatch>& Figure,
                                                            double Precision)
{
    // Both figures are fetched before the test, so that the native call gets two real shapes or is
    // not made.
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        TShapeFigure* Other = ShapeOfArgument(Figure);
        return Shape && Other && Shape->IsIntersectedWith(Other, Precision);
    });
}

template <class TIntf>
ComResult<double> TCShapeFigureImpl<TIntf>::DistanceToShape(const ComPtr<IDispatch>& Figure)
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        TShapeFigure* Other = ShapeOfArgument(Figure);
        // A distance of 0 would read as two shapes that touch, so a missing shape is reported as
        // UndefinedValue. Callers must compare with it before they calculate with the answer.
        return Shape && Other ? Shape->DistanceTo(Other) : UndefinedValue;
    });
}

// These lines have to follow the definitions above: an explicit instantiation generates only the
// members defined before it, so one defined further down would be left out.
template class TCShapeFigureImpl<IShapeFigure>;
template class TCShapeFigureImpl<IShapePoint>;
template class TCShapeFigureImpl<IShapeMultipoint>;
template class TCShapeFigureImpl<IShapeMultipart>;
template class TCShapeFigureImpl<IShapePolyline>;
template class TCShapeFigureImpl<IShapePolygon>;

// -- Points ----------------------------------------------------------------------------------

namespace {

// Fixes the figure class, so that the point members below name just their neutral value and their
// action.
template <class R, class F> ComResult<R> OnPoint(const TCShapePoint& Twin, R Neutral, F&& Fn)
{
    return OnFigure<TShapePoint>(Twin, Neutral, std::forward<F>(Fn));
}

template <class F> ComResult<void> WithPoint(const TCShapePoint& Twin, F&& Fn)
{
    return WithFigure<TShapePoint>(Twin, std::forward<F>(Fn));
}

} // namespace

TFigureClass TCShapePoint::TwinObjectClass() const
{
    return &TShapePoint::StaticClass();
}

ComResult<ComPtr<IModelPoint>> TCShapePoint::GetPosition()
{
    // The value holds the twin, which knows whether the point still lives.
    ComPtr<TCShapePoint> Self(this);
    return OnPoint(*this, ComPtr<IModelPoint>(), [&](TShapePoint& p) {
        // The callback can run long after this call has returned. It therefore captures Self by
        // value and looks the point up again through the twin, as a kept reference to p could
        // dangle by then.
        return MakeModelPointIntf(p.Position(), nullptr, [Self](const TModelPoint& Value, void*) {
            // Check() looks at the result of the inner call, which would otherwise be dropped
            // together with any failure in it.
            WithPoint(*Self, [&](TShapePoint& Point) { Point.SetPosition(Value); }).Check();
        });
    });
}

ComResult<void> TCShapePoint::SetPosition(const ComPtr<IModelPoint>& Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetPosition(IntfToModelPoint(Value)); });
}

// Automation has a separate entry for setting a property by reference; here both forms have the
// same effect.
ComResult<void> TCShapePoint::SetPositionRef(const ComPtr<IModelPoint>& Value)
{
    return SetPosition(Value);
}

ComResult<double> TCShapePoint::GetX()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.PositionX(); });
}

ComResult<void> TCShapePoint::SetX(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetPositionX(Value); });
}

ComResult<double> TCShapePoint::GetY()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.PositionY(); });
}

ComResult<void> TCShapePoint::SetY(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetPositionY(Value); });
}

// There is no HasZ test here as there is for multipoints: what a point without heights answers is
// up to its own class. The same goes for SetZ and the two measure members.
ComResult<double> TCShapePoint::GetZ()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.GetZ(); });
}

ComResult<void> TCShapePoint::SetZ(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetZ(Value); });
}

ComResult<double> TCShapePoint::GetM()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.GetM(); });
}

ComResult<void> TCShapePoint::SetM(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetM(Value); });
}

// Only the named figure class changes for this variant; the helpers above reach the figure as a
// TShapePoint.
TFigureClass TCShapePoint_Z::TwinObjectClass() const
{
    return &TShapePoint_Z::StaticClass();
}

TFigureClass TCShapePointM::TwinObjectClass() const
{
    return &TShapePointM::StaticClass();
}

TFigureClass TCShapePointMZ::TwinObjectClass() const
{
    return &TShapePointMZ::StaticClass();
}

// -- Multipoints ---------------------------------------------------------------------------

namespace {

template <class R, class F>
ComResult<R> OnMultipoint(const TCShapeMultipoint& Twin, R Neutral, F&& Fn)
{
    return OnFigure<TShapeMultipoint>(Twin, Neutral, std::forward<F>(Fn));
}

template <class F> ComResult<void> WithMultipoint(const TCShapeMultipoint& Twin, F&& Fn)
{
    return WithFigure<TShapeMultipoint>(Twin, std::forward<F>(Fn));
}

// Throws rather than clamps: with five points the indexes 0 to 4 pass and 5 throws. A figure
// without points refuses every index.
void CheckListIndex(const TShapeMultipoint& Figure, int Index)
{
    if (Index < 0 || Index >= Figure.PointNumber())
        throw EShapeError(Format(SShapeListIndexOutOfBounds, Index));
}

} // namespace

TFigureClass TCShapeMultipoint::TwinObjectClass() const
{
    return &TShapeMultipoint::StaticClass();
}

ComResult<std::int32_t> TCShapeMultipoint::GetPointNumber()
{
    return OnMultipoint(*this, 0, [](TShapeMultipoint& f) { return f.PointNumber(); });
}

ComResult<void> TCShapeMultipoint::SetPointNumber(std::int32_t Value)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) {
        // The count never goes below one: 0 and -3 both become 1. An unchanged count is skipped,
        // so asking a figure with one point for 0 points makes no native call.
        if (std::max(Value, 1) != f.PointNumber())
            f.SetPointNumber(std::max(Value, 1));
    });
}

ComResult<void> TCShapeMultipoint::SetPoints(const Variant& Points)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) {
        TModelPointDynArray Read;
        // The array is read into a local first, so one that cannot be read leaves the points of
        // the figure as they were, without an error.
        if (ReadPoints(Points, Read))
            f.SetAllPoints(Read);
    });
}

ComResult<ComPtr<IModelPoint>> TCShapeMultipoint::GetPoint(std::int32_t Index)
{
    // The value holds the twin, which knows whether the figure still lives.
    ComPtr<TCShapeMultipoint> Self(this);
    return OnMultipoint(*this, ComPtr<IModelPoint>(), [&](TShapeMultipoint& f) {
        // Checked before the value object is made, so a bad index gives an error and not a value
        // tied to a point that does not exist.
        CheckListIndex(f, Index);
        return MakeModelPointIntf(f.GetPoint(Index), nullptr,
                                  [Self, Index](const TModelPoint& Value, void*) {
                                      WithMultipoint(*Self, [&](TShapeMultipoint& Figure) {
                                          // Checked a second time because the figure may have lost
                                          // points since the value was handed out: index 4 is good
                                          // with five points, but throws once only three are left.
                                          CheckListIndex(Figure, Index);
                                          Figure.SetPoint(Index, Value);
                                      }).Check();
                                  });
    });
}

ComResult<void> TCShapeMultipoint::SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value)
{
    return WithMultipoint(*this,
                          [&](TShapeMultipoint& f) { f.SetPoint(Index, IntfToModelPoint(Value)); });
}

ComResult<void> TCShapeMultipoint::SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value)
{
    return SetPoint(Index, Value);
}

// HasZ is asked first, so a figure without heights answers 0.0 for whatever index, even one out of
// range. A client that must tell this from a real height of 0.0 has to ask GetHasZ.
ComResult<double> TCShapeMultipoint::GetZ(std::int32_t Index)
{
    return OnMultipoint(*this, 0.0,
                        [&](TShapeMultipoint& f) { return f.HasZ() ? f.GetPointZ(Index) : 0.0; });
}

ComResult<void> TCShapeMultipoint::SetZ(std::int32_t Index, double Value)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) {
        // A height written to a figure without Z is dropped; the write does not turn it into a
        // figure with heights.
        if (f.HasZ())
            f.SetPointZ(Index, Value);
    });
}

// Measures have a test of their own, since a shape type can carry M without Z.
ComResult<double> TCShapeMultipoint::GetM(std::int32_t Index)
{
    return OnMultipoint(*this, 0.0,
                        [&](TShapeMultipoint& f) { return f.HasM() ? f.GetPointM(Index) : 0.0; });
}

ComResult<void> TCShapeMultipoint::SetM(std::int32_t Index, double Value)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) {
        // Dropped in the same way when the figure has no measures, and Index is then not looked
        // at.
        if (f.HasM())
            f.SetPointM(Index, Value);
    });
}

// Only X and Y are passed; what a figure with heights or measures stores for the new point is its
// own decision.
ComResult<void> TCShapeMultipoint::AddPoint(double X, double Y)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) { f.AddPoint({X, Y}); });
}

ComResult<void> TCShapeMultipoint::AddPointM(double X, double Y, double M)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) { f.AddPointM({X, Y}, M); });
}

ComResult<void> TCShapeMultipoint::AddPointZM(double X, double Y, double Z, double M)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) { f.AddPointMZ({X, Y}, M, Z); });
}

// The index goes to the figure as given, and CheckListIndex is not used here; the figure decides
// which positions it takes.
ComResult<void> TCShapeMultipoint::InsertPoint(std::int32_t Index, double X, double Y)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) { f.InsertPoint(Index, {X, Y}); });
}

ComResult<void> TCShapeMultipoint::InsertPointM(std::int32_t Index, double X, double Y, double M)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) { f.InsertPointM(Index, {X, Y}, M); });
}

ComResult<void> TCShapeMultipoint::InsertPointZM(std::int32_t Index, double X, double Y, double Z,
                                                 double M)
{
    return WithMultipoint(*this, [&](TShapeMultipoint& f) {
        f.InsertPointMZ(Index, {X, Y}, M, Z);
    });
}

TFigureClass TCShapeMultipoint_Z::TwinObjectClass() const
{
    return &TShapeMultipoint_Z::StaticClass();
}

TFigureClass TCShapeMultipointM::TwinObjectClass() const
{
    return &TShapeMultipointM::StaticClass();
}

TFigureClass TCShapeMultipointMZ::TwinObjectClass() const
{
    return &TShapeMultipointMZ::StaticClass();
}

// Linestrings get their own figure classes, in the same four variants as the multipoints above.
TFigureClass TCShapeLinestring::TwinObjectClass() const
{
    return &TShapeLinestring::StaticClass();
}

TFigureClass TCShapeLinestring_Z::TwinObjectClass() const
{
    return &TShapeLinestring_Z::StaticClass();
}

TFigureClass TCShapeLinestringM::TwinObjectClass() const
{
    return &TShapeLinestringM::StaticClass();
}

TFigureClass TCShapeLinestringMZ::TwinObjectClass() const
{
    return &TShapeLinestringMZ::StaticClass();
}

// -- Multiparts ----------------------------------------------------------------------------

namespace {

// Takes the common twin base, because TCShapeMultipartImpl is instantiated for three interfaces
// and each instantiation is a class of its own. A parameter of one concrete twin type would shut
// out the others.
template <class R, class F> ComResult<R> OnMultipart(const TFigureTwinBase& Twin, R Neutral, F&& Fn)
{
    return OnFigure<TShapeMultipart>(Twin, Neutral, std::forward<F>(Fn));
}

template <class F> ComResult<void> WithMultipart(const TFigureTwinBase& Twin, F&& Fn)
{
    return WithFigure<TShapeMultipart>(Twin, std::forward<F>(Fn));
}

} // namespace

// Every instantiation names TShapeMultipart here. The polyline and polygon twins have versions of
// their own further down that name the exact class.
template <class TIntf> TFigureClass TCShapeMultipartImpl<TIntf>::TwinObjectClass() const
{
    return &TShapeMultipart::StaticClass();
}

template <class TIntf> ComResult<std::int32_t> TCShapeMultipartImpl<TIntf>::GetPointNumber()
{
    return OnMultipart(*this, 0, [](TShapeMultipart& f) { return f.PointNumber(); });
}

template <class TIntf> ComResult<std::int32_t> TCShapeMultipartImpl<TIntf>::GetPartNumber()
{
    return OnMultipart(*this, 0, [](TShapeMultipart& f) { return f.PartNumber(); });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetPartNumber(std::int32_t Value)
{
    // The value reaches the figure as given; no lower limit is applied here, unlike in
    // SetPointNumber of a multipoint.
    return WithMultipart(*this, [&](TShapeMultipart& f) { f.SetPartNumber(Value); });
}

template <class TIntf>
ComResult<std::int32_t> TCShapeMultipartImpl<TIntf>::GetPartPointNumber(std::int32_t PartIndex)
{
    return OnMultipart(*this, 0, [&](TShapeMultipart& f) { return f.PartPointNumber(PartIndex); });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetPartPointNumber(std::int32_t PartIndex,
                                                                std::int32_t Value)
{
    return WithMultipart(*this,
                         [&](TShapeMultipart& f) { f.SetPartPointNumber(PartIndex, Value); });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetPartCounts(const Variant& Counts)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        TIntegerDynArray Read;
        // Only a failed conversion stops the write. An array that converts to no counts is still
        // handed over, while point arrays are refused by ReadPoints when empty.
        if (SafeArrayToIntegerDynArray(Counts, Read))
            f.SetAllPartCounts(Read);
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetPartPoints(std::int32_t PartIndex,
                                                           const Variant& Points)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        TModelPointDynArray Read;
        // An array that cannot be read, or holds no point, leaves the part as it was and raises no
        // error. PartIndex is then not looked at either.
        if (ReadPoints(Points, Read))
            f.SetPartPoints(PartIndex, Read);
    });
}

// The array holds coordinates only and says nothing about where a part ends. SetPartCounts and
// SetPartPoints are the members that address parts.
template <class TIntf> ComResult<void> TCShapeMultipartImpl<TIntf>::SetPoints(const Variant& Points)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        TModelPointDynArray Read;
        if (ReadPoints(Points, Read))
            f.SetAllPoints(Read);
    });
}

template <class TIntf>
ComResult<ComPtr<IModelPoint>> TCShapeMultipartImpl<TIntf>::GetPoint(std::int32_t PartIndex,
                                                                     std::int32_t PointIndex)
{
    // The returned value keeps the twin alive through this reference, and the twin in turn tells
    // whether the figure still exists when the client writes.
    ComPtr<TCShapeMultipartImpl> Self(this);
    return OnMultipart(*this, ComPtr<IModelPoint>(), [&](TShapeMultipart& f) {
        return MakeModelPointIntf(f.GetPoint(PartIndex, PointIndex), nullptr,
                                  [Self, PartIndex, PointIndex](const TModelPoint& Value, void*) {
                                      // The indexes are those of the original request. If points
                                      // were inserted or removed in the meantime, the write is
                                      // aimed at whatever stands at that position by then, not at
                                      // the point first read.
                                      WithMultipart(*Self, [&](TShapeMultipart& Figure) {
                                          Figure.SetPoint(PartIndex, PointIndex, Value);
                                      }).Check();
                                  });
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetPoint(std::int32_t PartIndex,
                                                      std::int32_t PointIndex,
                                                      const ComPtr<IModelPoint>& Value)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        // The point is converted inside the lambda, so Value is not read at all when the figure is
        // gone.
        f.SetPoint(PartIndex, PointIndex, IntfToModelPoint(Value));
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetPointRef(std::int32_t PartIndex,
                                                         std::int32_t PointIndex,
                                                         const ComPtr<IModelPoint>& Value)
{
    return this->SetPoint(PartIndex, PointIndex, Value);
}

template <class TIntf>
ComResult<double> TCShapeMultipartImpl<TIntf>::GetZ(std::int32_t PartIndex, std::int32_t PointIndex)
{
    return OnMultipart(*this, 0.0, [&](TShapeMultipart& f) {
        // Without heights the answer is 0.0 and neither index is used.
        return f.HasZ() ? f.GetZ(PartIndex, PointIndex) : 0.0;
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetZ(std::int32_t PartIndex, std::int32_t PointIndex,
                                                  double Value)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        // Ignored without an error when the figure carries no heights.
        if (f.HasZ())
            f.SetZ(PartIndex, PointIndex, Value);
    });
}

template <class TIntf>
ComResult<double> TCShapeMultipartImpl<TIntf>::GetM(std::int32_t PartIndex, std::int32_t PointIndex)
{
    return OnMultipart(*this, 0.0, [&](TShapeMultipart& f) {
        // Tested apart from the heights, as a multipart may have either one alone.
        return f.HasM() ? f.GetM(PartIndex, PointIndex) : 0.0;
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::SetM(std::int32_t PartIndex, std::int32_t PointIndex,
                                                  double Value)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        // As with SetZ, a figure lacking this dimension stays unchanged and keeps its type.
        if (f.HasM())
            f.SetM(PartIndex, PointIndex, Value);
    });
}

// No part is named, so which one receives the point is up to the figure. InsertPoint is the member
// that takes a part index.
template <class TIntf> ComResult<void> TCShapeMultipartImpl<TIntf>::AddPoint(double X, double Y)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) { f.AddPoint({X, Y}); });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::AddPointM(double X, double Y, double M)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) { f.AddPointM({X, Y}, M); });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::AddPointZM(double X, double Y, double Z, double M)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) { f.AddPointMZ({X, Y}, Z, M); });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::InsertPoint(std::int32_t PartIndex,
                                                         std::int32_t PointIndex, double X,
                                                         double Y)
{
    // Both indexes are left to the figure to judge; the native call expects the coordinates after
    // them.
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        f.InsertPoint(PartIndex, PointIndex, {X, Y});
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::InsertPointM(std::int32_t PartIndex,
                                                          std::int32_t PointIndex, double X,
                                                          double Y, double M)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        f.InsertPointM(PartIndex, PointIndex, M, {X, Y});
    });
}

template <class TIntf>
ComResult<void> TCShapeMultipartImpl<TIntf>::InsertPointZM(std::int32_t PartIndex,
                                                           std::int32_t PointIndex, double X,
                                                           double Y, double Z, double M)
{
    return WithMultipart(*this, [&](TShapeMultipart& f) {
        f.InsertPointMZ(PartIndex, PointIndex, Z, M, {X, Y});
    });
}

// Placed after the last member definition, so that everything above is generated for the three
// interfaces. A member added below these lines would not be part of the instantiation.
template class TCShapeMultipartImpl<IShapeMultipart>;
template class TCShapeMultipartImpl<IShapePolyline>;
template class TCShapeMultipartImpl<IShapePolygon>;

// -- Polylines and polygons -------------------------------------------------------------------

TFigureClass TCShapePolyline::TwinObjectClass() const
{
    return &TShapePolyline::StaticClass();
}

ComResult<double> TCShapePolyline::GetLength()
{
    // The figure is reached as a TShapeMultipart and not as a TShapePolyline, so the class test
    // here is no narrower than for the shared members.
    return OnMultipart(*this, 0.0, [](TShapeMultipart& f) { return f.Length(false); });
}

// Heights count wherever the figure carries them, not only with measures.
ComResult<double> TCShapePolyline::GetLength3D()
{
    return OnMultipart(*this, 0.0, [](TShapeMultipart& f) {
        // A figure without heights falls back on the flat length, so the client gets the same
        // number as from GetLength instead of an error.
        return f.HasZ() ? f.PolylineLength3D() : f.Length(false);
    });
}

TFigureClass TCShapePolygon::TwinObjectClass() const
{
    return &TShapePolygon::StaticClass();
}

ComResult<double> TCShapePolygon::GetPerimeter()
{
    return OnMultipart(*this, 0.0, [](TShapeMultipart& f) { return f.Perimeter(false); });
}

ComResult<double> TCShapePolygon::GetPerimeter3D()
{
    return OnMultipart(*this, 0.0, [](TShapeMultipart& f) {
        // Follows the rule of GetLength3D: without heights the answer equals that of GetPerimeter.
        return f.HasZ() ? f.PolygonPerimeter3D() : f.Perimeter(false);
    });
}

ComResult<double> TCShapePolygon::GetSquare()
{
    return OnMultipart(*this, 0.0, [](TShapeMultipart& f) { return f.Square(false); });
}

// The answer is what the native call returns. False also stands for a polygon that is gone, so on
// its own it does not prove that the call was made.
ComResult<bool> TCShapePolygon::Simplify()
{
    return OnMultipart(*this, false,
                       [](TShapeMultipart& f) { return f.PolygonSimplify(false, true); });
}

// Defines TwinObjectClass for one twin per use. Every figure class gives the same TFigureClass
// type, so the compiler cannot notice a wrong pair: both arguments must name the same variant.
#define OVL_TWIN_CLASS(Twin, Class)                                                                \
    TFigureClass Twin::TwinObjectClass() const                                                     \
    {                                                                                              \
        return &Class::StaticClass();                                                              \
    }
OVL_TWIN_CLASS(TCShapePolyline_Z, TShapePolyline_Z)
OVL_TWIN_CLASS(TCShapePolylineM, TShapePolylineM)
OVL_TWIN_CLASS(TCShapePolylineMZ, TShapePolylineMZ)
OVL_TWIN_CLASS(TCShapePolygon_Z, TShapePolygon_Z)
OVL_TWIN_CLASS(TCShapePolygonM, TShapePolygonM)
OVL_TWIN_CLASS(TCShapePolygonMZ, TShapePolygonMZ)
#undef OVL_TWIN_CLASS

// -- Shapes from interfaces --------------------------------------------------------------------

namespace {

// Interface I of Shape; a shape without it cannot tell its geometry.
template <class I> ComPtr<I> Require(const ComPtr<IShapeFigure>& Shape)
{
    ComPtr<I> Intf = Shape.template As<I>();
    // The type code a shape reports and the interfaces it really has may disagree. Throwing here
    // ends the conversion before a coordinate is read and spares the readers a null test.
    if (!Intf)
        throw EShapeError(SShapeUnsupportedFormat);
    return Intf;
}

// M and Z come from the type code, not from the shape's own HasM and HasZ, so the shape is asked
// only for values that its reported type has.
void ReadPoint(TShapePoint& Figure, const ComPtr<IShapeFigure>& Shape, bool M, bool Z)
{
    const ComPtr<IShapePoint> Point = Require<IShapePoint>(Shape);
    Figure.SetPosition({Point->GetX().Value(), Point->GetY().Value()});
    if (M)
        Figure.SetM(Point->GetM().Value());
    if (Z)
        Figure.SetZ(Point->GetZ().Value());
}

void ReadMultipoint(TShapeMultipoint& Figure, const ComPtr<IShapeFigure>& Shape, bool M, bool Z)
{
    const ComPtr<IShapeMultipoint> Multipoint = Require<IShapeMultipoint>(Shape);
    // A count of zero or less reads nothing, and empty arrays go to the figure.
    const int Count = Multipoint->GetPointNumber().Value();
    TModelPointDynArray Points;
    // An array stays empty when its dimension is absent: three points of a type with measures only
    // give three entries in Points, three in Ms and none in Zs.
    TDoubleDynArray Ms, Zs;
    for (int i = 0; i < Count; ++i) {
        Points.push_back(IntfToModelPoint(Multipoint->GetPoint(i).Value()));
        if (M)
            Ms.push_back(Multipoint->GetM(i).Value());
        if (Z)
            Zs.push_back(Multipoint->GetZ(i).Value());
    }
    // The figure is filled in one call after everything has been read, so an exception halfway
    // leaves it without a partial set of points.
    Figure.SetAllPointsMZ(Points, Ms, Zs);
}

void ReadMultipart(TShapeMultipart& Figure, const ComPtr<IShapeFigure>& Shape, bool M, bool Z)
{
    const ComPtr<IShapeMultipart> Multipart = Require<IShapeMultipart>(Shape);
    const int Parts = Multipart->GetPartNumber().Value();
    // A negative count would ask for a huge matrix once converted to an unsigned size, so it is
    // raised to 0; the loop below does not run for it anyway.
    TModelPointDynMatrix Points(std::max(Parts, 0));
    // An absent dimension has no rows at all, not one empty row per part. Two parts of 3 and 4
    // points with heights only give rows of 3 and 4 in Points and Zs, and no row in Ms.
    TDoubleDynMatrix Ms(M ? Points.size() : 0), Zs(Z ? Points.size() : 0);
    for (int i = 0; i < Parts; ++i) {
        const int Count = Multipart->GetPartPointNumber(i).Value();
        for (int j = 0; j < Count; ++j) {
            // Row i already exists because the matrices were sized by part, and points are
            // appended in index order. Measures and heights are appended in the same pass, which
            // keeps position j the same point in all three.
            Points[i].push_back(IntfToModelPoint(Multipart->GetPoint(i, j).Value()));
            if (M)
                Ms[i].push_back(Multipart->GetM(i, j).Value());
            if (Z)
                Zs[i].push_back(Multipart->GetZ(i, j).Value());
        }
    }
    Figure.SetAllPointsMZ(Points, Ms, Zs);
}

} // namespace

// The type code selects both the figure class and the values to read; the class then selects the
// reader. An empty argument gives nullptr while an unusable one throws, so a caller that needs a
// figure has to treat the empty case itself.
std::unique_ptr<TShapeFigure> ShapeFromInterface(const ComPtr<IShapeFigure>& Shape)
{
    if (!Shape)
        return nullptr;
    // The number is taken as the interface reports it, without a mask or a range test, and may
    // come from a foreign implementation.
    const auto Code = static_cast<TShapeType>(Shape->GetShapeType().Value());
    std::unique_ptr<TShapeFigure> Figure = CreateShapeByType(Code, nullptr);
    const bool M = ShapeTypeHasM(Code), Z = ShapeTypeHasZ(Code);
    // dynamic_cast of null is null, so if the factory gives no figure all three tests fail and the
    // final branch throws, as it does for a class that has no reader.
    if (auto* Point = dynamic_cast<TShapePoint*>(Figure.get()))
        ReadPoint(*Point, Shape, M, Z);
    else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Figure.get()))
        ReadMultipoint(*Multipoint, Shape, M, Z);
    else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure.get()))
        ReadMultipart(*Multipart, Shape, M, Z);
    else
        throw EShapeError(SShapeUnsupportedFormat);
    return Figure;
}

TFigureClass TCShapeCollection::TwinObjectClass() const
{
    return &TShapeCollection::StaticClass();
}

// The pairs are registered by a lambda handed to the list, so they take effect when that unit is
// run.
void AddShapeTwinsUnit(TStartupList& List)
{
    List.AddUnit("ShapeTwins", [] {
        // Each figure class has its own line with the twin class of the same variant. All the
        // functions have one signature, so a wrong pair would still compile. A new variant needs a
        // line here besides its own TwinObjectClass.
        RegisterFigureTwinClass(&TShapeFigure::StaticClass(), &MakeTwin<TCShapeFigure>);
        RegisterFigureTwinClass(&TShapePoint::StaticClass(), &MakeTwin<TCShapePoint>);
        RegisterFigureTwinClass(&TShapePoint_Z::StaticClass(), &MakeTwin<TCShapePoint_Z>);
        RegisterFigureTwinClass(&TShapePointM::StaticClass(), &MakeTwin<TCShapePointM>);
        RegisterFigureTwinClass(&TShapePointMZ::StaticClass(), &MakeTwin<TCShapePointMZ>);
        RegisterFigureTwinClass(&TShapeMultipoint::StaticClass(), &MakeTwin<TCShapeMultipoint>);
        RegisterFigureTwinClass(&TShapeMultipoint_Z::StaticClass(), &MakeTwin<TCShapeMultipoint_Z>);
        RegisterFigureTwinClass(&TShapeMultipointM::StaticClass(), &MakeTwin<TCShapeMultipointM>);
        RegisterFigureTwinClass(&TShapeMultipointMZ::StaticClass(), &MakeTwin<TCShapeMultipointMZ>);
        RegisterFigureTwinClass(&TShapeLinestring::StaticClass(), &MakeTwin<TCShapeLinestring>);
        RegisterFigureTwinClass(&TShapeLinestring_Z::StaticClass(), &MakeTwin<TCShapeLinestring_Z>);
        RegisterFigureTwinClass(&TShapeLinestringM::StaticClass(), &MakeTwin<TCShapeLinestringM>);
        RegisterFigureTwinClass(&TShapeLinestringMZ::StaticClass(), &MakeTwin<TCShapeLinestringMZ>);
        RegisterFigureTwinClass(&TShapeMultipart::StaticClass(), &MakeTwin<TCShapeMultipart>);
        RegisterFigureTwinClass(&TShapeCollection::StaticClass(), &MakeTwin<TCShapeCollection>);
        RegisterFigureTwinClass(&TShapePolyline::StaticClass(), &MakeTwin<TCShapePolyline>);
        RegisterFigureTwinClass(&TShapePolyline_Z::StaticClass(), &MakeTwin<TCShapePolyline_Z>);
        RegisterFigureTwinClass(&TShapePolylineM::StaticClass(), &MakeTwin<TCShapePolylineM>);
        RegisterFigureTwinClass(&TShapePolylineMZ::StaticClass(), &MakeTwin<TCShapePolylineMZ>);
        RegisterFigureTwinClass(&TShapePolygon::StaticClass(), &MakeTwin<TCShapePolygon>);
        RegisterFigureTwinClass(&TShapePolygon_Z::StaticClass(), &MakeTwin<TCShapePolygon_Z>);
        RegisterFigureTwinClass(&TShapePolygonM::StaticClass(), &MakeTwin<TCShapePolygonM>);
        RegisterFigureTwinClass(&TShapePolygonMZ::StaticClass(), &MakeTwin<TCShapePolygonMZ>);
    });
}

} // namespace ovl
