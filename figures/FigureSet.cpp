/*
 * Keeps figures in an order and carries each edit through to the undo history, the attached views,
 * the selection count and the owning base. TFigureSet refuses edits, TEditableFigureSet runs them
 * as a bracketed sequence (check, record, change, notify) and TFigureList supplies the storage
 * behind the Do methods. A figure carries its own index, so an edit that shifts figures has to
 * renumber them before it ends. Removed figures are either handed to an undo record or freed, and
 * in the second case the history is normally cleared first. FState tells the steps that free
 * figures from normal editing.
 */
#include "figures/FigureSet.h"

#include "base/Progress.h"
#include "base/packs/NumberPacks.h"
#include "figures/FigureAttrs.h"
#include "figures/FigureBase.h"
#include "figures/FigurePack.h"
#include "figures/FigureView.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LargeAllocator.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace ovl {

namespace {

// Closes an update of Set when it goes out of scope.
class TUpdateGuard {
public:
    TUpdateGuard(TCustomUpdatableObject& Set, const TUndoCaption& Caption) : FSet(Set)
    {
        FSet.BeginUpdate(Caption);
    }
    // Destructors are noexcept by default; this one has to let an exception from EndUpdate reach
    // the caller on a normal exit.
    ~TUpdateGuard() noexcept(false)
    {
        // An EndUpdate raised while an exception unwinds would terminate.
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FSet.EndUpdate();
            } catch (...) {
                // Swallowed: an exception already passes; another one here would terminate.
            }
            return;
        }
        FSet.EndUpdate();
    }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TCustomUpdatableObject& FSet;
    // The count at construction is the baseline. A guard made while another exception already
    // unwinds starts at 1, and 1 > 1 is false, so its own normal exit still reports errors.
    int FUncaught = std::uncaught_exceptions();
};

// Switches the set's state for the guard's lifetime.
template <class T> class TValueSwitch {
public:
    TValueSwitch(T& Value, T Temporary) : FValue(Value), FSaved(std::exchange(Value, Temporary)) {}
    // Runs on an exception too, so the temporary value cannot outlast the scope.
    ~TValueSwitch() { FValue = FSaved; }
    TValueSwitch(const TValueSwitch&) = delete;
    TValueSwitch& operator=(const TValueSwitch&) = delete;

private:
    T& FValue;
    T FSaved;
};

bool SelectedAndVisible(const TFigure& Figure)
{
    return Figure.Selected() && Figure.Visible();
}

// Figures are about to be freed without undo records: the records made
// before may refer to them, so the history goes (never while it is being
// played back).
void ForgetHistory(TUndoManager* Manager)
{
    if (Manager && !Manager->IsRestoring())
        Manager->Clear();
}

} // namespace

// -- TFigureSet -------------------------------------------------------------------------

TFigureSet::TFigureSet(TFigureBase* AFigureBase) : FFigureBase(AFigureBase)
{
    FSpatialIndex = std::make_unique<TFiguresSpatialIndex>(this);
    FUserDatas = std::make_unique<TFiguresUserDatas>(this);
    FState = fssNormal;
}

TFigureSet::~TFigureSet()
{
    BeforeDestruction();
    FState = fssDestroying;
    FUserDatas.reset();
    FSpatialIndex.reset();
    FSelected.reset();
    // Views may outlive the set; clearing their back pointer keeps them from reaching into a
    // destroyed one.
    for (TFigureView* View : FViews)
        View->FFigureSet = nullptr;
    FViews.clear();
}

void TFigureSet::SetError()
{
    throw Exception(SFigureSetReadOnly);
}

void TFigureSet::CreateFields(TDataSet*) {}

bool TFigureSet::GetFieldData(TField*, TFigure*, void*)
{
    return false;
}

void TFigureSet::Clear()
{
    // Clearing an empty set is no edit, so it succeeds even here.
    if (Count() != 0)
        SetError();
}

TFigure* TFigureSet::Add()
{
    SetError();
}

void TFigureSet::Add(TFigure*)
{
    SetError();
}

void TFigureSet::Remove(TFigure*)
{
    SetError();
}

void TFigureSet::Move(int, int)
{
    SetError();
}

