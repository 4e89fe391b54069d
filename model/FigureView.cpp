/*
 * Keeps per-figure data in step with a figure set: user data blocks, a rectangle tree for searches
 * and attribute strings. Each view registers with its set and follows the set's changes through
 * the notification methods. The block and string lists are addressed by figure index, so every
 * change of order or count must be mirrored in them, while the tree holds the figures by address.
 * All three are made late, and until then most notifications have nothing to do.
 */
#include "model/FigureView.h"

#include "geometry/RectMath.h"
#include "model/FigurePack.h"
#include "model/FigureSet.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

// The entry operations that both per-figure lists share.

template <class T> void ListMove(std::vector<T>& List, int CurIndex, int NewIndex)
{
    // NewIndex counts positions after the entry has been taken out: moving 0 to 2 in A B C D
    // leaves B C D and then gives B C A D.
    T Entry = std::move(List.at(CurIndex));
    List.erase(List.begin() + CurIndex);
    List.insert(List.begin() + NewIndex, std::move(Entry));
}

// Order lists old positions in their new sequence: 2, 0, 1 turns A B C into C A B. It must name
// every position once, since entries are moved out and one that is not named is lost.
template <class T> void ListReorder(std::vector<T>& List, const std::vector<int>& Order)
{
    std::vector<T> Sorted;
    Sorted.reserve(List.size());
    for (int From : Order)
        Sorted.push_back(std::move(List.at(From)));
    List = std::move(Sorted);
}

template <class T> void ListDelete(std::vector<T>& List, int Index)
{
    // An index outside the list, such as that of a figure in no set, is ignored.
    if (Index >= 0 && Index < static_cast<int>(List.size()))
        List.erase(List.begin() + Index);
}

TFigure* FigureOf(void* Shape)
{
    // Goes back through TObject, the type ShapeOf made the void pointer from; casting straight to
    // TFigure could give a wrong address if the base does not start the object.
    return static_cast<TFigure*>(static_cast<TObject*>(Shape));
}

void* ShapeOf(TFigure& Figure)
{
    // The tree's search into an object pack also reads its shapes as TObject pointers, so this
    // form must be kept.
    return static_cast<TObject*>(&Figure);
}

// A figure filter in the tree's condition form.
struct TFilterThunk {
    TFigureFilterProc Filter;
    void* Data;

    static bool Accept(void* Shape, void* Thunk)
    {
        auto* Self = static_cast<TFilterThunk*>(Thunk);
        return Self->Filter(FigureOf(Shape), Self->Data);
    }
};

bool Accepts(TFigure* Figure, TFigureFilterProc Filter, void* FilterData)
{
    // No filter accepts every figure.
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
        // Best comes in as the limit and leaves as the distance found, unchanged when nothing is
        // near enough.
        if (D <= Best) {
            Best = D;
            Result = Candidate;
        }
    }
    return Result;
}

constexpr double NearestEpsilon = 1e-12;
constexpr int NearestGrowthPasses = 32;
// This is 2 to the 31st. With the step doubling, the 31 growths before the last of the 32 searches
// add up to nearly the whole extent on a side.
constexpr double NearestStepDivisor = 2147483648.0;
constexpr double NearestSquareMargin = 1.01;

} // namespace

// -- TFigureView ------------------------------------------------------------------

TFigureView::TFigureView(TFigureSet* AFigureSet) : FFigureSet(AFigureSet)
{
    // Thrown before registering, so the set never learns of a view that failed to construct.
    if (!AFigureSet)
        throw Exception(SFigureViewNoSet);
    AFigureSet->AddView(this);
}

TFigureView::~TFigureView()
{
    if (FFigureSet)
        FFigureSet->RemoveView(this);
}

// -- TFiguresUserDatas ---------------------------------------------------------------

void TFiguresUserDatas::SetSize(int Value)
{
    Value = std::max(Value, 0);
    // Blocks too small for the new size must go; on shrinking to a size above zero they are kept,
    // being large enough.
    if (Value > FSize || (Value == 0 && FSize != 0))
        DropBlocks();
    FSize = Value;
}

void TFiguresUserDatas::DropBlocks()
{
    FDatas.reset();
    FHeap.Clear();
}

void* TFiguresUserDatas::GetUserData(const TFigure& Figure)
{
    // No block for a figure outside a set: its negative index has no slot.
    if (FSize == 0 || !FigureSet() || Figure.Index() < 0)
        return nullptr;
    if (!FDatas)
        FDatas.emplace(static_cast<std::size_t>(FigureSet()->Count()), nullptr);
    void*& Block = FDatas->at(Figure.Index());
    auto& Target = const_cast<TFigure&>(Figure);
    // A new block is initialised whatever the figure's cache flag says, as the flag may have been
    // set for a block dropped since.
    if (!Block)
        Block = FHeap.GetMem(FSize);
    else if (Figure.IsCached(FigureCacheUserData))
        return Block;
    // An existing block whose flag was cleared is filled again in place, so its address stays. The
    // flag is set last: if the initialisation throws, the next request tries again.
    InitUserData(Target, Block);
    Target.SetCached(FigureCacheUserData);
    return Block;
}

