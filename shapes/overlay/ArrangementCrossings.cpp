#include "shapes/overlay/ArrangementCrossings.h"

#include "geometry/primitives/Orientation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace ovl {

TArrangementCrossings::TArrangementCrossings(double Precision, std::size_t RingPoints,
                                             std::pmr::memory_resource* Memory)
    : FMemory(Memory), FPrecision(Precision), FGrid(Precision / 10), FPoints(Memory),
      FAlias(Memory), FSegments(Memory), FRingWinding(Memory), FRingEnds(Memory), FChains(Memory),
      FSegmentBoxes(Memory), FSplits(Memory), FEdges(Memory)
{
    // The ring points and segments then grow only by the crossings.
    FPoints.reserve(RingPoints);
    FSegments.reserve(RingPoints);
}

/// Appends the rings' points, rounded, and their segments; false for a
/// point beyond the grid. Nodes that coincide are joined while noding.
bool TArrangementCrossings::AddRings(const TModelPointDynMatrix& Rings, bool Winding)
{
    for (const TModelPointDynArray& Ring : Rings) {
        const std::size_t First = FPoints.size();
        for (const TModelPoint& P : Ring) {
            TModelPoint Q;
            if (!Rounded(P, Q))
                return false;
            if (FPoints.size() == First || !Close(FPoints.back(), Q))
                FPoints.push_back(Q);
        }
        while (FPoints.size() > First + 1 && Close(FPoints.back(), FPoints[First]))
            FPoints.pop_back();
        const int Count = static_cast<int>(FPoints.size() - First);
        if (Count < 2) {
            FPoints.resize(First);
            continue;
        }
        const int RingIndex = static_cast<int>(FRingWinding.size());
        FRingWinding.push_back(Winding);
        const int Base = static_cast<int>(First);
        for (int i = 0; i < Count; ++i)
            FSegments.push_back({Base + i, Base + (i + 1) % Count, RingIndex});
        FRingEnds.push_back(static_cast<int>(FSegments.size()));
    }
    return true;
}

/// Splits the segments where they meet and merges the pieces into edges.
void TArrangementCrossings::Node()
{
    FAlias.resize(FPoints.size());
    std::iota(FAlias.begin(), FAlias.end(), 0);
    MakeChains();
    // Where the chains are short (an outline that turns at every
    // vertex), each segment's box is read once for every chain its chain
    // meets: the boxes are worked out once. Long chains are mostly
    // halved, and their segments' boxes are seldom read.
    if (FSegments.size() < LeafSegments * FChains.size()) {
        FSegmentBoxes.reserve(FSegments.size());
        for (std::size_t s = 0; s < FSegments.size(); ++s)
            FSegmentBoxes.push_back(SegmentBox(static_cast<int>(s)));
    }
    // The chains with their boxes, read again for every pair they are in.
    TArenaTable<TRange> Ranges(FMemory);
    Ranges.reserve(FChains.size());
    TArenaTable<TBox> Boxes(FMemory);
    Boxes.reserve(FChains.size());
    for (const TChain& C : FChains) {
        Ranges.push_back(RangeOf(C.First, C.Last));
        Boxes.push_back(Ranges.back().Box.Grown(FPrecision));
    }
    TBoxTree(Boxes, FMemory).Pairs([&](int c, int d) {
        const TRange& RC = Ranges[static_cast<std::size_t>(c)];
        const TRange& RD = Ranges[static_cast<std::size_t>(d)];
        if (Meet(RC, RD))
            Overlap(RC, RD);
    });
    MakeEdges();
}

/// P on the grid; false when the grid no longer holds it exactly.
bool TArrangementCrossings::Rounded(const TModelPoint& P, TModelPoint& Q) const
{
    // Below 2^51 adding and taking away 1.5 * 2^52 rounds to the nearest
    // integer, far cheaper than a call.
    constexpr double Shift = 6755399441055744.0;
    const double X = P.X / FGrid, Y = P.Y / FGrid;
    if (!(std::abs(X) < 1e15 && std::abs(Y) < 1e15))
        return false;
    const double QX = (X + Shift) - Shift, QY = (Y + Shift) - Shift;
    Q = {QX * FGrid, QY * FGrid};
    return true;
}

