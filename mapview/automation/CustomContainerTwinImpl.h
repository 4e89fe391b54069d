/*
 * Carries automation calls from a client to a map view and brings the answers back. A member
 * usually hands a small callable to FView.Call, with the neutral answer for a view that is gone,
 * or to FView.Do when there is nothing to answer; the callable converts the arguments, calls the
 * view and wraps the result in an interface. Tracks go through shared helpers that turn a cancel
 * into null, while interactive zooms share one that puts the cursor back. Client numbers meant for
 * enumerations are range-checked before they are cast. Points and rectangles read from the view
 * may carry a callback that writes a change back to it.
 */
#pragma once
// The members of TCCustomContainerImpl, for the sources that instantiate it
// for an interface of their own.

#include "base/automation/SafeArrayReaders.h"
#include "figures/automation/FigureTwinImpl.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/ContainerModeHandlerTwin.h"
#include "mapview/automation/ContainerSurfaceTwin.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"

#include <functional>
#include <memory>
#include <vector>

namespace ovl {

namespace container_twin {

/// The cursors a zoom track shows for its duration.
inline constexpr int ZoomInCursor = 102;
inline constexpr int ZoomOutCursor = 103;
/// The shape type a tracked multipoint gets.
inline constexpr int MultipointShapeType = 8;

/// Runs Run on the GUI thread: directly when called there (or when there is
/// no application), else through a blocking queued call; the answer, or the
/// failure, comes back to the caller.
ComResult<bool> RunSynchronized(const std::function<bool()>& Run);

/// asNormal for an animated change, asNone otherwise.
inline TAnimationSpeed AnimationOf(bool Animated)
{
    return Animated ? asNormal : asNone;
}

/// Value when it lies in 0..High; E_INVALIDARG otherwise. A client's number is
/// checked rather than cast: an ordinal outside the enumeration would give the
/// view a state that none of its switches knows.
inline int Ordinal(std::int32_t Value, int High)
{
    // Both ends of the range are allowed: with High 3, the values 0 and 3 pass, while -1 and 4
    // raise with the offending number after the message. Callers pass the last enumerator as High,
    // so an enumerator added after it is refused until the call site is changed too.
    if (Value < 0 || Value > High)
        throw EOleException(std::string(SContainerBadOrdinal) + ": " + std::to_string(Value),
                            E_INVALIDARG);
    return Value;
}

/// A shape type code as the view takes it (one byte); outside raises.
inline int ShapeCode(std::int32_t ShapeType)
{
    // 0 and 255 pass, -1 and 256 raise. The tracks call this inside the callable they give to
    // Track, so there the error ends as a null figure and not as a failure the client sees.
    return Ordinal(ShapeType, 255);
}

/// The owning twin of a tracked shape as R; null when it is not one.
template <class R, class TShape> ComPtr<R> ShapeTwin(std::unique_ptr<TShape> Shape)
{
    // Ownership moves from the typed pointer to a base-class pointer and from there into the twin,
    // so the figure has one owner at each step. The caller must not keep a raw pointer to the
    // shape and expect to manage its lifetime afterwards.
    return OwningTwin(std::unique_ptr<TFigure>(Shape.release())).template As<R>();
}

/// The rectangle a flat track answers: the tracked rectangle itself, or the
/// bounding square of a tracked circle.
inline TFlatRect BoundsOf(const TFlatRect& Rect)
{
    // This overload does nothing but let TrackFlatRect treat rectangle and circle tracks alike;
    // the compiler picks between the two by what the view's method returns.
    return Rect;
}

inline TFlatRect BoundsOf(const TFlatCircle& Circle)
{
    // A circle with its centre at (10, 20) and radius 5 gives Xmin 5, Ymin 15, Xmax 15 and Ymax
    // 25. The client gets the circle back as the middle of the square and half its side.
    TFlatRect r;
    r.Xmin = Circle.Center.X - Circle.Radius;
    r.Ymin = Circle.Center.Y - Circle.Radius;
    r.Xmax = Circle.Center.X + Circle.Radius;
    r.Ymax = Circle.Center.Y + Circle.Radius;
    return r;
}

/// The flat points of alternating X and Y; false for no array.
inline bool FlatPointsOf(const Variant& Points, std::vector<TFlatPoint>& Result)
{
    // The array is read with the model point reader, because the layout of pairs is the same, and
    // the numbers are then copied unchanged. No projection takes place: 1, 2, 3, 4 becomes the
    // flat points (1, 2) and (3, 4).
    TModelPointDynArray points;
    if (!SafeArrayToModelPointDynArray(Points, points))
        return false;
    // Cleared only after the array has been read, so a caller that gets false finds its vector as
    // it was.
    Result.clear();
    for (const TModelPoint& p : points)
        Result.push_back({p.X, p.Y});
    return true;
}

/// Segments between points 1-2, 3-4, ... of a device or flat flash.
inline constexpr int FlashPairs = 1;
/// Points alone.
inline constexpr int FlashAlone = 0;

} // namespace container_twin

template <class I> TCCustomContainerImpl<I>::TCCustomContainerImpl(TCustomContainer* AView)
{
    // The link made here is what the members go through. They ask FView anew on each call and keep
    // no pointer to the view themselves, which is what lets the twin outlive it.
    FView.Attach(AView, false);
}

template <class I>
ComResult<bool> TCCustomContainerImpl<I>::ExecuteSynchronized(const ComPtr<IExecutable>& Executable)
{
    // A missing executable answers false at once, without a switch to the GUI thread. FView is not
    // consulted anywhere in this method, so the state of the view has no bearing on it.
    if (!Executable)
        return false;
    // The executable and its answer stay with this call: two threads calling
    // at once each get their own.
    IExecutable& executable = *Executable;
    // Capturing by reference relies on RunSynchronized blocking until the callable has ended; if
    // it ever returned earlier, the reference to the caller's executable could dangle. The answer
    // starts as false, so an executable that leaves it unwritten answers false. Check turns a
    // failed result into an exception, which RunSynchronized carries back to the calling thread.
    return container_twin::RunSynchronized([&executable] {
        bool result = false;
        executable.Execute(result).Check();
        return result;
    });
}

// ---- handles and sizes ---------------------------------------------------------

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetContentBitmap()
{
    return GetContentDC();
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetContentDC()
{
    // The client gets the number that GdiHandles gives for the content's canvas handle, not the
    // program's own handle object. Zero stands for a view that is gone, so a client has to test
    // for it before drawing.
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) {
        return GdiHandles().HandleOf(v.Content().Canvas().Handle());
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetHandle()
{
    // Here the view itself is passed to HandleOf, whereas the two device context getters pass the
    // handle of a canvas.
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return GdiHandles().HandleOf(v); });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetDC()
{
    // This is the canvas of the view, as opposed to GetContentDC, which takes the canvas of the
    // content picture.
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) {
        return GdiHandles().HandleOf(v.Canvas().Handle());
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetContentWidth()
{
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) { return v.Content().Width(); });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetContentHeight()
{
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) { return v.Content().Height(); });
}

