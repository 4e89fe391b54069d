
#include "shapes/overlay/NetNoding.h"

#include "geometry/primitives/Orientation.h"
#include "shapes/overlay/GeometricNet.h"
#include "shapes/overlay/NetGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

double SquaredDistance(const TModelPoint& A, const TModelPoint& B)
{
    const double dx = B.X - A.X;
    const double dy = B.Y - A.Y;
    return dx * dx + dy * dy;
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

} // namespace

TNetNoding::TNetNoding(TNetGraph& Graph) : FGraph(Graph) {}

TGeomNetNode* TNetNoding::GetNodeAt(const TModelPoint& P)
{
    return FGraph.Index().NearestNode(P, FPrecision);
}

bool TNetNoding::PointInsideRib(const TModelPoint& Q, const TModelPoint& A,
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

TGeomNetRib* TNetNoding::EnsureRib(TGeomNetNode* A, TGeomNetNode* B)
{
    if (A == B)
        return nullptr;
    if (TGeomNetRib* Rib = FGraph.FindRib(A, B)) {
        FComplex = true;
        return Rib;
    }
    return FGraph.AddRib(A, B);
}

TGeomNetNode* TNetNoding::InsertNode(const TModelPoint& P, double AM, double AZ)
{
    const TModelPoint Q = RoundPoint(P);
    if (TGeomNetNode* Found = GetNodeAt(Q)) {
        if (FForbidNodeDuplicates)
            throw EForbidNodeDuplicates(SForbidNodeDuplicates);
        return Found;
    }
    TGeomNetNode* Node = FGraph.AddNode(Q, AZ, AM);
    // While no segment is poured there is no rib to split.
    if (FGraph.LiveRibCount() == 0)
        return Node;
    FGraph.Index().RibsInRegion(SpanRect(Q, Q, FPrecision), FSplitHits);
    for (void* Hit : FSplitHits) {
        auto* Rib = static_cast<TGeomNetRib*>(Hit);
        if (!PointInsideRib(Q, Rib->FFromNode->P(), Rib->FToNode->P()))
            continue;
        FComplex = true;
        TGeomNetRib* Tail = FGraph.AddRib(Node, Rib->FToNode);
        Tail->FUsages = Rib->FUsages;
        FGraph.MoveRibEnd(Rib, Rib->FToNode, Node);
    }
    return Node;
}

void TNetNoding::Expect(std::size_t Points)
{
    FStack.reserve(FStack.size() + Points);
    FPieceCounts.reserve(FPieceCounts.size() + Points);
    // A search meets a few items mostly: its list is grown once, not step
    // by step from nothing.
    constexpr std::size_t FewHits = 32;
    for (std::vector<void*>* Hits : {&FSegmentHits, &FSplitHits, &FCrossHits})
        Hits->reserve(FewHits);
}

void TNetNoding::ProceedStack()
{
    // The bound stated at TGeometricNet::ProceedStack, from the nodes and
    // segments there are before the first piece is split.
    const long long Nodes = static_cast<long long>(FGraph.LiveNodeCount());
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

void TNetNoding::SplitCrossingRibs(TGeomNetNode* A, TGeomNetNode* B)
{
    // The searches this loop runs have lists of their own.
    for (void* Hit : FCrossHits) {
        auto* Rib = static_cast<TGeomNetRib*>(Hit);
        TGeomNetNode* C = Rib->FFromNode;
        TGeomNetNode* D = Rib->FToNode;
        // A rib that shares an end with the segment (the one poured before
        // it along the ring, mostly) cannot cross it inside both.
        if (C == A || C == B || D == A || D == B)
            continue;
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
        // Out of the index first: the crossing node must not split it.
        FGraph.Index().RemoveRib(Rib);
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
        if (std::find(FCollected.begin(), FCollected.end(), N) == FCollected.end())
            FCollected.push_back(N);
        FGraph.FreeRib(Rib);
    }
}

void TNetNoding::CollectNodesInside(TGeomNetNode* A, TGeomNetNode* B, double Length)
{
    FCollected.clear();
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
            FCollected.push_back(Node);
    }
}

void TNetNoding::ProcessSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex,
                                std::size_t Origin)
{
    if (A == B)
        return;
    const TModelRect Region = SpanRect(A->P(), B->P(), FPrecision);
    // One pass over the region finds the nodes that may lie inside the
    // segment, the rib it may run along and the ribs it may cross.
    const double Length = std::sqrt(SquaredDistance(A->P(), B->P()));
    if (Length > 0)
        FGraph.Index().NodesAndRibsInRegion(Region, FSegmentHits, FCrossHits);
    else {
        FSegmentHits.clear();
        FGraph.Index().RibsInRegion(Region, FCrossHits);
    }
    CollectNodesInside(A, B, Length);
    std::vector<TGeomNetNode*>& Collected = FCollected;
    if (Collected.empty()) {
        if (TGeomNetRib* Rib = TNetGraph::RibJoining(FCrossHits, A, B)) {
            // The segment runs along a rib met before.
            FComplex = true;
            ++Rib->FUsages[static_cast<std::size_t>(PolygonIndex)];
            return;
        }
        SplitCrossingRibs(A, B);
        if (Collected.empty()) {
            ++FGraph.AddRib(A, B)->FUsages[static_cast<std::size_t>(PolygonIndex)];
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

} // namespace ovl