bool TArrangementCrossings::Close(const TModelPoint& P, const TModelPoint& Q) const
{
    const double DX = P.X - Q.X, DY = P.Y - Q.Y;
    return DX * DX + DY * DY <= FPrecision * FPrecision;
}

/// A new node at a crossing.
int TArrangementCrossings::NewNode(const TModelPoint& P)
{
    TModelPoint Q;
    if (!Rounded(P, Q))
        Q = P;
    FPoints.push_back(Q);
    FAlias.push_back(static_cast<int>(FAlias.size()));
    return static_cast<int>(FPoints.size() - 1);
}

/// The node that Node was joined to (itself when it was not).
int TArrangementCrossings::Alias(int Node)
{
    while (FAlias[static_cast<std::size_t>(Node)] != Node) {
        int& Up = FAlias[static_cast<std::size_t>(Node)];
        Up = FAlias[static_cast<std::size_t>(Up)];
        Node = Up;
    }
    return Node;
}

/// Makes two nodes one, the older one standing for both.
void TArrangementCrossings::Join(int A, int B)
{
    A = Alias(A);
    B = Alias(B);
    if (A != B)
        FAlias[static_cast<std::size_t>(std::max(A, B))] = std::min(A, B);
}

/// The box of the segments First .. Last of one monotone chain.
TBox TArrangementCrossings::RangeBox(int First, int Last) const
{
    return BoxOf(PointOf(Segment(First).A), PointOf(Segment(Last).B));
}

TBox TArrangementCrossings::SegmentBox(int S) const
{
    const TSegment& G = Segment(S);
    return BoxOf(PointOf(G.A), PointOf(G.B));
}

void TArrangementCrossings::MakeChains()
{
    const auto Quadrant = [&](const TSegment& S) {
        const TModelPoint& A = PointOf(S.A);
        const TModelPoint& B = PointOf(S.B);
        return (B.X >= A.X ? 0 : 1) | (B.Y >= A.Y ? 0 : 2);
    };
    int RingStart = 0;
    for (int End : FRingEnds) {
        int First = RingStart;
        for (int s = RingStart + 1; s <= End; ++s)
            if (s == End || Quadrant(Segment(s)) != Quadrant(Segment(First))) {
                FChains.push_back({First, s - 1});
                First = s;
            }
        RingStart = End;
    }
}

/// Whether R0's box, grown by the precision, meets R1's.
bool TArrangementCrossings::Meet(const TRange& R0, const TRange& R1) const
{
    return R0.Box.Grown(FPrecision).Meets(R1.Box);
}

/// Intersects the segments of R0 and R1 whose boxes, those of R0 grown by
/// the precision, meet; Box0 and Box1 give the boxes.
template <class TBox0, class TBox1>
void TArrangementCrossings::PairsOfLeaves(const TRange& R0, const TRange& R1, const TBox0& Box0,
                                          const TBox1& Box1)
{
    for (int S = R0.First; S <= R0.Last; ++S) {
        const TBox Grown = Box0(S).Grown(FPrecision);
        if (!Grown.Meets(R1.Box))
            continue;
        for (int T = R1.First; T <= R1.Last; ++T)
            if (Grown.Meets(Box1(T)))
                Intersect(S, T);
    }
}

