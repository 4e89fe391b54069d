/*
 * Keeps side data in step with a figure set: client memory blocks, an R-tree over the figures'
 * bounds and packed attribute strings. A view registers with its set on construction and is then
 * told of added, changed, deleted and cleared figures. The blocks and the tree are made on demand:
 * the first request or search builds them, and later notifications update them or throw them away
 * for the next request to rebuild. Blocks and attribute strings are found by the figure's index in
 * the set, tree entries by the figure's address. Searches answer from bounds first and measure
 * true distances only for the nearest figure.
 */
#include "figures/FigureView.h"

#include "figures/FigurePack.h"
#include "figures/FigureSet.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Exception.h"

#include <queue>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace ovl {

namespace {

// A null Filter accepts every figure. A nearest search may ask the filter about the same figure
// several times, so its answer must not change in between.
bool Accepts(TFigure* Figure, TFigureFilterProc Filter, void* FilterData)
{
    return !Filter || Filter(Figure, FilterData);
}

// The nearest of Candidates within MaxDistance; nullptr when none is. Among
// equal distances the later one wins.
TFigure* NearestOf(const TFigurePack& Candidates, const TModelPoint& Position, double& Best)
{
    TFigure* Result = nullptr;
    for (int I = 0; I < Candidates.Count(); ++I) {
        TFigure* Candidate = Candidates.GetFigure(I);
        const double D = Candidate->DistanceTo(Position, 0);
        // Best comes in as the inclusive limit and goes out as the distance found; it keeps its
        // value when nothing qualifies.
        if (D <= Best) {
            Best = D;
            Result = Candidate;
        }
    }
    return Result;
}

// The position of Point along a Hilbert curve of 2^16 x 2^16 cells over
// Extent; points outside or without extent map to the curve's ends.
std::uint64_t HilbertKey(const TModelPoint& Point, const TModelRect& Extent)
{
    constexpr std::uint32_t Side = 1u << 16;
    auto Cell = [](double V, double Min, double Max) -> std::uint32_t {
        if (!(Max > Min))
            return 0;
        const double T = (V - Min) / (Max - Min) * (Side - 1);
        // A coordinate that is not a number goes with the points before
        // the extent: it has no cell, and converting it is undefined.
        if (!(T > 0))
            return 0;
        // The far edge gives exactly 65535, the last cell; larger values are cut to it.
        return static_cast<std::uint32_t>(std::min(T, double(Side - 1)));
    };
    std::uint32_t X = Cell(Point.X, Extent.Xmin, Extent.Xmax);
    std::uint32_t Y = Cell(Point.Y, Extent.Ymin, Extent.Ymax);
    std::uint64_t Key = 0;
    // Each round takes one bit of X and Y, from the highest down, and adds the quadrant's place on
    // the curve (0 to 3) times the cells in a quadrant. Cell (0, 0) gets key 0 and cell (65535, 0)
    // adds 3 in every round, which gives 4294967295, the last key.
    for (std::uint32_t S = Side / 2; S > 0; S /= 2) {
        const std::uint32_t Rx = (X & S) ? 1 : 0;
        const std::uint32_t Ry = (Y & S) ? 1 : 0;
        Key += std::uint64_t(S) * S * ((3 * Rx) ^ Ry);
        if (Ry == 0) {
            if (Rx == 1) {
                // The flip also changes bits above S, which does no harm because later rounds test
                // lower bits only.
                X = Side - 1 - X;
                Y = Side - 1 - Y;
            }
            std::swap(X, Y);
        }
    }
    return Key;
}

TModelPoint CentreOf(const TModelRect& R)
{
    return {(R.Xmin + R.Xmax) / 2, (R.Ymin + R.Ymax) / 2};
}

// The distance from P to R along the farther axis; 0 inside.
double ChebyshevDistance(const TModelRect& R, const TModelPoint& P)
{
    // For a rectangle from 0 to 10 on both axes and the point (13, 12) the overshoots are 3 and 2,
    // so the result is 3. A square grown evenly around the point touches the rectangle once its
    // half side is that long.
    return std::max({R.Xmin - P.X, P.X - R.Xmax, R.Ymin - P.Y, P.Y - R.Ymax, 0.0});
}

// How far Region reaches from P on its nearest side.
double HalfSideAround(const TModelRect& Region, const TModelPoint& P)
{
    // Negative when P lies outside Region, 0 when Region is the point itself.
    return std::min({P.X - Region.Xmin, Region.Xmax - P.X, Region.Ymax - P.Y, P.Y - Region.Ymin});
}

// Whether Outer holds Inner whole.
bool Holds(const TModelRect& Outer, const TModelRect& Inner)
{
    return Outer.Xmin <= Inner.Xmin && Outer.Xmax >= Inner.Xmax && Outer.Ymin <= Inner.Ymin &&
           Outer.Ymax >= Inner.Ymax;
}

// Relative margin that covers the tolerance of the region test.
constexpr double ReachSlack = 1e-9;
constexpr double NearestEpsilon = 1e-12;
constexpr int NearestGrowthPasses = 32;
// The divisor is 2^31 and the step doubles, so the 31 steps before the last of the 32 passes add
// up to 2^31 - 1 first steps, almost the longer side of the extent.
constexpr double NearestStepDivisor = 2147483648.0;
constexpr double NearestSquareMargin = 1.01;

} // namespace