void TFiguresUserDatas::Cleared()
{
    DropBlocks();
}

void TFiguresUserDatas::FigureAdded(TFigure&)
{
    // Without a list nothing is lost: GetUserData sizes it from the set's count when it makes it.
    if (FDatas)
        FDatas->push_back(nullptr);
}

void TFiguresUserDatas::FigureMoved(int CurIndex, int NewIndex)
{
    if (FDatas)
        ListMove(*FDatas, CurIndex, NewIndex);
}

void TFiguresUserDatas::FiguresExchanged(int Index1, int Index2)
{
    if (FDatas)
        std::swap(FDatas->at(Index1), FDatas->at(Index2));
}

// Must come while the figure still has its old index, which tells the slot to remove.
void TFiguresUserDatas::FigureDeleted(TFigure& Figure)
{
    // The block stays in the heap until the heap is cleared.
    if (FDatas)
        ListDelete(*FDatas, Figure.Index());
}

void TFiguresUserDatas::FigureShifted(int ToIndex, int FromIndex)
{
    // The source slot keeps its pointer, so both slots name one block until the source is
    // overwritten or cut off. Closing the gap at 1 among four figures copies 2 to 1 and 3 to 2; a
    // count of 3 then drops the last slot.
    if (FDatas)
        FDatas->at(ToIndex) = FDatas->at(FromIndex);
}

void TFiguresUserDatas::CountChanged(int Count)
{
    if (FDatas)
        FDatas->resize(static_cast<std::size_t>(std::max(Count, 0)), nullptr);
}

void TFiguresUserDatas::FiguresReordered(const std::vector<int>& Order)
{
    if (FDatas)
        ListReorder(*FDatas, Order);
}

// -- TFiguresSpatialIndex ---------------------------------------------------------------

void TFiguresRectTree::GetShapeRect(void* Shape, TModelRect& Rect) const
{
    Rect = FigureOf(Shape)->Bounds();
}

void TFiguresSpatialIndex::Rebuild()
{
    if (FValidRTree || !FigureSet())
        return;
    FValidRTree = true;
    FRectTree.Clear();
    const int Count = FigureSet()->Count();
    // With overlay allowed the tree merely queues the figure; its bounds are read when the first
    // search places it.
    for (int I = 0; I < Count; ++I)
        FRectTree.Insert(ShapeOf(*FigureSet()->GetItem(I)), tomAllowOverlay);
}

void TFiguresSpatialIndex::Invalidate()
{
    // The next query builds the tree again from the set.
    FRectTree.Clear();
    FValidRTree = false;
}

void TFiguresSpatialIndex::Search(const TModelRect& Region, TFigurePack& Result,
                                  TFigureFilterProc Filter, void* FilterData)
{
    // Adds to Result without clearing it and does not build the tree: callers do both where
    // needed. The thunk may live on the stack because the tree uses it during this call alone.
    TFilterThunk Thunk{Filter, FilterData};
    FRectTree.RegionSearch(Region, Result, rrmTouch, Filter ? &TFilterThunk::Accept : nullptr,
                           &Thunk);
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
    // The point becomes a rectangle without size, so this finds figures by their bounds, not by
    // their exact outline.
    FindFiguresAt(ModelPointToRect(Position), Result, Filter, FilterData);
}

