#pragma once
// The figure sets of a triangulation: the five input sets that users edit and
// the three model sets (nodes, triangles, hard ribs) that only the model's
// own operations change, without undo.

#include "base/values/Colors.h"
#include "figures/FigureSet.h"
#include "figures/UndoTypes.h"
#include "platform/rtl/LargeAllocator.h"
#include "triangulation/kernel/TrnElementPool.h"
#include "triangulation/kernel/TrnGridMapping.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace ovl {

class TTriangulation;
class TTrnArea;
class TTrnBreak;
class TTrnFlip;
class TTrnModelArena;
class TTrnModifier;
class TTrnNode;
class TTrnSource;
class TTrnRib;
class TTrnTriangle;

/// Slots in a row of a set's pool for the elements a load makes: slot i
/// lies at Slot(i), made or not.
template <class T> class TTrnSlotRun {
public:
    TTrnSlotRun() = default;
    /// Count slots of Stride bytes from First on.
    TTrnSlotRun(std::byte* First, std::size_t Stride, int Count)
        : FFirst(First), FStride(Stride), FCount(Count)
    {
    }
    /// Slot Index, 0 .. Count() - 1 (the caller checks it).
    T* Slot(int Index) const
    {
        return reinterpret_cast<T*>(FFirst + static_cast<std::size_t>(Index) * FStride);
    }
    /// Number of slots.
    int Count() const { return FCount; }

private:
    std::byte* FFirst = nullptr;
    std::size_t FStride = 0;
    int FCount = 0;
};

/// The figures of a set taken out whole, in their order, with the pool the
/// model's elements live in. They belong to no set meanwhile; the content
/// frees them when it goes.
class TTrnSetContent {
public:
    TTrnSetContent() = default;
    TTrnSetContent(TTrnSetContent&&) = default;
    TTrnSetContent& operator=(TTrnSetContent&& Other) noexcept;
    ~TTrnSetContent();

    /// The figures, owned.
    std::vector<TFigure*> Figures;
    /// Their pool (nullptr when none was made).
    std::unique_ptr<TTrnElementPool> Pool;

private:
    void Free() noexcept;
};

/// Base of the sets of a triangulation.
class TTrnFigureList : public TFigureList {
public:
    /// A set of ATriangulation (may be nullptr).
    explicit TTrnFigureList(TTriangulation* ATriangulation);
    /// Frees every figure, those in the pool included.
    ~TTrnFigureList() override;
    /// The triangulation the set belongs to.
    TTriangulation* Triangulation() const { return FTriangulation; }
    /// The elements in their order; valid until the set changes.
    using TFigureList::Items;

