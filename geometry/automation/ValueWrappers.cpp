/*
 * Carries geometry values across the automation boundary. The Make routines copy a record into a
 * new wrapper, and the IntfTo routines copy points and rectangles back out, with a short path for
 * this program's own wrappers. Setters go through Change, which edits FValue and then hands the
 * complete value to FOnChange, so an edit made outside it would go unreported. Measurements are
 * worked out from FValue at the moment of the call. The IntfTo routines throw on a null interface,
 * while Change and SafeCall turn exceptions inside wrapper methods into error results.
 */
#include "geometry/automation/ValueWrappers.h"

#include "geometry/primitives/Parallelograms.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/RectMath.h"

#include <type_traits>
#include <typeinfo>

namespace ovl {

ComResult<void> TCPoint::SetX(std::int32_t Value)
{
    // The new number is not compared with the old one, so setting the same value again still
    // raises the event. The event gets the whole point: SetX(7) on (3, 4) reports (7, 4).
    return Change([&](TPoint& p) { p.X = Value; });
}

ComResult<void> TCPoint::SetY(std::int32_t Value)
{
    return Change([&](TPoint& p) { p.Y = Value; });
}

ComResult<double> TCPoint::Distance(double X, double Y)
{
    // X and Y stay doubles, so a position between device units is passed on as given and not
    // rounded to the integer grid of the wrapper.
    return PointDoubleDistance(FValue, TDoublePoint{X, Y});
}

ComResult<void> TCPoint3D::SetX(double Value)
{
    return Change([&](TDoublePoint3D& p) { p.X = Value; });
}

ComResult<void> TCPoint3D::SetY(double Value)
{
    return Change([&](TDoublePoint3D& p) { p.Y = Value; });
}

ComResult<void> TCPoint3D::SetZ(double Value)
{
    return Change([&](TDoublePoint3D& p) { p.Z = Value; });
}

ComResult<void> TCFlatPoint::SetX(double Value)
{
    return Change([&](TFlatPoint& p) { p.X = Value; });
}

ComResult<void> TCFlatPoint::SetY(double Value)
{
    return Change([&](TFlatPoint& p) { p.Y = Value; });
}

ComResult<double> TCFlatPoint::Distance(double X, double Y)
{
    // X and Y are taken to be in the same space as FValue; nothing here converts them.
    return FlatDistance(FValue, TFlatPoint{X, Y});
}

ComResult<void> TCModelPoint::SetX(double Value)
{
    return Change([&](TModelPoint& p) { p.X = Value; });
}

ComResult<void> TCModelPoint::SetY(double Value)
{
    return Change([&](TModelPoint& p) { p.Y = Value; });
}

ComResult<double> TCModelPoint::Distance(double X, double Y)
{
    return ModelDistance(FValue, TModelPoint{X, Y});
}

ComResult<void> TCRect::SetLeft(std::int32_t Value)
{
    // The edges are not kept in order: Left 10 with Right 4 is stored as it is, and Width then
    // answers -6. SetXmin ends here too.
    return Change([&](TRect& r) { r.Left = Value; });
}

ComResult<void> TCRect::SetTop(std::int32_t Value)
{
    return Change([&](TRect& r) { r.Top = Value; });
}

ComResult<void> TCRect::SetRight(std::int32_t Value)
{
    return Change([&](TRect& r) { r.Right = Value; });
}

ComResult<void> TCRect::SetBottom(std::int32_t Value)
{
    // SetYmin forwards here and SetYmax to SetTop, as Ymin stands for Bottom on a device
    // rectangle. With Top 10 and Bottom 30, Ymax answers 10, Ymin 30 and Height 20.
    return Change([&](TRect& r) { r.Bottom = Value; });
}

ComResult<double> TCRect::Distance(double X, double Y, double InsideValue)
{
    // TModelPoint serves here as a plain pair of doubles. X and Y meet the device edges without a
    // conversion, so they must be device coordinates.
    return DeviceRectDistance(TModelPoint{X, Y}, FValue, InsideValue);
}

ComResult<bool> TCRect::Contains(double X, double Y)
{
    return DoublePointInRect(TDoublePoint{X, Y}, FValue);
}

ComResult<double> TCFlatRect::Distance(double X, double Y, double InsideValue)
{
    return FlatRectDistance(TFlatPoint{X, Y}, FValue, InsideValue);
}

ComResult<bool> TCFlatRect::Contains(double X, double Y)
{
    return PointInFlatRect(TFlatPoint{X, Y}, FValue);
}

ComResult<double> TCModelRect::Distance(double X, double Y, double InsideValue)
{
    return ModelRectDistance(TModelPoint{X, Y}, FValue, InsideValue);
}

ComResult<bool> TCModelRect::Contains(double X, double Y)
{
    return PointInModelRect(TModelPoint{X, Y}, FValue);
}

namespace {

void CheckCornerIndex(std::int32_t Index, std::int32_t High)
{
    // High is itself allowed: with High 3 the indexes 0 to 3 pass, while -1 and 4 throw. Callers
    // run this inside SafeCall, so the client sees an error result and not a C++ exception.
    if (Index < 0 || Index > High)
        throw EOleException(SParallelogramPointIndex, E_INVALIDARG);
}

} // namespace

ComResult<ComPtr<IModelPoint>> TCModelParallelogram::BasePoint()
{
    // The base is the middle one of the three stored corners. This wrapper has no change event, so
    // editing it leaves the parallelogram as it was; Points(1) gives a corner that writes back.
    return SafeCall([&] { return MakeModelPointIntf(FValue.Corners[1]); });
}

ComResult<void> TCModelParallelogram::SetBasePoint(const ComPtr<IModelPoint>& Value)
{
    // A null point is accepted as a request to do nothing: the call succeeds and no event is
    // raised.
    if (!Value)
        return {};
    // Only this corner is replaced and the other two stay, so the shape changes instead of
    // shifting as a whole. If reading Value throws, the corner keeps its old position and no event
    // follows.
    return Change([&](TModelParallelogram& q) { q.Corners[1] = IntfToModelPoint(Value); });
}

ComResult<ComPtr<IModelPoint>> TCModelParallelogram::Points(std::int32_t Index)
{
    return SafeCall([&] {
        CheckCornerIndex(Index, 3);
        // The fourth corner is derived from the three stored ones and has no slot to write to. It
        // is therefore handed out without an event, and edits to it stay in that wrapper.
        if (Index == 3)
            return MakeModelPointIntf(ModelParallelogramFourthCorner(FValue));
        // The corner writes itself back; it holds this parallelogram, so the
        // event never outlives its target.
        ComPtr<TCModelParallelogram> self(this);
        return MakeModelPointIntf(
            FValue.Corners[Index], nullptr, [self, Index](const TModelPoint& p, void*) {
                // Setting X on a corner from Points(0) first changes the corner's own copy, then
                // stores that whole point in Corners[0], and then raises the parallelogram's
                // event. Check is needed because an error result from Change would otherwise be
                // dropped, and the corner's setter would report success.
                self->Change([&](TModelParallelogram& q) { q.Corners[Index] = p; }).Check();
            });
    });
}

ComResult<void> TCModelParallelogram::SetPoints(std::int32_t Index,
                                                const ComPtr<IModelPoint>& Value)
{
    return SafeCall([&] {
        // The limit is 2 here and 3 in Points, since the derived corner can be read but not set.
        // The check comes before the null test, so a bad index is an error even with a null Value,
        // while a good index with a null Value changes nothing.
        CheckCornerIndex(Index, 2);
        if (Value)
            Change([&](TModelParallelogram& q) {
                q.Corners[Index] = IntfToModelPoint(Value);
            }).Check();
    });
}

ComResult<double> TCModelParallelogram::Width()
{
    return ParallelogramWidth(FValue);
}

ComResult<void> TCModelParallelogram::SetWidth(double Value)
{
    // No width is stored. The routine rewrites the corners of q in place, and the next Width call
    // measures them again; height, rotation and skew work the same way.
    return Change([&](TModelParallelogram& q) { SetParallelogramWidth(q, Value); });
}

ComResult<double> TCModelParallelogram::Height()
{
    return ParallelogramHeight(FValue);
}

ComResult<void> TCModelParallelogram::SetHeight(double Value)
{
    return Change([&](TModelParallelogram& q) { SetParallelogramHeight(q, Value); });
}

ComResult<double> TCModelParallelogram::Rotation()
{
    return ParallelogramRotation(FValue);
}

ComResult<void> TCModelParallelogram::SetRotation(double Value)
{
    return Change([&](TModelParallelogram& q) { SetParallelogramRotation(q, Value); });
}

ComResult<double> TCModelParallelogram::Skew()
{
    return ParallelogramSkew(FValue);
}

ComResult<void> TCModelParallelogram::SetSkew(double Value)
{
    return Change([&](TModelParallelogram& q) { SetParallelogramSkew(q, Value); });
}

ComResult<double> TCModelParallelogram::Area()
{
    return ParallelogramArea(FValue);
}

ComResult<double> TCModelParallelogram::Distance(double X, double Y, double InsideValue)
{
    // The shape comes first and the point second here, the reverse of the rectangle distance
    // routines above.
    return ParallelogramDistance(FValue, TModelPoint{X, Y}, InsideValue);
}

ComResult<bool> TCModelParallelogram::Contains(double X, double Y)
{
    return PointInModelParallelogram(FValue, TModelPoint{X, Y});
}

ComPtr<IPoint> MakePointIntf(const TPoint& Value, void* Data, TPointChangeEvent OnChange)
{
    // Data is a bare pointer that the wrapper stores and hands back to the event without freeing
    // it, so the caller must keep its target valid for as long as the event uses it. OnChange
    // arrives by value and is moved on, which spares another copy of the function object.
    return CreateComObject<TCPoint>(Value, Data, std::move(OnChange));
}

ComPtr<IPoint3D> MakePoint3DIntf(const TDoublePoint3D& Value, void* Data,
                                 TPoint3DChangeEvent OnChange)
{
    return CreateComObject<TCPoint3D>(Value, Data, std::move(OnChange));
}

ComPtr<IFlatPoint> MakeFlatPointIntf(const TFlatPoint& Value, void* Data,
                                     TFlatPointChangeEvent OnChange)
{
    return CreateComObject<TCFlatPoint>(Value, Data, std::move(OnChange));
}

ComPtr<IModelPoint> MakeModelPointIntf(const TModelPoint& Value, void* Data,
                                       TModelPointChangeEvent OnChange)
{
    return CreateComObject<TCModelPoint>(Value, Data, std::move(OnChange));
}

ComPtr<IRect> MakeRectIntf(const TRect& Value, void* Data, TRectChangeEvent OnChange)
{
    return CreateComObject<TCRect>(Value, Data, std::move(OnChange));
}

ComPtr<IFlatRect> MakeFlatRectIntf(const TFlatRect& Value, void* Data,
                                   TFlatRectChangeEvent OnChange)
{
    return CreateComObject<TCFlatRect>(Value, Data, std::move(OnChange));
}

ComPtr<IModelRect> MakeModelRectIntf(const TModelRect& Value, void* Data,
                                     TModelRectChangeEvent OnChange)
{
    return CreateComObject<TCModelRect>(Value, Data, std::move(OnChange));
}

ComPtr<IModelParallelogram> MakeParallelogramIntf(const TModelParallelogram& Value, void* Data,
                                                  TModelParallelogramChangeEvent OnChange)
{
    return CreateComObject<TCModelParallelogram>(Value, Data, std::move(OnChange));
}

namespace {

template <class I> I& Require(const ComPtr<I>& Intf)
{
    // The reference returned holds no count of its own, so it is good only while the caller's
    // ComPtr keeps the object alive.
    if (!Intf)
        throw EOleException(SComObjectUnavailable, E_POINTER);
    return *Intf;
}

/// Intf as this program's own wrapper W, or nullptr for any other
/// implementation (a client's own object). The wrapper's getters answer its
/// value, but the calls through the interface, each with its result object,
/// cost more than a point query they feed (a figure picked under the
/// cursor). The class is told by the address of its type information, with
/// none of the name comparisons of a dynamic_cast: each wrapper's is defined
/// once, with its virtual members. Were it ever not unique, the getters
/// would be asked as for any other object.
template <class W, class I> const W* OwnWrapper(I& Intf)
{
    static_assert(std::is_final_v<W>, "a class derived from W has type information of its own");
    // For a reference to a polymorphic class typeid gives the class of the actual object. W is
    // final, so a match means exactly W, and that is what makes the static_cast valid.
    return &typeid(Intf) == &typeid(W) ? static_cast<const W*>(&Intf) : nullptr;
}

} // namespace

TPoint IntfToPoint(const ComPtr<IPoint>& Intf)
{
    IPoint& i = Require(Intf);
    // The accessor returns a reference into the wrapper, but the function returns by value, so
    // later edits of the wrapper do not alter the caller's point.
    if (const auto* own = OwnWrapper<TCPoint>(i))
        return own->Point();
    return {i.X().Value(), i.Y().Value()};
}

TDoublePoint3D IntfToPoint3D(const ComPtr<IPoint3D>& Intf)
{
    IPoint3D& i = Require(Intf);
    if (const auto* own = OwnWrapper<TCPoint3D>(i))
        return own->Point3D();
    TDoublePoint3D p;
    p.X = i.X().Value();
    p.Y = i.Y().Value();
    p.Z = i.Z().Value();
    return p;
}

TFlatPoint IntfToFlatPoint(const ComPtr<IFlatPoint>& Intf)
{
    IFlatPoint& i = Require(Intf);
    if (const auto* own = OwnWrapper<TCFlatPoint>(i))
        return own->FlatPoint();
    return {i.X().Value(), i.Y().Value()};
}

TModelPoint IntfToModelPoint(const ComPtr<IModelPoint>& Intf)
{
    IModelPoint& i = Require(Intf);
    if (const auto* own = OwnWrapper<TCModelPoint>(i))
        return own->ModelPoint();
    return {i.X().Value(), i.Y().Value()};
}

TRect IntfToRect(const ComPtr<IRect>& Intf)
{
    IRect& i = Require(Intf);
    if (const auto* own = OwnWrapper<TCRect>(i))
        return own->Rect();
    // The fields are filled by name through the edge getters, so neither their order in TRect nor
    // the Ymin and Ymax naming matters here.
    TRect r;
    r.Left = i.Left().Value();
    r.Top = i.Top().Value();
    r.Right = i.Right().Value();
    r.Bottom = i.Bottom().Value();
    return r;
}

namespace {

/// The rectangle of Intf; Value reads it from the own wrapper W.
template <class R, class W, class I>
R IntfToDoubleRect(const ComPtr<I>& Intf, const R& (W::*Value)() const)
{
    I& i = Require(Intf);
    // Value is a pointer to the wrapper's accessor, and W is deduced from it. Passing
    // &TCFlatRect::FlatRect thus picks the class to look for, the record type to return and the
    // way to read it.
    if (const W* own = OwnWrapper<W>(i))
        return (own->*Value)();
    R r;
    r.Xmin = i.Xmin().Value();
    r.Xmax = i.Xmax().Value();
    r.Ymin = i.Ymin().Value();
    r.Ymax = i.Ymax().Value();
    return r;
}

} // namespace

TFlatRect IntfToFlatRect(const ComPtr<IFlatRect>& Intf)
{
    return IntfToDoubleRect(Intf, &TCFlatRect::FlatRect);
}

TModelRect IntfToModelRect(const ComPtr<IModelRect>& Intf)
{
    return IntfToDoubleRect(Intf, &TCModelRect::ModelRect);
}

} // namespace ovl
