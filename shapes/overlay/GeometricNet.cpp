
#include "shapes/overlay/GeometricNet.h"

#include "base/values/Angles.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <span>
#include <utility>

namespace ovl {

namespace {

/// The rectangle spanned by A and B widened by Margin on every side: the
/// searches' regions, made often enough to be worth inlining.
TModelRect SpanRect(const TModelPoint& A, const TModelPoint& B, double Margin = 0)
{
    TModelRect R;
    R.Xmin = std::min(A.X, B.X) - Margin;
    R.Xmax = std::max(A.X, B.X) + Margin;
    R.Ymin = std::min(A.Y, B.Y) - Margin;
    R.Ymax = std::max(A.Y, B.Y) + Margin;
    return R;
}

double SquaredDistance(const TModelPoint& A, const TModelPoint& B)
{
    const double dx = B.X - A.X;
    const double dy = B.Y - A.Y;
    return dx * dx + dy * dy;
}

TGeomNetNode* OtherEnd(const TGeomNetRib* Rib, const TGeomNetNode* Node)
{
    return Rib->FromNode() == Node ? Rib->ToNode() : Rib->FromNode();
}

/// Height or measure of a crossing: the common value when all four agree,
/// else the mean of the values interpolated along each segment by its own
/// fraction (T along A-B, U along C-D).
double CrossingValue(double A, double B, double C, double D, double T, double U)
{
    if (A == B && B == C && C == D)
        return A;
    return ((A + T * (B - A)) + (C + U * (D - C))) / 2;
}

TModelPointMZ PointAtY(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y, bool WithZ,
                       bool WithM)
{
    const double T = (Y - P1.Y) / (P2.Y - P1.Y);
    TModelPointMZ R;
    R.X = P1.X + (P2.X - P1.X) * T;
    R.Y = Y;
    R.Z = WithZ ? P1.Z + (P2.Z - P1.Z) * T : 0;
    R.M = WithM ? P1.M + (P2.M - P1.M) * T : 0;
    return R;
}

} // namespace

// -- Segment point routines ------------------------------------------------------

TModelPointMZ SegmentPointAtYZM(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, true, true);
}

TModelPointMZ SegmentPointAtYZ(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, true, false);
}

TModelPointMZ SegmentPointAtYM(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, false, true);
}

TModelPointMZ SegmentPointAtY(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, false, false);
}

// -- Ribs and trees --------------------------------------------------------------

TGeomNetRib::TCounts::TCounts(int Count) : FCount(Count)
{
    if (Count > InPlace)
        FMore.assign(static_cast<std::size_t>(Count), 0);
}

bool TGeomNetRib::TCounts::operator==(const TCounts& Other) const
{
    return FCount == Other.FCount && std::equal(begin(), end(), Other.begin());
}

TGeomNetRib::TGeomNetRib(int PolygonCount, TGeomNetNode* FromNode, TGeomNetNode* ToNode)
    : FFromNode(FromNode), FToNode(ToNode), FUsages(std::max(PolygonCount, 1))
{
    UpdateBounds();
}

void TGeomNetRib::UpdateBounds()
{
    FBoundsRect = SpanRect(FFromNode->P(), FToNode->P());
}

TModelPoint TGeomNetRib::Center() const
{
    return {(FFromNode->P().X + FToNode->P().X) / 2, (FFromNode->P().Y + FToNode->P().Y) / 2};
}

void TGeomNetRib::RefuseUsageIndex(int Index)
{
    throw Exception(Format(SGeomNetBadPolygonIndex, Index));
}

TModelPoint TNetNodePoint::operator()(const TGeomNetNode& Node) const
{
    return Node.P();
}

TModelRect TNetRibRect::operator()(const TGeomNetRib& Rib) const
{
    return Rib.BoundsRect();
}

// -- The net ---------------------------------------------------------------------

TGeometricNet::TGeometricNet(int APolygonCount) : FPolygonCount(std::max(APolygonCount, 1)) {}

TGeometricNet::~TGeometricNet()
{
    // The heap's blocks go whole with it: a part needs its destructor, not
    // its piece given back one by one.
    for (auto& Rib : FRibs)
        if (Rib)
            Rib.release()->~TGeomNetRib();
    for (auto& Node : FNodes)
        if (Node)
            Node.release()->~TGeomNetNode();
}

double TGeometricNet::PrecisionByBounds(const TModelRect& R)
{
    // An empty rectangle would give an infinite precision that merges
    // everything into one node.
    if (IsEmptyModelRect(R))
        return 0;
    return 1e-9 * std::max(std::abs(R.Xmax - R.Xmin), std::abs(R.Ymax - R.Ymin));
}