// ---- transform -----------------------------------------------------------------

template <class I> ComResult<double> TCCustomContainerImpl<I>::GetViewScale()
{
    // The neutral answer is one, while the other numeric getters fall back to zero: a client that
    // divides by the scale still gets a finite number after the view is gone.
    return FView.Call(1.0, [](TCustomContainer& v) { return v.ViewScale(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetViewScale(double Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetViewScale(Value); });
}

template <class I> ComResult<ComPtr<IFlatPoint>> TCCustomContainerImpl<I>::GetViewOrigin()
{
    // The point handed out is more than a copy of the origin: it carries a callback that passes a
    // changed point on to SetViewOrigin. That is how a client can move the view by editing the
    // point it was given, without assigning the property again.
    return FView.Call(ComPtr<IFlatPoint>(), [this](TCustomContainer& v) {
        // The callback uses FView through this, and the client may hold the point longer than it
        // holds the twin. The counted reference captured as self keeps the twin alive for as long
        // as the callback exists; capturing this alone would leave a dangling pointer.
        ComPtr<I> self(this);
        return MakeFlatPointIntf(v.ViewOrigin(), nullptr, [self, this](const TFlatPoint& p, void*) {
            // The twin is kept alive by self, but the view is not, so its existence is tested each
            // time the callback runs. Once it has gone, a change to the point has no effect on a
            // view.
            if (TCustomContainer* view = FView.get())
                view->SetViewOrigin(p);
        });
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetViewOrigin(const ComPtr<IFlatPoint>& Value)
{
    // The point is converted inside the callable, so an argument that cannot be converted fails
    // the call before SetViewOrigin is reached, and the view keeps its old origin.
    return FView.Do([&](TCustomContainer& v) { v.SetViewOrigin(IntfToFlatPoint(Value)); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetViewOriginByRef(const ComPtr<IFlatPoint>& Value)
{
    // Automation has two ways to assign an object property, by value and by reference. Both end in
    // the same setter here, so a client may use either with the same effect; the other ByRef
    // members follow this pattern.
    return SetViewOrigin(Value);
}

// ---- tracking ------------------------------------------------------------------

template <class I>
template <class R, class F>
ComResult<ComPtr<R>> TCCustomContainerImpl<I>::Track(F&& track)
{
    // The explicit return type of the callable lets track answer anything convertible to
    // ComPtr<R>, and gives the success path and the catch path the same type. Capturing track by
    // reference is enough because it is used only while this call runs.
    return FView.Call(ComPtr<R>(), [&](TCustomContainer& v) -> ComPtr<R> {
        // The try block stands inside the callable, so it covers the track and the wrapping of its
        // result but not what FView.Call does around it. A client cannot tell a cancel from
        // another failure of the track, since both arrive as null.
        try {
            return track(v);
        } catch (...) {
            // The user's cancel, too few points, a shape type the view
            // does not make: no figure.
            return ComPtr<R>();
        }
    });
}

template <class I>
template <class R, class TMethod>
ComResult<ComPtr<R>> TCCustomContainerImpl<I>::TrackShape(TMethod Method, std::int32_t ShapeType)
{
    // ShapeCode runs within the callable given to Track, before the view's method starts. A shape
    // type of 300 therefore raises there, the user is never asked for input, and the client
    // receives null. The null passed to the method is the layer, since the interface gives the
    // client no way to name one.
    return Track<R>([&](TCustomContainer& v) {
        return container_twin::ShapeTwin<R>(
            (v.*Method)(container_twin::ShapeCode(ShapeType), nullptr));
    });
}

template <class I>
template <class TMethod>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackFlatRect(TMethod Method)
{
    // BoundsOf is chosen by the return type of Method. A view method that returns neither a flat
    // rectangle nor a flat circle, nor something convertible to one of them, will not compile here
    // until BoundsOf has an overload for it.
    return Track<IFlatRect>([&](TCustomContainer& v) {
        return MakeFlatRectIntf(container_twin::BoundsOf((v.*Method)(nullptr)));
    });
}

template <class I>
ComResult<ComPtr<IFlatPoint>> TCCustomContainerImpl<I>::TrackFlatPoint(std::int32_t)
{
    // The reserved number has no parameter name because nothing reads it; the other tracks treat
    // theirs in the same way, so a client may pass any value. The point is made without a
    // write-back callback, as it is a result and not a property of the view.
    return Track<IFlatPoint>(
        [](TCustomContainer& v) { return MakeFlatPointIntf(v.TrackFlatPoint(nullptr)); });
}

template <class I>
ComResult<ComPtr<IModelPoint>> TCCustomContainerImpl<I>::TrackModelPoint(std::int32_t)
{
    return Track<IModelPoint>(
        [](TCustomContainer& v) { return MakeModelPointIntf(v.TrackModelPoint(nullptr)); });
}

template <class I>
ComResult<ComPtr<IShapeMultipoint>> TCCustomContainerImpl<I>::TrackFlatMultipoint(std::int32_t)
{
    // The interface gives the client no shape type for a multipoint, so the fixed code goes in its
    // place. It passes through the same byte check as a client's value would, and the result is
    // still asked for IShapeMultipoint.
    return TrackShape<IShapeMultipoint>(&TCustomContainer::TrackFlatMultipoint,
                                        container_twin::MultipointShapeType);
}

template <class I>
ComResult<ComPtr<IShapeMultipoint>> TCCustomContainerImpl<I>::TrackModelMultipoint(std::int32_t)
{
    return TrackShape<IShapeMultipoint>(&TCustomContainer::TrackModelMultipoint,
                                        container_twin::MultipointShapeType);
}

template <class I>
ComResult<ComPtr<IFlatRect>>
TCCustomContainerImpl<I>::TrackFlatRectangle(std::int32_t InternalLineCountX,
                                             std::int32_t InternalLineCountY, std::int32_t)
{
    // The line counts are handed to the view unchecked, and whatever it raises over them becomes
    // null in Track. TrackFlatRect cannot serve here because it calls methods that take the layer
    // alone.
    return Track<IFlatRect>([&](TCustomContainer& v) {
        return MakeFlatRectIntf(
            v.TrackFlatRectangle(InternalLineCountX, InternalLineCountY, nullptr));
    });
}

template <class I>
ComResult<ComPtr<IShapePolyline>>
TCCustomContainerImpl<I>::TrackModelRectangle(std::int32_t ShapeType,
                                              std::int32_t InternalLineCountX,
                                              std::int32_t InternalLineCountY, std::int32_t)
{
    return Track<IShapePolyline>([&](TCustomContainer& v) {
        // Mind the order of the arguments: the interface puts the shape type first, the view takes
        // it after the two line counts. All of them are integers, so a swap would compile without
        // complaint.
        return container_twin::ShapeTwin<IShapePolyline>(v.TrackModelRectangle(
            InternalLineCountX, InternalLineCountY, container_twin::ShapeCode(ShapeType), nullptr));
    });
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackFlatFillRectangle(std::int32_t)
{
    // The helper deduces its template parameter from the address of the view's method. This works
    // while the name has a single overload; adding a second one to the view would stop this and
    // the similar calls from compiling unless the pointer is cast to an exact type.
    return TrackFlatRect(&TCustomContainer::TrackFlatFillRectangle);
}

template <class I>
ComResult<ComPtr<IShapePolygon>>
TCCustomContainerImpl<I>::TrackModelFillRectangle(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackModelFillRectangle, ShapeType);
}

template <class I>
ComResult<ComPtr<IFlatRect>>
TCCustomContainerImpl<I>::TrackFlatFixedRect(const ComPtr<IFlatPoint>& Size, bool Snap,
                                             std::int32_t)
{
    // Track is not used here because its catch would also swallow the error raised for a bad Size.
    // The call is written out so that reading the size stays outside the try block and only the
    // track itself can end in null.
    return FView.Call(ComPtr<IFlatRect>(), [&](TCustomContainer& v) -> ComPtr<IFlatRect> {
        // The size is read before the track, so that a missing one is the
        // caller's error rather than a silent null.
        TFlatPoint size = IntfToFlatPoint(Size);
        try {
            return MakeFlatRectIntf(v.TrackFlatFixedRect(size, Snap, nullptr));
        } catch (...) {
            // From this point the rule is the same as in Track: a cancel and any other failure of
            // the track both give null.
            return ComPtr<IFlatRect>();
        }
    });
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackZoomRect(std::int32_t WidthAspect,
                                                                     std::int32_t HeightAspect,
                                                                     std::int32_t)
{
    // The two aspect numbers reach the view as the client gave them; values it refuses by raising
    // come back as null, like a cancel.
    return Track<IFlatRect>([&](TCustomContainer& v) {
        return MakeFlatRectIntf(v.TrackZoomRect(WidthAspect, HeightAspect, nullptr));
    });
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackZoomRectangle(std::int32_t)
{
    return TrackFlatRect(&TCustomContainer::TrackZoomRectangle);
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackFlatCircle(std::int32_t)
{
    return TrackFlatRect(&TCustomContainer::TrackFlatCircle);
}

template <class I>
ComResult<ComPtr<IShapePolyline>> TCCustomContainerImpl<I>::TrackModelCircle(std::int32_t ShapeType,
                                                                             std::int32_t)
{
    return TrackShape<IShapePolyline>(&TCustomContainer::TrackModelCircle, ShapeType);
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackFlatFillCircle(std::int32_t)
{
    return TrackFlatRect(&TCustomContainer::TrackFlatFillCircle);
}

template <class I>
ComResult<ComPtr<IShapePolygon>>
TCCustomContainerImpl<I>::TrackModelFillCircle(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackModelFillCircle, ShapeType);
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackFlatEllipse(std::int32_t)
{
    return TrackFlatRect(&TCustomContainer::TrackFlatEllipse);
}

template <class I>
ComResult<ComPtr<IShapePolyline>>
TCCustomContainerImpl<I>::TrackModelEllipse(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolyline>(&TCustomContainer::TrackModelEllipse, ShapeType);
}

template <class I>
ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::TrackFlatFillEllipse(std::int32_t)
{
    return TrackFlatRect(&TCustomContainer::TrackFlatFillEllipse);
}

template <class I>
ComResult<ComPtr<IShapePolygon>>
TCCustomContainerImpl<I>::TrackModelFillEllipse(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackModelFillEllipse, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolyline>> TCCustomContainerImpl<I>::TrackFlatSegment(std::int32_t ShapeType,
                                                                             std::int32_t)
{
    return TrackShape<IShapePolyline>(&TCustomContainer::TrackFlatSegment, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolyline>>
TCCustomContainerImpl<I>::TrackModelSegment(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolyline>(&TCustomContainer::TrackModelSegment, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolyline>>
TCCustomContainerImpl<I>::TrackFlatPolyline(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolyline>(&TCustomContainer::TrackFlatPolyline, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolyline>>
TCCustomContainerImpl<I>::TrackModelPolyline(std::int32_t ShapeType, std::int32_t)
{
    // The view's method with the Shape suffix is the one meant here, unlike in the neighbouring
    // members whose names match. TrackShape needs a method that takes a shape type and a layer and
    // returns an owned figure, which ShapeTwin then takes over.
    return TrackShape<IShapePolyline>(&TCustomContainer::TrackModelPolylineShape, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolygon>> TCCustomContainerImpl<I>::TrackFlatPolygon(std::int32_t ShapeType,
                                                                            std::int32_t)
{
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackFlatPolygon, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolygon>> TCCustomContainerImpl<I>::TrackModelPolygon(std::int32_t ShapeType,
                                                                             std::int32_t)
{
    // As with the model polyline, the view's variant with the Shape suffix is used because the
    // result must be an owned figure.
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackModelPolygonShape, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolygon>>
TCCustomContainerImpl<I>::TrackFlatFillPolygon(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackFlatFillPolygon, ShapeType);
}

template <class I>
ComResult<ComPtr<IShapePolygon>>
TCCustomContainerImpl<I>::TrackModelFillPolygon(std::int32_t ShapeType, std::int32_t)
{
    return TrackShape<IShapePolygon>(&TCustomContainer::TrackModelFillPolygon, ShapeType);
}

// ---- interactive zoom and pan --------------------------------------------------

template <class I>
ComResult<void> TCCustomContainerImpl<I>::TrackZoom(int Cursor, void (TCustomContainer::*Method)())
{
    // Saves the forced cursor, shows the given one, runs the zoom and puts the saved one back.
    // With a forced cursor of 5 beforehand, zooming in shows 102 during the track and 5 again
    // afterwards. Unlike Track, a failure is not swallowed: it leaves the callable after the
    // cursor has been restored.
    return FView.Do([&](TCustomContainer& v) {
        // Has to be read before the next line, or the zoom cursor itself would be saved and would
        // remain after the track.
        const int before = v.ForceCursor();
        v.SetForceCursor(Cursor);
        // The view may have gone with the track: the cursor goes back only
        // to a view that is still there, whether the track ended or failed.
        auto restore = [this, before] {
            // The link is asked again instead of using v, because a reference to a view destroyed
            // during the track would be invalid. For the same reason nothing after the call of
            // Method may touch v.
            if (TCustomContainer* view = FView.get())
                view->SetForceCursor(before);
        };
        try {
            (v.*Method)();
        } catch (...) {
            // The cursor goes back before the exception travels on; without this branch a
            // cancelled zoom would leave the zoom cursor forced on the view.
            restore();
            throw;
        }
        restore();
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::TrackZoomIn()
{
    return TrackZoom(container_twin::ZoomInCursor, &TCustomContainer::TrackZoomIn);
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::TrackZoomOut()
{
    return TrackZoom(container_twin::ZoomOutCursor, &TCustomContainer::TrackZoomOut);
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::MasterSelect()
{
    return FView.Do([](TCustomContainer& v) { v.MasterSelect(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::MasterPan()
{
    return FView.Do([](TCustomContainer& v) { v.MasterPan(); });
}

template <class I> ComResult<bool> TCCustomContainerImpl<I>::Pan()
{
    return FView.Call(false, [](TCustomContainer& v) {
        // Every exception counts as a cancel here, so false can mean that the user stopped, that
        // panning failed in some other way, or that the view is gone. True means that Pan returned
        // normally.
        try {
            v.Pan();
            return true;
        } catch (...) {
            // The user's cancel.
            return false;
        }
    });
}

// ---- navigation ----------------------------------------------------------------

template <class I> ComResult<void> TCCustomContainerImpl<I>::ZoomInCenter()
{
    // The client has no say in the animation of this zoom, so the normal speed is fixed. The same
    // holds for ZoomOutCenter, ZoomToAll and ZoomToRect.
    return FView.Do([](TCustomContainer& v) { v.ZoomInCenter(nullptr, asNormal, false); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::ZoomOutCenter()
{
    return FView.Do([](TCustomContainer& v) { v.ZoomOutCenter(nullptr, asNormal, false); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::ZoomToAll()
{
    return FView.Do([](TCustomContainer& v) { v.ZoomToAll(asNormal); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::ZoomToRect(const ComPtr<IFlatRect>& Rect)
{
    // The view's current ScaleXY is passed back to it, so that this zoom asks for no change of
    // that ratio. It is read inside the callable, next to its use; ZoomToRectEx is the variant in
    // which the client supplies its own value.
    return FView.Do(
        [&](TCustomContainer& v) { v.ZoomToRect(IntfToFlatRect(Rect), v.ScaleXY(), asNormal); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::ZoomToScale(double Scale, double ScaleXY, bool Animated)
{
    return FView.Do([&](TCustomContainer& v) {
        v.ZoomToScale(Scale, ScaleXY, container_twin::AnimationOf(Animated));
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::ZoomToView(double Scale, double ScaleXY,
                                                     const ComPtr<IFlatPoint>& ViewOrigin,
                                                     bool Animated)
{
    return FView.Do([&](TCustomContainer& v) {
        // Both scales are passed on exactly as the client gave them, with no check here. Only the
        // origin is converted, and a failure in that conversion stops the call before the view is
        // zoomed.
        v.ZoomToView(Scale, ScaleXY, IntfToFlatPoint(ViewOrigin),
                     container_twin::AnimationOf(Animated));
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::ZoomToRectEx(const ComPtr<IFlatRect>& Rect,
                                                       double ScaleXY, bool Animated)
{
    return FView.Do([&](TCustomContainer& v) {
        v.ZoomToRect(IntfToFlatRect(Rect), ScaleXY, container_twin::AnimationOf(Animated));
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::ZoomToPoint(double Scale, double ScaleXY,
                                                      const ComPtr<IFlatPoint>& Point,
                                                      bool Animated)
{
    return FView.Do([&](TCustomContainer& v) {
        v.ZoomToPoint(Scale, ScaleXY, IntfToFlatPoint(Point),
                      container_twin::AnimationOf(Animated));
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::PanTo(std::int32_t Direction, bool LargeStep)
{
    return FView.Do([&](TCustomContainer& v) {
        // pdNone is the upper bound and is itself accepted. The check comes before the cast and
        // the call, so an unknown direction raises E_INVALIDARG and the view does not move.
        v.PanTo(TPanDirection(container_twin::Ordinal(Direction, pdNone)), LargeStep, nullptr,
                asNormal);
    });
}

template <class I> ComResult<bool> TCCustomContainerImpl<I>::PanToPoint(const ComPtr<IPoint>& Point)
{
    return FView.Call(false, [&](TCustomContainer& v) {
        // The answer is the view's own. In contrast to Pan, an exception is not turned into false,
        // so a bad point or a failed move stays distinct from a move that the view reports as not
        // made.
        return v.PanToPoint(IntfToPoint(Point), nullptr, asNormal);
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::PrintView(const std::string& Title)
{
    return FView.Do([&](TCustomContainer& v) { v.PrintView(Title); });
}

// ---- content -------------------------------------------------------------------

template <class I> ComResult<void> TCCustomContainerImpl<I>::DisableRefresh()
{
    return FView.Do([](TCustomContainer& v) { v.DisableRefresh(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::EnableRefresh()
{
    return FView.Do([](TCustomContainer& v) { v.EnableRefresh(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::UpdateContentAll()
{
    return FView.Do([](TCustomContainer& v) { v.UpdateContentAll(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::UpdateCursor()
{
    return FView.Do([](TCustomContainer& v) { v.UpdateCursor(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::QueryMouseCapture()
{
    return {};
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SaveCurrentView()
{
    return FView.Do([](TCustomContainer& v) { v.SaveCurrentView(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::RestoreLastView()
{
    return FView.Do([](TCustomContainer& v) { v.RestoreLastView(); });
}

template <class I> ComResult<double> TCCustomContainerImpl<I>::GetLastViewScale()
{
    // There may be no stored view, in which case the answer is 0, the same as for a view that is
    // gone. A client should therefore treat 0 as "no last view" and not use it as a scale.
    return FView.Call(0.0, [](TCustomContainer& v) {
        const TContainerView* last = v.LastView();
        return last ? last->ViewScale() : 0.0;
    });
}

template <class I> ComResult<ComPtr<IModelPoint>> TCCustomContainerImpl<I>::GetLastViewOrigin()
{
    return FView.Call(ComPtr<IModelPoint>(), [](TCustomContainer& v) {
        const TContainerView* last = v.LastView();
        if (!last)
            return ComPtr<IModelPoint>();
        // The stored origin is a flat point, while the interface asks for a model point, so the
        // two numbers are carried over without any projection: a flat (10, 20) is answered as a
        // model point (10, 20). No callback is attached, unlike in GetViewOrigin, so this answer
        // offers no way to move the view.
        const TFlatPoint origin = last->ViewOrigin();
        return MakeModelPointIntf(TModelPoint{origin.X, origin.Y});
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::UpdateScrollBars()
{
    return FView.Do([](TCustomContainer& v) { v.UpdateScrollBars(); });
}

// ---- overview ------------------------------------------------------------------

template <class I>
ComResult<ComPtr<ICustomContainer>> TCCustomContainerImpl<I>::GetMasterContainer()
{
    return FView.Call(ComPtr<ICustomContainer>(), [](TCustomContainer& v) {
        // A view without a master answers null; the test is needed because Com takes a reference.
        // For an existing master the client receives that view's own twin, which is created now if
        // nobody has asked for it before.
        TCustomContainer* master = v.MasterContainer();
        return master ? Com(*master) : ComPtr<ICustomContainer>();
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetMasterContainer(const ComPtr<ICustomContainer>& Value)
{
    // ContainerOfIntf yields null both for a null argument and for an object that is not a twin of
    // this program. In either case the view is told to have no master, and the client gets no
    // error for a foreign object.
    return FView.Do([&](TCustomContainer& v) { v.SetMasterContainer(ContainerOfIntf(Value)); });
}

template <class I>
ComResult<void>
TCCustomContainerImpl<I>::SetMasterContainerByRef(const ComPtr<ICustomContainer>& Value)
{
    return SetMasterContainer(Value);
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetWidth()
{
    // The width and height answered are those of the client area. The size of the content picture
    // is a separate pair, GetContentWidth and GetContentHeight, and the two need not agree.
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) { return v.ClientWidth(); });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetHeight()
{
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) { return v.ClientHeight(); });
}

template <class I> ComResult<ComPtr<IFlatPoint>> TCCustomContainerImpl<I>::GetVisibleCenter()
{
    // Works like GetViewOrigin: the point writes changes back to the view, here through
    // SetVisibleFlatCenter, so editing it recentres the view.
    return FView.Call(ComPtr<IFlatPoint>(), [this](TCustomContainer& v) {
        // Keeps the twin alive while the client holds the point, since the callback reaches FView
        // through this.
        ComPtr<I> self(this);
        return MakeFlatPointIntf(v.VisibleFlatCenter(), nullptr,
                                 [self, this](const TFlatPoint& p, void*) {
                                     if (TCustomContainer* view = FView.get())
                                         view->SetVisibleFlatCenter(p);
                                 });
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetVisibleCenter(const ComPtr<IFlatPoint>& Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetVisibleFlatCenter(IntfToFlatPoint(Value)); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetVisibleCenterByRef(const ComPtr<IFlatPoint>& Value)
{
    return SetVisibleCenter(Value);
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::CheckBoundsInView(const ComPtr<IFlatRect>& Rect,
                                                            bool Animated)
{
    // The view's result is dropped on purpose, because this member of the interface has nothing to
    // answer; the cast to void keeps the compiler from warning about it.
    return FView.Do([&](TCustomContainer& v) {
        (void)v.CheckBoundsInView(IntfToFlatRect(Rect), container_twin::AnimationOf(Animated));
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetForceCursor()
{
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) { return v.ForceCursor(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetForceCursor(std::int32_t Value)
{
    // The number is narrowed to a signed 16-bit value before the view sees it: 102 stays 102,
    // while 65535 arrives as -1. Reading the property back may therefore give a different number
    // from the one that was set.
    return FView.Do([&](TCustomContainer& v) { v.SetForceCursor(std::int16_t(Value)); });
}

// ---- surfaces ------------------------------------------------------------------

template <class I>
ComResult<ComPtr<IContainerSurface>> TCCustomContainerImpl<I>::GetContentModelSurface()
{
    // The view's accessors give references to surfaces, so there is no null case to handle as
    // there is for the master or the active mode. Null reaches the client only as the neutral
    // answer for a missing view. The other surface getters are built the same way.
    return FView.Call(ComPtr<IContainerSurface>(),
                      [](TCustomContainer& v) { return Com(v.ContentModelSurface()); });
}

template <class I>
ComResult<ComPtr<IContainerSurface>> TCCustomContainerImpl<I>::GetContentDeviceSurface()
{
    return FView.Call(ComPtr<IContainerSurface>(),
                      [](TCustomContainer& v) { return Com(v.ContentDeviceSurface()); });
}

template <class I>
ComResult<ComPtr<IContainerSurface>> TCCustomContainerImpl<I>::GetScreenModelSurface()
{
    return FView.Call(ComPtr<IContainerSurface>(),
                      [](TCustomContainer& v) { return Com(v.ScreenModelSurface()); });
}

template <class I>
ComResult<ComPtr<IContainerSurface>> TCCustomContainerImpl<I>::GetScreenDeviceSurface()
{
    return FView.Call(ComPtr<IContainerSurface>(),
                      [](TCustomContainer& v) { return Com(v.ScreenDeviceSurface()); });
}

template <class I>
ComResult<ComPtr<IContainerSurface>> TCCustomContainerImpl<I>::GetMemoryModelSurface()
{
    return FView.Call(ComPtr<IContainerSurface>(),
                      [](TCustomContainer& v) { return Com(v.MemoryModelSurface()); });
}

template <class I>
ComResult<ComPtr<IContainerSurface>> TCCustomContainerImpl<I>::GetMemoryDeviceSurface()
{
    return FView.Call(ComPtr<IContainerSurface>(),
                      [](TCustomContainer& v) { return Com(v.MemoryDeviceSurface()); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::Invalidate()
{
    return FView.Do([](TCustomContainer& v) {
        // While ContentUpdated() is false the request is dropped: the call still succeeds, and
        // nothing is remembered here for later. Repaint applies the same condition.
        if (v.ContentUpdated())
            v.Invalidate();
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::Repaint()
{
    return FView.Do([](TCustomContainer& v) {
        if (v.ContentUpdated())
            v.Repaint();
    });
}

// ---- modes ---------------------------------------------------------------------

template <class I>
ComResult<ComPtr<IContainerModeHandler>> TCCustomContainerImpl<I>::GetActiveMode()
{
    return FView.Call(ComPtr<IContainerModeHandler>(), [](TCustomContainer& v) {
        // A view may have no active mode, and then null is answered; the test must come before the
        // pointer is dereferenced for Com.
        TContainerModeHandler* mode = v.ActiveMode();
        return mode ? Com(*mode) : ComPtr<IContainerModeHandler>();
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetActiveMode(const ComPtr<IContainerModeHandler>& Value)
{
    // Goes through SelectModeDirect so that assigning the property is subject to the same
    // ownership test as selecting a mode explicitly. The property has no place for a submode, so
    // -1 is passed for both the group and the index.
    return SelectModeDirect(Value, -1, -1);
}

template <class I>
ComResult<void>
TCCustomContainerImpl<I>::SetActiveModeByRef(const ComPtr<IContainerModeHandler>& Value)
{
    return SelectModeDirect(Value, -1, -1);
}

template <class I>
ComResult<void>
TCCustomContainerImpl<I>::SelectModeDirect(const ComPtr<IContainerModeHandler>& Mode,
                                           std::int32_t SubModeGroup, std::int32_t SubModeIndex)
{
    return FView.Do([&](TCustomContainer& v) {
        // Only a mode of this view: another view's handler would become an
        // active mode that this view does not own.
        TContainerModeHandler* mode = ModeHandlerOfIntf(Mode);
        // A null, a foreign object and a handler registered with another view are all ignored
        // without an error, and the active mode stays as it was. Consequently, assigning null to
        // the active mode does not clear it. The null test comes first so that the index lookup is
        // never given a null handler.
        if (mode && v.GetRegisteredModeIndex(mode) >= 0)
            (void)v.SelectModeDirect(mode, SubModeGroup, SubModeIndex);
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SelectModeByName(const std::string& Name,
                                                           std::int32_t SubModeGroup,
                                                           std::int32_t SubModeIndex)
{
    return FView.Do([&](TCustomContainer& v) {
        // An empty name is ignored and leaves the current mode in place. Whether a non-empty name
        // was found is not reported to the client, because the view's result is discarded.
        if (!Name.empty())
            (void)v.SelectModeByName(Name, SubModeGroup, SubModeIndex);
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetRegisteredModeCount()
{
    return FView.Call(std::int32_t{0}, [](TCustomContainer& v) { return v.RegisteredModeCount(); });
}

template <class I>
ComResult<ComPtr<IContainerModeHandler>>
TCCustomContainerImpl<I>::GetRegisteredMode(std::int32_t Index)
{
    return FView.Call(ComPtr<IContainerModeHandler>(), [&](TCustomContainer& v) {
        // Valid indexes run from 0 to the count minus one: with three modes, 2 is accepted and 3
        // raises with "(3)" after the message. The count is read again here, in the same callable
        // as the access, because the list may have changed since the client asked for it.
        if (Index < 0 || Index >= v.RegisteredModeCount())
            throw EOleException(std::string(SContainerModeIndex) + " (" + std::to_string(Index) +
                                    ")",
                                E_INVALIDARG);
        return Com(*v.RegisteredModes(Index));
    });
}

template <class I>
ComResult<ComPtr<IContainerModeHandler>>
TCCustomContainerImpl<I>::RegisterModeCOM(const ComPtr<IContainerModeEvents>& Events)
{
    return FView.Call(ComPtr<IContainerModeHandler>(), [&](TCustomContainer& v) {
        // Without an events object nothing is registered and null is answered. Otherwise the
        // client gets the twin of the new handler, which it can pass on to SelectModeDirect.
        if (!Events)
            return ComPtr<IContainerModeHandler>();
        return Com(*v.RegisterModeCOM(Events));
    });
}

// ---- extents -------------------------------------------------------------------

template <class I> ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::GetImageExtent()
{
    // The rectangle is made without a write-back callback, as the interface has no setter for this
    // extent. GetVisibleExtent differs in that respect.
    return FView.Call(ComPtr<IFlatRect>(),
                      [](TCustomContainer& v) { return MakeFlatRectIntf(v.ImageFlatExtent()); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::RefreshContent(bool EraseBackground)
{
    return FView.Do([&](TCustomContainer& v) { v.RefreshContent(EraseBackground, true); });
}

template <class I> ComResult<ComPtr<IFlatRect>> TCCustomContainerImpl<I>::GetVisibleExtent()
{
    // The rectangle is linked to the view in the same way as the points of GetViewOrigin and
    // GetVisibleCenter: a change to it is passed to SetVisibleFlatExtent.
    return FView.Call(ComPtr<IFlatRect>(), [this](TCustomContainer& v) {
        // Taken for the callback, which may run long after this call; without the counted
        // reference the twin could be destroyed while the client still holds the rectangle.
        ComPtr<I> self(this);
        return MakeFlatRectIntf(v.VisibleFlatExtent(), nullptr,
                                [self, this](const TFlatRect& r, void*) {
                                    // Looked up at the time of the change, since the view can
                                    // vanish between the reading of the extent and the edit.
                                    if (TCustomContainer* view = FView.get())
                                        view->SetVisibleFlatExtent(r);
                                });
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetVisibleExtent(const ComPtr<IFlatRect>& Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetVisibleFlatExtent(IntfToFlatRect(Value)); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetVisibleExtentByRef(const ComPtr<IFlatRect>& Value)
{
    return SetVisibleExtent(Value);
}

// ---- tracking settings and window ----------------------------------------------

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetMultipointTracker()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.MultipointTracker()); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::SetMultipointTracker(std::int32_t Value)
{
    return FView.Do([&](TCustomContainer& v) {
        // mtTriangle3 is the highest value accepted, and anything beyond it raises before the
        // view's setting is touched. The getter casts the enumerator back to the same number, so a
        // value read can be written again.
        v.SetMultipointTracker(TMultipointTracker(container_twin::Ordinal(Value, mtTriangle3)));
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetTrackStopMode()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.TrackStopMode()); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetTrackStopMode(std::int32_t Value)
{
    return FView.Do([&](TCustomContainer& v) {
        // The same check with tsRightClick as the last accepted value; the old stop mode stays
        // when the number is refused.
        v.SetTrackStopMode(TTrackStopMode(container_twin::Ordinal(Value, tsRightClick)));
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetScrollBars(bool Value)
{
    // The interface knows only on and off, so the property switches both bars together.
    return FView.Do([&](TCustomContainer& v) { v.SetScrollBars(Value ? ssBoth : ssNone); });
}

template <class I> ComResult<bool> TCCustomContainerImpl<I>::GetScrollBars()
{
    // True means that both bars are on; any other setting of the view reads as false. Writing such
    // a false back sets ssNone, so reading and rewriting the property can change a view whose
    // setting was neither ssBoth nor ssNone.
    return FView.Call(false, [](TCustomContainer& v) { return v.ScrollBars() == ssBoth; });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetBorderStyle(std::int32_t Value)
{
    return FView.Do([&](TCustomContainer& v) {
        // Accepts 0 up to and including bsSingle; other numbers raise and leave the border
        // unchanged.
        v.SetBorderStyle(TBorderStyle(container_twin::Ordinal(Value, bsSingle)));
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetBorderStyle()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.BorderStyle()); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetScrollTracking(bool Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetScrollTracking(Value); });
}

template <class I> ComResult<bool> TCCustomContainerImpl<I>::GetScrollTracking()
{
    return FView.Call(false, [](TCustomContainer& v) { return v.ScrollTracking(); });
}

// ---- flashing and highlighting -------------------------------------------------

template <class I>
ComResult<void> TCCustomContainerImpl<I>::FlashDevicePoint(std::int32_t X, std::int32_t Y)
{
    return FView.Do([&](TCustomContainer& v) {
        const TPoint point{X, Y};
        // The single point is passed as a range of length one over the local variable, which is
        // valid until this callable ends. FlashAlone is used because one point cannot form a
        // segment.
        v.FlashDevicePoints({&point, 1}, container_twin::FlashAlone, nullptr, nullptr, false);
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::FlashFlatPoint(double X, double Y)
{
    return FView.Do([&](TCustomContainer& v) {
        const TFlatPoint point{X, Y};
        // Same scheme as for a device point, but the coordinates are flat ones and stay
        // floating-point numbers.
        v.FlashFlatPoints({&point, 1}, container_twin::FlashAlone, nullptr, nullptr, false);
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::FlashModelPoint(double X, double Y, std::int32_t)
{
    return FView.Do([&](TCustomContainer& v) {
        const TModelPoint point{X, Y};
        // The model variant of the view has another parameter list and its own mode type, so
        // fpmPoints takes the place of FlashAlone.
        v.FlashModelPoints({&point, 1}, nullptr, false, nullptr, nullptr, fpmPoints);
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::FlashDevicePoints(const Variant& Points)
{
    return FView.Do([&](TCustomContainer& v) {
        TPointDynArray points;
        // If the variant cannot be read as an array of points, nothing flashes and the call still
        // succeeds. Points are joined in pairs, not as one line: four points give the segments 1-2
        // and 3-4, with no segment between 2 and 3.
        if (SafeArrayToPointDynArray(Points, points))
            v.FlashDevicePoints(points, container_twin::FlashPairs, nullptr, nullptr, false);
    });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::FlashFlatPoints(const Variant& Points)
{
    return FView.Do([&](TCustomContainer& v) {
        std::vector<TFlatPoint> points;
        // Uses the flat conversion above and the same pairing as the device variant; an unreadable
        // array is again ignored without an error.
        if (container_twin::FlatPointsOf(Points, points))
            v.FlashFlatPoints(points, container_twin::FlashPairs, nullptr, nullptr, false);
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::FlashModelPoints(const Variant& Points, std::int32_t)
{
    return FView.Do([&](TCustomContainer& v) {
        TModelPointDynArray points;
        // An array of model points flashes with fpmLines, where the single model point uses
        // fpmPoints. The points go to the view as they were read, since the array already holds
        // model coordinates.
        if (SafeArrayToModelPointDynArray(Points, points))
            v.FlashModelPoints(points, nullptr, false, nullptr, nullptr, fpmLines);
    });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::HighlightDevicePoint(std::int32_t X, std::int32_t Y)
{
    return FView.Do([&](TCustomContainer& v) { v.HighlightDevicePoint({X, Y}); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::HighlightFlatPoint(double X, double Y)
{
    return FView.Do([&](TCustomContainer& v) { v.HighlightFlatPoint({X, Y}); });
}

template <class I>
ComResult<void> TCCustomContainerImpl<I>::HighlightModelPoint(double X, double Y, std::int32_t)
{
    return FView.Do([&](TCustomContainer& v) { v.HighlightModelPoint({X, Y}, nullptr); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::LockRefresh()
{
    return FView.Do([](TCustomContainer& v) { v.LockRefresh(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::UnlockRefresh()
{
    return FView.Do([](TCustomContainer& v) { v.UnlockRefresh(); });
}

// ---- grid ----------------------------------------------------------------------

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetShowGrid(bool Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetShowGrid(Value); });
}

template <class I> ComResult<bool> TCCustomContainerImpl<I>::GetShowGrid()
{
    return FView.Call(false, [](TCustomContainer& v) { return v.ShowGrid(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetGridSizeX(double Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetGridSizeX(Value); });
}

template <class I> ComResult<double> TCCustomContainerImpl<I>::GetGridSizeX()
{
    return FView.Call(0.0, [](TCustomContainer& v) { return v.GridSizeX(); });
}

template <class I> ComResult<double> TCCustomContainerImpl<I>::GetUsedGridSizeX()
{
    // The used size is a separate value of the view and may differ from the one set through
    // SetGridSizeX. It can only be read through this interface, as can the used Y size, type and
    // colour.
    return FView.Call(0.0, [](TCustomContainer& v) { return v.UsedGridSizeX(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetGridSizeY(double Value)
{
    return FView.Do([&](TCustomContainer& v) { v.SetGridSizeY(Value); });
}

template <class I> ComResult<double> TCCustomContainerImpl<I>::GetGridSizeY()
{
    return FView.Call(0.0, [](TCustomContainer& v) { return v.GridSizeY(); });
}

template <class I> ComResult<double> TCCustomContainerImpl<I>::GetUsedGridSizeY()
{
    return FView.Call(0.0, [](TCustomContainer& v) { return v.UsedGridSizeY(); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetGridType(std::int32_t Value)
{
    return FView.Do([&](TCustomContainer& v) {
        // Only the low byte counts, and the range check follows the masking. Thus 0x101 is taken
        // as 1, and -1 becomes 255, which is then compared with cgtSquaresAbove. Swapping the two
        // steps would refuse numbers that are accepted now.
        v.SetGridType(TContainerGridType(container_twin::Ordinal(Value & 0xFF, cgtSquaresAbove)));
    });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetGridType()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.GridType()); });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetUsedGridType()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.UsedGridType()); });
}

template <class I> ComResult<void> TCCustomContainerImpl<I>::SetGridColor(std::int32_t Value)
{
    // A colour is not an enumeration, so there is no range check: the number is converted to
    // TColor as it is, and negative values are let through. GetGridColor converts in the opposite
    // direction.
    return FView.Do([&](TCustomContainer& v) { v.SetGridColor(TColor(Value)); });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetGridColor()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.GridColor()); });
}

template <class I> ComResult<std::int32_t> TCCustomContainerImpl<I>::GetUsedGridColor()
{
    return FView.Call(std::int32_t{0},
                      [](TCustomContainer& v) { return std::int32_t(v.UsedGridColor()); });
}

} // namespace ovl
