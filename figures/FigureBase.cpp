/*
 * Runs queries and state changes over a group of figure sets, reached by index through
 * FigureSetCount and GetFigureSet. Searches and bounds go through the spatial index of each
 * visible set, while selection also reaches hidden ones. Change notices and, unless the base has
 * its own, the undo manager go through FEvents, which may be null.
 */
#include "figures/FigureBase.h"

#include "figures/FigurePack.h"
#include "figures/FigureSet.h"
#include "figures/FigureView.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"

namespace ovl {

TFigureBase::TFigureBase(IFigureBaseEvents* AEvents) : FEvents(AEvents) {}

TFigureBase::~TFigureBase()
{
    // Runs before the members are destroyed, so an own undo manager still exists during this call.
    BeforeDestruction();
}

void TFigureBase::FigureSetChanged(TFigureSet&, TFiguresChanges Changes)
{
    if (FEvents)
        FEvents->FigureBaseChanged(this, Changes);
}

TUndoManager* TFigureBase::GetUndoManager()
{
    // The own manager is created on first request and hides the one from FEvents; callers must
    // expect nullptr when there is neither.
    if (FOwnUndoManager) {
        if (!FUndoManager)
            FUndoManager = std::make_unique<TUndoManager>();
        return FUndoManager.get();
    }
    return FEvents ? FEvents->GetUndoManager() : nullptr;
}

void TFigureBase::SetOwnUndoManager(bool Value)
{
    if (FOwnUndoManager == Value)
        return;
    FOwnUndoManager = Value;
    // Switching off destroys the own manager, so pointers obtained earlier from GetUndoManager
    // become invalid.
    if (!Value)
        FUndoManager.reset();
}

void TFigureBase::SetModified(bool Value)
{
    if (FModified == Value)
        return;
    FModified = Value;
    // Only clearing is passed down to the editable sets; setting the flag leaves them alone.
    // FModified is already stored, so a nested call with the same value returns at once.
    if (!Value)
        for (int I = 0; I < FigureSetCount(); ++I)
            if (auto* Set = dynamic_cast<TEditableFigureSet*>(GetFigureSet(I)))
                Set->SetModified(false);
    ModifiedChanged();
}

void TFigureBase::FindFiguresAt(const TModelRect& Region, TFigurePack* Result,
                                TFigureFilterProc Filter, void* FilterData)
{
    if (!Result)
        return;
    Result->Clear();
    TFigurePack Found;
    for (int I = 0; I < FigureSetCount(); ++I) {
        TFigureSet* Set = GetFigureSet(I);
        if (!Set || !Set->Visible())
            continue;
        Set->SpatialIndex().FindFiguresAt(Region, &Found, Filter, FilterData);
        // Found holds one set's hits; Result gathers them in set order.
        Result->AddFrom(&Found, false);
    }
}

void TFigureBase::FindFiguresAt(const TModelPoint& Position, TFigurePack* Result,
                                TFigureFilterProc Filter, void* FilterData)
{
    FindFiguresAt(ModelPointToRect(Position), Result, Filter, FilterData);
}

void TFigureBase::SelectAll()
{
    for (int I = 0; I < FigureSetCount(); ++I)
        if (TFigureSet* Set = GetFigureSet(I))
            Set->SelectAll();
}

void TFigureBase::UnselectAll()
{
    for (int I = 0; I < FigureSetCount(); ++I)
        if (TFigureSet* Set = GetFigureSet(I))
            Set->UnselectAll();
}

TModelRect TFigureBase::Bounds() const
{
    // Stays the result when no set is visible.
    TModelRect Result = EmptyModelRect;
    for (int I = 0; I < FigureSetCount(); ++I) {
        TFigureSet* Set = GetFigureSet(I);
        if (Set && Set->Visible())
            Result = UnionModelRect(Result, Set->SpatialIndex().Bounds());
    }
    return Result;
}

} // namespace ovl