// -- TFigureView ------------------------------------------------------------------

TFigureView::TFigureView(TFigureSet* AFigureSet) : FFigureSet(AFigureSet)
{
    if (!AFigureSet)
        throw Exception(SFigureViewNoSet);
    AFigureSet->AddView(this);
}

TFigureView::~TFigureView()
{
    // The pointer is null once the view no longer belongs to a set; then there is nothing to
    // leave.
    if (FFigureSet)
        FFigureSet->RemoveView(this);
}

// Falls back to one FigureAdded call per figure, in the order given; a view that can handle a
// batch better overrides it.
void TFigureView::FiguresAdded(std::span<TFigure* const> Figures)
{
    for (TFigure* Figure : Figures)
        FigureAdded(*Figure);
}

// -- TFiguresUserDatas ---------------------------------------------------------------

void TFiguresUserDatas::SetSize(int Value)
{
    Value = std::max(Value, 0);
    // Blocks that are too small must go, and so must all of them at size 0. Shrinking from 16 to 8
    // keeps the blocks, which are merely larger than needed; growing from 8 to 12 drops them.
    if (Value > FSize || (Value == 0 && FSize != 0))
        DropBlocks();
    FSize = Value;
}

void TFiguresUserDatas::DropBlocks()
{
    // The entries point into the heap, so both are emptied together; otherwise GetUserData would
    // hand out freed memory.
    FEntries.reset();
    FHeap.Clear();
}

// Gives the figure's block, allocated and filled on first request. The result is nullptr while the
// size is 0, without a set, or for a figure that is in no set (index below 0). The pointer holds
// only until the blocks are dropped.
void* TFiguresUserDatas::GetUserData(const TFigure& Figure)
{
    if (FSize == 0 || !FigureSet() || Figure.Index() < 0)
        return nullptr;
    if (!FEntries)
        FEntries.emplace(static_cast<std::size_t>(FigureSet()->Count()), nullptr);
    void*& Block = FEntries->at(Figure.Index());
    auto& Target = const_cast<TFigure&>(Figure);
    // A new block is filled whatever the cache flag says, since the flag can outlast dropped
    // blocks. An existing block is returned as it is while the flag is set, and filled again in
    // place once the flag was cleared.
    if (!Block)
        Block = FHeap.GetMem(FSize);
    else if (Figure.IsCached(FigureCacheUserData))
        return Block;
    InitUserData(Target, Block);
    Target.SetCached(FigureCacheUserData);
    return Block;
}

void TFiguresUserDatas::Cleared()
{
    DropBlocks();
}

void TFiguresUserDatas::CountChanged(int Count)
{
    // Keeps one entry per figure; new entries are null and get their block on request. Entries cut
    // off are only forgotten here, their memory stays with the heap until DropBlocks.
    if (FEntries)
        FEntries->resize(static_cast<std::size_t>(std::max(Count, 0)), nullptr);
}

// -- TFiguresSpatialIndex ---------------------------------------------------------------

TFigureIndexEntry* TFiguresSpatialIndex::MakeEntry(TFigure& Figure)
{
    // The tree and FEntryOf keep the entry's address, so FEntries must be a container that never
    // moves its elements when it grows. Entries of deleted figures are used again first.
    TFigureIndexEntry* Entry;
    if (FFreeEntries.empty()) {
        Entry = &FEntries.emplace_back();
    } else {
        Entry = FFreeEntries.back();
        FFreeEntries.pop_back();
    }
    *Entry = {Figure.Bounds(), &Figure};
    FEntryOf[&Figure] = Entry;
    return Entry;
}

