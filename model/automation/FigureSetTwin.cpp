/*
 * Exposes figure sets and figure bases to automation callers through twins, each holding a
 * reference that is cleared when its model object is destroyed. Members run on the live object
 * through Call or Do, which turn exceptions into failed results and answer a neutral value once
 * the object is gone. The Com functions lead from a model object to its twin, and FigureSetOfIntf
 * leads back. A figure base twin may also own its object, which Initialize creates when none was
 * attached.
 */
#include "model/automation/FigureSetTwin.h"

#include "geometry/automation/ValueWrappers.h"
#include "model/FigureBase.h"
#include "model/FigureSet.h"
#include "model/FigureView.h"
#include "model/automation/FigureTwin.h"

namespace ovl {

// Each member forwards to its object; the first argument of Call is the
// answer without one.

// -- TCFigureSet ---------------------------------------------------------------------

TCFigureSet::TCFigureSet(TFigureSet* AFigureSet)
{
    // Attached without ownership: releasing the twin leaves the figure set alive.
    FFigureSet.Attach(AFigureSet, false);
}

ComResult<ComPtr<IFigureBase>> TCFigureSet::GetFigureBase()
{
    return FFigureSet.Call(ComPtr<IFigureBase>(), [](auto& s) {
        // A set without a figure base answers an empty pointer as a success, not as a failure.
        return s.FigureBase() ? Com(*s.FigureBase()) : ComPtr<IFigureBase>();
    });
}

ComResult<std::int32_t> TCFigureSet::GetCount()
{
    return FFigureSet.Call(0, [](auto& s) { return s.Count(); });
}

ComResult<ComPtr<IFigure>> TCFigureSet::GetItem(std::int32_t Index)
{
    return FFigureSet.Call(ComPtr<IFigure>(), [&](auto& s) { return Com(*s.GetItem(Index)); });
}

ComResult<ComPtr<IModelRect>> TCFigureSet::GetBounds()
{
    return FFigureSet.Call(ComPtr<IModelRect>(),
                           [](auto& s) { return MakeModelRectIntf(s.SpatialIndex().Bounds()); });
}

ComResult<bool> TCFigureSet::GetVisible()
{
    return FFigureSet.Call(false, [](auto& s) { return s.Visible(); });
}

ComResult<void> TCFigureSet::SetVisible(bool Value)
{
    return FFigureSet.Do([&](auto& s) { s.SetVisible(Value); });
}

ComResult<std::string> TCFigureSet::GetCaption()
{
    return FFigureSet.Call(std::string(), [](auto& s) { return s.Caption(); });
}

ComResult<std::string> TCFigureSet::GetFigureName()
{
    return FFigureSet.Call(std::string(), [](auto& s) { return s.FigureName(); });
}

// -- TCFigureBase ----------------------------------------------------------------------

TCFigureBase::TCFigureBase(TFigureBase* AFigureBase, bool Link)
{
    // Link means the base belongs to someone else; without it the twin deletes the base when the
    // twin itself is freed.
    FFigureBase.Attach(AFigureBase, !Link);
}

void TCFigureBase::Initialize()
{
    TComAutoObject::Initialize();
    // CreateComObject calls Initialize after the constructor, so a base passed in is already
    // attached here and is kept.
    if (!FFigureBase.get())
        if (TFigureBaseFactory Factory = TwinObjectClass())
            FFigureBase.Attach(Factory().release(), true);
}

TCFigureBase::TFigureBaseFactory TCFigureBase::TwinObjectClass() const
{
    return [] { return std::make_unique<TFigureBase>(nullptr); };
}

ComResult<std::int32_t> TCFigureBase::GetFigureSetCount()
{
    return FFigureBase.Call(0, [](auto& b) { return b.FigureSetCount(); });
}

ComResult<ComPtr<IDispatch>> TCFigureBase::GetFigureSet(std::int32_t Index)
{
    return FFigureBase.Call(ComPtr<IDispatch>(), [&](auto& b) {
        TFigureSet* Set = b.GetFigureSet(Index);
        // The null test must precede Com, which takes a reference and would otherwise dereference
        // null.
        return Set ? ComPtr<IDispatch>(Com(*Set)) : ComPtr<IDispatch>();
    });
}

ComResult<ComPtr<IModelRect>> TCFigureBase::GetBounds()
{
    return FFigureBase.Call(ComPtr<IModelRect>(),
                            [](auto& b) { return MakeModelRectIntf(b.Bounds()); });
}

ComResult<bool> TCFigureBase::GetModified()
{
    return FFigureBase.Call(false, [](auto& b) { return b.Modified(); });
}

ComResult<void> TCFigureBase::SetModified(bool Value)
{
    return FFigureBase.Do([&](auto& b) { b.SetModified(Value); });
}

ComResult<std::string> TCFigureBase::GetCaption()
{
    return FFigureBase.Call(std::string(), [](auto& b) { return b.Caption(); });
}

// -- Twins of objects ---------------------------------------------------------------------

ComPtr<IFigureSet> Com(TFigureSet& FigureSet)
{
    // Reuses the twin already linked to the set if it offers IFigureSet, so repeated calls give
    // callers the same object; otherwise a new one is made.
    return TwinOf<TCFigureSet, IFigureSet>(FigureSet);
}

ComPtr<IFigureBase> Com(TFigureBase& FigureBase)
{
    return TwinOf<TCFigureBase, IFigureBase>(FigureBase);
}

TFigureSet* FigureSetOfIntf(const ComPtr<IDispatch>& Intf)
{
    // The cast inspects the real class behind the interface, so an empty pointer or an object of
    // another class gives null. The result carries no ownership.
    auto* Twin = dynamic_cast<TCFigureSet*>(Intf.get());
    return Twin ? Twin->FigureSet() : nullptr;
}

} // namespace ovl
