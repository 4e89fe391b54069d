/*
 * Forwards the IFigureBase members to a figure base as templates, so that a twin with a derived
 * interface reuses them. The constructor stores the base and who owns it, Initialize fills a twin
 * that has none, and later calls go through the same FFigureBase reference.
 */
#pragma once
// The members of TCFigureBaseImpl, for the sources that instantiate it for an
// interface of their own.

#include "figures/FigureBase.h"
#include "figures/FigureSet.h"
#include "figures/automation/FigureSetTwin.h"
#include "geometry/automation/ValueWrappers.h"

namespace ovl {

// Each member forwards to the base; the first argument of Call is the answer
// without one.

template <class TIntf>
TCFigureBaseImpl<TIntf>::TCFigureBaseImpl(TFigureBase* AFigureBase, bool Link)
{
    // Link and ownership are opposites: with Link true the second argument is false, and the twin
    // does not free the base.
    FFigureBase.Attach(AFigureBase, !Link);
}

template <class TIntf> void TCFigureBaseImpl<TIntf>::Initialize()
{
    TComAutoObject::Initialize();
    // A base given to the constructor stays. Otherwise release() hands the new base over from its
    // unique_ptr, so that only the twin frees it. An override that returns a null factory leaves
    // the twin neutral.
    if (!FFigureBase.get())
        if (TFigureBaseFactory Factory = TwinObjectClass())
            FFigureBase.Attach(Factory().release(), true);
}

template <class TIntf>
typename TCFigureBaseImpl<TIntf>::TFigureBaseFactory
TCFigureBaseImpl<TIntf>::TwinObjectClass() const
{
    // The lambda captures nothing, which lets it convert to the plain function pointer
    // TFigureBaseFactory.
    return [] { return std::make_unique<TFigureBase>(nullptr); };
}

template <class TIntf> ComResult<std::int32_t> TCFigureBaseImpl<TIntf>::GetFigureSetCount()
{
    return FFigureBase.Call(0, [](auto& b) { return b.FigureSetCount(); });
}

template <class TIntf>
ComResult<ComPtr<IDispatch>> TCFigureBaseImpl<TIntf>::GetFigureSet(std::int32_t Index)
{
    return FFigureBase.Call(ComPtr<IDispatch>(), [&](auto& b) {
        TFigureSet* Set = b.GetFigureSet(Index);
        return Set ? ComPtr<IDispatch>(Com(*Set)) : ComPtr<IDispatch>();
    });
}

template <class TIntf> ComResult<ComPtr<IModelRect>> TCFigureBaseImpl<TIntf>::GetBounds()
{
    return FFigureBase.Call(ComPtr<IModelRect>(),
                            [](auto& b) { return MakeModelRectIntf(b.Bounds()); });
}

template <class TIntf> ComResult<bool> TCFigureBaseImpl<TIntf>::GetModified()
{
    return FFigureBase.Call(false, [](auto& b) { return b.Modified(); });
}

template <class TIntf> ComResult<void> TCFigureBaseImpl<TIntf>::SetModified(bool Value)
{
    return FFigureBase.Do([&](auto& b) { b.SetModified(Value); });
}

template <class TIntf> ComResult<std::string> TCFigureBaseImpl<TIntf>::GetCaption()
{
    return FFigureBase.Call(std::string(), [](auto& b) { return b.Caption(); });
}

} // namespace ovl