    /// A new element of class T (a node, rib or triangle) in a slot of the
    /// set's pool, appended with AddModelFigure (or AddLoadedFigure while
    /// loading). The set owns it.
    template <class T> T& NewModelElement()
    {
        void* Slot = Pool(sizeof(T)).Allocate();
        T* Element = new (Slot) T(nullptr);
        Element->FPooled = true;
        try {
            if (FState == fssLoading)
                AddLoadedFigure(*Element);
            else
                AddModelFigure(*Element);
        } catch (...) {
            delete Element;
            FPool->Release(Slot);
            throw;
        }
        return *Element;
    }
    /// Makes room for Count more elements of SlotSize bytes, in the pool
    /// (the rest of its last block first, then a block of just the slots
    /// missing) and in the list.
    void ReserveModelElements(std::size_t SlotSize, int Count);
    /// Count slots in a row of the set's pool for elements of class T that
    /// a load makes with MakeLoadedAt, so that records may refer to elements
    /// not made yet. Slots never made go back with ReleaseUnmade.
    template <class T> TTrnSlotRun<T> ReserveLoadedRun(int Count)
    {
        if (Count <= 0)
            return {};
        TTrnElementPool& Block = Pool(sizeof(T));
        return TTrnSlotRun<T>(Block.TakeRun(static_cast<std::size_t>(Count)), Block.SlotSize(),
                              Count);
    }
    /// Makes room in the set's pool for a run of Count elements of class T,
    /// which the next ReserveLoadedRun<T> of at most Count takes, and answers
    /// its bytes (none for no Count). Until then they are scratch memory of
    /// the caller's.
    template <class T> std::span<std::byte> ReserveLoadedRoom(int Count)
    {
        if (Count <= 0)
            return {};
        TTrnElementPool& Block = Pool(sizeof(T));
        const auto Slots = static_cast<std::size_t>(Count);
        return {Block.ReserveRun(Slots), Slots * Block.SlotSize()};
    }
    /// Makes the element of a slot of ReserveLoadedRun; it belongs to no
    /// set and reports to nobody until PlaceLoaded or AppendLoaded lists it
    /// (freed before, it leaves its slot unmade). Touches nothing but the
    /// slot, so that a load makes elements on several threads at once.
    template <class T> static T& MakeLoadedAt(T* Slot)
    {
        T* Element = new (Slot) T(nullptr);
        Element->FPooled = true;
        return *Element;
    }
    /// Makes an element of class T (a source) in a slot of Slots, which
    /// outlives the set when an undo record keeps it; as with MakeLoadedAt it
    /// belongs to no set yet, and only its slot is touched.
    template <class T> T& MakeLoadedShared(TTrnSharedSlots& Slots)
    {
        T* Element = new (Slots.Allocate()) T(nullptr);
        Element->FPooled = true;
        return *Element;
    }
    /// Gives back the Count slots of Run from First on, never made.
    template <class T> void ReleaseUnmade(const TTrnSlotRun<T>& Run, int First, int Count)
    {
        for (int i = First; i < First + Count; ++i)
            FPool->Release(Run.Slot(i));
    }
    /// A copy of the list's figures in their order, made at once (a
    /// build reorders the copy; the set is not touched).
    std::vector<TFigure*> CopyFigures() const
    {
        const std::span<TFigure* const> All = Items();
        std::vector<TFigure*> Copy;
        Copy.reserve(All.size());
        // A copy of millions of entries, written at once: page by page it
        // would cost a fault every 512 of them.
        if (const std::size_t Bytes = All.size() * sizeof(TFigure*); Bytes >= LargeAllocationSize)
            AdviseHugePages(Copy.data(), Bytes);
        Copy.assign(All.begin(), All.end());
        return Copy;
    }
    /// Makes room for Count figures at the end of the list while loading,
    /// each to be listed with PlaceLoaded; answers the index of the first.
    int OpenLoadedRoom(int Count);
    /// OpenLoadedRoom without writing the room's entries first: each must be
    /// placed, or forgotten with ForgetUnplaced, before anything else reads
    /// the set or closes the room.
    int OpenUnfilledRoom(int Count);
    /// Marks the entries From .. To - 1 of a room of OpenUnfilledRoom as
    /// never placed, for CloseLoadedRoom.
    void ForgetUnplaced(int From, int To) noexcept;
    /// Lists Figure, an element of the set's class made for it with
    /// MakeLoadedAt or MakeLoadedShared and listed nowhere, at Index of the
    /// room: the set owns it from here. Touches nothing but the figure and
    /// its entry (and a flag when the element holds something outside its
    /// slot), so that figures at distinct indices are placed from several
    /// threads at once.
    template <class T> void PlaceLoaded(T& Figure, int Index)
    {
        AttachFigure(Figure, this, Index);
        ItemEntries()[static_cast<std::size_t>(Index)] = &Figure;
        // The class is known here: no virtual call per element.
        if (!Figure.T::OwnsNothingOutside())
            FMayHoldOutside.store(true, std::memory_order_relaxed);
    }
    /// Closes the room opened at First after a failed load: the entries
    /// never filled go, and the figures after them close up in order.
    void CloseLoadedRoom(int First) noexcept;
    /// Appends Figure (made for this set, listed nowhere) while loading, as
    /// AddLoadedFigure does, but the views hear of a batch of them with
    /// TellViewsAdded. The set owns the figure once this returned; when
    /// memory runs out it raises and nothing changed.
    void AppendLoaded(TFigure& Figure)
    {
        AttachFigure(Figure, this, Count());
        try {
            DoAdd(&Figure);
        } catch (...) {
            AttachFigure(Figure, nullptr, -1);
            throw;
        }
    }
    /// Tells every view of the figures from First to the end, in order.
    void TellViewsAdded(int First);
    /// Reports the figures placed (PlaceLoaded) in the room opened at First
    /// for the model, as AddModelFigure reports each of them: the views
    /// hear of them in order, but inside an update the set marks itself
    /// modified and counts fctAdd once for all. Outside one the change is
    /// reported at once. The figures are new (MakeLoadedAt), so none is
    /// selected: the selection has nothing to follow.
    void ReportModelRoom(int First);

