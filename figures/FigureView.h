#pragma once
// Views of a figure set: objects that mirror the set entry by entry and hear
// every structural change, so that data kept per figure stays aligned. The
// spatial index answers searches; the user-data view keeps a block of bytes
// per figure; the attribute storages keep the packed values per figure.

#include "base/packs/LocalHeap.h"
#include "figures/Figure.h"
#include "figures/RectTree.h"
#include "records/RectRecords.h"

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovl {

class TFigurePack;
class TFigureSet;

/// Message: a view made without a set.
inline constexpr const char* SFigureViewNoSet =
    "TFigureView не может быть создан с пустым аргументом";

/// Base of the views. A view registers with its set when made and leaves it
/// when freed; once the set is gone, FigureSet() is nullptr.
class TFigureView {
public:
    /// Registers with AFigureSet; Exception SFigureViewNoSet for nullptr.
    explicit TFigureView(TFigureSet* AFigureSet);
    /// Unregisters while still attached.
    virtual ~TFigureView();
    TFigureView(const TFigureView&) = delete;
    TFigureView& operator=(const TFigureView&) = delete;

    /// The set mirrored; nullptr once it is gone.
    TFigureSet* FigureSet() const { return FFigureSet; }

    /// The set was emptied.
    virtual void Cleared() = 0;
    /// Figure was appended at the end.
    virtual void FigureAdded(TFigure& Figure) = 0;
    /// Figures were appended at the end, in their order, in one batch (a
    /// file's load); base: FigureAdded for each.
    virtual void FiguresAdded(std::span<TFigure* const> Figures);
    /// The entry at CurIndex moves to NewIndex.
    virtual void FigureMoved(int CurIndex, int NewIndex) {}
    /// Two entries swap.
    virtual void FiguresExchanged(int Index1, int Index2) {}
    /// Figure leaves; it still carries its old index and later figures are
    /// not yet renumbered.
    virtual void FigureDeleted(TFigure& Figure) {}
    /// Figure's coordinates changed.
    virtual void FigureChanged(TFigure& Figure) {}
    /// Compaction: the entry of FromIndex now lives at ToIndex.
    virtual void FigureShifted(int ToIndex, int FromIndex) {}
    /// Compaction ended with Count figures.
    virtual void CountChanged(int Count) = 0;
    /// The set was reordered: new position i holds the entry of old position
    /// Order[i].
    virtual void FiguresReordered(const std::vector<int>& Order) {}

private:
    friend class TFigureSet;
    TFigureSet* FFigureSet;
};

/// A view that keeps data of its own per figure.
class TFigureDataView : public TFigureView {
public:
    using TFigureView::TFigureView;
};

/// A view on TBase that keeps one entry of type T per figure, by index, once
/// it has made its list; the entries follow every structural change. What
/// the set's emptying and compaction leave is up to the view.
template <class TBase, class T> class TFigureEntryList : public TBase {
public:
    using TBase::TBase;

    void FigureAdded(TFigure&) override
    {
        if (FEntries)
            FEntries->emplace_back();
    }
    void FiguresAdded(std::span<TFigure* const> Figures) override
    {
        if (FEntries)
            FEntries->resize(FEntries->size() + Figures.size());
    }
    void FigureMoved(int CurIndex, int NewIndex) override
    {
        if (!FEntries)
            return;
        T Entry = std::move(FEntries->at(CurIndex));
        FEntries->erase(FEntries->begin() + CurIndex);
        FEntries->insert(FEntries->begin() + NewIndex, std::move(Entry));
    }
    void FiguresExchanged(int Index1, int Index2) override
    {
        if (FEntries)
            std::swap(FEntries->at(Index1), FEntries->at(Index2));
    }
    void FigureDeleted(TFigure& Figure) override
    {
        const int Index = Figure.Index();
        if (FEntries && Index >= 0 && Index < static_cast<int>(FEntries->size()))
            FEntries->erase(FEntries->begin() + Index);
    }
    void FigureShifted(int ToIndex, int FromIndex) override
    {
        if (FEntries)
            FEntries->at(ToIndex) = FEntries->at(FromIndex);
    }
    void FiguresReordered(const std::vector<int>& Order) override
    {
        if (!FEntries)
            return;
        std::vector<T> Sorted;
        Sorted.reserve(FEntries->size());
        for (int From : Order)
            Sorted.push_back(std::move(FEntries->at(From)));
        *FEntries = std::move(Sorted);
    }

protected:
    /// The entries by figure index; none until the view makes them.
    std::optional<std::vector<T>> FEntries;
};

/// A block of Size zeroed bytes per figure for a client's own use. Blocks
/// are made on first request and re-initialised after the figure's
/// coordinates changed.
class TFiguresUserDatas : public TFigureEntryList<TFigureDataView, void*> {
public:
    using TFigureEntryList::TFigureEntryList;

    /// Bytes per figure; 0 means no user data. A negative value counts as 0;
    /// growing the size or setting 0 drops every block, shrinking keeps them.
    int Size() const { return FSize; }
    void SetSize(int Value);
    /// Figure's block, valid until the size grows or the set is emptied;
    /// nullptr while the size is 0 or for a figure without an index.
    void* GetUserData(const TFigure& Figure);

    /// Drops every block.
    void Cleared() override;
    /// Cuts or pads the list to Count entries.
    void CountChanged(int Count) override;

protected:
    /// Fills a fresh or outdated block (base: nothing).
    virtual void InitUserData(TFigure& Figure, void* Data) {}

private:
    void DropBlocks();

    TLocalHeap FHeap;
    int FSize = 0;
};

/// What the spatial index stores per figure: the figure and its bounds as
/// they stood when it was last inserted.
struct TFigureIndexEntry {
    TModelRect Rect;
    TFigure* Figure;
};

/// The rectangle the index keeps of an entry's figure.
struct TFigureIndexEntryRect {
    /// Entry's Rect.
    TModelRect operator()(const TFigureIndexEntry& Entry) const { return Entry.Rect; }
};

/// The R-tree of the figures' bounds. Its values are the index's entries,
/// whose rectangles it reads without asking the figures; it never frees a
/// figure.
using TFiguresRectTree = TRectTree<TFigureIndexEntry, TFigureIndexEntryRect>;

/// Searches over the set's figures by their bounds. The tree is built on
/// the first search and kept current by the notifications.
class TFiguresSpatialIndex : public TFigureView {
public:
    using TFigureView::TFigureView;

    /// Empties Result and fills it with the figures whose bounds touch
    /// Region and that Filter accepts (every one without a filter); nothing
    /// when Result is nullptr.
    void FindFiguresAt(const TModelRect& Region, TFigurePack* Result, TFigureFilterProc Filter,
                       void* FilterData);
    /// The same at one point.
    void FindFiguresAt(const TModelPoint& Position, TFigurePack* Result, TFigureFilterProc Filter,
                       void* FilterData);
    /// The figure nearest to Position by DistanceTo, at most MaxDistance
    /// away, among those Filter accepts; nullptr when there is none. Among
    /// equal distances the one at the higher address wins.
    TFigure* FindNearestFigureAt(const TModelPoint& Position, double MaxDistance,
                                 TFigureFilterProc Filter, void* FilterData);
    /// Union of every figure's bounds; EmptyModelRect for an empty set.
    TModelRect Bounds();
    /// Empties the tree; the next search rebuilds it.
    void Invalidate();

    void Cleared() override;
    void FigureAdded(TFigure& Figure) override;
    void FiguresAdded(std::span<TFigure* const> Figures) override;
    void FigureDeleted(TFigure& Figure) override;
    void FigureChanged(TFigure& Figure) override;
    void CountChanged(int Count) override;

private:
    void Rebuild();
    /// Makes an entry of every figure of the set and packs the tree of them,
    /// into an index emptied by Invalidate.
    void Fill();
    /// Runs Update, a change of the tree and the entries; when it raises,
    /// the index is invalidated (the next search rebuilds it) before the
    /// exception goes on, so that no figure stays missing from the tree.
    template <class TUpdate> void InvalidateOnFailure(const TUpdate& Update)
    {
        try {
            Update();
        } catch (...) {
            Invalidate();
            throw;
        }
    }
    void Search(const TModelRect& Region, TFigurePack& Result, TFigureFilterProc Filter,
                void* FilterData);
    /// The distance along the farther axis from Position to the nearest
    /// figure that Filter accepts; infinity when there is none.
    double ChebyshevReach(const TModelPoint& Position, TFigureFilterProc Filter, void* FilterData);
    /// ChebyshevReach within Node of level Level, lowering Best.
    void ReachIn(const TRectNode& Node, int Level, const TModelPoint& Position,
                 TFigureFilterProc Filter, void* FilterData, double& Best);
    /// A new entry for Figure with its present bounds.
    TFigureIndexEntry* MakeEntry(TFigure& Figure);
    /// Takes Figure's entry out of the tree; nullptr when it has none.
    TFigureIndexEntry* TakeEntry(const TFigure& Figure);

    // An entry's Rect is written only while the entry stands in no tree:
    // MakeEntry fills a new entry or one FigureDeleted took out, Rebuild
    // fills its entries before inserting them, and FigureChanged takes the
    // entry out (TakeEntry) before it renews the Rect and inserts it again.
    TFiguresRectTree FRectTree{TFigureIndexEntryRect(), srkFixed};
    bool FValidRTree = false;
    /// Entries of the figures in the tree, stable in memory; the free ones
    /// are reused.
    std::deque<TFigureIndexEntry> FEntries;
    std::vector<TFigureIndexEntry*> FFreeEntries;
    std::unordered_map<const TFigure*, TFigureIndexEntry*> FEntryOf;
};

/// The packed attribute values of every figure, by index.
class TFiguresAttrStorages : public TFigureEntryList<TFigureView, std::string> {
public:
    using TFigureEntryList::TFigureEntryList;

    /// The storage exists (Make) or not (before Make, after Cleared).
    bool Exists() const { return FEntries.has_value(); }
    /// Makes the storage with Count empty entries when missing.
    void Make(int Count);
    /// Entry Index; "" while no storage exists.
    std::string Get(int Index) const;
    /// Writes entry Index (Make first).
    void Put(int Index, const std::string& Value);

    /// Forgets the storage.
    void Cleared() override;
    /// Drops entries from the end until Count remain.
    void CountChanged(int Count) override;
};

} // namespace ovl