void TFigureSet::Exchange(int, int)
{
    SetError();
}

void TFigureSet::TransformCoordinates(TFigure*, ICoordinateConvertor&)
{
    SetError();
}

// Appends first and then moves, inside one update. With 5 figures and Position 2 the figure lands
// at 5 and Move(5, 2) follows. A negative Position, or one past the end, leaves it last.
void TFigureSet::Insert(int Position, TFigure* Figure)
{
    TUpdateGuard Update(*this, &SAddFigure);
    Add(Figure);
    const int Index = Figure ? Figure->Index() : -1;
    if (Index >= 0 && Position >= 0 && Position < Count() && Position != Index)
        Move(Index, Position);
}

void TFigureSet::SelectAll()
{
    for (int I = 0; I < Count(); ++I)
        GetItem(I)->SetSelected(true);
}

void TFigureSet::UnselectAll()
{
    for (int I = 0; I < Count(); ++I)
        GetItem(I)->SetSelected(false);
}

TPointerPack* TFigureSet::Selected()
{
    // The pack is built on demand and holds figures that are both selected and visible. The result
    // is nullptr when nothing has been selected since the last reset, but a pack already built
    // stays and may be empty, so callers must handle both.
    if (!FSelected && FSelectedCount > 0) {
        FSelected = std::make_unique<TPointerPack>(false, false);
        for (int I = 0; I < Count(); ++I) {
            TFigure* Figure = GetItem(I);
            if (SelectedAndVisible(*Figure))
                FSelected->Add(Figure, false);
        }
    }
    return FSelected.get();
}

TModelRect TFigureSet::SelectedBounds()
{
    if (!FSelectedBoundsValid) {
        FSelectedBounds = EmptyModelRect;
        // A positive count guarantees that Selected returns a pack, so the dereference below needs
        // no check.
        if (FSelectedCount > 0)
            for (void* Figure : *Selected())
                FSelectedBounds =
                    UnionModelRect(FSelectedBounds, static_cast<TFigure*>(Figure)->Bounds());
        FSelectedBoundsValid = true;
    }
    return FSelectedBounds;
}

void TFigureSet::FollowSelection(TFigure& Figure, bool Joined)
{
    // A figure that is selected but hidden was not counted, so its coming or going must leave the
    // count alone.
    if (SelectedAndVisible(Figure))
        CountSelected(Figure, Joined);
}

void TFigureSet::CountSelected(TFigure& Figure, bool Counted)
{
    // Call this once per transition: the count is a running total and is not recomputed from the
    // figures. A pack that does not exist yet needs no update, since Selected builds it from the
    // current flags.
    FSelectedCount += Counted ? 1 : -1;
    if (FSelected) {
        if (Counted)
            FSelected->Add(&Figure, false);
        else
            FSelected->Remove(&Figure, true);
    }
    FSelectedBoundsValid = false;
}

void TFigureSet::ResetSelection()
{
    FSelectedCount = 0;
    FSelected.reset();
    FSelectedBoundsValid = false;
}

std::unique_ptr<std::vector<TFigure*>> TFigureSet::CreateFigureList() const
{
    auto List = std::make_unique<std::vector<TFigure*>>();
    ExtractFigureList(List.get());
    return List;
}

void TFigureSet::ExtractFigureList(std::vector<TFigure*>* L) const
{
    // Appends to L without emptying it, so figures of several sets can be gathered in one list.
    if (!L)
        return;
    for (int I = 0; I < Count(); ++I)
        L->push_back(GetItem(I));
}

std::unique_ptr<TFigurePack> TFigureSet::CreateFigurePack() const
{
    auto Pack = std::make_unique<TFigurePack>();
    ExtractFigurePack(Pack.get());
    return Pack;
}

void TFigureSet::ExtractFigurePack(TFigurePack* L) const
{
    if (!L)
        return;
    for (int I = 0; I < Count(); ++I)
        L->Add(GetItem(I), false);
}

void TFigureSet::TransformCoordinates(const TFigurePack& Figures, ICoordinateConvertor& Convertor)
{
    // One bracket around the loop makes the whole pack a single update instead of one per figure.
    TUpdateGuard Update(*this, &STransformFigures);
    const TScopedProgress Progress(Figures.Count(), STransformFiguresProgress,
                                   DefaultProgressSteps);
    for (int I = 0; I < Figures.Count(); ++I) {
        Progress.Step();
        TransformCoordinates(Figures.GetFigure(I), Convertor);
    }
}

