/*
 * Forwards automation calls to a figure, turning numbers, Variants and dispatch pointers into
 * model types and the answers back into interfaces. Calls pass through the FFigure reference,
 * which supplies the figure or the neutral answer and also knows whether the twin owns it. That
 * ownership matters where figures are made or removed: free copies go to owning twins through
 * OwningTwin, and Delete refuses a free figure that the twin does not own. RememberState and
 * RestoreState form a pair that carries a snapshot through a byte array.
 */
#pragma once
// The members of TCFigureImpl, for the sources that instantiate it for an
// interface of their own.

#include "figures/Figure.h"
#include "figures/FigureSet.h"
#include "figures/automation/FigureSetTwin.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "platform/automation/SafeArrays.h"
#include "platform/io/MemoryStream.h"

#include <memory>

namespace ovl {

/// A client's transformer reached by name: Transform(X, Y, out NewX, out
/// NewY) answers a status, negative for a failure.
std::shared_ptr<ICoordinateTransformer> DispatchTransformer(const ComPtr<IDispatch>& Transformer);
/// A twin that owns Figure (a free figure the caller hands over; nullptr
/// gives a null twin).
ComPtr<IFigure> OwningTwin(std::unique_ptr<TFigure> Figure);

template <class TIntf> TCFigureImpl<TIntf>::TCFigureImpl(TFigure* AFigure, bool Owns)
{
    // A null AFigure is accepted; Initialize may then supply a figure, which the twin owns
    // whatever Owns was.
    FFigure.Attach(AFigure, Owns);
}

template <class TIntf> void TCFigureImpl<TIntf>::Initialize()
{
    TComAutoObject::Initialize();
    // A twin of an existing figure (every twin a layer or a collection
    // hands out) needs no class.
    if (FFigure.get())
        return;
    TFigureClass Class = TwinObjectClass();
    // A null class or one that cannot be created leaves the twin empty, and its members go on
    // giving neutral answers. TwinObjectClass answers nullptr unless overridden, so a plain
    // TCFigure made without a figure stays empty.
    if (Class && Class->IsCreatable())
        FFigure.Attach(Class->Create(nullptr).release(), true);
}

// Each member forwards to the figure; the first argument of Call is the
// answer without one.

template <class TIntf> ComResult<ComPtr<IDispatch>> TCFigureImpl<TIntf>::GetFigureSet()
{
    return FFigure.Call(ComPtr<IDispatch>(), [](auto& f) {
        // A free figure has no set; the client then gets a null interface, just as when the figure
        // is gone.
        TFigureSet* Set = f.FigureSet();
        return Set ? ComPtr<IDispatch>(Com(*Set)) : ComPtr<IDispatch>();
    });
}

template <class TIntf> ComResult<std::int32_t> TCFigureImpl<TIntf>::GetIndex()
{
    // The neutral answer is -1 and not 0, so that a lost figure is not taken for one at position
    // 0.
    return FFigure.Call(-1, [](auto& f) { return f.Index(); });
}

template <class TIntf> ComResult<bool> TCFigureImpl<TIntf>::GetSelected()
{
    return FFigure.Call(false, [](auto& f) { return f.Selected(); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::SetSelected(bool Value)
{
    return FFigure.Do([&](auto& f) { f.SetSelected(Value); });
}

template <class TIntf> ComResult<bool> TCFigureImpl<TIntf>::GetReadOnly()
{
    return FFigure.Call(false, [](auto& f) { return f.ReadOnly(); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::SetReadOnly(bool Value)
{
    return FFigure.Do([&](auto& f) { f.SetReadOnly(Value); });
}

template <class TIntf> ComResult<bool> TCFigureImpl<TIntf>::GetVisible()
{
    return FFigure.Call(false, [](auto& f) { return f.Visible(); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::SetVisible(bool Value)
{
    return FFigure.Do([&](auto& f) { f.SetVisible(Value); });
}

template <class TIntf> ComResult<std::int32_t> TCFigureImpl<TIntf>::GetTag()
{
    return FFigure.Call(0, [](auto& f) { return f.Tag(); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::SetTag(std::int32_t Value)
{
    return FFigure.Do([&](auto& f) { f.SetTag(Value); });
}

template <class TIntf> ComResult<std::string> TCFigureImpl<TIntf>::GetCaption()
{
    return FFigure.Call(std::string(), [](auto& f) { return f.Caption(); });
}

template <class TIntf> ComResult<ComPtr<IModelRect>> TCFigureImpl<TIntf>::GetBounds()
{
    return FFigure.Call(ComPtr<IModelRect>(),
                        [](auto& f) { return MakeModelRectIntf(f.Bounds()); });
}

template <class TIntf>
ComResult<double> TCFigureImpl<TIntf>::DistanceTo(double X, double Y, double InsideDistance)
{
    // Without a figure the answer is UndefinedValue; a 0 would look like a point that lies on the
    // figure.
    return FFigure.Call(UndefinedValue, [&](auto& f) {
        return f.DistanceTo(TModelPoint{X, Y}, InsideDistance);
    });
}

template <class TIntf>
ComResult<void> TCFigureImpl<TIntf>::TransformByTransformer(const ComPtr<IDispatch>& Transformer)
{
    // A null Transformer reaches the figure as a null shared_ptr. Otherwise the wrapper holds its
    // own reference to the client's object, which stays alive for as long as the figure keeps the
    // wrapper.
    return FFigure.Do([&](auto& f) { f.TransformCoordinates(DispatchTransformer(Transformer)); });
}

template <class TIntf>
ComResult<void> TCFigureImpl<TIntf>::TransformCoordinates(double A, double B, double C, double D,
                                                          double E, double F)
{
    return FFigure.Do([&](auto& f) { f.TransformCoordinates(A, B, C, D, E, F); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::MoveDelta(double Dx, double Dy)
{
    return FFigure.Do([&](auto& f) { f.MoveDelta(Dx, Dy); });
}

template <class TIntf> ComResult<std::int32_t> TCFigureImpl<TIntf>::GetAdjustPointCount()
{
    // With 0 as the neutral answer, a client's loop over the adjust points of a lost figure makes
    // no pass.
    return FFigure.Call(0, [](auto& f) { return f.GetAdjustPointCount(); });
}

template <class TIntf>
ComResult<std::int32_t> TCFigureImpl<TIntf>::GetAdjustPointCursor(std::int32_t Index,
                                                                  std::int32_t& Cursor)
{
    // The out parameter is set before the call, because the lambda does not run without a figure.
    // Both Cursor and the returned value are then 0; with a figure both carry the figure's answer.
    Cursor = 0;
    return FFigure.Call(0, [&](auto& f) {
        Cursor = f.GetAdjustPointCursor(Index, nullptr);
        return Cursor;
    });
}

template <class TIntf>
ComResult<std::int32_t> TCFigureImpl<TIntf>::GetAdjustPointKind(std::int32_t Index)
{
    return FFigure.Call(0, [&](auto& f) {
        // The kind leaves as the numeric value of PointType, so renumbering that type would change
        // what clients receive.
        return static_cast<std::int32_t>(f.GetAdjustPoint(Index, nullptr).PointType);
    });
}

template <class TIntf>
ComResult<ComPtr<IModelPoint>> TCFigureImpl<TIntf>::GetAdjustPoint(std::int32_t Index)
{
    return FFigure.Call(ComPtr<IModelPoint>(), [&](auto& f) {
        // The position is one part of the same adjust point whose PointType GetAdjustPointKind
        // reads; a client that wants both makes two calls.
        return MakeModelPointIntf(f.GetAdjustPoint(Index, nullptr).Position);
    });
}

template <class TIntf>
ComResult<void> TCFigureImpl<TIntf>::MoveAdjustPointTo(std::int32_t Index, double X, double Y)
{
    return FFigure.Do([&](auto& f) { f.MoveAdjustPointTo(Index, TModelPoint{X, Y}, nullptr); });
}

template <class TIntf> ComResult<std::int32_t> TCFigureImpl<TIntf>::GetContactCount()
{
    return FFigure.Call(0, [](auto& f) { return f.GetContactCount(); });
}

template <class TIntf>
ComResult<ComPtr<IModelPoint>> TCFigureImpl<TIntf>::GetContactPos(std::int32_t Index)
{
    return FFigure.Call(ComPtr<IModelPoint>(),
                        [&](auto& f) { return MakeModelPointIntf(f.GetContactPos(Index)); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::Assign(const ComPtr<IFigure>& Source)
{
    return FFigure.Do([&](auto& f) {
        // FigureOfIntf gives nullptr for a null source, an object that is no figure twin, or a
        // twin whose figure is gone. In these cases the target stays as it was and no exception is
        // raised here.
        if (TFigure* SourceFigure = FigureOfIntf(Source))
            f.Assign(SourceFigure);
    });
}

template <class TIntf> ComResult<ComPtr<IFigure>> TCFigureImpl<TIntf>::Clone(bool AddToFigures)
{
    // A copy that joined a set belongs to it; a free copy belongs to its
    // twin, so that it goes when the client lets go.
    return FFigure.Call(ComPtr<IFigure>(), [&](auto& f) {
        // The unique_ptr holds the copy until its owner is known, so an exception before that
        // point does not leak it.
        std::unique_ptr<TFigure> Copy(f.Clone(AddToFigures));
        // The test asks the copy for its set instead of trusting AddToFigures: a copy that was
        // asked to join but has no set still gets an owning twin. For a copy in a set, release()
        // gives up the pointer and Com makes a twin that only links, so the copy never has two
        // owners.
        if (Copy->FigureSet())
            return Com(*Copy.release());
        return OwningTwin(std::move(Copy));
    });
}

template <class TIntf>
ComResult<ComPtr<IFigure>> TCFigureImpl<TIntf>::CloneEmpty(const ComPtr<IDispatch>& NewOwner)
{
    return FFigure.Call(ComPtr<IFigure>(), [&](auto& f) {
        // FigureSetOfIntf answers nullptr for a null NewOwner or an object that is no set twin,
        // and CloneEmpty is then called with a null set. The result goes to OwningTwin whatever
        // NewOwner was.
        return OwningTwin(f.CloneEmpty(FigureSetOfIntf(NewOwner)));
    });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::Delete()
{
    // A free figure only a link points to is held by program code; freeing
    // it here would leave that code with a dangling pointer.
    return FFigure.Do([this](auto& f) {
        // Being in a set or being owned by this twin is enough to allow the call. A linked figure
        // in a set passes, a free copy owned by its twin passes, and a free figure that is only
        // linked raises the exception before anything is deleted.
        if (!f.FigureSet() && !FFigure.Owns())
            throw Exception(SFigureNotDeletable);
        f.Delete();
    });
}

template <class TIntf> ComResult<Variant> TCFigureImpl<TIntf>::RememberState()
{
    return FFigure.Call(Variant(), [](auto& f) {
        // The span below only points into the stream's memory, so State has to live until
        // BytesToSafeArray has returned. Without a figure the client gets an empty Variant instead
        // of an array.
        std::unique_ptr<TMemoryStream> State = f.RememberState();
        return BytesToSafeArray(std::span<const std::uint8_t>(
            State->Memory(), static_cast<std::size_t>(State->Size())));
    });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::RestoreState(const Variant& State)
{
    return FFigure.Do([&](auto& f) {
        std::unique_ptr<TBytesStream> Snapshot;
        try {
            // The bytes are converted before the figure is touched, so a Variant that cannot be
            // converted leaves the figure as it was.
            Snapshot = std::make_unique<TBytesStream>(SafeArrayToBytes(State));
        } catch (const Exception&) {
            // A conversion error is replaced by the one message about restoring. Errors from the
            // figure's own RestoreState arise outside this try block and pass on unchanged.
            throw Exception(SFigureRestoreState);
        }
        // The figure takes over the snapshot stream; Snapshot is null after this line.
        f.RestoreState(std::move(Snapshot));
    });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::BeginUpdate(const std::string& Caption)
{
    // The twin keeps no count of open updates, so the client itself has to match each BeginUpdate
    // with an EndUpdate.
    return FFigure.Do([&](auto& f) { f.BeginUpdate(TUndoCaption(Caption)); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::RollbackAfterUpdated()
{
    return FFigure.Do([](auto& f) { f.RollbackAfterUpdated(); });
}

template <class TIntf> ComResult<void> TCFigureImpl<TIntf>::EndUpdate()
{
    return FFigure.Do([](auto& f) { f.EndUpdate(); });
}

template <class TIntf> ComResult<bool> TCFigureImpl<TIntf>::GetIsUpdating()
{
    // The state is read from the figure, not from calls made through this twin, so an update begun
    // by program code shows here too.
    return FFigure.Call(false, [](auto& f) { return f.IsUpdating(); });
}

} // namespace ovl