    /// While on, emptying the set keeps the largest block of its pool for the
    /// elements that follow (a load that replaces the model reuses the
    /// memory of the model it replaces); turning it off lets that block go.
    virtual void SetKeepPoolSpare(bool Value);

    /// Appends Figure for the model, recording no undo; the read-only flag
    /// is lifted for the time. The set owns the figure once this returned.
    void AddModelFigure(TFigure& Figure);
    /// Takes Figure out of the set and frees it, recording no undo and
    /// keeping the undo history (the model is not undoable). Without
    /// KeepOrder the last figure takes its place, which costs no shift.
    void DeleteModelFigure(TFigure& Figure, bool KeepOrder = true);
    /// Frees every figure the same way.
    void ClearModel();
    /// Appends Figure while the triangulation reads its file: no undo, no
    /// read-only test, no change report of its own (one fctAdd follows with
    /// EndLoading). The set owns the figure once this returned.
    void AddLoadedFigure(TFigure& Figure);
    /// Puts the set into its loading state (records no undo) and back to
    /// the state it had; EndLoading reports the changes pending (one fctAdd
    /// when figures came) at once, even inside an open update.
    void BeginLoading();
    void EndLoading();
    /// Takes every figure out without freeing it, the pool with them,
    /// recording no undo and keeping the history: the figures stay alive for
    /// whoever puts them back. The views are cleared and the selection
    /// forgotten; fctDelete is pending when there were figures.
    TTrnSetContent TakeContent();
    /// Puts the figures of Content back in their order, the pool with them,
    /// as the set's only figures (ETrnInternalError unless it is empty);
    /// the views and the selection follow them. Reported as a load is (one
    /// fctAdd at once). Content is left empty.
    void PutContent(TTrnSetContent& Content);

    /// An element of the pool is freed instead of being kept by an undo
    /// record: its slot goes with the pool, so it cannot wait for an undo.
    void Remove(TFigure* Figure) override;
    /// The arena the set's pool lies in; nullptr without a pool or for a
    /// pool of blocks.
    std::shared_ptr<TTrnModelArena> PoolArena() const { return FPool ? FPool->Arena() : nullptr; }

protected:
    void DoClear() override;
    /// Also notes whether the figure is a plain element (IsPlainElement).
    void DoAdd(TFigure* Figure) override;
    void FreeFigure(TFigure* Figure) override;
    /// A new pool of slots of SlotSize bytes for the set's elements; the
    /// base makes one of blocks.
    virtual std::unique_ptr<TTrnElementPool> MakePool(std::size_t SlotSize);
    /// A pool for elements of ElementSize bytes (ETrnInternalError for
    /// another SlotSize) in segments of Kind (TTrnModelArena::NodeKind or
    /// TriangleKind) of the arena the triangulation's model lives in.
    std::unique_ptr<TTrnElementPool> MakeArenaPool(std::size_t SlotSize, std::size_t ElementSize,
                                                   std::size_t Kind);
    /// Frees every element as the set goes; a derived set whose KeepToFree
    /// lets elements go whole calls it from its own destructor, since the
    /// base's would no longer reach that KeepToFree.
    void FreeAllForDestruction() noexcept;
    /// KeepToFree of a set whose arena pool holds elements of class
    /// TElement alone: those of the pool that own nothing outside their
    /// slot (TTrnFigure::OwnsNothingOutside) go with the pool's memory.
    template <class TElement>
    std::size_t KeepToFreeOf(std::span<TFigure*> Figures, bool AllPlain) const noexcept;
    /// IsPlainElement of such a set.
    template <class TElement> bool IsPlainOf(const TFigure& Figure) const noexcept;
    /// Whether emptying the set keeps memory for what follows
    /// (SetKeepPoolSpare).
    bool KeepPoolSpare() const { return FKeepPoolSpare; }

private:
    /// Moves the figures of Figures that must be destroyed one by one to
    /// its front, in their order, and answers how many they are; the rest
    /// go without their destructors, as the set says. AllPlain tells that
    /// every figure is a plain element (IsPlainElement), so that none needs
    /// to be looked at. The base keeps all.
    virtual std::size_t KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept;
    /// Whether Figure is an element that KeepToFree lets go without its
    /// destructor: of the set's class, in its storage, holding nothing
    /// outside. The base has none.
    virtual bool IsPlainElement(const TFigure& Figure) const noexcept;
    /// A figure got a record to free: the set looks at its figures again.
    void FigureHoldsOutside(TFigure& Figure) override;
    /// Frees a listed figure the set lets go.
    static void FreeListed(TFigure* Figure) noexcept;
    /// Frees Figures, Ranges ranges of them, on a few threads at once;
    /// false, with none freed, when no room could be had for it.
    static bool FreeInRanges(std::span<TFigure*> Figures, std::size_t Ranges) noexcept;
    /// The pool of slots of SlotSize bytes, made on first use.
    TTrnElementPool& Pool(std::size_t SlotSize);
    /// Whether Figure lives in the pool.
    bool Pooled(const TFigure& Figure) const { return FPool && FPool->Owns(&Figure); }