void TFigureSet::SetAllTags(std::int32_t ATag)
{
    SetAllTags(ATag, TFigureFilterProc(nullptr), nullptr);
}

void TFigureSet::SetAllTags(std::int32_t ATag, bool VisibleOnly)
{
    if (!VisibleOnly)
        return SetAllTags(ATag);
    SetAllTags(
        ATag, [](TFigure* Figure, void*) { return Figure->Visible(); }, nullptr);
}

void TFigureSet::SetAllTags(std::int32_t ATag, TFigureFilterProc Filter, void* FilterData)
{
    for (int I = 0; I < Count(); ++I) {
        TFigure* Figure = GetItem(I);
        // An empty filter accepts every figure; SetAllTags without a filter relies on this.
        if (!Filter || Filter(Figure, FilterData))
            Figure->SetTag(ATag);
    }
}

void TFigureSet::SetAllTags(std::int32_t ATag, const TFigureFilterMethod& Filter)
{
    for (int I = 0; I < Count(); ++I) {
        TFigure* Figure = GetItem(I);
        if (!Filter || Filter(Figure))
            Figure->SetTag(ATag);
    }
}

void TFigureSet::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (FFigureBase)
        FFigureBase->FigureSetVisibleChanged(*this);
}

void TFigureSet::AddView(TFigureView* View)
{
    // A view attached twice would receive each notice twice.
    if (View && std::find(FViews.begin(), FViews.end(), View) == FViews.end())
        FViews.push_back(View);
}

void TFigureSet::RemoveView(TFigureView* View)
{
    std::erase(FViews, View);
}

TUndoManager* TFigureSet::GetUndoManager()
{
    return FFigureBase ? FFigureBase->GetUndoManager() : nullptr;
}

void TFigureSet::FigureChanged(TFigure*, TFigureChanges Changes)
{
    if (FFigureBase)
        FFigureBase->FigureSetChanged(*this, Changes);
}

void TFigureSet::FigureDestroying(TFigure&) {}

void TFigureSet::SetShadows(std::span<TFigure* const> Figures, bool Value)
{
    // A build marks up to millions of sources at a time: one report each
    // would cost more than reading them.
    TUndoManager* Manager = GetUndoManager();
    // With undo recording on, every figure has to go through SetShadow so that its old value can
    // be recorded.
    const bool Recorded = Manager && Manager->GetEnabled();
    const IFigureEvents* Owner = this;
    bool Changed = false;
    for (TFigure* Figure : Figures) {
        // SetShadow too leaves a figure that has the value alone.
        if (Figure->GetShadow() == Value)
            continue;
        // The direct route is only for figures that report to this set and are neither inside an
        // update nor locked; the others need the handling of SetShadow. ChangeFlag stands before
        // the || because the short circuit would otherwise skip it once Changed is true.
        if (Recorded || Figure->Events() != Owner || Figure->IsUpdating() ||
            Figure->IsNotificationsLocked())
            Figure->SetShadow(Value);
        else
            Changed = Figure->ChangeFlag(FigureFlagShadow, Value) || Changed;
    }
    // One report stands for the whole batch. The null sender makes the editable set skip its
    // selection and spatial index steps, which a shadow flag does not affect.
    if (Changed)
        FigureChanged(nullptr, fctShadow);
}

// -- TEditableFigureSet -------------------------------------------------------------------

TEditableFigureSet::TEditableFigureSet(TFigureBase* AFigureBase) : TFigureSet(AFigureBase) {}

TEditableFigureSet::~TEditableFigureSet()
{
    BeforeDestruction();
    FAttrs.reset();
    FAttrStorages.reset();
}

void TEditableFigureSet::CheckNotReadOnly() const
{
    if (FReadOnly)
        SetError();
}

void TEditableFigureSet::AddChanges(TFiguresChanges Changes)
{
    // Inside an update the bits only pile up; outside one they are reported at once.
    FChanges |= Changes;
    if (GetUpdateCount() == 0)
        NotifyChanges();
}