void TGeometricNet::SqueezeLists()
{
    if (FDeadRibs > 0) {
        std::erase(FRibs, nullptr);
        for (std::size_t i = 0; i < FRibs.size(); ++i)
            FRibs[i]->FIndex = static_cast<int>(i);
        FDeadRibs = 0;
    }
    if (FDeadNodes > 0) {
        std::erase(FNodes, nullptr);
        for (std::size_t i = 0; i < FNodes.size(); ++i)
            FNodes[i]->FIndex = static_cast<int>(i);
        FDeadNodes = 0;
    }
}

// The grid's cell lookups are inline: every search and filing runs them.
inline int TGeometricNet::GridColumn(double X) const
{
    const double T = (X - FGridX) * FGridScaleX;
    // NaN and the coordinates beyond the grid go to the border cells.
    if (!(T >= 0))
        return 0;
    return T < FGridSide ? static_cast<int>(T) : FGridSide - 1;
}

inline int TGeometricNet::GridRow(double Y) const
{
    const double T = (Y - FGridY) * FGridScaleY;
    if (!(T >= 0))
        return 0;
    return T < FGridSide ? static_cast<int>(T) : FGridSide - 1;
}

inline TGeometricNet::TGridCell& TGeometricNet::CellAt(const TModelPoint& P)
{
    return FCells[static_cast<std::size_t>(GridRow(P.Y)) * static_cast<std::size_t>(FGridSide) +
                  static_cast<std::size_t>(GridColumn(P.X))];
}

template <class F> void TGeometricNet::ForCellsIn(const TModelRect& Region, F f)
{
    const int Column0 = GridColumn(Region.Xmin), Column1 = GridColumn(Region.Xmax);
    const int Row0 = GridRow(Region.Ymin), Row1 = GridRow(Region.Ymax);
    for (int Row = Row0; Row <= Row1; ++Row)
        for (int Column = Column0; Column <= Column1; ++Column)
            f(FCells[static_cast<std::size_t>(Row) * static_cast<std::size_t>(FGridSide) +
                     static_cast<std::size_t>(Column)]);
}

void TGeometricNet::Chain(int& First, int& Last, void* Item)
{
    int Entry = FFreeEntry;
    if (Entry >= 0) {
        FFreeEntry = FEntries[static_cast<std::size_t>(Entry)].Next;
        FEntries[static_cast<std::size_t>(Entry)] = {Item, -1};
    } else {
        Entry = static_cast<int>(FEntries.size());
        FEntries.push_back({Item, -1});
    }
    if (Last >= 0)
        FEntries[static_cast<std::size_t>(Last)].Next = Entry;
    else
        First = Entry;
    Last = Entry;
}

void TGeometricNet::Unchain(int& First, int& Last, const void* Item)
{
    for (int Before = -1, e = First; e >= 0;
         Before = e, e = FEntries[static_cast<std::size_t>(e)].Next) {
        TGridEntry& Entry = FEntries[static_cast<std::size_t>(e)];
        if (Entry.Item != Item)
            continue;
        (Before >= 0 ? FEntries[static_cast<std::size_t>(Before)].Next : First) = Entry.Next;
        if (Last == e)
            Last = Before;
        Entry.Next = FFreeEntry;
        FFreeEntry = e;
        return;
    }
}

bool TGeometricNet::LayGridWhenGrown()
{
    const std::size_t Items = FNodes.size() + FRibs.size();
    if (FTrees || Items < std::max(IndexFrom, 2 * FGridLaidAt))
        return false;
    FIndexed = true;
    FGridLaidAt = Items;
    if (Items >= TreesFrom) {
        FTrees = true;
        FCells = {};
        FEntries = {};
        FFreeEntry = -1;
        for (const auto& Node : FNodes)
            if (Node)
                FNodeTree.Insert(Node.get(), tomAllowOverlay);
        for (const auto& Rib : FRibs)
            if (Rib && Rib->FIndexed)
                FRibTree.Insert(Rib.get(), tomAllowOverlay);
        return true;
    }
    TModelRect Bounds = EmptyModelRect;
    for (const auto& Node : FNodes)
        if (Node && std::isfinite(Node->P().X) && std::isfinite(Node->P().Y)) {
            Bounds.Xmin = std::min(Bounds.Xmin, Node->P().X);
            Bounds.Xmax = std::max(Bounds.Xmax, Node->P().X);
            Bounds.Ymin = std::min(Bounds.Ymin, Node->P().Y);
            Bounds.Ymax = std::max(Bounds.Ymax, Node->P().Y);
        }
    LayGrid(Items, Bounds);
    return true;
}

