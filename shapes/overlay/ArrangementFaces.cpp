#include "shapes/overlay/ArrangementFaces.h"

#include "geometry/primitives/Orientation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace ovl {
namespace {

/// A monotone order of directions counter-clockwise from +x, in [0, 4).
double PseudoAngle(double DX, double DY)
{
    const double P = DX / (std::abs(DX) + std::abs(DY));
    return DY < 0 ? 3 + P : 1 - P;
}

} // namespace

TArrangementFaces::TArrangementFaces(const TArenaTable<TModelPoint>& Points,
                                     std::pmr::memory_resource* Memory)
    : FPoints(Points), FMemory(Memory), FLinkNodes(Memory), FLinks(Memory), FOrder(Memory),
      FPos(Memory), FGroupStart(Memory), FGroupSize(Memory), FNext(Memory), FFace(Memory),
      FFaceFirst(Memory), FFaceArea(Memory), FFacePart(Memory), FOuterFace(Memory), FLowest(Memory)
{
}

bool TArrangementFaces::Make(const TArenaTable<TArrangementCrossings::TEdge>& Edges)
{
    MakeLinks(Edges);
    SortRound();
    TraceFaces();
    TArenaTable<int> Euler = FindParts();
    return PartsArePlanar(Euler);
}

/// The links: runs of edges through nodes where only they meet, from a
/// branch node (a crossing, a shared vertex) to the next. Along a link
/// the winding change and the parity stay the same: what flows into a
/// node of two edges flows out.
void TArrangementFaces::MakeLinks(const TArenaTable<TArrangementCrossings::TEdge>& Edges)
{
    const std::size_t NodeCount = FPoints.size();
    // Edges round each node: FAround[FStart[v] .. FStart[v + 1]).
    TArenaTable<int> Start(NodeCount + 1, 0, FMemory);
    for (const TArrangementCrossings::TEdge& E : Edges) {
        ++Start[static_cast<std::size_t>(E.U) + 1];
        ++Start[static_cast<std::size_t>(E.V) + 1];
    }
    std::partial_sum(Start.begin(), Start.end(), Start.begin());
    TArenaTable<int> Around(Edges.size() * 2, FMemory);
    {
        TArenaTable<int> Fill(Start.begin(), Start.end() - 1, FMemory);
        for (std::size_t e = 0; e < Edges.size(); ++e) {
            Around[static_cast<std::size_t>(Fill[static_cast<std::size_t>(Edges[e].U)]++)] =
                static_cast<int>(e);
            Around[static_cast<std::size_t>(Fill[static_cast<std::size_t>(Edges[e].V)]++)] =
                static_cast<int>(e);
        }
    }
    const auto Degree = [&](int V) {
        return Start[static_cast<std::size_t>(V) + 1] - Start[static_cast<std::size_t>(V)];
    };
    TArenaTable<char> Branch(NodeCount, 0, FMemory);
    for (std::size_t v = 0; v < NodeCount; ++v)
        Branch[v] = Degree(static_cast<int>(v)) != 2 && Degree(static_cast<int>(v)) > 0;
    TArenaTable<char> Used(Edges.size(), 0, FMemory);
    // A link holds its edges and one node more, and has one edge at least.
    FLinkNodes.reserve(Edges.size() * 2);
    // Walks from Node along edge First to the next branch node.
    const auto Walk = [&](int Node, int First) {
        TLink Link{static_cast<int>(FLinkNodes.size()), 0, 0, false, 0};
        const TArrangementCrossings::TEdge& E0 = Edges[static_cast<std::size_t>(First)];
        Link.W = E0.U == Node ? E0.W : -E0.W;
        Link.Odd = E0.Odd;
        FLinkNodes.push_back(Node);
        int Edge = First;
        while (true) {
            Used[static_cast<std::size_t>(Edge)] = 1;
            const TArrangementCrossings::TEdge& E = Edges[static_cast<std::size_t>(Edge)];
            const int Next = E.U == Node ? E.V : E.U;
            Link.Area += OrientationValue(FOrigin, PointOf(Node), PointOf(Next));
            FLinkNodes.push_back(Next);
            Node = Next;
            if (Branch[static_cast<std::size_t>(Node)])
                break;
            const int* Pair =
                &Around[static_cast<std::size_t>(Start[static_cast<std::size_t>(Node)])];
            Edge = Pair[0] == Edge ? Pair[1] : Pair[0];
        }
        Link.Count = static_cast<int>(FLinkNodes.size()) - Link.First;
        FLinks.push_back(Link);
    };
    FOrigin = FPoints.empty() ? TModelPoint{0, 0} : FPoints.front();
    for (std::size_t v = 0; v < NodeCount; ++v)
        if (Branch[v])
            for (int k = Start[v]; k < Start[v + 1]; ++k)
                if (!Used[static_cast<std::size_t>(Around[static_cast<std::size_t>(k)])])
                    Walk(static_cast<int>(v), Around[static_cast<std::size_t>(k)]);
    // What is left are rings through no branch node: each gets one.
    for (std::size_t e = 0; e < Edges.size(); ++e)
        if (!Used[e]) {
            Branch[static_cast<std::size_t>(Edges[e].U)] = 1;
            Walk(Edges[e].U, static_cast<int>(e));
        }
}