void TEditableFigureSet::Changed()
{
    ReportChanges(FChanges, [this](TFiguresChanges& Changes) { ProcessChanges(Changes); });
}

void TEditableFigureSet::NotifyOwner()
{
    if (FigureBase())
        FigureBase()->FigureSetChanged(*this, FChanges);
}

void TEditableFigureSet::ProcessChanges(TFiguresChanges&)
{
    SetModified(true);
    // SetModified above returns early when the set is already modified, so the base is marked here
    // directly as well.
    if (FigureBase())
        FigureBase()->SetModified(true);
}

void TEditableFigureSet::SetModified(bool Value)
{
    if (FModified == Value)
        return;
    FModified = Value;
    // While figures are being freed FState is fssDestroying: the flag changes but ModifiedChanged
    // does not run.
    if (FState == fssNormal)
        ModifiedChanged();
}

void TEditableFigureSet::ModifiedChanged()
{
    // Only setting the flag travels up; a cleared set says nothing about the base's other sets.
    if (FModified && FigureBase())
        FigureBase()->SetModified(true);
}

void TEditableFigureSet::FigureChanged(TFigure* Sender, TFigureChanges Changes)
{
    Modify();
    // The count follows selected and visible together. Selecting a hidden figure changes nothing
    // here; showing it later arrives as fctVisible with Selected true and adds 1.
    if (Sender && (((Changes & fctSelected) && Sender->Visible()) ||
                   ((Changes & fctVisible) && Sender->Selected())))
        CountSelected(*Sender, SelectedAndVisible(*Sender));
    if (Sender && (Changes & fctXY))
        SpatialIndex().FigureChanged(*Sender);
    AddChanges(Changes);
}

std::unique_ptr<TFigure> TEditableFigureSet::CreateFigure()
{
    if (!FFigureClass)
        throw Exception(SFigureClassNotSet);
    // The figure is created with this set as its event owner, before it has a place in the list.
    return FFigureClass->Create(this);
}

TFigure* TEditableFigureSet::Add()
{
    CheckNotReadOnly();
    std::unique_ptr<TFigure> Figure = CreateFigure();
    // The figure stays owned here until Add returns, so one refused by DoAdd is freed and not
    // leaked.
    Add(Figure.get());
    return Figure.release();
}

void TEditableFigureSet::Add(TFigure* Figure)
{
    CheckNotReadOnly();
    if (!Figure)
        return;
    TUpdateGuard Update(*this, &SAddFigure);
    // The figure gets its owner and its future index, the current Count, before it is stored. If
    // DoAdd fails it is detached again and still belongs to the caller.
    AttachFigure(*Figure, this, Count());
    try {
        DoAdd(Figure);
    } catch (...) {
        AttachFigure(*Figure, nullptr, -1);
        throw;
    }
    ForEachView([&](TFigureView& View) { View.FigureAdded(*Figure); });
    // A figure may arrive already selected, and the count must include it.
    FollowSelection(*Figure, true);
    // The undo of an addition is a deletion by index: the sixth figure records 5, and playing the
    // record back calls Delete(5).
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberInteger(
            Count() - 1, [this](std::int32_t Index) { Delete(Index); }, &SAddFigure);
    SetModified(true);
    AddChanges(fctAdd);
}

void TEditableFigureSet::TakeOut(TFigure& Figure)
{
    // The index is read first because everything below depends on it, so a caller that detaches
    // the figure beforehand must leave the index in place.
    const int Index = Figure.Index();
    DoDelete(Index);
    ForEachView([&](TFigureView& View) { View.FigureDeleted(Figure); });
    // Figures behind the gap have moved down by one. Taking out 2 of 5 leaves 4, and places 2 and
    // 3 are renumbered.
    for (int I = Index; I < Count(); ++I)
        SetFigureIndex(*GetItem(I), I);
    FollowSelection(Figure, false);
    if (FigureBase())
        FigureBase()->FigureDeleted(Figure);
    AddChanges(fctDelete);
}