void TGeometricNet::ExpectPoints(std::size_t Points, const TModelRect& Bounds)
{
    // A node, a rib and a queued segment for each point, crossings aside.
    FNodes.reserve(FNodes.size() + Points);
    FRibs.reserve(FRibs.size() + Points);
    FStack.reserve(FStack.size() + Points);
    FPieceCounts.reserve(FPieceCounts.size() + Points);
    const std::size_t Items = 2 * Points;
    if (FIndexed || Items < IndexFrom || Items >= TreesFrom || !std::isfinite(Bounds.Xmin) ||
        !std::isfinite(Bounds.Xmax) || !std::isfinite(Bounds.Ymin) || !std::isfinite(Bounds.Ymax) ||
        IsEmptyModelRect(Bounds))
        return;
    FIndexed = true;
    FGridLaidAt = Items;
    LayGrid(Items, Bounds);
}

void TGeometricNet::LayGrid(std::size_t Items, const TModelRect& Bounds)
{
    FGridSide = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(Items) / 2)));
    FGridX = Bounds.Xmin;
    FGridY = Bounds.Ymin;
    const double Width = Bounds.Xmax - Bounds.Xmin, Height = Bounds.Ymax - Bounds.Ymin;
    FGridScaleX = Width > 0 ? FGridSide / Width : 0;
    FGridScaleY = Height > 0 ? FGridSide / Height : 0;
    FCells.assign(static_cast<std::size_t>(FGridSide) * static_cast<std::size_t>(FGridSide), {});
    FEntries.clear();
    // A node stands in one cell, a rib in a few.
    FEntries.reserve(2 * Items);
    FFreeEntry = -1;
    for (const auto& Node : FNodes)
        if (Node) {
            TGridCell& Cell = CellAt(Node->P());
            Chain(Cell.Nodes, Cell.LastNode, Node.get());
        }
    for (const auto& Rib : FRibs)
        if (Rib && Rib->FIndexed)
            ForCellsIn(Rib->BoundsRect(),
                       [&](TGridCell& Cell) { Chain(Cell.Ribs, Cell.LastRib, Rib.get()); });
}

void TGeometricNet::IndexNode(TGeomNetNode* Node)
{
    if (LayGridWhenGrown() || !FIndexed)
        return;
    if (FTrees)
        FNodeTree.Insert(Node, tomAllowOverlay);
    else {
        TGridCell& Cell = CellAt(Node->P());
        Chain(Cell.Nodes, Cell.LastNode, Node);
    }
}

void TGeometricNet::UnindexNode(TGeomNetNode* Node)
{
    if (FTrees)
        FNodeTree.Delete(Node);
    else if (FIndexed) {
        TGridCell& Cell = CellAt(Node->P());
        Unchain(Cell.Nodes, Cell.LastNode, Node);
    }
}

void TGeometricNet::IndexRib(TGeomNetRib* Rib)
{
    Rib->FIndexed = true;
    if (LayGridWhenGrown() || !FIndexed)
        return;
    if (FTrees)
        FRibTree.Insert(Rib, tomAllowOverlay);
    else
        ForCellsIn(Rib->BoundsRect(),
                   [&](TGridCell& Cell) { Chain(Cell.Ribs, Cell.LastRib, Rib); });
}

void TGeometricNet::UnindexRib(TGeomNetRib* Rib)
{
    Rib->FIndexed = false;
    if (FTrees)
        FRibTree.Delete(Rib);
    else if (FIndexed)
        ForCellsIn(Rib->BoundsRect(),
                   [&](TGridCell& Cell) { Unchain(Cell.Ribs, Cell.LastRib, Rib); });
}

namespace {

bool Within(const TModelPoint& P, const TModelRect& R)
{
    return P.X >= R.Xmin && P.X <= R.Xmax && P.Y >= R.Ymin && P.Y <= R.Ymax;
}

bool Meet(const TModelRect& A, const TModelRect& B)
{
    return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && A.Ymin <= B.Ymax && B.Ymin <= A.Ymax;
}

} // namespace

