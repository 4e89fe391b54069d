#include "triangulation/kernel/TrnFigureSets.h"

#include "base/JobCrew.h"
#include "figures/FigureView.h"
#include "figures/UndoManager.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnModelArena.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace ovl {

namespace {

// Figures freed as one job when a large set is emptied, and the helpers
// that take such jobs at most besides the calling thread.
constexpr std::size_t FreeRange = 16384;
constexpr int MaxHelpers = 3;

// Sets a set's state for a scope and puts the old one back.
class TStateSwitch {
public:
    TStateSwitch(TFigureSetState& State, TFigureSetState Temporary)
        : FState(State), FSaved(std::exchange(State, Temporary))
    {
    }
    ~TStateSwitch() { FState = FSaved; }
    TStateSwitch(const TStateSwitch&) = delete;
    TStateSwitch& operator=(const TStateSwitch&) = delete;

private:
    TFigureSetState& FState;
    TFigureSetState FSaved;
};

// Lifts a set's read-only flag and locks its undo manager for a change of the
// model, which is not undoable.
class TModelChange {
public:
    explicit TModelChange(TEditableFigureSet& Set)
        : FSet(Set), FManager(Set.GetUndoManager()), FWasReadOnly(Set.ReadOnly())
    {
        FSet.SetReadOnly(false);
        if (FManager)
            FManager->Lock();
    }
    ~TModelChange()
    {
        if (FManager)
            FManager->Unlock();
        FSet.SetReadOnly(FWasReadOnly);
    }
    TModelChange(const TModelChange&) = delete;
    TModelChange& operator=(const TModelChange&) = delete;

private:
    TEditableFigureSet& FSet;
    TUndoManager* FManager;
    bool FWasReadOnly;
};

// What the model's digests and profiles depend on: any change but those
// of the selection and of the marks that only the user interface reads.
constexpr TFiguresChanges ModelCacheChanges =
    TFiguresChanges(~(fctSelected | fctPointSelected | fctReadOnly | fctShadow));

void DropModelCaches(TTriangulation* Trn, TFiguresChanges Changes)
{
    if (!Trn || (Changes & ModelCacheChanges) == 0)
        return;
    Trn->ClearHashes();
    Trn->TrimProfileCache(0);
}

} // namespace

TTrnSetContent& TTrnSetContent::operator=(TTrnSetContent&& Other) noexcept
{
    if (this != &Other) {
        Free();
        Figures = std::exchange(Other.Figures, {});
        Pool = std::move(Other.Pool);
    }
    return *this;
}

TTrnSetContent::~TTrnSetContent()
{
    Free();
}

void TTrnSetContent::Free() noexcept
{
    // Detached figures do not try to leave a set; pooled ones leave their
    // slots to the pool, which goes after them.
    for (TFigure* Figure : std::exchange(Figures, {}))
        delete Figure;
    Pool.reset();
}

std::int32_t TTrnContent::GetMemoryUsage() const
{
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(Bytes / 4, std::numeric_limits<std::int32_t>::max()));
}

TTrnFigureList::TTrnFigureList(TTriangulation* ATriangulation)
    : TFigureList(ATriangulation), FTriangulation(ATriangulation)
{
}

TTrnFigureList::~TTrnFigureList()
{
    // The list's own destructor would free the pool's elements as if they
    // came from the heap.
    FreeAllForDestruction();
}

void TTrnFigureList::FreeAllForDestruction() noexcept
{
    BeforeDestruction();
    FState = fssDestroying;
    DoClear();
}

TTrnElementPool& TTrnFigureList::Pool(std::size_t SlotSize)
{
    if (!FPool)
        FPool = MakePool(SlotSize);
    else if (FPool->SlotSize() < SlotSize)
        throw ETrnInternalError();
    return *FPool;
}

std::unique_ptr<TTrnElementPool> TTrnFigureList::MakePool(std::size_t SlotSize)
{
    return std::make_unique<TTrnElementPool>(SlotSize);
}