void TEditableFigureSet::Remove(TFigure* Figure)
{
    if (!Figure)
        return;
    CheckNotReadOnly();
    const int Index = Figure->Index();
    // The index is compared with the list itself, so a stale index or a figure of another set
    // raises before anything changes.
    if (Figure->FigureSet() != this || Index < 0 || Index >= Count() || GetItem(Index) != Figure)
        throw Exception(SFigureNotInSet);
    TUpdateGuard Update(*this, &SRemoveFigure);
    TUndoManager* Manager = GetUndoManager();
    // The figure survives removal only if a record can hold it; otherwise it is freed below.
    const bool Keep = FState == fssNormal && Manager && Manager->GetEnabled();
    if (!Keep) {
        ForgetHistory(Manager);
        TakeOut(*Figure);
        // The figure has already left the list here, so freeing it cannot leave a dangling entry.
        TValueSwitch<TFigureSetState> Destroying(FState, fssDestroying);
        FreeFigure(Figure);
        return;
    }
    // The record takes the figure with its attributes as they stand.
    std::unique_ptr<TFigureUndoData> Data = MakeUndoData(std::unique_ptr<TFigure>(Figure));
    // Detaches the figure but keeps its old index: TakeOut reads it next, and RestoreFigure uses
    // it to find the place again.
    AttachFigure(*Figure, nullptr, Index);
    try {
        TakeOut(*Figure);
    } catch (...) {
        // On failure the figure is taken back out of the record, which would otherwise free it,
        // and reattached at its old index.
        AttachFigure(*Data->Figure.release(), this, Index);
        throw;
    }
    // From here the record carries the figure; RestoreFigureFromUndo takes it over when the
    // removal is undone.
    Manager->RememberObject(
        Data.release(), [this](TObject* Value) { RestoreFigureFromUndo(Value); }, true,
        TUndoCaption());
}

void TEditableFigureSet::FigureDestroying(TFigure& Figure)
{
    // The figure is half destroyed: its bounds can no longer be asked for.
    SpatialIndex().Invalidate();
    // Only the bookkeeping is done: the figure is already being destroyed, so it must not be freed
    // here.
    TakeOut(Figure);
}

std::unique_ptr<TEditableFigureSet::TFigureUndoData>
TEditableFigureSet::MakeUndoData(std::unique_ptr<TFigure> Figure)
{
    auto Data = std::make_unique<TFigureUndoData>();
    // Attributes are read before the move below, which empties Figure.
    if (FSupportAttrs)
        GetFigureAttrs(*Figure, Data->Attrs);
    Data->Figure = std::move(Figure);
    return Data;
}

void TEditableFigureSet::RestoreFigureFromUndo(TObject* UndoData)
{
    // UndoData must be a record from MakeUndoData. Ownership is taken at once, so the record is
    // freed on every way out.
    std::unique_ptr<TFigureUndoData> Data(static_cast<TFigureUndoData*>(UndoData));
    RestoreFigure(*Data);
}

void TEditableFigureSet::RestoreFigure(TFigureUndoData& UndoData)
{
    TFigure* Figure = UndoData.Figure.get();
    // The old index is passed by value before Add overwrites it with the last place. A figure
    // taken from 2 of 5 is appended at 4 and moved back to 2.
    Insert(Figure->Index(), Figure);
    // Released only after Insert succeeded; until then the record is responsible for the figure.
    UndoData.Figure.release();
    // Attributes are addressed by index, so they can be put back only once the figure stands at
    // its final place.
    if (FSupportAttrs)
        SetFigureAttrs(*Figure, UndoData.Attrs);
}

void TEditableFigureSet::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckNotReadOnly();
    TUpdateGuard Update(*this, &SMoveFigure);
    // The record holds the move with its ends swapped: Move(1, 4) is undone by Move(4, 1).
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberIntegerIndexed(
            NewIndex, CurIndex,
            [this](std::int32_t Index, std::int32_t Value) { Move(Index, Value); }, &SMoveFigure);
    // Views are told before the list changes, so they still see the old order at this moment.
    ForEachView([&](TFigureView& View) { View.FigureMoved(CurIndex, NewIndex); });
    DoMove(CurIndex, NewIndex);
    // Only places between the two ends shift: Move(1, 4) renumbers 1 to 4.
    for (int I = std::min(CurIndex, NewIndex); I <= std::max(CurIndex, NewIndex); ++I)
        SetFigureIndex(*GetItem(I), I);
    AddChanges(fctMove);
}