// Takes the figure's entry out of the tree but leaves it in FEntryOf: the caller either inserts it
// again or erases it there. Returns nullptr for a figure the index does not know.
TFigureIndexEntry* TFiguresSpatialIndex::TakeEntry(const TFigure& Figure)
{
    const auto Found = FEntryOf.find(&Figure);
    if (Found == FEntryOf.end())
        return nullptr;
    TFigureIndexEntry* Entry = Found->second;
    FRectTree.Delete(Entry);
    return Entry;
}

void TFiguresSpatialIndex::Rebuild()
{
    if (FValidRTree || !FigureSet())
        return;
    Invalidate();
    // Valid only once the tree is whole: a rebuild that fails leaves the
    // index to be rebuilt by the next search, not empty for good.
    try {
        Fill();
    } catch (...) {
        Invalidate();
        throw;
    }
    FValidRTree = true;
}

void TFiguresSpatialIndex::Fill()
{
    // The entries are laid out along a Hilbert curve through the figures'
    // centres, so that the values of one leaf lie together in memory too;
    // the tree is packed from all of them at once.
    const int Count = FigureSet()->Count();
    std::vector<TFigureIndexEntry> Made;
    Made.reserve(static_cast<std::size_t>(Count));
    TModelRect Extent = EmptyModelRect;
    for (int I = 0; I < Count; ++I) {
        TFigure* Figure = FigureSet()->GetItem(I);
        Made.push_back({Figure->Bounds(), Figure});
        Extent = IncludeModelPoint(Extent, CentreOf(Made.back().Rect));
    }
    std::vector<std::pair<std::uint64_t, std::size_t>> Keyed;
    Keyed.reserve(Made.size());
    for (std::size_t I = 0; I < Made.size(); ++I)
        Keyed.emplace_back(HilbertKey(CentreOf(Made[I].Rect), Extent), I);
    // Equal keys keep the set order, so the same figures give the same layout each time.
    std::stable_sort(Keyed.begin(), Keyed.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TFigureIndexEntry*> Batch;
    Batch.reserve(Keyed.size());
    for (const auto& [Key, I] : Keyed) {
        TFigureIndexEntry* Entry = &FEntries.emplace_back(Made[I]);
        FEntryOf[Entry->Figure] = Entry;
        Batch.push_back(Entry);
    }
    FRectTree.InsertBatch(Batch);
}

void TFiguresSpatialIndex::Invalidate()
{
    // The tree goes first, because it points to the entries freed below.
    FRectTree.Clear();
    FEntryOf.clear();
    FFreeEntries.clear();
    FEntries.clear();
    FValidRTree = false;
}

void TFiguresSpatialIndex::Search(const TModelRect& Region, TFigurePack& Result,
                                  TFigureFilterProc Filter, void* FilterData)
{
    // Appends to Result and reads the tree as it stands, so callers run Rebuild first. Bounds that
    // only touch Region count as found.
    FRectTree.RegionSearchCustom(
        Region,
        [&](TFigureIndexEntry* Entry) {
            if (Accepts(Entry->Figure, Filter, FilterData))
                Result.Add(Entry->Figure, false);
        },
        rrmTouch);
}

void TFiguresSpatialIndex::FindFiguresAt(const TModelRect& Region, TFigurePack* Result,
                                         TFigureFilterProc Filter, void* FilterData)
{
    if (!Result)
        return;
    Rebuild();
    Result->Clear();
    Search(Region, *Result, Filter, FilterData);
}

void TFiguresSpatialIndex::FindFiguresAt(const TModelPoint& Position, TFigurePack* Result,
                                         TFigureFilterProc Filter, void* FilterData)
{
    // A point is searched as a rectangle without extent, so this finds figures whose bounds
    // contain or touch it, not only those whose shape does.
    FindFiguresAt(ModelPointToRect(Position), Result, Filter, FilterData);
}

// Works in two stages. Squares growing around Position yield the first candidates, whose true
// distances give a bound Best; then everything within Best is searched if the first region did not
// cover it. MaxDistance is inclusive, and nullptr means that no accepted figure is that near.
TFigure* TFiguresSpatialIndex::FindNearestFigureAt(const TModelPoint& Position, double MaxDistance,
                                                   TFigureFilterProc Filter, void* FilterData)
{
    TFigureSet* Set = FigureSet();
    if (!Set || Set->Count() == 0)
        return nullptr;
    if (Set->Count() == 1) {
        TFigure* Only = Set->GetItem(0);
        if (Accepts(Only, Filter, FilterData) && Only->DistanceTo(Position, 0) <= MaxDistance)
            return Only;
        return nullptr;
    }
    TFigurePack Candidates;
    // The region the candidates came from (all accepted figures: Everyone).
    TModelRect Searched = EmptyModelRect;
    bool Everyone = false;
    const TModelRect Extent = IncludeModelPoint(Bounds(), Position);
    double Step =
        std::max(Extent.Xmax - Extent.Xmin, Extent.Ymax - Extent.Ymin) / NearestStepDivisor;
    // All bounds and Position practically coincide, so growing by such a step would lead nowhere;
    // every accepted figure becomes a candidate instead.
    if (std::fabs(Step) <= NearestEpsilon) {
        for (int I = 0; I < Set->Count(); ++I) {
            TFigure* Figure = Set->GetItem(I);
            if (Accepts(Figure, Filter, FilterData))
                Candidates.Add(Figure, false);
        }
        Everyone = true;
    } else {
        Rebuild();
        // A pass whose region cannot yet reach the nearest accepted figure
        // would find nothing: it only grows the region.
        const double Reach = ChebyshevReach(Position, Filter, FilterData);
        // Scales with the coordinates: at 1000000 the slack is 0.001, so rounding cannot make a
        // pass skip its search when the region just reaches the figure.
        const double Slack = ReachSlack * std::max({1.0, std::fabs(Position.X),
                                                    std::fabs(Position.Y), std::fabs(Reach)});
        TModelRect Region = ModelPointToRect(Position);
        for (int Pass = 0; Pass < NearestGrowthPasses; ++Pass) {
            if (HalfSideAround(Region, Position) + Slack >= Reach)
                Search(Region, Candidates, Filter, FilterData);
            if (Candidates.Count() > 0) {
                Searched = Region;
                break;
            }
            Region = InflateModelRect(Region, Step);
            // With MaxDistance 5 growth ends at the first step above 10.
            if (Step > 2 * MaxDistance)
                break;
            Step *= 2;
        }
    }
    if (Candidates.Count() == 0)
        return nullptr;
    // Candidates were chosen by bounds alone. A long diagonal line may have Position inside its
    // bounds and still run 10 away, while a small figure 3 away was not touched yet; the second
    // search below finds it. If no candidate is near enough, Best stays MaxDistance and that whole
    // range is searched.
    double Best = MaxDistance;
    TFigure* Result = NearestOf(Candidates, Position, Best);
    if (Best <= NearestEpsilon)
        return Result;
    // A figure lies within its bounds, so every one as near as Best touches
    // the square; when the candidates' region holds the square, they are a
    // superset of what a search of it finds, and the answer stands.
    const TModelRect Square = ModelPointSquare(Position, Best * NearestSquareMargin);
    if (Everyone || Holds(Searched, Square))
        return Result;
    TFigurePack Around;
    Rebuild();
    Search(Square, Around, Filter, FilterData);
    // Starts again from MaxDistance, not from Best, so the first result can be found anew; it
    // stands if this search yields nothing.
    double SecondBest = MaxDistance;
    if (TFigure* Closer = NearestOf(Around, Position, SecondBest))
        Result = Closer;
    return Result;
}

// The distance, along the farther axis, from Position to the nearest bounds of an accepted figure;
// infinity when no figure is accepted. The tree must be valid.
double TFiguresSpatialIndex::ChebyshevReach(const TModelPoint& Position, TFigureFilterProc Filter,
                                            void* FilterData)
{
    FRectTree.GetBoundsRect(); // carries out the queue
    double Best = std::numeric_limits<double>::infinity();
    const TRectNode* Root = FRectTree.Root();
    if (Root && Root->ItemCount > 0)
        ReachIn(*Root, FRectTree.LevelNumber(), Position, Filter, FilterData, Best);
    return Best;
}

void TFiguresSpatialIndex::ReachIn(const TRectNode& Node, int Level, const TModelPoint& Position,
                                   TFigureFilterProc Filter, void* FilterData, double& Best)
{
    // Levels count down to 1 at the leaves. Only there are the items figure entries; above they
    // are child nodes, and the casts rely on this.
    if (Level == 1) {
        for (int I = 0; I < Node.ItemCount; ++I) {
            const auto* Entry = static_cast<const TFigureIndexEntry*>(Node.Items[I]);
            const double D = ChebyshevDistance(Entry->Rect, Position);
            // The distance is compared first, so the filter runs only for entries that would
            // improve Best.
            if (D < Best && Accepts(Entry->Figure, Filter, FilterData))
                Best = D;
        }
        return;
    }
    // Nearer children first, so that farther ones are cut off.
    std::pair<double, const TRectNode*> Children[RectNodeMaxItems + 2];
    int Count = 0;
    for (int I = 0; I < Node.ItemCount; ++I) {
        const auto* Child = static_cast<const TRectNode*>(Node.Items[I]);
        Children[Count++] = {ChebyshevDistance(Child->BoundsRect, Position), Child};
    }
    std::sort(Children, Children + Count,
              [](const auto& A, const auto& B) { return A.first < B.first; });
    // A child's bounds enclose its figures, so none of them is nearer than the child. The
    // recursion lowers Best: with children at 2, 5 and 7 and Best 4 after the first, the loop
    // stops at 5.
    for (int I = 0; I < Count && Children[I].first < Best; ++I)
        ReachIn(*Children[I].second, Level - 1, Position, Filter, FilterData, Best);
}

TModelRect TFiguresSpatialIndex::Bounds()
{
    Rebuild();
    return FRectTree.GetBoundsRect();
}

void TFiguresSpatialIndex::Cleared()
{
    // An emptied set needs no rebuild.
    const bool Valid = FValidRTree;
    Invalidate();
    // An empty index is right for an empty set, so a valid one stays valid and takes later
    // additions directly; one that was out of date remains so.
    FValidRTree = Valid;
}

void TFiguresSpatialIndex::FigureAdded(TFigure& Figure)
{
    // While the index is out of date nothing is recorded: the next Rebuild reads the figure from
    // the set anyway.
    if (FValidRTree)
        InvalidateOnFailure([&] { FRectTree.Insert(MakeEntry(Figure), tomAllowOverlay); });
}

void TFiguresSpatialIndex::FiguresAdded(std::span<TFigure* const> Figures)
{
    if (!FValidRTree)
        return;
    for (TFigure* Figure : Figures)
        FigureAdded(*Figure);
}

void TFiguresSpatialIndex::FigureDeleted(TFigure& Figure)
{
    if (!FValidRTree)
        return;
    InvalidateOnFailure([&] {
        if (TFigureIndexEntry* Entry = TakeEntry(Figure)) {
            FEntryOf.erase(&Figure);
            // The entry is kept for MakeEntry, which overwrites both its fields; FEntries itself
            // shrinks only in Invalidate.
            FFreeEntries.push_back(Entry);
        }
    });
}

void TFiguresSpatialIndex::FigureChanged(TFigure& Figure)
{
    if (!FValidRTree)
        return;
    InvalidateOnFailure([&] {
        if (TFigureIndexEntry* Entry = TakeEntry(Figure)) {
            // The rectangle is rewritten only while the entry is out of the tree, whose nodes are
            // arranged by the old bounds.
            Entry->Rect = Figure.Bounds();
            FRectTree.Insert(Entry, tomAllowOverlay);
        }
    });
}

void TFiguresSpatialIndex::CountChanged(int)
{
    // A new count does not tell which figures came or went, so the whole index is left to the next
    // search to rebuild.
    Invalidate();
}

// -- TFiguresAttrStorages -----------------------------------------------------------------

void TFiguresAttrStorages::Make(int Count)
{
    // Existing values are kept; a second call changes nothing, even with another Count.
    if (!FEntries)
        FEntries.emplace(static_cast<std::size_t>(std::max(Count, 0)));
}

std::string TFiguresAttrStorages::Get(int Index) const
{
    // An index out of range and storage not yet made both read as an empty string, the same as a
    // figure without stored values.
    if (!FEntries || Index < 0 || Index >= static_cast<int>(FEntries->size()))
        return {};
    return (*FEntries)[Index];
}

void TFiguresAttrStorages::Put(int Index, const std::string& Value)
{
    // Stricter than Get: it throws when Make has not run or Index is out of range.
    FEntries.value().at(Index) = Value;
}

void TFiguresAttrStorages::Cleared()
{
    FEntries.reset();
}

void TFiguresAttrStorages::CountChanged(int Count)
{
    // Only cuts the end off; a larger count adds no entries here.
    if (FEntries && Count >= 0 && Count < static_cast<int>(FEntries->size()))
        FEntries->resize(static_cast<std::size_t>(Count));
}

} // namespace ovl