void TGeometricNet::NodesInRegion(const TModelRect& Region, std::vector<void*>& Hits)
{
    Hits.clear();
    if (FTrees) {
        FNodeTree.RegionSearchCustom(
            Region, [&Hits](TGeomNetNode* Node) { Hits.push_back(Node); }, rrmTouch);
        return;
    }
    if (FIndexed) {
        ForCellsIn(Region, [&](TGridCell& Cell) {
            for (int e = Cell.Nodes; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
                auto* Node = static_cast<TGeomNetNode*>(FEntries[static_cast<std::size_t>(e)].Item);
                if (Within(Node->P(), Region))
                    Hits.push_back(Node);
            }
        });
        return;
    }
    for (const auto& Node : FNodes)
        if (Node && Within(Node->P(), Region))
            Hits.push_back(Node.get());
}

void TGeometricNet::RibsInRegion(const TModelRect& Region, std::vector<void*>& Hits)
{
    Hits.clear();
    if (FTrees) {
        FRibTree.RegionSearchCustom(
            Region, [&Hits](TGeomNetRib* Rib) { Hits.push_back(Rib); }, rrmTouch);
        return;
    }
    if (FIndexed) {
        const unsigned Search = ++FSearch;
        ForCellsIn(Region, [&](TGridCell& Cell) {
            for (int e = Cell.Ribs; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
                auto* Rib = static_cast<TGeomNetRib*>(FEntries[static_cast<std::size_t>(e)].Item);
                if (Rib->FSearch != Search) {
                    Rib->FSearch = Search;
                    if (Meet(Rib->BoundsRect(), Region))
                        Hits.push_back(Rib);
                }
            }
        });
        return;
    }
    for (const auto& Rib : FRibs)
        if (Rib && Rib->FIndexed && Meet(Rib->BoundsRect(), Region))
            Hits.push_back(Rib.get());
}

TGeomNetNode* TGeometricNet::GetNodeAt(const TModelPoint& P)
{
    NodesInRegion(SpanRect(P, P, FPrecision), FNodeHits);
    const double Limit = FPrecision * FPrecision;
    TGeomNetNode* Best = nullptr;
    double BestDistance = std::numeric_limits<double>::infinity();
    for (void* Hit : FNodeHits) {
        auto* Node = static_cast<TGeomNetNode*>(Hit);
        const double D = SquaredDistance(Node->P(), P);
        if (D <= Limit && D < BestDistance) {
            Best = Node;
            BestDistance = D;
        }
    }
    return Best;
}

bool TGeometricNet::PointInsideRib(const TModelPoint& Q, const TModelPoint& A,
                                   const TModelPoint& B) const
{
    const double P2 = FPrecision * FPrecision;
    const double AB2 = SquaredDistance(A, B);
    if (!(AB2 > P2))
        return false;
    if (!((Q.X - A.X) * (B.X - Q.X) + (Q.Y - A.Y) * (B.Y - Q.Y) > 0))
        return false;
    if (!(SquaredDistance(Q, A) > P2 && SquaredDistance(Q, B) > P2))
        return false;
    const double Offset = std::abs(OrientationValue(A, B, Q)) / std::sqrt(AB2);
    return std::isfinite(Offset) && Offset < FPrecision;
}

TGeomNetRib* TGeometricNet::AddRib(TGeomNetNode* A, TGeomNetNode* B)
{
    std::unique_ptr<TGeomNetRib, TNetPartFree<TGeomNetRib>> Owned(
        new (FHeap.GetMem(sizeof(TGeomNetRib))) TGeomNetRib(FPolygonCount, A, B), {&FHeap});
    TGeomNetRib* Result = Owned.get();
    Result->FIndex = static_cast<int>(FRibs.size());
    FRibs.push_back(std::move(Owned));
    IndexRib(Result);
    return Result;
}

void TGeometricNet::FreeRib(TGeomNetRib* Rib)
{
    UnindexRib(Rib);
    FRibs[static_cast<std::size_t>(Rib->FIndex)].reset();
    ++FDeadRibs;
}

void TGeometricNet::FreeNode(TGeomNetNode* Node)
{
    UnindexNode(Node);
    FNodes[static_cast<std::size_t>(Node->FIndex)].reset();
    ++FDeadNodes;
}

void TGeometricNet::MoveRibEnd(TGeomNetRib* Rib, TGeomNetNode* Old, TGeomNetNode* New)
{
    UnindexRib(Rib);
    if (Rib->FFromNode == Old)
        Rib->FFromNode = New;
    else
        Rib->FToNode = New;
    Rib->UpdateBounds();
    IndexRib(Rib);
}