void TEditableFigureSet::Exchange(int Index1, int Index2)
{
    if (Index1 == Index2)
        return;
    CheckNotReadOnly();
    TUpdateGuard Update(*this, &SExchangeFigures);
    // An exchange is its own inverse, so the same pair of indices serves as the undo.
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberIntegerIndexed(
            Index1, Index2,
            [this](std::int32_t Index, std::int32_t Value) { Exchange(Index, Value); },
            &SExchangeFigures);
    ForEachView([&](TFigureView& View) { View.FiguresExchanged(Index1, Index2); });
    DoExchange(Index1, Index2);
    SetFigureIndex(*GetItem(Index1), Index1);
    SetFigureIndex(*GetItem(Index2), Index2);
    AddChanges(fctExchange);
}

void TEditableFigureSet::Clear()
{
    if (Count() == 0)
        return;
    CheckNotReadOnly();
    TUpdateGuard Update(*this, &SClearFigures);
    TUndoManager* Manager = GetUndoManager();
    // Working from the last figure down means no removal has to renumber others, and undoing in
    // reverse order restores index 0 first.
    if (FState == fssNormal && Manager && Manager->GetEnabled()) {
        // Each figure is kept by its own record of the one step, so that the
        // records made before still find their figures after an undo.
        for (int I = Count() - 1; I >= 0; --I)
            Remove(GetItem(I));
        return;
    }
    ForgetHistory(Manager);
    {
        // The inner scope ends before the change is added, so FState is back to its former value
        // when the report runs.
        TValueSwitch<TFigureSetState> Destroying(FState, fssDestroying);
        // Dropped before the figures are freed, so the selected pack never holds pointers to freed
        // figures.
        ResetSelection();
        DoClear();
        ForEachView([](TFigureView& View) { View.Cleared(); });
    }
    AddChanges(fctDelete);
}

void TEditableFigureSet::SetCount(int Value)
{
    // A negative count is treated as 0, which empties the set.
    Value = std::max(Value, 0);
    if (Value == Count())
        return;
    CheckNotReadOnly();
    TUpdateGuard Update(*this, Value < Count() ? &SRemoveFigure : &SAddFigure);
    // Shrinking from 5 to 3 removes 4 and then 3, leaving an undo record for each if the history
    // is on.
    for (int I = Count() - 1; I >= Value; --I)
        Remove(GetItem(I));
    // Growing needs a figure class, since Add raises without one.
    while (Count() < Value)
        Add();
}

void TEditableFigureSet::TransformCoordinates(TFigure* Figure, ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    if (Figure)
        Figure->TransformCoordinates(Convertor);
}

int TEditableFigureSet::CompactMarked()
{
    const int Total = Count();
    int J = 0;
    // Skips the leading figures that stay; they need neither a move nor a new index.
    while (J < Total && !GetItem(J)->IsMarkedForDeletion())
        ++J;
    for (int I = J; I < Total; ++I) {
        TFigure* Figure = GetItem(I);
        if (Figure->IsMarkedForDeletion()) {
            FollowSelection(*Figure, false);
            // Must precede the freeing, so that the index keeps no entry for a figure that is
            // gone.
            SpatialIndex().Invalidate();
            FreeFigure(Figure);
            continue;
        }
        ForEachView([&](TFigureView& View) { View.FigureShifted(J, I); });
        DoPut(J, I);
        SetFigureIndex(*Figure, J);
        ++J;
    }
    // Places from J on still hold old pointers, some to freed figures, so the caller must cut the
    // list to J at once.
    return J;
}

void TEditableFigureSet::DeleteMarkedFigures()
{
    DropMarked(true);
}

void TEditableFigureSet::DeleteMarkedUnrecorded()
{
    // Leaves the undo history as it is, so no record in it may refer to a marked figure.
    DropMarked(false);
}