/// The node after the origin along H.
int TArrangementFaces::Second(int H) const
{
    const TLink& L = LinkOf(H);
    return LinkNode(L, H % 2 == 0 ? 1 : L.Count - 2);
}

/// Half-edges by origin, counter-clockwise round it, and the next
/// half-edge round each face.
void TArrangementFaces::SortRound()
{
    const int HalfCount = static_cast<int>(FLinks.size() * 2);
    // Half-edges by origin, counter-clockwise round it. The keys sit
    // beside each half-edge: reading them through its link at every
    // comparison cost more than the rest of the faces.
    struct TKey {
        int Origin;
        double Angle;
        int Half;
    };
    TArenaTable<TKey> Keys(static_cast<std::size_t>(HalfCount), FMemory);
    for (int H = 0; H < HalfCount; ++H) {
        const TModelPoint& A = PointOf(Origin(H));
        const TModelPoint& B = PointOf(Second(H));
        Keys[static_cast<std::size_t>(H)] = {Origin(H), PseudoAngle(B.X - A.X, B.Y - A.Y), H};
    }
    const auto ByAngle = [](const TKey& L, const TKey& R) {
        return L.Angle < R.Angle || (L.Angle == R.Angle && L.Half < R.Half);
    };
    TArenaTable<int> Order(static_cast<std::size_t>(HalfCount), FMemory);
    if (static_cast<std::size_t>(HalfCount) < FPoints.size() / 4) {
        // Few branch nodes among many (a smooth outline): one sort.
        std::sort(Keys.begin(), Keys.end(), [&](const TKey& L, const TKey& R) {
            return L.Origin < R.Origin || (L.Origin == R.Origin && ByAngle(L, R));
        });
    } else {
        // Nearly every node a crossing: the keys are filed by origin (a
        // node number) in one pass, and only the few round each node,
        // two to four mostly, are sorted.
        TArenaTable<int> Start(FPoints.size() + 1, 0, FMemory);
        for (const TKey& K : Keys)
            ++Start[static_cast<std::size_t>(K.Origin) + 1];
        std::partial_sum(Start.begin(), Start.end(), Start.begin());
        TArenaTable<TKey> Filed(Keys.size(), FMemory);
        for (const TKey& K : Keys)
            Filed[static_cast<std::size_t>(Start[static_cast<std::size_t>(K.Origin)]++)] = K;
        Keys = std::move(Filed);
    }
    FPos.assign(static_cast<std::size_t>(HalfCount), 0);
    FGroupStart.assign(static_cast<std::size_t>(HalfCount), 0);
    FGroupSize.assign(static_cast<std::size_t>(HalfCount), 0);
    for (int i = 0; i < HalfCount;) {
        int j = i;
        while (j < HalfCount &&
               Keys[static_cast<std::size_t>(j)].Origin == Keys[static_cast<std::size_t>(i)].Origin)
            ++j;
        if (j - i > 1)
            std::sort(Keys.begin() + i, Keys.begin() + j, ByAngle);
        for (int k = i; k < j; ++k) {
            const int Half = Keys[static_cast<std::size_t>(k)].Half;
            const auto H = static_cast<std::size_t>(Half);
            Order[static_cast<std::size_t>(k)] = Half;
            FPos[H] = k;
            FGroupStart[H] = i;
            FGroupSize[H] = j - i;
        }
        i = j;
    }
    FOrder = std::move(Order);
    FNext.resize(static_cast<std::size_t>(HalfCount));
    for (int H = 0; H < HalfCount; ++H)
        FNext[static_cast<std::size_t>(H)] = Around(H ^ 1, -1);
}

