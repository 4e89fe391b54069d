/*
 * Lets automation clients draw on a TModelSurface by translating their variants, integer styles
 * and handles into the surface's own types. Each drawing member passes a lambda to FSurface, which
 * runs it on the linked surface; arguments are converted inside that lambda, and bad ones raise
 * EOleException with E_INVALIDARG before the surface is asked to draw. Members that would have to
 * hand out a memory address answer E_NOTIMPL instead. A twin either refers to a surface it was
 * given or, after Initialize, owns one it made itself.
 */
#include "geometry/automation/SurfaceTwin.h"

#include "base/automation/SafeArrayReaders.h"
#include "geometry/gui/ModelSurface.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/GdiHandles.h"

#include <memory>

namespace ovl {

namespace {

/// The rectangle of four coordinates, as given.
TDoubleRect RectOf(double X1, double Y1, double X2, double Y2)
{
    TDoubleRect r;
    // The corners are not sorted: X1 = 10 and X2 = 2 give an Xmin above Xmax, and the surface
    // receives them that way.
    r.Xmin = X1;
    r.Ymin = Y1;
    r.Xmax = X2;
    r.Ymax = Y2;
    return r;
}

/// All points of an array of alternating X and Y; none for anything but a
/// one-dimensional array.
TModelPointDynArray AllPoints(const Variant& Points)
{
    TModelPointDynArray result;
    // The success flag is ignored on purpose of the contract above: an unsuitable variant yields
    // no points, whereas FirstPoints raises for it.
    SafeArrayToModelPointDynArray(Points, result);
    return result;
}

/// The first PointNumber points of the array; raises for fewer, or for no
/// array.
TModelPointDynArray FirstPoints(const Variant& Points, std::int32_t PointNumber)
{
    TModelPointDynArray result;
    // Returns before the variant is looked at, so a count of zero or less is accepted even when
    // Points is no array.
    if (PointNumber <= 0)
        return result;
    if (!SafeArrayToModelPointDynArray(Points, result))
        throw EOleException(SSurfacePointArray, E_INVALIDARG);
    // PointNumber counts points, not numbers: an array of 6 coordinates holds 3 points, so 4
    // raises and 2 drops the last one. The cast is sound because PointNumber is positive here.
    if (static_cast<std::size_t>(PointNumber) > result.size())
        throw EOleException(SSurfacePointNumber, E_INVALIDARG);
    result.resize(static_cast<std::size_t>(PointNumber));
    return result;
}

// High is the last style accepted and also fixes the enumeration E. Only the bounds are checked,
// before the cast, so a number outside them never becomes an enumerator.
template <class E> E StyleOf(std::int32_t Style, E High)
{
    if (Style < 0 || Style > High)
        throw EOleException(SSurfaceStyle, E_INVALIDARG);
    return static_cast<E>(Style);
}

// The error is returned, not raised, and the surface is not consulted, so the answer is the same
// with or without one.
template <class R> ComResult<R> NoAddress()
{
    return TComError{E_NOTIMPL, SSurfaceNoAddress};
}

/// The object of a handle, a failure of the table as an invalid argument.
template <class F> auto OfHandle(F resolve) -> decltype(resolve())
{
    // Only EGdiError is translated; other exceptions pass through unchanged. The decltype return
    // type keeps a reference a reference, where plain auto would try to copy the object.
    try {
        return resolve();
    } catch (const EGdiError& e) {
        throw EOleException(e.what(), E_INVALIDARG);
    }
}

} // namespace

TDeviceContext& DeviceContextOfHandle(std::int32_t handle)
{
    // The lambda spells out its reference return type, since a deduced one would drop the
    // reference and return by value.
    return OfHandle([&]() -> TDeviceContext& { return GdiHandles().DeviceContextOf(handle); });
}

QWidget& WindowOfHandle(std::int32_t handle)
{
    // The reference return type is needed here too: a QWidget cannot be copied.
    return OfHandle([&]() -> QWidget& { return GdiHandles().WindowOf(handle); });
}

template <class I> TCSurfaceImpl<I>::TCSurfaceImpl(TModelSurface* ASurface)
{
    // The false marks the surface as not owned. A null ASurface is allowed and leaves the link
    // empty until Initialize.
    FSurface.Attach(ASurface, false);
}

// Creates a surface only if the constructor was given none, so a linked surface is never replaced
// here. release() gives up the unique_ptr's ownership, and the true passed to Attach takes it
// over.
template <class I> void TCSurfaceImpl<I>::Initialize()
{
    TComAutoObject::Initialize();
    if (!FSurface.get())
        FSurface.Attach(std::make_unique<TModelSurface>().release(), true);
}

// Each member forwards to the surface; nothing happens without one.

template <class I> ComResult<std::int32_t> TCSurfaceImpl<I>::NeedDevicePoints(std::int32_t)
{
    return NoAddress<std::int32_t>();
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::PointToDevice(double X, double Y, std::int32_t& DeviceX,
                                                std::int32_t& DeviceY)
{
    // DeviceX and DeviceY are assigned only inside the lambda, so they keep the caller's values
    // when it does not run.
    return FSurface.Do([&](auto& s) {
        const TPoint p = s.PointToDevice(TDoublePoint{X, Y});
        DeviceX = p.X;
        DeviceY = p.Y;
    });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::PointsToDevice(const Variant& Points, Variant& DevicePoints,
                                                 std::int32_t PointNumber)
{
    return FSurface.Do([&](auto& s) {
        const TModelPointDynArray points = FirstPoints(Points, PointNumber);
        std::vector<TPoint> device(points.size());
        s.PointsToDevice(points.data(), device.data(), static_cast<int>(points.size()));
        // The upper bound is inclusive: 3 points need 6 numbers, indices 0 to 5. With no points it
        // becomes -1.
        Variant result = VarArrayCreate(0, static_cast<int>(device.size()) * 2 - 1, varInteger);
        for (std::size_t i = 0; i < device.size(); ++i) {
            // X goes to the even index and Y to the odd one after it, so point 2 fills 4 and 5,
            // the same alternating layout that the input uses.
            VarArrayPut(result, Variant(device[i].X), static_cast<int>(2 * i));
            VarArrayPut(result, Variant(device[i].Y), static_cast<int>(2 * i + 1));
        }
        // Assigned last, so a failure while converting or filling leaves DevicePoints as it was.
        DevicePoints = std::move(result);
    });
}

template <class I> ComResult<std::int32_t> TCSurfaceImpl<I>::DC()
{
    // The first argument is the answer when there is no surface. A surface without a context also
    // answers 0, the number AttachDC reads as none; otherwise the result is a handle from the
    // process's table, not a pointer.
    return FSurface.Call(std::int32_t{0}, [](auto& s) {
        TDeviceContext* dc = s.DC();
        return dc ? GdiHandles().HandleOf(*dc) : std::int32_t{0};
    });
}

template <class I> ComResult<std::int32_t> TCSurfaceImpl<I>::Canvas()
{
    return NoAddress<std::int32_t>();
}

template <class I> ComResult<std::int32_t> TCSurfaceImpl<I>::Graphics()
{
    return NoAddress<std::int32_t>();
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::PenSelect(std::int32_t AColor, double Width, std::int32_t Style)
{
    // psInsideFrame is the highest pen style let through. The style is checked while the arguments
    // are evaluated, so a bad one raises before the current pen is changed. Line ends are round
    // whatever the client asks, as the interface has no parameter for them.
    return FSurface.Do(
        [&](auto& s) { s.PenSelect(AColor, StyleOf(Style, psInsideFrame), Width, LineCapRound); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::BrushSelect(std::int32_t AColor, std::int32_t Style)
{
    // Brush styles run up to bsDiagCross; a number beyond it raises and the brush stays as
    // selected before.
    return FSurface.Do([&](auto& s) { s.BrushSelect(AColor, StyleOf(Style, bsDiagCross)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::FontSelect(const std::string& FontName, double Size,
                                             std::int32_t Style)
{
    // Unlike pen and brush styles, unknown bits are masked off and not refused: fsBold together
    // with an undefined bit selects plain fsBold.
    const auto styles =
        static_cast<TFontStyles>(Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    return FSurface.Do([&](auto& s) { s.FontSelect(FontName, Size, styles); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawLine(double X1, double Y1, double X2, double Y2)
{
    return FSurface.Do([&](auto& s) { s.DrawLine(X1, Y1, X2, Y2); });
}

// The array variants of the drawing members draw every point of the variant and turn an unsuitable
// one into an empty list.
template <class I> ComResult<void> TCSurfaceImpl<I>::DrawPolylineArray(const Variant& Points)
{
    return FSurface.Do([&](auto& s) { s.DrawPolyline(AllPoints(Points)); });
}

// The variants with a count draw only the leading points and raise when the array is too short, so
// a client can reuse a larger buffer.
template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawPolyline(const Variant& Points, std::int32_t PointNumber)
{
    return FSurface.Do([&](auto& s) { s.DrawPolyline(FirstPoints(Points, PointNumber)); });
}

template <class I> ComResult<void> TCSurfaceImpl<I>::DrawBeziersArray(const Variant& Points)
{
    return FSurface.Do([&](auto& s) { s.DrawBeziers(AllPoints(Points)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawBeziers(const Variant& Points, std::int32_t PointNumber)
{
    return FSurface.Do([&](auto& s) { s.DrawBeziers(FirstPoints(Points, PointNumber)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawArc(double X1, double Y1, double X2, double Y2, double StartX,
                                          double StartY, double EndX, double EndY)
{
    return FSurface.Do([&](auto& s) {
        // The first four numbers form the rectangle, the next two pairs the start and end points;
        // the surface takes them as three separate arguments.
        s.DrawArc(RectOf(X1, Y1, X2, Y2), TDoublePoint{StartX, StartY}, TDoublePoint{EndX, EndY});
    });
}

template <class I> ComResult<void> TCSurfaceImpl<I>::DrawPolygonArray(const Variant& Points)
{
    return FSurface.Do([&](auto& s) { s.DrawPolygon(AllPoints(Points)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawPolygon(const Variant& Points, std::int32_t PointNumber)
{
    return FSurface.Do([&](auto& s) { s.DrawPolygon(FirstPoints(Points, PointNumber)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawRectangle(double X1, double Y1, double X2, double Y2)
{
    return FSurface.Do([&](auto& s) { s.DrawRectangle(RectOf(X1, Y1, X2, Y2)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawEllipse(double X1, double Y1, double X2, double Y2)
{
    return FSurface.Do([&](auto& s) { s.DrawEllipse(RectOf(X1, Y1, X2, Y2)); });
}

template <class I> ComResult<void> TCSurfaceImpl<I>::FillPolygonArray(const Variant& Points)
{
    // Uses the same point conversion as DrawPolygonArray, so both accept and ignore the same
    // variants.
    return FSurface.Do([&](auto& s) { s.FillPolygon(AllPoints(Points)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::FillPolygon(const Variant& Points, std::int32_t PointNumber)
{
    return FSurface.Do([&](auto& s) { s.FillPolygon(FirstPoints(Points, PointNumber)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::FillRectangle(double X1, double Y1, double X2, double Y2)
{
    return FSurface.Do([&](auto& s) { s.FillRectangle(RectOf(X1, Y1, X2, Y2)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::FillEllipse(double X1, double Y1, double X2, double Y2)
{
    return FSurface.Do([&](auto& s) { s.FillEllipse(RectOf(X1, Y1, X2, Y2)); });
}

template <class I>
ComResult<void> TCSurfaceImpl<I>::DrawText(double X, double Y, const std::string& Text)
{
    return FSurface.Do([&](auto& s) { s.DrawText(TDoublePoint{X, Y}, Text); });
}

// The member bodies are visible only in this source file, and the header declares these
// instantiations extern. Another interface needs a line in both places, or its users will not
// link.
template class TCSurfaceImpl<ICustomSurface>;
template class TCSurfaceImpl<IModelSurface>;
template class TCSurfaceImpl<IContainerSurface>;

ComResult<std::int32_t> TCModelSurface::Mode()
{
    return FSurface.Call(0, [](auto& s) { return static_cast<std::int32_t>(s.Mode()); });
}

ComResult<void> TCModelSurface::AttachDC(std::int32_t DC, bool GdiPlus)
{
    // The handle is resolved before the surface's AttachDC is entered, so an unknown handle raises
    // and leaves the present attachment alone.
    return FSurface.Do([&](auto& s) {
        // 0 stands for none: the surface raises its own message.
        s.AttachDC(DC == 0 ? nullptr : &DeviceContextOfHandle(DC), GdiPlus);
    });
}

ComResult<void> TCModelSurface::AttachWindow(std::int32_t Wnd, bool GdiPlus)
{
    // Follows AttachDC: 0 reaches the surface as a null window, and a dead handle raises before
    // anything is attached.
    return FSurface.Do(
        [&](auto& s) { s.AttachWindow(Wnd == 0 ? nullptr : &WindowOfHandle(Wnd), GdiPlus); });
}

ComPtr<ICustomSurface> Com(TModelSurface& surface)
{
    // The first type is the class of the twin, the second the interface handed out, so clients get
    // ICustomSurface although the twin also carries the members of IModelSurface.
    return TwinOf<TCModelSurface, ICustomSurface>(surface);
}

} // namespace ovl