void TEditableFigureSet::DropMarked(bool ForgetUndo)
{
    const int Total = Count();
    bool AnyMarked = false;
    // Looks for the first marked figure only. Without one the history is kept and the views hear
    // nothing.
    for (int I = 0; I < Total && !AnyMarked; ++I)
        AnyMarked = GetItem(I)->IsMarkedForDeletion();
    if (!AnyMarked)
        return;
    if (ForgetUndo)
        ForgetHistory(GetUndoManager());
    TValueSwitch<TFigureSetState> Destroying(FState, fssDestroying);
    const int Survivors = CompactMarked();
    ForEachView([&](TFigureView& View) { View.CountChanged(Survivors); });
    DoSetCount(Survivors);
}

void TEditableFigureSet::CreateAttrStorages()
{
    if (!FSupportAttrs)
        throw Exception(SFigureAttrsNotSupported);
    if (!FAttrStorages)
        FAttrStorages = std::make_unique<TFiguresAttrStorages>(this);
    // Make gets the current count, as the attributes are stored by figure index.
    FAttrStorages->Make(Count());
}

bool TEditableFigureSet::GetFigureAttrs(const TFigure& Figure, std::string& Attrs)
{
    Attrs.clear();
    // False means attributes cannot apply here; a supporting set that has no storage yet answers
    // true with an empty string.
    if (!FSupportAttrs || Figure.Index() < 0)
        return false;
    if (FAttrStorages)
        Attrs = FAttrStorages->Get(Figure.Index());
    return true;
}

void TEditableFigureSet::SetFigureAttrs(const TFigure& Figure, const std::string& Attrs)
{
    if (!FSupportAttrs || Figure.Index() < 0)
        return;
    // Empty attributes are not worth creating storage for, but where storage exists they must be
    // written to replace older ones.
    if (Attrs.empty() && !(FAttrStorages && FAttrStorages->Exists()))
        return;
    CreateAttrStorages();
    FAttrStorages->Put(Figure.Index(), Attrs);
}

TFigureAttrs& TEditableFigureSet::Attrs()
{
    if (!FSupportAttrs)
        throw Exception(SFigureAttrsNotSupported);
    if (!FAttrs)
        FAttrs = std::make_unique<TFigureSetAttrs>(this);
    return *FAttrs;
}

void TEditableFigureSet::CreateFields(TDataSet* Dataset)
{
    // The test matters because Attrs raises for a set without attribute support.
    if (FSupportAttrs)
        Attrs().CreateFields(Dataset);
}

bool TEditableFigureSet::GetFieldData(TField* Field, TFigure* Item, void* Buffer)
{
    return FSupportAttrs && Attrs().GetFieldData(Field, Item, Buffer);
}

bool TEditableFigureSet::SetFieldData(TField* Field, TFigure* Item, const void* Buffer)
{
    CheckNotReadOnly();
    return FSupportAttrs && Attrs().SetFieldData(Field, Item, Buffer);
}

// This and the Do methods below raise instead of doing nothing: a silent default would let indices
// and views drift away from the stored list.
void TEditableFigureSet::DoClear()
{
    throw Exception(SDoClearNotImplemented);
}

void TEditableFigureSet::DoAdd(TFigure*)
{
    throw Exception(SDoAddNotImplemented);
}

void TEditableFigureSet::DoMove(int, int)
{
    throw Exception(SDoMoveNotImplemented);
}

void TEditableFigureSet::DoExchange(int, int)
{
    throw Exception(SDoExchangeNotImplemented);
}

void TEditableFigureSet::DoDelete(int)
{
    throw Exception(SDoDeleteNotImplemented);
}

// -- TFigureList ---------------------------------------------------------------------------

TFigureList::TFigureList(TFigureBase* AFigureBase) : TEditableFigureSet(AFigureBase) {}

TFigureList::~TFigureList()
{
    BeforeDestruction();
    FState = fssDestroying;
    // The list is emptied before the first delete, so a figure that reaches back into the set
    // while dying finds no entries. It happens here because FFigures no longer exists in the base
    // destructors.
    for (TFigure* Figure : std::exchange(FFigures, {}))
        delete Figure;
}

TFigure* TFigureList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(SListIndexError, Index));
    return FFigures[Index];
}

void TFigureList::DoClear()
{
    for (TFigure* Figure : std::exchange(FFigures, {}))
        delete Figure;
}