    TTriangulation* FTriangulation;
    TFigureSetState FStateBeforeLoading = fssNormal;
    int FCountBeforeLoading = 0;
    std::unique_ptr<TTrnElementPool> FPool;
    bool FKeepPoolSpare = false;
    /// Whether a listed figure may hold something outside its slot: false
    /// while every listed figure is a plain element (IsPlainElement), which
    /// lets the set go without looking at each. Set on every way a
    /// figure that is not one joins and every way a listed one gets a
    /// record to free (sticky: a record dropped later leaves it set);
    /// cleared when the set is emptied. Atomic: loads place from several
    /// threads.
    std::atomic<bool> FMayHoldOutside{false};
};

/// A set of input elements: every change of the set drops the built model.
class TTrnInputList : public TTrnFigureList {
public:
    using TTrnFigureList::TTrnFigureList;

protected:
    /// Marks the set and the triangulation modified, then invalidates it.
    void ProcessChanges(TFiguresChanges& Changes) override;
};

/// Source points, of the storage class that the triangulation's format asks.
class TTrnSourceSet : public TTrnInputList {
public:
    explicit TTrnSourceSet(TTriangulation* ATriangulation);
    /// Lets the sources go while the set still knows how.
    ~TTrnSourceSet() override;
    /// Source Index; EListError out of range.
    TTrnSource* SourceAt(int Index) const;
    /// A new source of the set's class reporting to the set but not listed
    /// in it (Index -1); the caller owns it.
    std::unique_ptr<TTrnSource> NewSource();
    /// Picks the source class of the triangulation's format.
    void UpdateFigureClass();
    /// Off also lets the shared blocks kept go.
    void SetKeepPoolSpare(bool Value) override;
    /// The shared blocks that the sources let go while SetKeepPoolSpare is
    /// on, for the sources a load makes next; nullptr while it is off.
    TTrnSharedSlots::TSpares* SpareBlocks() { return KeepPoolSpare() ? &FSpares : nullptr; }
    /// What the shared blocks of the sources hold besides the sources'
    /// own bytes: a page for each block (its heads and its last page
    /// partly filled), added to Bytes, and the mappings of the process the
    /// blocks of more than a frame take, added to Mappings.
    void AddSharedBlockCosts(std::int64_t& Bytes, std::int64_t& Mappings) const;

private:
    /// Sources in shared slots that own nothing outside them go without
    /// their destructors, their slots given back a block at a time (to
    /// SpareBlocks while it is there).
    std::size_t KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept override;
    /// A source of one of the three classes in a shared slot, holding
    /// nothing outside it.
    bool IsPlainElement(const TFigure& Figure) const noexcept override;

    TTrnSharedSlots::TSpares FSpares;
};
/// Structural lines.
class TTrnBreakSet : public TTrnInputList {
public:
    explicit TTrnBreakSet(TTriangulation* ATriangulation);
    /// Line Index; EListError out of range.
    TTrnBreak* BreakAt(int Index) const;
};
/// Regions.
class TTrnAreaSet : public TTrnInputList {
public:
    explicit TTrnAreaSet(TTriangulation* ATriangulation);
    /// Region Index; EListError out of range.
    TTrnArea* AreaAt(int Index) const;
};
/// Forced rib flips.
class TTrnFlipSet : public TTrnInputList {
public:
    explicit TTrnFlipSet(TTriangulation* ATriangulation);
    /// Flip Index; EListError out of range.
    TTrnFlip* FlipAt(int Index) const;
};
/// Modifiers.
class TTrnModifierSet : public TTrnInputList {
public:
    explicit TTrnModifierSet(TTriangulation* ATriangulation);
    /// Modifier Index; EListError out of range.
    TTrnModifier* ModifierAt(int Index) const;
};