/// Finds the meetings of the segments of two chain ranges whose boxes
/// meet by halving the longer range while the boxes meet. Each half's box
/// is made once and tested before the call: most halves are far apart,
/// and the pairs of chains run to millions of halvings.
void TArrangementCrossings::Overlap(const TRange& R0, const TRange& R1)
{
    if (R0.Last - R0.First < LeafSegments && R1.Last - R1.First < LeafSegments) {
        // Halving short ranges costs more than testing their pairs.
        if (FSegmentBoxes.empty()) {
            std::array<TBox, LeafSegments> Boxes;
            for (int T = R1.First; T <= R1.Last; ++T)
                Boxes[static_cast<std::size_t>(T - R1.First)] = SegmentBox(T);
            PairsOfLeaves(
                R0, R1, [&](int S) { return SegmentBox(S); },
                [&](int T) { return Boxes[static_cast<std::size_t>(T - R1.First)]; });
        } else {
            const TBox* Table = FSegmentBoxes.data();
            const auto Box = [Table](int S) { return Table[static_cast<std::size_t>(S)]; };
            PairsOfLeaves(R0, R1, Box, Box);
        }
        return;
    }
    if (R0.Last - R0.First >= R1.Last - R1.First) {
        const int M = R0.First + (R0.Last - R0.First) / 2;
        const TRange Low = RangeOf(R0.First, M);
        if (Meet(Low, R1))
            Overlap(Low, R1);
        const TRange High = RangeOf(M + 1, R0.Last);
        if (Meet(High, R1))
            Overlap(High, R1);
    } else {
        const int M = R1.First + (R1.Last - R1.First) / 2;
        const TRange Low = RangeOf(R1.First, M);
        if (Meet(R0, Low))
            Overlap(R0, Low);
        const TRange High = RangeOf(M + 1, R1.Last);
        if (Meet(R0, High))
            Overlap(R0, High);
    }
}

/// Whether Q lies within the precision of A-B, strictly between its ends.
bool TArrangementCrossings::OnSegment(const TModelPoint& Q, const TModelPoint& A,
                                      const TModelPoint& B) const
{
    const double DX = B.X - A.X, DY = B.Y - A.Y;
    const double Length2 = DX * DX + DY * DY;
    const double T = (Q.X - A.X) * DX + (Q.Y - A.Y) * DY;
    if (T <= 0 || T >= Length2)
        return false;
    const double C = OrientationValue(A, B, Q);
    return C * C <= FPrecision * FPrecision * Length2;
}

void TArrangementCrossings::AddSplit(int S, int Node)
{
    const TSegment& Seg = Segment(S);
    if (Node == Seg.A || Node == Seg.B)
        return;
    const TModelPoint& A = PointOf(Seg.A);
    const TModelPoint& B = PointOf(Seg.B);
    const TModelPoint& P = PointOf(Node);
    FSplits.push_back({S, (P.X - A.X) * (B.X - A.X) + (P.Y - A.Y) * (B.Y - A.Y), Node});
}

/// Whether the rounded sides SideC and SideD of two points from the line
/// of a segment of squared length Length2 put both on one side, beyond
/// twice the precision. Then the segment of those points keeps that far
/// from the line and from the other segment on it: neither crosses,
/// touches nor comes within the precision of the other. The rounding of
/// the sides is a few units in the last place of the coordinates, far
/// below the precision the grid allows (see Rounded), so the margin of
/// one precision holds it.
bool TArrangementCrossings::FarApart(double SideC, double SideD, double Length2) const
{
    const double Limit = 4 * FPrecision * FPrecision * Length2;
    return (SideC > 0) == (SideD > 0) && SideC != 0 && SideD != 0 && SideC * SideC > Limit &&
           SideD * SideD > Limit;
}

void TArrangementCrossings::Intersect(int S, int T)
{
    const TSegment& Seg0 = Segment(S);
    const TSegment& Seg1 = Segment(T);
    const int A = Seg0.A, B = Seg0.B, C = Seg1.A, D = Seg1.B;
    {
        // Most pairs whose boxes meet lie side by side: the rounded
        // sides send them away before the tests of every end.
        const TModelPoint &PA = PointOf(A), &PB = PointOf(B);
        const TModelPoint &PC = PointOf(C), &PD = PointOf(D);
        const double ABX = PB.X - PA.X, ABY = PB.Y - PA.Y;
        if (FarApart(OrientationValue(PA, PB, PC), OrientationValue(PA, PB, PD),
                     ABX * ABX + ABY * ABY))
            return;
        const double CDX = PD.X - PC.X, CDY = PD.Y - PC.Y;
        if (FarApart(OrientationValue(PC, PD, PA), OrientationValue(PC, PD, PB),
                     CDX * CDX + CDY * CDY))
            return;
    }
    bool Touch = false;
    const auto TryOn = [&](int Q, int Other, int E0, int E1) {
        if (Q != E0 && Q != E1 && OnSegment(PointOf(Q), PointOf(E0), PointOf(E1))) {
            AddSplit(Other, Q);
            Touch = true;
        }
    };
    TryOn(C, S, A, B);
    TryOn(D, S, A, B);
    TryOn(A, T, C, D);
    TryOn(B, T, C, D);
    for (int E0 : {A, B})
        for (int E1 : {C, D})
            if (E0 == E1 || Near(E0, E1)) {
                Join(E0, E1);
                Touch = true;
            }
    if (Touch)
        return;
    const TModelPoint &PA = PointOf(A), &PB = PointOf(B), &PC = PointOf(C), &PD = PointOf(D);
    if (Orientation(PA, PB, PC) * Orientation(PA, PB, PD) >= 0 ||
        Orientation(PC, PD, PA) * Orientation(PC, PD, PB) >= 0)
        return;
    // The exact signs decide; the rounded sides only place the point.
    const double O3 = OrientationValue(PC, PD, PA), O4 = OrientationValue(PC, PD, PB);
    const double U = CrossingFraction(O3, O4);
    const int X = NewNode({PA.X + (PB.X - PA.X) * U, PA.Y + (PB.Y - PA.Y) * U});
    AddSplit(S, X);
    AddSplit(T, X);
}