void TFigureList::DoAdd(TFigure* Figure)
{
    FFigures.push_back(Figure);
}

void TFigureList::DoMove(int CurIndex, int NewIndex)
{
    // NewIndex is the place in the finished list, counted after the erase. Moving 0 to 2 in A, B,
    // C, D gives B, C, D and then B, C, A, D.
    TFigure* Figure = FFigures.at(CurIndex);
    FFigures.erase(FFigures.begin() + CurIndex);
    FFigures.insert(FFigures.begin() + NewIndex, Figure);
}

void TFigureList::DoExchange(int Index1, int Index2)
{
    std::swap(FFigures.at(Index1), FFigures.at(Index2));
}

void TFigureList::DoDelete(int Index)
{
    // Only the pointer leaves the list; freeing or keeping the figure is the caller's part.
    FFigures.erase(FFigures.begin() + Index);
}

void TFigureList::DoPut(int Index, int FromIndex)
{
    // The source place keeps its pointer too, so the figure stands twice until the list is cut by
    // DoSetCount.
    FFigures.at(Index) = FFigures.at(FromIndex);
}

void TFigureList::ReserveCapacity(int Capacity)
{
    const std::size_t Before = FFigures.capacity();
    FFigures.reserve(static_cast<std::size_t>(std::max(Capacity, 0)));
    // Filling fresh room of millions of entries page by page costs a fault
    // every 512 of them.
    if (const std::size_t Bytes = FFigures.capacity() * sizeof(TFigure*);
        FFigures.capacity() != Before && Bytes >= LargeAllocationSize)
        AdviseHugePages(FFigures.data(), Bytes);
}

void TFigureList::DoSetCount(int Count)
{
    // Shrinking drops pointers without freeing figures, which CompactMarked has already dealt
    // with; growing fills with nullptr.
    FFigures.resize(static_cast<std::size_t>(std::max(Count, 0)), nullptr);
}

void TFigureList::DoOpenEntries(int Count)
{
    // Only ever grows: a count at or below the current size changes nothing.
    if (const auto Size = static_cast<std::size_t>(std::max(Count, 0)); Size > FFigures.size())
        FFigures.resize(Size);
}

void TFigureList::Sort(TFigureSortCompare Compare)
{
    CheckNotReadOnly();
    if (!Compare)
        return;
    // Sorts positions and not the figures themselves, because ApplyOrder needs the permutation to
    // build its undo. The stable sort keeps equal figures in their present order.
    TIntegerDynArray Order(FFigures.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](std::int32_t A, std::int32_t B) {
        return Compare(FFigures[A], FFigures[B]) < 0;
    });
    ApplyOrder(Order);
}

void TFigureList::ApplyOrder(const TIntegerDynArray& Order)
{
    // Order[I] is the old index of the figure that goes to place I, and Order must name every
    // index once. Such an order is ascending only if nothing moves, so no record or report is
    // made.
    if (std::is_sorted(Order.begin(), Order.end()))
        return;
    TUpdateGuard Update(*this, &SSortFigures);
    // Back is the inverse order. {2, 0, 1} turns A, B, C into C, A, B; its inverse {1, 2, 0} turns
    // that back into A, B, C.
    TIntegerDynArray Back(Order.size());
    for (std::size_t I = 0; I < Order.size(); ++I)
        Back[Order[I]] = static_cast<std::int32_t>(I);
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberIntegerDynArray(
            Back, [this](const TIntegerDynArray& Value) { ApplyOrder(Value); }, &SSortFigures);
    TEntries Sorted;
    Sorted.reserve(FFigures.size());
    for (std::int32_t From : Order)
        Sorted.push_back(FFigures[From]);
    // The new list is built from the old one and replaces it whole, since overwriting in place
    // would lose figures still to be read.
    FFigures = std::move(Sorted);
    for (int I = 0; I < Count(); ++I)
        SetFigureIndex(*FFigures[I], I);
    const std::vector<int> ViewOrder(Order.begin(), Order.end());
    // Views hear of it once the list and indices agree, and get the same mapping from new place to
    // old index.
    ForEachView([&](TFigureView& View) { View.FiguresReordered(ViewOrder); });
    AddChanges(fctMove);
}

} // namespace ovl