std::unique_ptr<TTrnElementPool>
TTrnFigureList::MakeArenaPool(std::size_t SlotSize, std::size_t ElementSize, std::size_t Kind)
{
    if (SlotSize != ElementSize)
        throw ETrnInternalError();
    std::shared_ptr<TTrnModelArena> Arena =
        FTriangulation ? FTriangulation->ModelArena() : std::make_shared<TTrnModelArena>();
    return std::make_unique<TTrnElementPool>(SlotSize, std::move(Arena), Kind);
}

void TTrnFigureList::ReserveModelElements(std::size_t SlotSize, int Count)
{
    if (Count <= 0)
        return;
    Pool(SlotSize).Extend(static_cast<std::size_t>(Count));
    ReserveCapacity(this->Count() + Count);
}

void TTrnFigureList::DoClear()
{
    // Called in the destroying state.
    const std::span<TFigure*> Figures = ItemEntries().first(
        KeepToFree(ItemEntries(), !FMayHoldOutside.load(std::memory_order_relaxed)));
    const std::size_t Ranges = (Figures.size() + FreeRange - 1) / FreeRange;
    if (Ranges < 2 || !FreeInRanges(Figures, Ranges)) {
        for (TFigure* Figure : Figures)
            FreeListed(Figure);
    }
    DoSetCount(0);
    FMayHoldOutside.store(false, std::memory_order_relaxed);
    if (FPool)
        FPool->Clear(FKeepPoolSpare);
}

void TTrnFigureList::DoAdd(TFigure* Figure)
{
    TFigureList::DoAdd(Figure);
    if (!FMayHoldOutside.load(std::memory_order_relaxed) && !IsPlainElement(*Figure))
        FMayHoldOutside.store(true, std::memory_order_relaxed);
}

void TTrnFigureList::FigureHoldsOutside(TFigure& Figure)
{
    (void)Figure;
    FMayHoldOutside.store(true, std::memory_order_relaxed);
}

std::size_t TTrnFigureList::KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept
{
    (void)AllPlain;
    return Figures.size();
}

bool TTrnFigureList::IsPlainElement(const TFigure& Figure) const noexcept
{
    (void)Figure;
    return false;
}

template <class TElement> bool TTrnFigureList::IsPlainOf(const TFigure& Figure) const noexcept
{
    // A set may list figures of other classes, and elements from the heap.
    return FPool && FPool->Arena() && typeid(Figure) == typeid(TElement) && FPool->Owns(&Figure) &&
           static_cast<const TElement&>(Figure).TElement::OwnsNothingOutside();
}

template <class TElement>
std::size_t TTrnFigureList::KeepToFreeOf(std::span<TFigure*> Figures, bool AllPlain) const noexcept
{
    // A model's elements in an arena own nothing but their slot as a rule:
    // destroyed one by one they would only write to memory that the pool
    // reuses or gives back whole, and the walk cost a replaced model's
    // load a fifth of its time. When the set knows every figure to be
    // such an element, not even a look at each is needed; otherwise the
    // rest are kept, in their order.
    if (AllPlain)
        return 0;
    std::size_t Keep = 0;
    for (TFigure* Figure : Figures)
        if (!IsPlainOf<TElement>(*Figure))
            Figures[Keep++] = Figure;
    return Keep;
}

void TTrnFigureList::FreeListed(TFigure* Figure) noexcept
{
    // Let go first, so that it does not look for its set to leave.
    AttachFigure(*Figure, nullptr, -1);
    delete Figure;
}