TGeomNetRib* TGeometricNet::RibJoining(const std::vector<void*>& Ribs, const TGeomNetNode* A,
                                       const TGeomNetNode* B)
{
    for (void* Hit : Ribs) {
        auto* Rib = static_cast<TGeomNetRib*>(Hit);
        if ((Rib->FFromNode == A && Rib->FToNode == B) ||
            (Rib->FFromNode == B && Rib->FToNode == A))
            return Rib;
    }
    return nullptr;
}

TGeomNetRib* TGeometricNet::FindRib(TGeomNetNode* A, TGeomNetNode* B)
{
    RibsInRegion(SpanRect(A->P(), B->P(), FPrecision), FRibHits);
    return RibJoining(FRibHits, A, B);
}

TGeomNetRib* TGeometricNet::EnsureRib(TGeomNetNode* A, TGeomNetNode* B)
{
    if (A == B)
        return nullptr;
    if (TGeomNetRib* Rib = FindRib(A, B)) {
        FComplex = true;
        return Rib;
    }
    return AddRib(A, B);
}

TGeomNetNode* TGeometricNet::InsertNode(const TModelPoint& P, double AM, double AZ)
{
    const TModelPoint Q = RoundPoint(P);
    if (TGeomNetNode* Found = GetNodeAt(Q)) {
        if (FForbidNodeDuplicates)
            throw EForbidNodeDuplicates(SForbidNodeDuplicates);
        return Found;
    }
    std::unique_ptr<TGeomNetNode, TNetPartFree<TGeomNetNode>> Owned(
        new (FHeap.GetMem(sizeof(TGeomNetNode))) TGeomNetNode(Q, AZ, AM), {&FHeap});
    TGeomNetNode* Node = Owned.get();
    Node->FIndex = static_cast<int>(FNodes.size());
    FNodes.push_back(std::move(Owned));
    FNodesSorted = false;
    IndexNode(Node);

    // While no segment is poured there is no rib to split.
    if (FRibs.size() == static_cast<std::size_t>(FDeadRibs))
        return Node;
    RibsInRegion(SpanRect(Q, Q, FPrecision), FSplitHits);
    for (void* Hit : FSplitHits) {
        auto* Rib = static_cast<TGeomNetRib*>(Hit);
        if (!PointInsideRib(Q, Rib->FFromNode->P(), Rib->FToNode->P()))
            continue;
        FComplex = true;
        TGeomNetRib* Tail = AddRib(Node, Rib->FToNode);
        Tail->FUsages = Rib->FUsages;
        MoveRibEnd(Rib, Rib->FToNode, Node);
    }
    return Node;
}

void TGeometricNet::CheckPolygonIndex(int PolygonIndex) const
{
    if (PolygonIndex < 0 || PolygonIndex >= FPolygonCount)
        throw Exception(Format(SGeomNetBadPolygonIndex, PolygonIndex));
}

void TGeometricNet::PushSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex)
{
    CheckPolygonIndex(PolygonIndex);
    if (A == B)
        return;
    FPieceCounts.push_back(0);
    PushPiece(A, B, PolygonIndex, FPieceCounts.size() - 1);
}

void TGeometricNet::PushPiece(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex,
                              std::size_t Origin)
{
    if (A == B)
        return;
    FStack.push_back({A, B, PolygonIndex, Origin});
}

void TGeometricNet::ProceedStack()
{
    // The bound stated at the declaration, from the nodes and segments
    // there are before the first piece is split.
    const long long Nodes = static_cast<long long>(FNodes.size()) - FDeadNodes;
    const long long Segments = static_cast<long long>(FPieceCounts.size());
    const long long MostPieces = 2 * (Nodes + Segments) + 1;
    while (!FStack.empty()) {
        const TPendingSegment Segment = FStack.back();
        FStack.pop_back();
        if (++FPieceCounts[Segment.Origin] > MostPieces) {
            FStack.clear();
            FPieceCounts.clear();
            throw EGeomNetNoProgress(SGeomNetNoProgress);
        }
        ProcessSegment(Segment.A, Segment.B, Segment.PolygonIndex, Segment.Origin);
    }
    FPieceCounts.clear();
}

