#include "shapes/overlay/NetContourTrace.h"

#include "base/values/Angles.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/overlay/GeometricNet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ovl {

// Inline: the walk asks it at every step.
inline TGeomNetNode* TNetContourTrace::OtherEnd(const TGeomNetRib* Rib, const TGeomNetNode* Node)
{
    return Rib->FromNode() == Node ? Rib->ToNode() : Rib->FromNode();
}

namespace {

/// Even-odd test of P against the closed ring of Count nodes.
bool PointInNodeRing(const TModelPoint& P, TGeomNetNode* const* Ring, int Count)
{
    bool Inside = false;
    for (int i = 0, j = Count - 1; i < Count; j = i++) {
        const TModelPoint& A = Ring[i]->P();
        const TModelPoint& B = Ring[j]->P();
        if ((A.Y > P.Y) == (B.Y > P.Y))
            continue;
        const double X = A.X + (P.Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
        if (std::isfinite(X) && X < P.X)
            Inside = !Inside;
    }
    return Inside;
}

/// Upward-ness of the direction D: dy^2 / |D|^2, negated downward.
double Steepness(const TModelPoint& D)
{
    const double Len = D.X * D.X + D.Y * D.Y;
    if (Len == 0)
        return -2;
    const double S = D.Y * D.Y / Len;
    return D.Y < 0 ? -S : S;
}

} // namespace

void TNetContourTrace::DropEvenRibs(const TRibList& Ribs, int NormalizePolygonIndex)
{
    // The ribs of even use leave the lists of their ends: only the nodes
    // they end at are gone over, each once.
    FEvenUse.assign(Ribs.size(), 0);
    FDropAt.clear();
    for (const auto& Rib : Ribs) {
        // The sum of the counts is odd when an odd number of them is: the
        // low bits tell, and no sum can overflow.
        unsigned Use = 0;
        if (NormalizePolygonIndex >= 0)
            Use = static_cast<unsigned>(Rib->GetUsage(NormalizePolygonIndex));
        else
            for (int U : Rib->FUsages)
                Use ^= static_cast<unsigned>(U);
        if ((Use & 1) != 0)
            continue;
        FEvenUse[static_cast<std::size_t>(Rib->FIndex)] = 1;
        for (TGeomNetNode* End : {Rib->FFromNode, Rib->FToNode})
            if (!End->FDropRibs) {
                End->FDropRibs = true;
                FDropAt.push_back(End);
            }
    }
    for (TGeomNetNode* Node : FDropAt) {
        TGeomNetRib** End = std::remove_if(
            Node->FRibs, Node->FRibs + Node->FRibCount, [this](const TGeomNetRib* Rib) {
                return FEvenUse[static_cast<std::size_t>(Rib->FIndex)] != 0;
            });
        Node->FRibCount = static_cast<std::size_t>(End - Node->FRibs);
        Node->FDropRibs = false;
    }
}

void TNetContourTrace::Walk(const TNodeList& Nodes, int NormalizePolygonIndex)
{
    FChain.clear();
    FContours.clear();
    FBounds.clear();
    // A rib is walked once: the chain of the contours takes at most one
    // node a rib.
    std::size_t Ends = 0;
    for (const auto& Node : Nodes)
        Ends += Node->FRibCount;
    FChain.reserve(Ends / 2);
    // A node goes on starting contours while it has ribs, so that every
    // contour starts at its leftmost node: the ribs of the nodes before it
    // are all traced.
    for (std::size_t s = 0; s < Nodes.size(); s += Nodes[s]->FRibCount == 0 ? 1 : 0) {
        TGeomNetNode* Start = Nodes[s].get();
        if (Start->FRibCount == 0)
            continue;
        TGeomNetRib* Rib = SteepestRib(Start);
        WalkContour(Start, Rib, InsideTraced(Rib->Center()), NormalizePolygonIndex);
    }
}

double TNetContourTrace::Area()
{
    double Sum = 0;
    TModelPointDynArray& Ring = FRing;
    for (const auto& [First, Count] : FContours) {
        if (Count < 3)
            continue;
        Ring.clear();
        for (const TGeomNetNode* Node : std::span(FChain).subspan(First, Count))
            Ring.push_back(Node->P());
        Sum += ModelPolygonArea(Ring, false);
    }
    return Sum;
}

TGeomNetRib* TNetContourTrace::SteepestRib(TGeomNetNode* Start)
{
    TGeomNetRib* Rib = Start->FRibs[0];
    double Best = -3;
    for (TGeomNetRib* Candidate : Start->Ribs()) {
        const TModelPoint& To = OtherEnd(Candidate, Start)->P();
        const double S = Steepness({To.X - Start->P().X, To.Y - Start->P().Y});
        if (S > Best) {
            Best = S;
            Rib = Candidate;
        }
    }
    return Rib;
}

bool TNetContourTrace::InsideTraced(const TModelPoint& Mid) const
{
    bool Hole = false;
    for (std::size_t c = 0; c < FContours.size(); ++c)
        if (PointInModelRect(Mid, FBounds[c]) &&
            PointInNodeRing(Mid, FChain.data() + FContours[c].first,
                            static_cast<int>(FContours[c].second)))
            Hole = !Hole;
    return Hole;
}

void TNetContourTrace::WalkContour(TGeomNetNode* Start, TGeomNetRib* Rib, bool Hole,
                                   int NormalizePolygonIndex)
{
    std::vector<TGeomNetNode*>& Chain = FChain;
    const std::size_t First = Chain.size();
    Chain.push_back(Start);
    TGeomNetNode* Current = Start;
    while (true) {
        TGeomNetNode* Next = OtherEnd(Rib, Current);
        // Counts of ribs that will run along the contour as it is
        // returned become -c - 2.
        if (NormalizePolygonIndex >= 0 && (Rib->FFromNode == Current) != Hole)
            Rib->SetUsage(NormalizePolygonIndex, -Rib->GetUsage(NormalizePolygonIndex) - 2);
        Current->EraseRib(Rib);
        Next->EraseRib(Rib);
        if (Next == Start)
            break;
        Chain.push_back(Next);
        if (Next->FRibCount == 0)
            break;
        // A node the contour passes once has one rib left, the way on
        // whatever its turn: most nodes are such.
        Rib = Next->FRibCount == 1 ? Next->FRibs[0] : LeavingRib(Current, Next, Hole);
        Current = Next;
    }
    const std::size_t Count = Chain.size() - First;
    // A hole runs the other way: the run turns round whole. Turning all
    // but its first node round gives the same ring begun one node later;
    // as the run passes its first node once, the loops split off below,
    // and their order, come out the same either way.
    if (Hole)
        std::reverse(Chain.begin() + static_cast<std::ptrdiff_t>(First), Chain.end());
    TModelRect Bounds;
    Bounds.Xmin = Bounds.Xmax = Start->P().X;
    Bounds.Ymin = Bounds.Ymax = Start->P().Y;
    for (std::size_t i = First; i < Chain.size(); ++i) {
        const TModelPoint& P = Chain[i]->P();
        Bounds.Xmin = std::min(Bounds.Xmin, P.X);
        Bounds.Xmax = std::max(Bounds.Xmax, P.X);
        Bounds.Ymin = std::min(Bounds.Ymin, P.Y);
        Bounds.Ymax = std::max(Bounds.Ymax, P.Y);
    }
    FContours.emplace_back(First, Count);
    FBounds.push_back(Bounds);
}

TGeomNetRib* TNetContourTrace::LeavingRib(const TGeomNetNode* Current, TGeomNetNode* Next,
                                          bool Hole)
{
    // The run keeps to the region it bounds, the filled side: on its
    // right along an outer contour, on its left along a hole. Where
    // the region meets itself at a node, keeping to the empty side
    // instead would close a hole round each empty piece alone, and
    // two such holes touching at two nodes cut off the region
    // between them.
    const TModelPoint Came{Next->P().X - Current->P().X, Next->P().Y - Current->P().Y};
    const double Side = Hole ? -1 : 1;
    TGeomNetRib* Leave = nullptr;
    double Sharpest = 3;
    for (TGeomNetRib* Candidate : Next->Ribs()) {
        const TModelPoint& To = OtherEnd(Candidate, Next)->P();
        const double Turn = Side * GetPseudoAngle(Came, {To.X - Next->P().X, To.Y - Next->P().Y});
        if (Turn < Sharpest) {
            Sharpest = Turn;
            Leave = Candidate;
        }
    }
    return Leave;
}

void TNetContourTrace::EmitLoops(std::size_t NodeCount, TModelPointDynMatrix& Points,
                                 TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs)
{
    // A contour that passes a node twice touches itself there, which no
    // valid polygon does: it goes out as the simple loops it is made of, a
    // lobe on the same side as the rest or an inner loop the other way round
    // (a hole touching its shell, an island touching its hole).
    std::vector<TGeomNetNode*>& Loops = FLoops;
    std::vector<std::pair<std::size_t, std::size_t>>& LoopSpans = FSpans;
    std::vector<int>& Place = FPlace;
    Loops.clear();
    LoopSpans.clear();
    Place.assign(NodeCount, -1);
    for (const auto& [First, Count] : FContours)
        SplitAtRepeatedNodes(std::span(FChain).subspan(First, Count), Place, Loops, LoopSpans,
                             FOpen);
    for (const auto& [First, Count] : LoopSpans) {
        auto Nodes = std::span(Loops).subspan(First, Count);
        TModelPointDynArray Row;
        Row.reserve(Count);
        for (const TGeomNetNode* Node : Nodes)
            Row.push_back(Node->P());
        Points.push_back(std::move(Row));
        if (Ms) {
            TDoubleDynArray Values;
            for (const TGeomNetNode* Node : Nodes)
                Values.push_back(Node->M());
            Ms->push_back(std::move(Values));
        }
        if (Zs) {
            TDoubleDynArray Values;
            for (const TGeomNetNode* Node : Nodes)
                Values.push_back(Node->Z());
            Zs->push_back(std::move(Values));
        }
    }
}

void TNetContourTrace::SplitAtRepeatedNodes(std::span<TGeomNetNode* const> Contour,
                                            std::vector<int>& Place,
                                            std::vector<TGeomNetNode*>& Loops,
                                            std::vector<std::pair<std::size_t, std::size_t>>& Spans,
                                            std::vector<TGeomNetNode*>& Open)
{
    // The nodes walked so far that no loop has taken, with each node's place
    // among them; meeting a node again closes the loop from its place on.
    Open.clear();
    const auto PlaceOf = [&Place](const TGeomNetNode* Node) -> int& {
        return Place[static_cast<std::size_t>(Node->FIndex)];
    };
    const auto Emit = [&](std::size_t From) {
        const auto Begin = Open.begin() + static_cast<std::ptrdiff_t>(From);
        if (Open.size() - From >= 3) {
            // Each loop starts at its leftmost (then lowest) node, as contours do.
            const auto Leftmost = std::min_element(
                Begin, Open.end(),
                [](const TGeomNetNode* L, const TGeomNetNode* R) { return L->FIndex < R->FIndex; });
            const std::size_t Start = Loops.size();
            Loops.insert(Loops.end(), Leftmost, Open.end());
            Loops.insert(Loops.end(), Begin, Leftmost);
            Spans.emplace_back(Start, Open.size() - From);
        }
        for (auto It = Begin + 1; It < Open.end(); ++It)
            PlaceOf(*It) = -1;
        Open.erase(Begin + 1, Open.end());
    };
    for (TGeomNetNode* Node : Contour) {
        if (PlaceOf(Node) >= 0) {
            Emit(static_cast<std::size_t>(PlaceOf(Node)));
            continue;
        }
        PlaceOf(Node) = static_cast<int>(Open.size());
        Open.push_back(Node);
    }
    if (!Open.empty()) {
        Emit(0);
        PlaceOf(Open.front()) = -1;
    }
}

} // namespace ovl