bool TTrnFigureList::FreeInRanges(std::span<TFigure*> Figures, std::size_t Ranges) noexcept
{
    // A range keeps at its start the figures with a side record (twins to
    // tell, a data object, a companion) for this thread: what those do when
    // they go is not known.
    constexpr std::size_t NotFreed = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> Kept;
    try {
        Kept.assign(Ranges, NotFreed);
        TJobCrew Crew(TJobCrew::HelpersFor(Ranges, MaxHelpers));
        for (std::size_t Range = 0; Range < Ranges; ++Range)
            Crew.Post([Figures, Range, &Kept] {
                const std::size_t First = Range * FreeRange;
                const std::size_t End = std::min(Figures.size(), First + FreeRange);
                std::size_t Keep = First;
                for (std::size_t i = First; i < End; ++i) {
                    if (Figures[i]->HasSideRecord())
                        Figures[Keep++] = Figures[i];
                    else
                        FreeListed(Figures[i]);
                }
                Kept[Range] = Keep - First;
            });
        Crew.Wait();
    } catch (...) {
        if (Kept.empty())
            return false;
        // The crew is gone: the ranges it did not free go here.
    }
    for (std::size_t Range = 0; Range < Ranges; ++Range) {
        const std::size_t First = Range * FreeRange;
        const std::size_t End = Kept[Range] == NotFreed
                                    ? std::min(Figures.size(), First + FreeRange)
                                    : First + Kept[Range];
        for (std::size_t i = First; i < End; ++i)
            FreeListed(Figures[i]);
    }
    return true;
}

void TTrnFigureList::SetKeepPoolSpare(bool Value)
{
    FKeepPoolSpare = Value;
    if (!Value && FPool)
        FPool->ReleaseSpare();
}

void TTrnFigureList::FreeFigure(TFigure* Figure)
{
    void* Slot = Pooled(*Figure) ? dynamic_cast<void*>(Figure) : nullptr;
    delete Figure;
    if (Slot)
        FPool->Release(Slot);
}