void TGeometricNet::SplitCrossingRibs(TGeomNetNode* A, TGeomNetNode* B,
                                      std::vector<TGeomNetNode*>& Collected)
{
    // The searches this loop runs have lists of their own.
    for (void* Hit : FCrossHits) {
        auto* Rib = static_cast<TGeomNetRib*>(Hit);
        TGeomNetNode* C = Rib->FFromNode;
        TGeomNetNode* D = Rib->FToNode;
        // The exact signs decide; the rounded values only place the point.
        if (Orientation(A->P(), B->P(), C->P()) * Orientation(A->P(), B->P(), D->P()) >= 0 ||
            Orientation(C->P(), D->P(), A->P()) * Orientation(C->P(), D->P(), B->P()) >= 0)
            continue;
        const double DC = OrientationValue(A->P(), B->P(), C->P());
        const double DD = OrientationValue(A->P(), B->P(), D->P());
        const double DA = OrientationValue(C->P(), D->P(), A->P());
        const double DB = OrientationValue(C->P(), D->P(), B->P());
        if (FForbidSegmentCross)
            throw EForbidSegmentCross(SForbidSegmentCross);
        UnindexRib(Rib);
        FComplex = true;
        // Fractions along A-B and along C-D.
        const double T = CrossingFraction(DA, DB);
        const double U = CrossingFraction(DC, DD);
        const TModelPoint P{A->P().X + T * (B->P().X - A->P().X),
                            A->P().Y + T * (B->P().Y - A->P().Y)};
        const double Z = CrossingValue(A->FZ, B->FZ, C->FZ, D->FZ, T, U);
        const double M = CrossingValue(A->FM, B->FM, C->FM, D->FM, T, U);
        TGeomNetNode* N = InsertNode(P, M, Z);
        for (TGeomNetRib* Piece : {EnsureRib(C, N), EnsureRib(N, D)}) {
            if (!Piece)
                continue;
            for (int k = 0; k < Piece->FUsages.Size(); ++k)
                Piece->FUsages[static_cast<std::size_t>(k)] +=
                    Rib->FUsages[static_cast<std::size_t>(k)];
        }
        if (std::find(Collected.begin(), Collected.end(), N) == Collected.end())
            Collected.push_back(N);
        FRibs[static_cast<std::size_t>(Rib->FIndex)].reset();
        ++FDeadRibs;
    }
}

void TGeometricNet::ProcessSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex,
                                   std::size_t Origin)
{
    if (A == B)
        return;
    const TModelRect Region = SpanRect(A->P(), B->P(), FPrecision);
    const double Length = std::sqrt(SquaredDistance(A->P(), B->P()));
    std::vector<TGeomNetNode*>& Collected = FCollected;
    Collected.clear();
    FSegmentHits.clear();
    if (Length > 0)
        NodesInRegion(Region, FSegmentHits);
    for (void* Hit : FSegmentHits) {
        auto* Node = static_cast<TGeomNetNode*>(Hit);
        if (Node == A || Node == B)
            continue;
        const TModelPoint& Q = Node->P();
        const double Side = std::abs(OrientationValue(A->P(), B->P(), Q));
        // Most nodes of the region lie plainly off the line, twice the
        // precision and more: they are passed without the divisions.
        if (!(Side <= 2 * FPrecision * Length))
            continue;
        const double Picket =
            ((Q.X - A->P().X) * (B->P().X - A->P().X) + (Q.Y - A->P().Y) * (B->P().Y - A->P().Y)) /
            Length;
        const double Offset = Side / Length;
        if (Picket > 0 && Picket < Length && Offset <= FPrecision)
            Collected.push_back(Node);
    }
    if (Collected.empty()) {
        // One search serves both: the rib the segment may run along and
        // the ribs it may cross lie in its region.
        RibsInRegion(Region, FCrossHits);
        if (TGeomNetRib* Rib = RibJoining(FCrossHits, A, B)) {
            // The segment runs along a rib met before.
            FComplex = true;
            ++Rib->FUsages[static_cast<std::size_t>(PolygonIndex)];
            return;
        }
        SplitCrossingRibs(A, B, Collected);
        if (Collected.empty()) {
            ++AddRib(A, B)->FUsages[static_cast<std::size_t>(PolygonIndex)];
            return;
        }
    }
    Collected.push_back(A);
    Collected.push_back(B);
    const bool ByY = (Region.Ymax - Region.Ymin) > (Region.Xmax - Region.Xmin);
    const auto Before = [ByY](const TGeomNetNode* L, const TGeomNetNode* R) {
        return ByY ? L->P().Y < R->P().Y : L->P().X < R->P().X;
    };
    // A few nodes mostly: sorted in place, as stable_sort would but without
    // its buffer.
    if (Collected.size() > 32)
        std::stable_sort(Collected.begin(), Collected.end(), Before);
    else
        for (std::size_t i = 1; i < Collected.size(); ++i)
            for (std::size_t j = i; j > 0 && Before(Collected[j], Collected[j - 1]); --j)
                std::swap(Collected[j], Collected[j - 1]);
    for (std::size_t i = 0; i + 1 < Collected.size(); ++i)
        PushPiece(Collected[i], Collected[i + 1], PolygonIndex, Origin);
}