/// Calls Visit(From, To, Segment) for every piece of the segments
/// between their splits, in order along each segment.
template <class TVisit> void TArrangementCrossings::ForEachPiece(TVisit&& Visit)
{
    std::size_t k = 0;
    for (std::size_t s = 0; s < FSegments.size(); ++s) {
        const TSegment& Seg = FSegments[s];
        int From = Seg.A;
        for (; k < FSplits.size() && FSplits[k].Segment == static_cast<int>(s); ++k) {
            Visit(From, FSplits[k].Node, Seg);
            From = FSplits[k].Node;
        }
        Visit(From, Seg.B, Seg);
    }
}

/// The pieces between the splits merged by their ends into edges.
void TArrangementCrossings::MakeEdges()
{
    std::sort(FSplits.begin(), FSplits.end(), [](const TSplit& L, const TSplit& R) {
        return L.Segment < R.Segment || (L.Segment == R.Segment && L.T < R.T);
    });
    // Ends of pieces within the precision become one node; the points of
    // a ring are that far apart already, so only split segments count.
    const auto JoinNear = [&](int From, int To) {
        if (Alias(From) != Alias(To) && Near(From, To))
            Join(From, To);
    };
    for (std::size_t k = 0; k < FSplits.size();) {
        const int S = FSplits[k].Segment;
        int From = Segment(S).A;
        for (; k < FSplits.size() && FSplits[k].Segment == S; ++k) {
            JoinNear(From, FSplits[k].Node);
            From = FSplits[k].Node;
        }
        JoinNear(From, Segment(S).B);
    }
    // Edges by their first node, each list linked through Link.
    TArenaTable<int> Head(FPoints.size(), -1, FMemory);
    TArenaTable<int> Link(FMemory);
    Link.reserve(FSegments.size() + FSplits.size());
    FEdges.reserve(FSegments.size() + FSplits.size());
    ForEachPiece([&](int From, int To, const TSegment& Seg) {
        From = Alias(From);
        To = Alias(To);
        if (From == To)
            return;
        const int U = std::min(From, To), V = std::max(From, To);
        int Id = Head[static_cast<std::size_t>(U)];
        while (Id >= 0 && FEdges[static_cast<std::size_t>(Id)].V != V)
            Id = Link[static_cast<std::size_t>(Id)];
        if (Id < 0) {
            Id = static_cast<int>(FEdges.size());
            FEdges.push_back({U, V, 0, false});
            Link.push_back(Head[static_cast<std::size_t>(U)]);
            Head[static_cast<std::size_t>(U)] = Id;
        }
        TEdge& E = FEdges[static_cast<std::size_t>(Id)];
        if (FRingWinding[static_cast<std::size_t>(Seg.Ring)])
            E.W += From == U ? 1 : -1;
        else
            E.Odd = !E.Odd;
    });
    std::erase_if(FEdges, [](const TEdge& E) { return E.W == 0 && !E.Odd; });
}

} // namespace ovl