/// The faces on the half-edges' left, with their areas.
void TArrangementFaces::TraceFaces()
{
    const int HalfCount = this->HalfCount();
    FFace.assign(static_cast<std::size_t>(HalfCount), -1);
    for (int H = 0; H < HalfCount; ++H) {
        if (FFace[static_cast<std::size_t>(H)] >= 0)
            continue;
        const int Face = static_cast<int>(FFaceFirst.size());
        double Area = 0;
        // Next is a permutation: the walk comes back to H.
        for (int G = H; FFace[static_cast<std::size_t>(G)] < 0; G = Next(G)) {
            FFace[static_cast<std::size_t>(G)] = Face;
            Area += G % 2 == 0 ? LinkOf(G).Area : -LinkOf(G).Area;
        }
        FFaceFirst.push_back(H);
        FFaceArea.push_back(Area);
    }
}

/// The parts: per part its faces, its outer face and a first guess at its
/// leftmost node. Per part, the number of its faces.
TArenaTable<int> TArrangementFaces::FindParts()
{
    // Parts: faces joined across their edges. Per part nodes - edges +
    // faces must be 2, and one face, the outer one, runs clockwise.
    FFacePart.assign(FFaceFirst.size(), -1);
    TArenaTable<int> Euler(FMemory);
    TArenaTable<int> Stack(FMemory);
    for (std::size_t f0 = 0; f0 < FFaceFirst.size(); ++f0) {
        if (FFacePart[f0] >= 0)
            continue;
        const int Part = static_cast<int>(Euler.size());
        Euler.push_back(0);
        FOuterFace.push_back(static_cast<int>(f0));
        FLowest.push_back(Origin(FFaceFirst[f0]));
        FFacePart[f0] = Part;
        Stack.assign(1, static_cast<int>(f0));
        while (!Stack.empty()) {
            const auto Face = static_cast<std::size_t>(Stack.back());
            Stack.pop_back();
            ++Euler.back();
            int& Outer = FOuterFace.back();
            if (FFaceArea[Face] < FFaceArea[static_cast<std::size_t>(Outer)])
                Outer = static_cast<int>(Face);
            const int First = FFaceFirst[Face];
            int H = First;
            do {
                const auto Other = static_cast<std::size_t>(FFace[static_cast<std::size_t>(H ^ 1)]);
                if (FFacePart[Other] < 0) {
                    FFacePart[Other] = Part;
                    Stack.push_back(static_cast<int>(Other));
                }
                H = Next(H);
            } while (H != First);
        }
    }
    return Euler;
}

/// Whether every part, its faces counted in Euler, is a plane map with a
/// clockwise outer face; each part's leftmost node found on the way.
bool TArrangementFaces::PartsArePlanar(TArenaTable<int>& Euler)
{
    const int HalfCount = this->HalfCount();
    // Branch nodes count once each, at the first half-edge leaving them.
    for (int H = 0; H < HalfCount; ++H) {
        if (FPos[static_cast<std::size_t>(H)] != FGroupStart[static_cast<std::size_t>(H)])
            continue;
        ++Euler[static_cast<std::size_t>(PartOfHalf(H))];
    }
    for (std::size_t k = 0; k < FLinks.size(); ++k) {
        const TLink& L = FLinks[k];
        const auto Part = static_cast<std::size_t>(PartOfHalf(static_cast<int>(k * 2)));
        --Euler[Part];
        // The leftmost node of a part lies on one of its links.
        int& Lowest = FLowest[Part];
        for (int i = 0; i < L.Count; ++i) {
            const TModelPoint& P = PointOf(LinkNode(L, i));
            const TModelPoint& Q = PointOf(Lowest);
            if (P.X < Q.X || (P.X == Q.X && P.Y < Q.Y))
                Lowest = LinkNode(L, i);
        }
    }
    for (std::size_t p = 0; p < Euler.size(); ++p)
        if (Euler[p] != 2 || !(FFaceArea[static_cast<std::size_t>(FOuterFace[p])] < 0))
            return false;
    return true;
}

} // namespace ovl