// -- Contours in ------------------------------------------------------------------

void TGeometricNet::InsertContour(int PointNumber, const TModelPoint* Points, const double* Ms,
                                  const double* Zs, int PolyIndex, bool Closed)
{
    if (!Points || PointNumber < (Closed ? 3 : 2))
        return;
    CheckPolygonIndex(PolyIndex);
    TGeomNetNode* First = nullptr;
    TGeomNetNode* Previous = nullptr;
    for (int i = 0; i < PointNumber; ++i) {
        TGeomNetNode* Node = InsertNode(Points[i], Ms ? Ms[i] : 0, Zs ? Zs[i] : 0);
        if (Previous)
            PushSegment(Previous, Node, PolyIndex);
        else
            First = Node;
        Previous = Node;
    }
    if (Closed)
        PushSegment(Previous, First, PolyIndex);
}

void TGeometricNet::InsertContours(int PartNumber, const int* PartCounts, const TModelPoint* Points,
                                   const double* Ms, const double* Zs, int PolyIndex, bool Closed)
{
    if (!Points || !PartCounts)
        return;
    std::size_t Offset = 0;
    for (int i = 0; i < PartNumber; ++i) {
        InsertContour(PartCounts[i], Points + Offset, Ms ? Ms + Offset : nullptr,
                      Zs ? Zs + Offset : nullptr, PolyIndex, Closed);
        Offset += static_cast<std::size_t>(std::max(PartCounts[i], 0));
    }
}