/// Model nodes: read-only for users.
class TTrnNodeSet : public TTrnFigureList {
public:
    explicit TTrnNodeSet(TTriangulation* ATriangulation);
    /// Lets the nodes go while the set still knows their class.
    ~TTrnNodeSet() override;
    /// Node Index; EListError out of range.
    TTrnNode* NodeAt(int Index) const;

protected:
    /// Nodes live in the model's arena, where triangles link them.
    std::unique_ptr<TTrnElementPool> MakePool(std::size_t SlotSize) override;
    /// Also drops the triangulation's cached digests and profiles when the
    /// nodes changed in more than their selection.
    void ProcessChanges(TFiguresChanges& Changes) override;

private:
    std::size_t KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept override;
    bool IsPlainElement(const TFigure& Figure) const noexcept override;
};
/// Model triangles: read-only for users.
class TTriangleSet : public TTrnFigureList {
public:
    explicit TTriangleSet(TTriangulation* ATriangulation);
    /// Lets the triangles go while the set still knows their class.
    ~TTriangleSet() override;
    /// Triangle Index; EListError out of range.
    TTrnTriangle* TriangleAt(int Index) const;

protected:
    /// Triangles live in the model's arena, where they link each other.
    std::unique_ptr<TTrnElementPool> MakePool(std::size_t SlotSize) override;
    /// Also drops the triangulation's cached digests and profiles when the
    /// triangles changed in more than their selection (hidden, painted).
    void ProcessChanges(TFiguresChanges& Changes) override;

private:
    std::size_t KeepToFree(std::span<TFigure*> Figures, bool AllPlain) noexcept override;
    bool IsPlainElement(const TFigure& Figure) const noexcept override;
};
/// Model hard ribs: read-only for users.
class TTrnRibSet : public TTrnFigureList {
public:
    explicit TTrnRibSet(TTriangulation* ATriangulation);
    /// Rib Index; EListError out of range.
    TTrnRib* RibAt(int Index) const;
};

/// The content of a triangulation kept by an undo step: the figures of the
/// eight sets, or of the three model sets alone, and the model state a file
/// holds (the format and grid mapping, the built flag, the default colour
/// and the point-location cache).
class TTrnContent : public TObject, public IUndoMemoryUsage, public IUndoMappingUsage {
public:
    /// Bytes / 4, at most the largest 32-bit value.
    std::int32_t GetMemoryUsage() const override;
    /// Mappings.
    std::int64_t GetMappingCount() const noexcept override { return Mappings; }

    /// False for the model alone: the input sets stay as they stand.
    bool WithInput = true;
    /// An estimate of the memory the figures hold, in bytes; the undo
    /// manager weighs the step by it.
    std::int64_t Bytes = 0;
    /// The memory mappings of the process the figures hold, at most.
    std::int64_t Mappings = 0;
    /// In the order of TTriangulation::AllSets; those of the input empty
    /// without WithInput.
    std::array<TTrnSetContent, 8> Sets;
    /// The format and the grid mapping (the flat rounding is a setting).
    TTrnGridHeader Mapping;
    bool Built = false;
    TColor DefaultColor = clNone;
    int CacheSize = 0;
    /// CacheSize × CacheSize cells, row by row.
    std::vector<TTrnTriangle*> Cache;
};

/// Makes the three model sets of a triangulation writable and holds one
/// update open on each for its lifetime, so that they report the figures
/// added meanwhile once instead of one by one; puts their read-only state
/// back at the end.
class TTrnModelUpdate {
public:
    /// Caption names the sets' update.
    TTrnModelUpdate(TTriangulation& Trn, const TUndoCaption& Caption);
    ~TTrnModelUpdate();
    TTrnModelUpdate(const TTrnModelUpdate&) = delete;
    TTrnModelUpdate& operator=(const TTrnModelUpdate&) = delete;

private:
    std::array<TTrnFigureList*, 3> FSets;
    std::array<bool, 3> FReadOnly{};
};

} // namespace ovl