void TTrnFigureList::Remove(TFigure* Figure)
{
    TUndoManager* Manager = Figure && Pooled(*Figure) ? GetUndoManager() : nullptr;
    if (!Manager || !Manager->GetEnabled() || State() != fssNormal) {
        TFigureList::Remove(Figure);
        return;
    }
    CheckNotReadOnly();
    if (Figure->FigureSet() != this || Figure->Index() < 0 || Figure->Index() >= Count() ||
        GetItem(Figure->Index()) != Figure)
        throw Exception(SFigureNotInSet);
    BeginUpdate(&SRemoveFigure);
    try {
        DeleteModelFigure(*Figure);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTrnFigureList::AddModelFigure(TFigure& Figure)
{
    if (!IsUpdating()) {
        TModelChange Change(*this);
        Add(&Figure);
        return;
    }
    // Inside an update (a build pass adds millions) Add would only gather
    // fctAdd and record nothing: the same steps without its update and undo
    // round trips.
    AddLoadedFigure(Figure);
    FollowSelection(Figure, true);
    SetModified(true);
    AddChanges(fctAdd);
}

void TTrnFigureList::DeleteModelFigure(TFigure& Figure, bool KeepOrder)
{
    if (const int Index = Figure.Index(), Last = Count() - 1; !KeepOrder && Index < Last) {
        DoExchange(Index, Last);
        SetFigureIndex(*GetItem(Index), Index);
        SetFigureIndex(Figure, Last);
    }
    TakeOut(Figure);
    TStateSwitch Destroying(FState, fssDestroying);
    FreeFigure(&Figure);
}

void TTrnFigureList::ClearModel()
{
    if (Count() == 0) {
        // A build that failed may have reserved room without making
        // anything in it.
        if (FPool)
            FPool->Clear(FKeepPoolSpare);
        return;
    }
    {
        TStateSwitch Destroying(FState, fssDestroying);
        ResetSelection();
        DoClear();
        ForEachView([](TFigureView& View) { View.Cleared(); });
    }
    AddChanges(fctDelete);
}

void TTrnFigureList::AddLoadedFigure(TFigure& Figure)
{
    AppendLoaded(Figure);
    if (ViewCount() > 0)
        ForEachView([&](TFigureView& View) { View.FigureAdded(Figure); });
}

int TTrnFigureList::OpenLoadedRoom(int Count)
{
    const int First = this->Count();
    ReserveCapacity(First + Count);
    DoSetCount(First + Count);
    return First;
}

int TTrnFigureList::OpenUnfilledRoom(int Count)
{
    const int First = this->Count();
    ReserveCapacity(First + Count);
    DoOpenEntries(First + Count);
    return First;
}

void TTrnFigureList::ForgetUnplaced(int From, int To) noexcept
{
    const std::span<TFigure*> Entries = ItemEntries();
    std::fill(Entries.begin() + From, Entries.begin() + std::max(From, To), nullptr);
}

void TTrnFigureList::CloseLoadedRoom(int First) noexcept
{
    const std::span<TFigure*> Entries = ItemEntries();
    int Kept = First;
    for (std::size_t i = static_cast<std::size_t>(First); i < Entries.size(); ++i)
        if (TFigure* Figure = Entries[i]) {
            SetFigureIndex(*Figure, Kept);
            Entries[static_cast<std::size_t>(Kept++)] = Figure;
        }
    DoSetCount(Kept);
}

void TTrnFigureList::TellViewsAdded(int First)
{
    const std::span<TFigure* const> Added = Items().subspan(static_cast<std::size_t>(First));
    ForEachView([&](TFigureView& View) { View.FiguresAdded(Added); });
}

void TTrnFigureList::ReportModelRoom(int First)
{
    const std::span<TFigure* const> Added = Items().subspan(static_cast<std::size_t>(First));
    if (Added.empty())
        return;
    if (ViewCount() > 0)
        TellViewsAdded(First);
    SetModified(true);
    AddChanges(fctAdd);
    if (!IsUpdating())
        NotifyChanges();
}

void TTrnFigureList::BeginLoading()
{
    FStateBeforeLoading = std::exchange(FState, fssLoading);
    FCountBeforeLoading = Count();
}

void TTrnFigureList::EndLoading()
{
    FState = FStateBeforeLoading;
    if (Count() > FCountBeforeLoading)
        AddChanges(fctAdd);
    // Reported now even inside an open update: the file replaced whatever
    // was pending, and a report left to the update's close would drop the
    // built state read with it.
    NotifyChanges();
}

TTrnSetContent TTrnFigureList::TakeContent()
{
    TTrnSetContent Content;
    const int N = Count();
    Content.Figures.reserve(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) {
        TFigure* Figure = GetItem(i);
        AttachFigure(*Figure, nullptr, i);
        Content.Figures.push_back(Figure);
    }
    DoSetCount(0);
    FMayHoldOutside.store(false, std::memory_order_relaxed);
    Content.Pool = std::move(FPool);
    ResetSelection();
    ForEachView([](TFigureView& View) { View.Cleared(); });
    if (N > 0)
        AddChanges(fctDelete);
    return Content;
}

void TTrnFigureList::PutContent(TTrnSetContent& Content)
{
    if (Count() != 0)
        throw ETrnInternalError();
    // Room first: a failure midway would split the figures from their pool.
    ReserveCapacity(static_cast<int>(Content.Figures.size()));
    FPool = std::move(Content.Pool);
    BeginLoading();
    std::vector<TFigure*>& Figures = Content.Figures;
    try {
        for (TFigure* Figure : Figures) {
            AddLoadedFigure(*Figure);
            FollowSelection(*Figure, true);
        }
    } catch (...) {
        // The set owns what it took; Content keeps the rest.
        const auto Taken = std::find_if(Figures.begin(), Figures.end(),
                                        [this](TFigure* F) { return F->FigureSet() != this; });
        Figures.erase(Figures.begin(), Taken);
        EndLoading();
        throw;
    }
    Figures.clear();
    EndLoading();
}

void TTrnInputList::ProcessChanges(TFiguresChanges& Changes)
{
    TTrnFigureList::ProcessChanges(Changes);
    // The shadow marks are the build's own notes on the elements it took.
    if (Triangulation() && (Changes & ~TFiguresChanges(fctShadow)) != 0)
        Triangulation()->Invalidate();
}

TTrnSourceSet::TTrnSourceSet(TTriangulation* ATriangulation) : TTrnInputList(ATriangulation)
{
    UpdateFigureClass();
}

TTrnSource* TTrnSourceSet::SourceAt(int Index) const
{
    return static_cast<TTrnSource*>(GetItem(Index));
}

std::unique_ptr<TTrnSource> TTrnSourceSet::NewSource()
{
    std::unique_ptr<TFigure> Figure = FigureClass()->Create(this);
    return std::unique_ptr<TTrnSource>(static_cast<TTrnSource*>(Figure.release()));
}

void TTrnSourceSet::UpdateFigureClass()
{
    const TTriangulationFormat Format = Triangulation() ? Triangulation()->DataFormat() : tfDouble;
    switch (Format) {
    case tfSingle:
        SetFigureClass(&TTrnSglSource::StaticClass());
        break;
    case tfDouble:
        SetFigureClass(&TTrnDblSource::StaticClass());
        break;
    default:
        SetFigureClass(&TTrnIntSource::StaticClass());
        break;
    }
}

TTrnSourceSet::~TTrnSourceSet()
{
    FreeAllForDestruction();
}

void TTrnSourceSet::SetKeepPoolSpare(bool Value)
{
    TTrnInputList::SetKeepPoolSpare(Value);
    if (!Value)
        FSpares.Clear();
}

namespace {

// Whether Figure is a source of one of the three classes in a shared slot.
bool InSharedSlot(const TFigure& Figure)
{
    const std::type_info& Class = typeid(Figure);
    if (Class != typeid(TTrnIntSource) && Class != typeid(TTrnSglSource) &&
        Class != typeid(TTrnDblSource))
        return false;
    return static_cast<const TTrnSource&>(Figure).InSharedSlot();
}

} // namespace

bool TTrnSourceSet::IsPlainElement(const TFigure& Figure) const noexcept
{
    return InSharedSlot(Figure) && static_cast<const TTrnSource&>(Figure).OwnsNothingOutside();
}

void TTrnSourceSet::AddSharedBlockCosts(std::int64_t& Bytes, std::int64_t& Mappings) const
{
    const auto Page = static_cast<std::int64_t>(TTrnModelArena::PageSize());
    const TFigure* Last = nullptr;
    for (TFigure* Figure : Items()) {
        // Sources a load made lie in its blocks in their order: a block
        // starts where the one before ends.
        if (!InSharedSlot(*Figure))
            continue;
        if (Last && TTrnSharedSlots::SameBlock(Last, Figure))
            continue;
        Last = Figure;
        Bytes += Page;
        if (TTrnSharedSlots::BlockBytes(Figure) > TTrnSharedSlots::FrameSize)
            ++Mappings;
    }
}

std::size_t TTrnSourceSet::KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept
{
    // A million sources would each take an atomic step on their block's
    // count as they go; consecutive ones share a block and give their
    // slots back in one. A source with a side record, one from the heap
    // and a figure of another class go one by one. When all are plain,
    // their addresses alone tell the blocks.
    TTrnSharedSlots::TSpares* Spares = SpareBlocks();
    std::size_t Keep = 0;
    TFigure* Run = nullptr;
    std::size_t InRun = 0;
    for (TFigure* Figure : Figures) {
        if (!AllPlain && !IsPlainElement(*Figure)) {
            Figures[Keep++] = Figure;
            continue;
        }
        // The slot starts where the source does: single inheritance.
        if (InRun > 0 && !TTrnSharedSlots::SameBlock(Run, Figure)) {
            TTrnSharedSlots::Release(Run, InRun, Spares);
            InRun = 0;
        }
        if (InRun++ == 0)
            Run = Figure;
    }
    if (InRun > 0)
        TTrnSharedSlots::Release(Run, InRun, Spares);
    return Keep;
}

TTrnBreakSet::TTrnBreakSet(TTriangulation* ATriangulation) : TTrnInputList(ATriangulation)
{
    SetFigureClass(&TTrnBreak::StaticClass());
}

TTrnBreak* TTrnBreakSet::BreakAt(int Index) const
{
    return static_cast<TTrnBreak*>(GetItem(Index));
}

TTrnAreaSet::TTrnAreaSet(TTriangulation* ATriangulation) : TTrnInputList(ATriangulation)
{
    SetFigureClass(&TTrnArea::StaticClass());
}

TTrnArea* TTrnAreaSet::AreaAt(int Index) const
{
    return static_cast<TTrnArea*>(GetItem(Index));
}

TTrnFlipSet::TTrnFlipSet(TTriangulation* ATriangulation) : TTrnInputList(ATriangulation)
{
    SetFigureClass(&TTrnFlip::StaticClass());
}

TTrnFlip* TTrnFlipSet::FlipAt(int Index) const
{
    return static_cast<TTrnFlip*>(GetItem(Index));
}

TTrnModifierSet::TTrnModifierSet(TTriangulation* ATriangulation) : TTrnInputList(ATriangulation)
{
    SetFigureClass(&TTrnModifier::StaticClass());
}

TTrnModifier* TTrnModifierSet::ModifierAt(int Index) const
{
    return static_cast<TTrnModifier*>(GetItem(Index));
}

TTrnNodeSet::TTrnNodeSet(TTriangulation* ATriangulation) : TTrnFigureList(ATriangulation)
{
    SetFigureClass(&TTrnNode::StaticClass());
    SetReadOnly(true);
}

TTrnNodeSet::~TTrnNodeSet()
{
    FreeAllForDestruction();
}

std::size_t TTrnNodeSet::KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept
{
    return KeepToFreeOf<TTrnNode>(Figures, AllPlain);
}

bool TTrnNodeSet::IsPlainElement(const TFigure& Figure) const noexcept
{
    return IsPlainOf<TTrnNode>(Figure);
}

std::unique_ptr<TTrnElementPool> TTrnNodeSet::MakePool(std::size_t SlotSize)
{
    return MakeArenaPool(SlotSize, sizeof(TTrnNode), TTrnModelArena::NodeKind);
}

TTrnNode* TTrnNodeSet::NodeAt(int Index) const
{
    return static_cast<TTrnNode*>(GetItem(Index));
}

void TTrnNodeSet::ProcessChanges(TFiguresChanges& Changes)
{
    TTrnFigureList::ProcessChanges(Changes);
    DropModelCaches(Triangulation(), Changes);
}

TTriangleSet::TTriangleSet(TTriangulation* ATriangulation) : TTrnFigureList(ATriangulation)
{
    SetFigureClass(&TTrnTriangle::StaticClass());
    SetReadOnly(true);
}

TTriangleSet::~TTriangleSet()
{
    FreeAllForDestruction();
}

std::size_t TTriangleSet::KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept
{
    return KeepToFreeOf<TTrnTriangle>(Figures, AllPlain);
}

bool TTriangleSet::IsPlainElement(const TFigure& Figure) const noexcept
{
    return IsPlainOf<TTrnTriangle>(Figure);
}

std::unique_ptr<TTrnElementPool> TTriangleSet::MakePool(std::size_t SlotSize)
{
    return MakeArenaPool(SlotSize, sizeof(TTrnTriangle), TTrnModelArena::TriangleKind);
}

TTrnTriangle* TTriangleSet::TriangleAt(int Index) const
{
    return static_cast<TTrnTriangle*>(GetItem(Index));
}

void TTriangleSet::ProcessChanges(TFiguresChanges& Changes)
{
    TTrnFigureList::ProcessChanges(Changes);
    DropModelCaches(Triangulation(), Changes);
}

TTrnRibSet::TTrnRibSet(TTriangulation* ATriangulation) : TTrnFigureList(ATriangulation)
{
    SetFigureClass(&TTrnRib::StaticClass());
    SetReadOnly(true);
}

TTrnRib* TTrnRibSet::RibAt(int Index) const
{
    return static_cast<TTrnRib*>(GetItem(Index));
}

TTrnModelUpdate::TTrnModelUpdate(TTriangulation& Trn, const TUndoCaption& Caption)
    : FSets{&Trn.GetNodes(), &Trn.GetTriangles(), &Trn.GetRibs()}
{
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        FReadOnly[i] = FSets[i]->ReadOnly();
        FSets[i]->SetReadOnly(false);
        FSets[i]->BeginUpdate(Caption);
    }
}

TTrnModelUpdate::~TTrnModelUpdate()
{
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        FSets[i]->EndUpdate();
        FSets[i]->SetReadOnly(FReadOnly[i]);
    }
}

} // namespace ovl