namespace {

/// The row's data when it runs parallel to Count points; nullptr for no
/// row; EShapeError Mismatch for a row of another length.
const double* ParallelRow(const TDoubleDynArray* Row, std::size_t Count, const char* Mismatch)
{
    if (!Row)
        return nullptr;
    if (Row->size() != Count)
        throw EShapeError(Mismatch);
    return Row->data();
}

const TDoubleDynArray* RowOf(const TDoubleDynMatrix* Rows, std::size_t Index)
{
    return Rows && Index < Rows->size() ? &(*Rows)[Index] : nullptr;
}

} // namespace

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, int PolyIndex, bool Closed)
{
    InsertContour(Poly, nullptr, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                                  int PolyIndex, bool Closed)
{
    InsertContour(Poly, Ms, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                                  const TDoubleDynArray* Zs, int PolyIndex, bool Closed)
{
    const double* M = ParallelRow(Ms, Poly.size(), SShapePointsMsMismatch);
    const double* Z = ParallelRow(Zs, Poly.size(), SShapePointsZsMismatch);
    InsertContour(static_cast<int>(Poly.size()), Poly.data(), M, Z, PolyIndex, Closed);
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Poly, int PolyIndex, bool Closed)
{
    InsertContours(Poly, nullptr, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Poly, const TDoubleDynMatrix* Ms,
                                   int PolyIndex, bool Closed)
{
    InsertContours(Poly, Ms, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Poly, const TDoubleDynMatrix* Ms,
                                   const TDoubleDynMatrix* Zs, int PolyIndex, bool Closed)
{
    // Every row is checked before the first point goes in.
    for (std::size_t i = 0; i < Poly.size(); ++i) {
        ParallelRow(RowOf(Ms, i), Poly[i].size(), SShapePointsMsMismatch);
        ParallelRow(RowOf(Zs, i), Poly[i].size(), SShapePointsZsMismatch);
    }
    for (std::size_t i = 0; i < Poly.size(); ++i)
        InsertContour(Poly[i], RowOf(Ms, i), RowOf(Zs, i), PolyIndex, Closed);
}

// -- Topology ---------------------------------------------------------------------

void TGeomNetNode::EraseRib(const TGeomNetRib* Rib)
{
    TGeomNetRib** End = FRibs + FRibCount;
    TGeomNetRib** It = std::find(FRibs, End, Rib);
    if (It == End)
        return;
    std::copy(It + 1, End, It);
    --FRibCount;
}

void TGeometricNet::BuildTopology()
{
    CompactLists();
    // Counts first, then each node's piece of the array, filled in rib
    // order.
    for (const auto& Node : FNodes)
        Node->FRibCount = 0;
    for (const auto& Rib : FRibs) {
        ++Rib->FFromNode->FRibCount;
        ++Rib->FToNode->FRibCount;
    }
    FNodeRibs.assign(2 * FRibs.size(), nullptr);
    TGeomNetRib** Free = FNodeRibs.data();
    for (const auto& Node : FNodes) {
        Node->FRibs = Free;
        Free += Node->FRibCount;
        Node->FRibCount = 0;
    }
    for (const auto& Rib : FRibs) {
        Rib->FFromNode->FRibs[Rib->FFromNode->FRibCount++] = Rib.get();
        Rib->FToNode->FRibs[Rib->FToNode->FRibCount++] = Rib.get();
    }
}

void TGeometricNet::RemoveSuperfluousNodes()
{
    if (FPolygonCount > 2)
        return;
    CompactLists();
    for (std::size_t i = FNodes.size(); i-- > 0;) {
        TGeomNetNode* Node = FNodes[i].get();
        if (Node->FRibCount != 2)
            continue;
        TGeomNetRib* R1 = Node->FRibs[0];
        TGeomNetRib* R2 = Node->FRibs[1];
        TGeomNetNode* A = OtherEnd(R1, Node);
        TGeomNetNode* B = OtherEnd(R2, Node);
        // Ribs of different counts or marks carry different use; an existing rib A-B
        // would be doubled.
        if (A == B || R1->FUsages != R2->FUsages || R1->FMark != R2->FMark)
            continue;
        if (!PointInsideRib(Node->P(), A->P(), B->P()) || FindRib(A, B))
            continue;
        UnindexRib(R1);
        R1->FFromNode = A;
        R1->FToNode = B;
        R1->UpdateBounds();
        IndexRib(R1);
        std::replace(B->FRibs, B->FRibs + B->FRibCount, R2, R1);
        FreeRib(R2);
        FreeNode(Node);
    }
    CompactLists();
}

// -- Contours out -----------------------------------------------------------------

void TGeometricNet::NormalizeRibs(int NormalizePolygonIndex, bool /*RemoveDoubleRibs*/)
{
    TraceContours(NormalizePolygonIndex, nullptr, nullptr, nullptr);
}

void TGeometricNet::ExtractPolygon(TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                   TDoubleDynMatrix* Zs, int NormalizePolygonIndex,
                                   bool /*RemoveDoubleRibs*/)
{
    Points.clear();
    if (Ms)
        Ms->clear();
    if (Zs)
        Zs->clear();
    TraceContours(NormalizePolygonIndex, &Points, Ms, Zs);
}

double TGeometricNet::ExtractedArea(int NormalizePolygonIndex)
{
    TraceContours(NormalizePolygonIndex, nullptr, nullptr, nullptr);
    return FTrace.Area();
}

void TGeometricNet::SortNodes()
{
    // Sorted by keys beside the nodes: comparing through the pointers
    // costs two loads a comparison.
    struct TKey {
        double X, Y;
        TGeomNetNode* Node;
    };
    std::vector<TKey> Keys;
    Keys.reserve(FNodes.size());
    for (const auto& Node : FNodes)
        Keys.push_back({Node->P().X, Node->P().Y, Node.get()});
    std::sort(Keys.begin(), Keys.end(),
              [](const TKey& L, const TKey& R) { return L.X < R.X || (L.X == R.X && L.Y < R.Y); });
    // Every node keeps its owner, whose deleter is the same for all.
    for (auto& Node : FNodes)
        static_cast<void>(Node.release());
    for (std::size_t i = 0; i < FNodes.size(); ++i) {
        FNodes[i].reset(Keys[i].Node);
        FNodes[i]->FIndex = static_cast<int>(i);
    }
    FNodesSorted = true;
}

void TGeometricNet::TraceContours(int NormalizePolygonIndex, TModelPointDynMatrix* Points,
                                  TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs)
{
    CompactLists();
    FTrace.DropEvenRibs(FNodes, FRibs, NormalizePolygonIndex);
    // Nodes stand apart (one within the precision of another is that
    // node), so the order is strict and needs no stable sort's buffer.
    // Freeing nodes keeps the order of the rest: only a new node unsorts.
    if (!FNodesSorted)
        SortNodes();
    FTrace.Walk(FNodes, NormalizePolygonIndex);
    if (Points)
        FTrace.EmitLoops(FNodes.size(), *Points, Ms, Zs);
}

} // namespace ovl