TFigure* TFiguresSpatialIndex::FindNearestFigureAt(const TModelPoint& Position, double MaxDistance,
                                                   TFigureFilterProc Filter, void* FilterData)
{
    TFigureSet* Set = FigureSet();
    if (!Set || Set->Count() == 0)
        return nullptr;
    // A single figure is measured directly, without building the tree.
    if (Set->Count() == 1) {
        TFigure* Only = Set->GetItem(0);
        if (Accepts(Only, Filter, FilterData) && Only->DistanceTo(Position, 0) <= MaxDistance)
            return Only;
        return nullptr;
    }
    TFigurePack Candidates;
    // The position is included so that the growing region can reach the figures from outside their
    // bounds.
    const TModelRect Extent = IncludeModelPoint(Bounds(), Position);
    double Step =
        std::max(Extent.Xmax - Extent.Xmin, Extent.Ymax - Extent.Ymin) / NearestStepDivisor;
    // With an extent below about 0.002 the step is too small to grow by, so every accepted figure
    // becomes a candidate.
    if (std::fabs(Step) <= NearestEpsilon) {
        for (int I = 0; I < Set->Count(); ++I) {
            TFigure* Figure = Set->GetItem(I);
            if (Accepts(Figure, Filter, FilterData))
                Candidates.Add(Figure, false);
        }
    } else {
        Rebuild();
        TModelRect Region = ModelPointToRect(Position);
        for (int Pass = 0; Pass < NearestGrowthPasses; ++Pass) {
            Search(Region, Candidates, Filter, FilterData);
            if (Candidates.Count() > 0)
                break;
            Region = InflateModelRect(Region, Step);
            // By then the searched region has normally passed MaxDistance. With a first step of 1
            // and MaxDistance 3, the searches cover growths of 0, 1, 3 and 7, and step 8 ends the
            // loop.
            if (Step > 2 * MaxDistance)
                break;
            Step *= 2;
        }
    }
    if (Candidates.Count() == 0)
        return nullptr;
    // The first figures met are not surely the nearest: their bounds touch the region, but the
    // figures may lie farther off than one whose bounds it has not reached. Their best distance
    // limits the second search. If none was near enough, Best is still MaxDistance and the second
    // search covers all of it.
    double Best = MaxDistance;
    TFigure* Result = NearestOf(Candidates, Position, Best);
    // Nothing can be noticeably nearer than zero.
    if (Best <= NearestEpsilon)
        return Result;
    TFigurePack Around;
    Rebuild();
    Search(ModelPointSquare(Position, Best * NearestSquareMargin), Around, Filter, FilterData);
    double SecondBest = MaxDistance;
    // If the second search finds none, the first result stands.
    if (TFigure* Closer = NearestOf(Around, Position, SecondBest))
        Result = Closer;
    return Result;
}

TModelRect TFiguresSpatialIndex::Bounds()
{
    Rebuild();
    return FRectTree.GetBoundsRect();
}

void TFiguresSpatialIndex::Cleared()
{
    // The tree stays valid: empty matches an emptied set, and figures added later go straight in.
    FRectTree.Clear();
}

void TFiguresSpatialIndex::FigureAdded(TFigure& Figure)
{
    // An invalid tree needs no upkeep, since Rebuild reads the whole set.
    if (FValidRTree)
        FRectTree.Insert(ShapeOf(Figure), tomAllowOverlay);
}

void TFiguresSpatialIndex::FigureDeleted(TFigure& Figure)
{
    if (FValidRTree)
        FRectTree.Delete(ShapeOf(Figure));
}

void TFiguresSpatialIndex::FigureChanged(TFigure& Figure)
{
    // The figure already has its new bounds here, so the tree may have to look for it everywhere
    // rather than by rectangle.
    if (FValidRTree)
        FRectTree.Reinsert(ShapeOf(Figure));
}

void TFiguresSpatialIndex::CountChanged(int)
{
    Invalidate();
}

// -- TFiguresAttrStorages -----------------------------------------------------------------

void TFiguresAttrStorages::Make(int Count)
{
    // Existing strings are kept; a second call changes nothing.
    if (!FStorages)
        FStorages.emplace(static_cast<std::size_t>(std::max(Count, 0)));
}

std::string TFiguresAttrStorages::Get(int Index) const
{
    // Missing strings and indexes out of range read as empty.
    if (!FStorages || Index < 0 || Index >= static_cast<int>(FStorages->size()))
        return {};
    return (*FStorages)[Index];
}

void TFiguresAttrStorages::Put(int Index, const std::string& Value)
{
    // Unlike Get, this throws when Make has not run or the index is out of range.
    FStorages.value().at(Index) = Value;
}

void TFiguresAttrStorages::Cleared()
{
    FStorages.reset();
}

void TFiguresAttrStorages::FigureAdded(TFigure&)
{
    if (FStorages)
        FStorages->emplace_back();
}

void TFiguresAttrStorages::FigureMoved(int CurIndex, int NewIndex)
{
    if (FStorages)
        ListMove(*FStorages, CurIndex, NewIndex);
}

void TFiguresAttrStorages::FiguresExchanged(int Index1, int Index2)
{
    if (FStorages)
        std::swap(FStorages->at(Index1), FStorages->at(Index2));
}

void TFiguresAttrStorages::FigureDeleted(TFigure& Figure)
{
    if (FStorages)
        ListDelete(*FStorages, Figure.Index());
}

void TFiguresAttrStorages::FigureShifted(int ToIndex, int FromIndex)
{
    if (FStorages)
        FStorages->at(ToIndex) = FStorages->at(FromIndex);
}

void TFiguresAttrStorages::CountChanged(int Count)
{
    // Only a smaller count is followed here; Get reads indexes past the end as empty.
    if (FStorages && Count >= 0 && Count < static_cast<int>(FStorages->size()))
        FStorages->resize(static_cast<std::size_t>(Count));
}

void TFiguresAttrStorages::FiguresReordered(const std::vector<int>& Order)
{
    if (FStorages)
        ListReorder(*FStorages, Order);
}

} // namespace ovl
